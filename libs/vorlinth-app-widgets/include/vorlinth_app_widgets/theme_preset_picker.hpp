#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

// The terminal theme choice that the settings page and the session rail
// share: a search field, four source tabs and a two-column grid of preview
// cards holding the built-in choices and the catalogue's presets. Only the
// search text and the source live in the GUI memory, per id text.
namespace vorlinth_app_widgets {

// What a click that picked no built-in choice returns.
inline constexpr std::uint8_t kNoThemePref = 255;

// One built-in choice: its translated label, the preference value it
// stands for and the colours its card shows.
struct ThemePrefChoice {
    std::string label;
    std::uint8_t pref = 0;
    vorlinth_terminal::TerminalColors swatch{};
};

// The source tabs: all, the built-in choices only, "classic", "vscode".
enum class ThemePresetSource : std::uint8_t { All = 0, Default = 1, Classic = 2, VsCode = 3 };
// A remembered index above 3 counts as the last tab.
ThemePresetSource theme_preset_source_of(std::uint64_t index);

// One card of the list: a built-in choice (`theme` null, `pref` its value)
// or a catalogue preset (`pref` kNoThemePref).
struct ThemePresetEntry {
    std::string label;
    const vorlinth_terminal::TerminalColors* swatch = nullptr;
    const vorlinth_terminal::TerminalTheme* theme = nullptr;
    std::uint8_t pref = kNoThemePref;
};

// The cards for a search text and a source, in the order shown: the
// matching built-in choices, then the catalogue's matches, each preset
// labelled with its source badge ("Classic" or "VS Code") and name.
std::vector<ThemePresetEntry> theme_preset_entries(std::string_view search, ThemePresetSource source,
                                                   std::span<const ThemePrefChoice> choices);

// The name shown beside "터미널 테마": the stored preset's name when the
// catalogue knows it, else the label of the choice for `current`, else "".
std::string theme_preset_current_name(const std::optional<std::string>& catalog_id, std::uint8_t current,
                                      std::span<const ThemePrefChoice> choices);

// The whole choice, in a frame. A click on a preset stores its id in
// `catalog_id` and returns kNoThemePref; a click on a built-in choice
// clears `catalog_id` and returns its value (the caller stores it); no
// click returns kNoThemePref. With `fill` the list takes the height left
// (at least 76), else it is 260 high.
std::uint8_t choose_terminal_theme_pref(ui_toolkit::Ui& ui, std::optional<std::string>& catalog_id,
                                        std::uint8_t current, std::span<const ThemePrefChoice> choices,
                                        std::string_view id, bool fill);

}  // namespace vorlinth_app_widgets
