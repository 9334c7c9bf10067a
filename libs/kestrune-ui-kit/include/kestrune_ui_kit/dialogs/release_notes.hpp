#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/text.hpp"
#include "ui_toolkit/ui.hpp"

// Release notes as they come from the release service: one item or heading
// per line, "#" headings, "-", "*", "+", "•" and "–" bullets, "1." or "1)"
// numbers, "**" for bold spans and backquotes for code spans.
namespace kestrune_ui_kit::release_notes {

// What one line is shown as.
struct ReleaseNoteLine {
    enum class Kind : std::uint8_t { Heading, Item, More };
    Kind kind = Kind::Item;
    std::string marker{};  // items only: "•" or the number with its "." or ")"
    std::string text{};
    friend bool operator==(const ReleaseNoteLine&, const ReleaseNoteLine&) = default;
};

// The line trimmed of Unicode white space, classified; none for a blank line
// (and for a bullet with nothing after it). Anything that is no heading,
// ellipsis or numbered item becomes a bulleted item.
std::optional<ReleaseNoteLine> classify_line(std::string_view line);

// One line's inline markup as a wrapping job in the theme's text colour:
// 12.5-point proportional text (bold when `heading`), bold spans, 12-point
// monospace code spans. An unclosed or empty span leaves the rest as written.
ui_toolkit::TextJob layout(std::string_view text, const WidgetTheme& theme, bool heading, float wrap_width);

// An item: the marker in a column at least 12 points wide and 19 high, a
// 6-point gap, then the text wrapped at the width left.
void item_row(ui_toolkit::Ui& ui, std::string_view marker, const WidgetTheme& theme, std::string_view text);

// The whole text, split at LF (a CR before it goes too), each shown line 6
// points below the one before, in a top-down child of the region's width.
void show(ui_toolkit::Ui& ui, std::string_view text, const WidgetTheme& theme);

}  // namespace kestrune_ui_kit::release_notes
