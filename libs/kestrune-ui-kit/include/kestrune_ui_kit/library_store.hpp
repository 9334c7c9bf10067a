#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "kestrune_ui_kit/error.hpp"

// Where installed scene packs live beside the colour-theme store (installed
// library themes: library_theme.hpp).
namespace kestrune_ui_kit {

// "installed-scenes/<product>" in the folder of the colour-theme store; the
// product must be a library id ("Invalid scene pack" otherwise).
std::expected<std::filesystem::path, Error> scene_pack_dir(std::string_view product);

}  // namespace kestrune_ui_kit
