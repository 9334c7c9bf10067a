#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_i18n/languages.hpp"

// The display page's rows that carry a control of their own. Each commits
// its change: the app state takes the new value and "ui.json" is written in
// the same frame.
namespace vorlinth_desktop {

class DesktopApp;

namespace kit_rows = kestrune_ui_kit::settings;

// The closed language box's text: the language's native name, or the
// automatic choice's text in the current language.
std::string language_choice_label(std::optional<vorlinth_i18n::UiLanguage> choice);
// The popup: the automatic entry, then the languages in menu order; a click
// writes its choice. True when the choice changed.
bool language_choice_list(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                          std::optional<vorlinth_i18n::UiLanguage>& choice);

// A 220-point combo box of the languages; another choice switches the UI
// language at once and saves.
kit_rows::ItemResponse settings_item_language(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                              std::string_view title, std::string_view description, DesktopApp& app);
// The app theme picker on a working copy; a change is stored and saved.
kit_rows::ItemResponse settings_item_theme(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                           std::string_view title, std::string_view description, DesktopApp& app);
// Three segments (comfortable, default, compact), at least 240 points wide.
kit_rows::ItemResponse settings_item_density(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                             std::string_view title, std::string_view description, DesktopApp& app);

}  // namespace vorlinth_desktop
