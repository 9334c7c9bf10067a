#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/error.hpp"

namespace kestrune_ui_kit {

// The keys of the product family that share the preferences store; this
// program's is "ssh".
inline constexpr std::string_view family_product_keys[] = {"ssh", "ftp", "rdp", "vnc", "db", "notes"};
bool is_family_product_key(std::string_view key);

// The store file: $KESTRUNE_THEME_STORE as given, else
// $APPDATA/kestrune/preferences/color-themes.json, else the same under
// $XDG_CONFIG_HOME (an absolute path) or ~/.config.
std::expected<std::filesystem::path, Error> color_theme_store_path();

// Writes the bytes to a new temporary file ".tmp" + 6 random letters and
// digits beside the target (created only if no such file exists), flushes
// it, renames it over the target and flushes the folder, so a reader sees
// either the old or the new content and a stored file survives a crash; the
// temporary file is removed when anything fails.
std::expected<void, Error> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

namespace color_theme_store {

inline constexpr std::size_t max_bytes = 65536;

// The entries of "products"; a value that is not a JSON string reads as none
// (it is kept unchanged by writes all the same).
using Entries = std::map<std::string, std::optional<std::string>>;

// A missing file has no entries.
std::expected<Entries, Error> parse(const std::filesystem::path& store);
// The entries of the store's bytes (at most `max_bytes`).
std::expected<Entries, Error> parse_bytes(std::string_view bytes);

// Sets (or, with an empty `value`, removes) one entry under the store's lock,
// writing a temporary file and renaming it over the store, so that readers
// and a crash see the old or the new file and other products' entries
// survive. With `expected`, changes the entry only while it holds exactly
// that string. A lock held elsewhere fails at once (WouldBlock).
std::expected<void, Error> write_entry(const std::filesystem::path& store, std::string_view name,
                                       std::string_view value, std::optional<std::string_view> expected = {});

}  // namespace color_theme_store

}  // namespace kestrune_ui_kit
