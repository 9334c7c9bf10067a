#pragma once

#include <string_view>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/text.hpp"

namespace kestrune_ui_kit::settings {

// The kit widgets' colours from the settings colour set.
WidgetTheme widget_theme_of(const SettingsColors& colors);
// The settings colour set of the kit widgets' colours, for the rows and
// lists a view shares with the settings window.
SettingsColors settings_colors_of(const WidgetTheme& theme);

// The text wrapped to the width left in the format, and described as a
// label for readers and tests.
void wrapped_label(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::TextFormat format);
// The same across the whole width left, found by its text (a line whose
// place must not move as its text grows, and tests find it by name); its
// rectangle.
ui_toolkit::Rect wide_wrapped_label(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::TextFormat format);
// 8 points of space, then the text at 12 points in the colour.
void note_line(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::Color color);
// Inside a page body a muted note line; elsewhere a fainter note with 6
// points of space after it instead of before.
void note(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view text);
// The secondary push button of a row's control area, 34 high; true when
// clicked this frame (never while disabled).
bool item_button(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view label, bool enabled);

}  // namespace kestrune_ui_kit::settings
