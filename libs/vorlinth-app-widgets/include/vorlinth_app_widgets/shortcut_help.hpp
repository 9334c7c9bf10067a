#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/dialogs/help.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// The shortcut table, in Korean source texts (the translation keys). It only
// documents: the shell and the terminal view handle the keys themselves.
struct ShortcutRow {
    std::string_view keys;
    std::string_view description;
};
struct ShortcutSection {
    std::string_view title;
    std::span<const ShortcutRow> rows;
};
std::span<const ShortcutSection> shortcut_sections();

// The table in the current UI language, in the kit's help window records.
using HelpRow = kestrune_ui_kit::help::HelpRow;
using HelpSection = kestrune_ui_kit::help::HelpSection;
std::vector<HelpSection> translated_shortcut_sections();

// The shortcut help window's content, built afresh each frame so a language
// change shows on the next one: the sections, the window's texts, and its
// search field (the kit keeps the query and filters the rows).
kestrune_ui_kit::help::HelpWindow shortcut_help_content(ui_toolkit::Context& ctx);

// One frame of the shortcut help window over the whole window; true when the
// user closed it in this frame (its close button or Escape). The shell calls
// it while its open flag is set and clears the flag on true.
bool shortcut_help_window(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme);

// Two columns from 620 points of width, 24 apart; one below.
struct ShortcutColumns {
    int count = 1;
    float width = 0;
};
ShortcutColumns shortcut_columns(float available_width);

struct PlacedSection {
    int column = 0;
    float top = 0;  // from the list's top, after the gap above it
};
struct ShortcutListLayout {
    ShortcutColumns columns{};
    std::vector<PlacedSection> sections{};
    float height = 0;
};
// Masonry: each section in table order to the strictly shorter column (ties
// go left), 12 points between sections of a column.
ShortcutListLayout place_shortcut_sections(float available_width, std::span<const float> section_heights);

// Draws the sections as the settings page shows them, into the available
// width; returns the rectangle used.
ui_toolkit::Rect draw_shortcut_sections(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                                        std::span<const HelpSection> sections);

// Every section, unfiltered: the keyboard page of the settings window.
void shortcut_help_list(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme);

}  // namespace vorlinth_app_widgets
