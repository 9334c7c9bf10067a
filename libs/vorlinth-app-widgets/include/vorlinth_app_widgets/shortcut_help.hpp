#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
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

// The table and the help window's texts in the current UI language.
struct HelpRow {
    std::string keys;
    std::string description;
};
struct HelpSection {
    std::string title;
    std::vector<HelpRow> rows;
};
struct ShortcutHelpContent {
    std::string_view id = "shortcut-help";
    kestrune_ui_kit::Icon icon = kestrune_ui_kit::Icon::Keyboard;
    std::string title;
    std::string hint;
    std::string close_tooltip;
    std::string search_placeholder;
    std::string clear_search_tooltip;
    std::string no_results;
    std::vector<HelpSection> sections;
};
// Built afresh each frame, so a language change shows on the next one.
ShortcutHelpContent shortcut_help_content();
std::vector<HelpSection> translated_shortcut_sections();

// The rows whose key text or description holds the search text, letter case
// ignored; sections left without rows are dropped.
std::vector<HelpSection> filter_help_sections(std::span<const HelpSection> sections, std::string_view search);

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

// The help window's body for a search text: the matching sections, or the
// no-results line. The kit's help window hosts it.
void shortcut_help_body(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                        const ShortcutHelpContent& content, std::string_view search);

}  // namespace vorlinth_app_widgets
