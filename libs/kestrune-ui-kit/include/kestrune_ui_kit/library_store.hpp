#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "kestrune_ui_kit/error.hpp"

// Where installed scene packs live beside the colour-theme store, and how a
// downloaded one is kept (installed library themes: library_theme.hpp).
namespace kestrune_ui_kit {

// "installed-scenes/<product>" in the folder of the colour-theme store; the
// product must be a library id ("Invalid scene pack" otherwise).
std::expected<std::filesystem::path, Error> scene_pack_dir(std::string_view product);

// Keeps a downloaded scene pack as "<pack id>.json" of the product's scene
// folder, written atomically: 1 to 16,384 bytes matching `sha256`, a JSON
// object with `format` "kestrune-scene-design", the product's `product` and
// a text `name`. Refusals are "Invalid scene pack".
std::expected<void, Error> store_scene_pack(std::string_view product, std::string_view pack_id,
                                            std::string_view payload, std::string_view sha256);

}  // namespace kestrune_ui_kit
