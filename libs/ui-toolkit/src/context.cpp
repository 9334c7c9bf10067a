#include "ui_toolkit/context.hpp"

#include <chrono>

namespace ui_toolkit {

Context::Context(std::shared_ptr<TextEngine> text)
    : clock_([start = std::chrono::steady_clock::now()] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }),
      text_(std::move(text)) {}

TextureId Context::load_texture(Image image) {
    std::uint64_t id = next_texture_++;
    textures_.emplace(id, std::move(image));
    return TextureId{id};
}

const Image* Context::texture(TextureId id) const {
    auto it = textures_.find(id.value);
    return it == textures_.end() ? nullptr : &it->second;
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
