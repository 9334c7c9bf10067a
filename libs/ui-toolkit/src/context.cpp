/*
 * Stores textures under increasing ids with a version that changes at each update, and runs the
 * registered callbacks of a pass in stored order. The lookups accept unknown ids and answer with a
 * fallback instead of failing.
 */
#include "ui_toolkit/context.hpp"

#include <chrono>

namespace ui_toolkit {

Context::Context(std::shared_ptr<TextEngine> text)
    : clock_([start = std::chrono::steady_clock::now()] {
          // Seconds since construction, from a steady clock that does not jump when the system
          // time is set.
          return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }),
      text_(std::move(text)) {}

TextureId Context::load_texture(Image image, TextureFilter filter) {
    std::uint64_t id = next_texture_++;
    // The counter is shared by all textures, so a version number is not repeated between two of
    // them.
    textures_.emplace(id, Texture{std::move(image), ++texture_versions_, filter});
    return TextureId{id};
}

bool Context::update_texture(TextureId id, Image image) {
    auto it = textures_.find(id.value);
    if (it == textures_.end()) return false;
    it->second.image = std::move(image);
    it->second.version = ++texture_versions_;
    return true;
}

const Image* Context::texture(TextureId id) const {
    auto it = textures_.find(id.value);
    // The pointer refers to the stored image, so a later update_texture changes what it shows.
    return it == textures_.end() ? nullptr : &it->second.image;
}

TextureFilter Context::texture_filter(TextureId id) const {
    auto it = textures_.find(id.value);
    return it == textures_.end() ? TextureFilter::Nearest : it->second.filter;
}

std::uint64_t Context::texture_version(TextureId id) const {
    auto it = textures_.find(id.value);
    return it == textures_.end() ? 0 : it->second.version;
}

void Context::run_begin_pass(Ui& ui) const {
    for (const auto& f : begin_pass_)
        f(ui);
}

void Context::run_end_pass(Ui& ui) const {
    for (const auto& f : end_pass_)
        f(ui);
}

}  // namespace ui_toolkit
