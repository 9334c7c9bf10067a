#pragma once

#include <cstdint>
#include <string>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"

// The theme row's control: a combo box of the seven built-in themes and of
// the library colour themes installed on this computer, and the kit's theme
// library section under it.
namespace vorlinth_desktop {

inline constexpr std::size_t kBuiltinThemeCount = 7;

// The label of a built-in theme: the first three translated, the four
// named themes as they are in every language.
std::string builtin_theme_name(vorlinth_desktop_prefs::ThemeMode theme);

// Draws the picker on `theme`; the response is marked changed when the user
// picked a built-in theme that differs from the value at entry, or any
// built-in one while a library theme is in use. A library entry asks the
// account service to apply it and changes neither `theme` nor the response.
ui_toolkit::Response show_theme_picker(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                                       vorlinth_desktop_prefs::ThemeMode& theme);

}  // namespace vorlinth_desktop
