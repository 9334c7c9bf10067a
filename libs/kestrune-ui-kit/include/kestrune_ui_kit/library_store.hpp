#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/error.hpp"
#include "kestrune_ui_kit/theme_pack.hpp"

// Where installed library themes and scene packs live beside the colour-theme
// store, and the changes the account worker makes to them.
namespace kestrune_ui_kit {

// "installed-themes" in the folder of the colour-theme store. Creates nothing.
std::expected<std::filesystem::path, Error> installed_theme_dir();

// "installed-scenes/<product>" in the folder of the colour-theme store; the
// product must be a library id ("Invalid scene pack" otherwise).
std::expected<std::filesystem::path, Error> scene_pack_dir(std::string_view product);

// Records pack id "." version id under "library-theme:<product>" in the
// store, after checking that the installed record of that version loads
// (its payload matching its digest and reading as a package of the
// product). Ids and product must be library ids.
std::expected<void, Error> select_library_theme(const std::filesystem::path& store, std::string_view product,
                                                std::string_view pack_id, std::string_view version_id);

// Under the installed-theme folder's lock, renames the installed record of
// that version aside and deletes it; a version that is not installed counts
// as removed.
std::expected<void, Error> remove_installed_library_theme(std::string_view product, std::string_view pack_id,
                                                          std::string_view version_id);

// One installed theme version: its package and the version number its
// record keeps.
struct InstalledTheme {
    ThemePack pack;
    std::uint64_t version = 0;
};
// Reads "<pack id>.<version id>.json" of the product's installed themes;
// ids and product are checked first ("Invalid theme package"), a record of
// more than 132,096 bytes, a missing file and a record or package that does
// not parse are errors. Writes nothing.
std::expected<InstalledTheme, Error> read_installed_theme(std::string_view product, std::string_view pack_id,
                                                          std::string_view version_id);
std::expected<ThemePack, Error> load_installed_theme(std::string_view product, std::string_view pack_id,
                                                     std::string_view version_id);

// Keeps a downloaded theme version: the payload must match `sha256` (64
// hexadecimal digits, either case) and read as a package of the product;
// under the installed-theme folder's lock the record is written atomically,
// unless the same version is already kept with other content ("Conflicting
// immutable theme version"). The same content again is accepted.
std::expected<CachedTheme, Error> store_cached_theme(std::string_view product, std::string_view pack_id,
                                                     std::string_view version_id, std::string_view payload,
                                                     std::string_view sha256, std::uint64_t version);

// Keeps a downloaded scene pack as "<pack id>.json" of the product's scene
// folder, written atomically: 1 to 16,384 bytes matching `sha256`, a JSON
// object with `format` "kestrune-scene-design", the product's `product` and
// a text `name`. Refusals are "Invalid scene pack".
std::expected<void, Error> store_scene_pack(std::string_view product, std::string_view pack_id,
                                            std::string_view payload, std::string_view sha256);

// The library theme selected for the product in the store: none when the
// key "library-theme:<product>" is absent; a value that is not two library
// ids joined by "." is "Invalid theme package".
std::expected<std::optional<account::ThemeVersion>, Error> selected_library_theme(const std::filesystem::path& store,
                                                                                   std::string_view product);

}  // namespace kestrune_ui_kit
