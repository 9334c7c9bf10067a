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
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_records.hpp"
#include "ui_toolkit/context.hpp"
#include "ui_toolkit/text.hpp"
#include "ui_toolkit/viewport.hpp"

// The library colour theme: the record the account service publishes for
// each frame, the lookups the screens make in it, and the installed theme
// versions on disk beside the shared preferences store.
namespace kestrune_ui_kit::account {
struct AccountServiceOptions;
}  // namespace kestrune_ui_kit::account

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
// The cap of an installed theme's record file.
inline constexpr std::size_t installed_record_max_bytes = 132096;
// A record file of at most `installed_record_max_bytes`, schema 1, digest
// matching.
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

// ---- Theme upkeep, once per frame on the GUI thread ----

// "kestrune-color-theme": the selected built-in theme, 0 when absent.
std::uint8_t color_theme_entry(ui_toolkit::Context& ctx);
// "kestrune-builtin-theme-picked": takes (reads and removes) the built-in
// theme the settings picker chose this frame.
std::optional<std::uint8_t> take_builtin_theme_picked(ui_toolkit::Context& ctx);

// Whether a built-in theme is drawn dark: ids 1 and 3 light, 0 as the
// system says (light when it says nothing), the others dark.
bool builtin_theme_dark(std::uint8_t id, ui_toolkit::SystemTheme system);

// The result of `sync_theme_state`, packed: bits 0-7 the dark flag, bits
// 8-15 the changed flag, bits 16-23 the theme id to use.
struct ThemeUpkeep {
    bool dark = false;
    bool changed = false;
    std::uint8_t theme = 0;
    static ThemeUpkeep unpack(std::uint32_t packed);
    std::uint32_t pack() const;
};

// The frame's theme step: keeps the account service running (publishing
// its applied library theme), takes in finished icon-package loads, keeps
// the built-in choice in step with the shared preferences store
// (`persist_color_theme`), decides dark (an applied library theme that was
// reset, and id 0, follow `system`), and sets the changed flag when the
// dark flag, the id or the library theme's reset count moved since the last
// frame (and on the first). Selects the id and publishes the frame's dark
// flag. The caller keeps the id and rebuilds its style when changed or when
// the dark flag moved.
std::uint32_t sync_theme_state(ui_toolkit::Context& ctx, std::string_view product, std::uint8_t current,
                               ui_toolkit::SystemTheme system);
// As above, with the account service reached as `account` says (its address,
// certificate authorities and token store) instead of the maker's.
std::uint32_t sync_theme_state(ui_toolkit::Context& ctx, std::string_view product, std::uint8_t current,
                               ui_toolkit::SystemTheme system, const account::AccountServiceOptions& account);

// The built-in theme to use this frame. On the process's first frame it
// restores the store's choice (or seeds the store with `current`); later it
// saves a pick or a changed id once, and after a pick asks the account
// service to reload its library state. Store failures print one line on
// standard error: a failed save after the first frame returns the id last
// saved, a failed first frame keeps the picked or current id.
std::uint8_t persist_color_theme(ui_toolkit::Context& ctx, std::string_view product, std::uint8_t current);

// Writes the theme's key as the product's entry (which also drops the
// product's library theme entry); "알 수 없는 제품" for a key outside the
// family.
std::expected<void, Error> save_builtin_theme_choice(std::string_view product, std::uint8_t id);
// The stored choice of the product (an unknown key is 0); with none stored
// and no library theme recorded, records `current` and returns it; with a
// library theme recorded, returns `current` and writes nothing.
std::expected<std::uint8_t, Error> restore_builtin_theme_choice(const std::filesystem::path& store,
                                                                std::string_view product, std::uint8_t current);

}  // namespace kestrune_ui_kit
