#pragma once

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/error.hpp"
#include "ui_toolkit/geometry.hpp"

// The colour themes of the decorative scenes: the five built in and the
// scene packs the account library delivers, kept as files beside the
// colour-theme store ("installed-scenes/<product>/<pack id>.json").
namespace kestrune_ui_kit {

// Slots: background, primary, secondary (accent), bright, warn, danger, dim.
inline constexpr std::array<std::string_view, 7> scene_color_keys{"background", "primary", "secondary", "bright",
                                                                  "warn",       "danger",  "dim"};
inline constexpr std::size_t scene_pack_max_bytes = 16384;
inline constexpr std::size_t scene_pack_load_limit = 64;

struct SceneTheme {
    std::string id;     // "builtin:<name>" or "market:<file stem>"
    std::string label;  // Korean source text for built-in themes, the pack's own name for packs
    std::string glyphs;
    std::string banner;
    std::array<ui_toolkit::Color, 7> colors{};
    float speed = 1.0F;  // the scene clock runs at this factor

    // A built-in theme from 0xRRGGBB colours, each made opaque.
    static SceneTheme builtin(std::string_view name, std::string_view label, const std::array<std::uint32_t, 7>& rgb,
                              std::string_view glyphs, std::string_view banner, float speed);
    friend bool operator==(const SceneTheme&, const SceneTheme&) = default;
};

// "green", "amber", "ice", "alert", "synth", built afresh; the first is the
// fallback and the base of every pack.
std::vector<SceneTheme> builtin_terminal_scene_themes();

// A pack document as a theme with the given id: "green" with the pack's
// name, colours, glyphs, banner and speed. A key given twice, a missing or
// non-text name, a colour value that is no colour or a value of the wrong
// type refuses it ("Invalid scene pack").
std::expected<SceneTheme, Error> scene_theme_from_pack(std::string_view id, std::string_view text);

// "installed-scenes/<product>" beside the colour-theme store; the product
// key is 1 to 100 ASCII letters, digits, "-" and "_".
std::expected<std::filesystem::path, Error> scene_pack_dir(std::string_view product);

// Keeps a downloaded pack as "<pack id>.json" in the product's folder,
// written atomically: 1 to 16,384 bytes matching `sha256` (64 lower-case
// digits), one JSON value with `format` "kestrune-scene-design", the
// product's `product` and a text `name`. Refusals are "Invalid scene pack";
// nothing is written then.
std::expected<void, Error> store_scene_pack(std::string_view product, std::string_view pack_id,
                                            std::string_view payload, std::string_view sha256);

// The themes of the first 64 "*.json" files of the folder in path order;
// files that do not load are left out, a folder that cannot be listed has
// none.
std::vector<SceneTheme> load_installed_scene_themes(const std::filesystem::path& dir);

// One pack file as the theme "market:<stem>"; none when it cannot be read,
// is larger than 16,384 bytes or is refused.
std::optional<SceneTheme> load_scene_pack_file(const std::filesystem::path& path);

}  // namespace kestrune_ui_kit
