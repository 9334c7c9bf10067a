#pragma once

#include <string>
#include <string_view>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"

// Read-only boxes for long texts inside settings pages and dialogs.
namespace kestrune_ui_kit::text_box {

// A scrolling box (at most 260 points high) of a text in a small subset of
// Markdown: "```" fences, "## " headings, "- " items; "# " lines are skipped.
void notes(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::string_view id, std::string_view text);
// The notes box's content, line by line, at the cursor.
void notes_content(ui_toolkit::Ui& ui, std::string_view text, const settings::SettingsColors& colors);

// A framed scrolling box of a text, JSON documents laid out first.
void preview(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::string_view id, std::string_view text,
             float min_height, float max_height);

// The text with a JSON document laid out two spaces per level; anything that
// is not a JSON object or array (after trimming) comes back as given.
std::string pretty_json(std::string_view text);

}  // namespace kestrune_ui_kit::text_box
