#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/error.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/theme_records.hpp"
#include "ui_toolkit/context.hpp"
#include "ui_toolkit/text.hpp"

// The library colour theme: the record the account service publishes for
// each frame, the lookups the screens make in it, and the installed theme
// versions on disk beside the shared preferences store.
namespace kestrune_ui_kit {

// The 16-slot colour set of a theme (slot order of `KitColors`).
using ThemePalette = KitColors;

// The account service's applied library theme, kept in the GUI context
// under "kestrune-library-applied". `reset` turns on when the applied theme
// is cleared (ids and package emptied at once) and off when one is applied;
// `reset_count` rises by one each time it turns on.
struct AppliedLibraryTheme {
    std::optional<account::ThemeVersion> applied{};
    std::optional<ThemePalette> light{};
    std::optional<ThemePalette> dark{};
    std::shared_ptr<const ThemePack> pack{};
    std::uint64_t reset_count = 0;
    bool reset = false;
};

// ---- Palettes and lookups (GUI thread, never fail) ----

// The proportional font family at a size; every library palette's font.
ui_toolkit::TextFormat proportional_font(float size);
// The default light or dark set of the system look.
ThemePalette default_theme_palette(bool dark);

// Exact keys "system" .. "high-contrast-dark" to ids 0 .. 6; anything else 0.
std::uint8_t builtin_theme_from_key(std::string_view key);
// The key stored for a built-in id (ids outside the table give "system").
std::string_view builtin_theme_key(std::uint8_t id);

// None without a record; the default set for `dark` after a reset.
std::optional<ThemePalette> library_theme_palette(ui_toolkit::Context& ctx, bool dark);
// The focused file-pane header fill of the applied package, else `fallback`.
Color library_theme_color(ui_toolkit::Context& ctx, bool dark, Color fallback);
// Folder and file icon colours of list cells: the applied package's, else
// the defaults (both defaults when either given colour does not parse).
std::pair<Color, Color> library_icon_colors(ui_toolkit::Context& ctx, bool dark, Color folder, Color file);
// As above, light or dark by the frame's dark flag.
std::pair<Color, Color> library_icon_colors(ui_toolkit::Context& ctx, Color folder, Color file);
// The applied package's name, none without one.
std::optional<std::string> applied_library_theme_info(ui_toolkit::Context& ctx);
bool library_theme_reset(ui_toolkit::Context& ctx);

// Distinct (pack id, version id) items, first kept, ordered by name, version,
// pack id and version id.
std::vector<const account::LibraryItem*> installed_theme_choices(const std::vector<account::LibraryItem>& items);
// "name · v3", or "name · <version id>" for an item without a version number.
std::string theme_choice_label(const account::LibraryItem& item);
// The software update dialog's title in a language (exact codes; English
// for any other).
std::string_view software_update_title(std::string_view language);

// ---- Installed theme versions ----

// "installed-themes" beside the shared preferences store.
std::expected<std::filesystem::path, Error> installed_theme_dir();
// "<dir>/<product>/<theme id>.<version id>.json"; ids are 1 to 100 bytes of
// ASCII letters, digits, "-" and "_".
std::expected<std::filesystem::path, Error> installed_theme_path(std::string_view product, std::string_view theme_id,
                                                                 std::string_view version_id);
// A record file of at most 132,096 bytes, schema 1, digest matching.
std::expected<CachedTheme, Error> read_cached_theme(const std::filesystem::path& path);
// Installs one version under its lock (waiting for it): an identical
// re-delivery writes nothing, a different payload or pack number of a stored
// version is "Conflicting immutable theme version", a damaged record is
// replaced. `sha256` is the 64 lower-case digits announced for the payload.
std::expected<ThemePack, Error> store_cached_theme(std::string_view product, std::string_view theme_id,
                                                   std::string_view version_id, std::string_view payload,
                                                   std::string_view sha256, std::uint64_t pack_version);
std::expected<ThemePack, Error> load_installed_theme(std::string_view product, std::string_view theme_id,
                                                     std::string_view version_id);
std::expected<std::pair<ThemePack, std::uint64_t>, Error> load_installed_theme_with_version(
    std::string_view product, std::string_view theme_id, std::string_view version_id);
// Records the version as the product's applied theme; fails at once
// (WouldBlock) while another holds the version's lock.
std::expected<void, Error> apply_installed_theme(std::string_view product, std::string_view theme_id,
                                                 std::string_view version_id);
// Removes the version and clears the applied entry when it names this very
// version; a store failure puts the record back.
std::expected<void, Error> remove_installed_theme(std::string_view product, std::string_view theme_id,
                                                  std::string_view version_id);

// The product's theme choice in the store.
struct ThemeChoice {
    struct Library {
        std::string theme_id;
        std::string version_id;
        friend bool operator==(const Library&, const Library&) = default;
    };
    struct Builtin {
        std::string key;
        friend bool operator==(const Builtin&, const Builtin&) = default;
    };
    std::variant<std::monostate, Library, Builtin> choice{};
    friend bool operator==(const ThemeChoice&, const ThemeChoice&) = default;
};
std::expected<ThemeChoice, Error> read_theme_choice(const std::filesystem::path& store, std::string_view product);

}  // namespace kestrune_ui_kit
