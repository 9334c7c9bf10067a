// Feeds arbitrary bytes to the scene pack reader as a downloaded pack: the
// first byte picks the product key it is stored for, and the digest given is
// the bytes' own (so the checks behind it run) except when the byte is odd.
// A pack that is stored must be on disk as given; a theme read from it must
// hold what the reader promises.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "vorlinth_secrets/encoding.hpp"

using namespace kestrune_ui_kit;

namespace {

std::size_t scene_pack_fuzz_chars(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

bool scene_pack_fuzz_refusal(const Error& error) {
    const auto* e = std::get_if<Error::Preferences>(&error.error);
    return e && e->text == "Invalid scene pack";
}

void scene_pack_fuzz_check(const SceneTheme& theme) {
    if (theme.id != "market:fuzz" || scene_pack_fuzz_chars(theme.label) > 48 || theme.glyphs.empty() ||
        scene_pack_fuzz_chars(theme.glyphs) > 96 || scene_pack_fuzz_chars(theme.banner) > 24 ||
        !(theme.speed >= 0.25F && theme.speed <= 3.0F))
        __builtin_trap();
    for (const auto c : theme.colors)
        if (c.a != 255) __builtin_trap();
}

// The store folder of this process, removed when it ends.
struct ScenePackFuzzStore {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scene-pack-fuzz-" + std::to_string(::getpid()));
    ScenePackFuzzStore() { ::setenv("KESTRUNE_THEME_STORE", (folder / "color-themes.json").c_str(), 1); }
    ~ScenePackFuzzStore() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScenePackFuzzStore fuzz_store;
    const std::filesystem::path& store = fuzz_store.folder;
    if (size == 0) return 0;
    static constexpr std::string_view products[] = {"ssh", "ssh", "rdp", "bad/key"};
    const std::uint8_t pick = data[0];
    const std::string_view product = products[pick % 4];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    auto theme = scene_theme_from_pack("market:fuzz", text);
    if (theme) scene_pack_fuzz_check(*theme);
    else if (!scene_pack_fuzz_refusal(theme.error())) __builtin_trap();

    std::string digest = vorlinth_secrets::lower_hex(
        vorlinth_secrets::sha256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    if (pick & 0x10) digest[0] = digest[0] == '0' ? '1' : '0';
    const auto stored = store_scene_pack(product, "fuzz", text, digest);
    const auto file = store / "installed-scenes" / std::string(product) / "fuzz.json";
    if (stored) {
        if ((pick & 0x10) || text.empty() || text.size() > scene_pack_max_bytes) __builtin_trap();
        std::ifstream in(file, std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (kept != text) __builtin_trap();
        // What the program lists is what the reader makes of the file.
        const auto loaded = load_scene_pack_file(file);
        if (loaded.has_value() != theme.has_value()) __builtin_trap();
        std::filesystem::remove(file);
    } else if (!scene_pack_fuzz_refusal(stored.error())) {
        const auto* e = std::get_if<Error::Preferences>(&stored.error().error);
        if (!e) __builtin_trap();
    }
    return 0;
}
