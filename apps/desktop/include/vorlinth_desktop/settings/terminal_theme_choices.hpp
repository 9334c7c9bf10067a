#pragma once

#include <string>
#include <vector>

#include "vorlinth_app_widgets/theme_preset_picker.hpp"
#include "vorlinth_desktop/app/app_state.hpp"

// The five built-in terminal theme choices that the settings page, the
// session rail and the host form hand to the shared theme picker.
namespace vorlinth_desktop {

// In card order: `first_label` (the dark set, or with `current_swatch` the
// colours in use now), "앱 테마 따름" (dark or light by `dark_ui`),
// "미드나잇", "밝게", "고대비".
std::vector<vorlinth_app_widgets::ThemePrefChoice> terminal_theme_pref_label(std::string first_label,
                                                                             const TerminalSettings& terminal,
                                                                             bool dark_ui, bool current_swatch);

}  // namespace vorlinth_desktop
