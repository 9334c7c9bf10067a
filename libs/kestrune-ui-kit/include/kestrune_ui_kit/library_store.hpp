#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "kestrune_ui_kit/error.hpp"

// Where installed library themes and scene packs live beside the colour-theme
// store, and the changes the account worker makes to them.
namespace kestrune_ui_kit {

// "installed-themes" in the folder of the colour-theme store. Creates nothing.
std::expected<std::filesystem::path, Error> installed_theme_dir();

// "installed-scenes/<product>" in the folder of the colour-theme store; the
// product must be a library id ("Invalid scene pack" otherwise).
std::expected<std::filesystem::path, Error> scene_pack_dir(std::string_view product);

// Records pack id "." version id under "library-theme:<product>" in the
// store, after checking that the installed record of that version reads
// (its payload matching its digest). Ids and product must be library ids.
std::expected<void, Error> select_library_theme(const std::filesystem::path& store, std::string_view product,
                                                std::string_view pack_id, std::string_view version_id);

// Under the installed-theme folder's lock, renames the installed record of
// that version aside and deletes it; a version that is not installed counts
// as removed.
std::expected<void, Error> remove_installed_library_theme(std::string_view product, std::string_view pack_id,
                                                          std::string_view version_id);

}  // namespace kestrune_ui_kit
