/*
 * Turns release note text with "**" and backtick markers into styled text, and draws bullet lines
 * with it. layout cuts the string into sections of regular, bold or monospace text, and
 * bullet_line lays out a marker and such a text side by side in one row. Markers do not nest: what
 * stands between a pair is taken as written.
 */
#include "kestrune_ui_kit/release_notes.hpp"

#include <algorithm>

namespace kestrune_ui_kit::release_notes {
namespace {

constexpr float kNoteSize = 12.5f;
constexpr float kMarkerMinWidth = 12;
constexpr float kMarkerHeight = 19;
constexpr float kMarkerGap = 6;

// Empty pieces, such as the one before a marker that opens the text, add no section.
void append_section(ui_toolkit::TextJob& job, std::string_view text, ui_toolkit::TextFormat format) {
    if (!text.empty()) job.sections.push_back({std::string(text), std::move(format)});
}

}  // namespace

ui_toolkit::TextJob layout(std::string_view text, const WidgetTheme& theme, bool heading, float wrap_width) {
    ui_toolkit::TextJob job;
    // bullet_line can pass a negative width when little room is left, so the width is kept at 1 or
    // more.
    job.wrap_width = std::max(wrap_width, 1.0f);
    const ui_toolkit::TextFormat base{
        .size = kNoteSize,
        .weight = heading ? ui_toolkit::FontWeight::Bold : ui_toolkit::FontWeight::Regular,
        .color = theme.text};
    const ui_toolkit::TextFormat bold{.size = kNoteSize, .weight = ui_toolkit::FontWeight::Bold, .color = theme.text};
    const ui_toolkit::TextFormat code{.family = ui_toolkit::monospace_family, .size = 12, .color = theme.text};
    while (true) {
        const auto stars = text.find("**");
        const auto tick = text.find('`');
        if (stars == std::string_view::npos && tick == std::string_view::npos) break;
        // A marker that is not found is npos, the largest value, so this comparison also picks the
        // right one when only one kind is present.
        const bool is_bold = stars < tick;
        const std::size_t open = is_bold ? stars : tick;
        const std::size_t marker = is_bold ? 2 : 1;
        const auto close = text.find(is_bold ? std::string_view("**") : std::string_view("`"), open + marker);
        // Unclosed or empty: the rest is shown as written.
        if (close == std::string_view::npos || close == open + marker) break;
        append_section(job, text.substr(0, open), base);
        // For "a **b** c", open is 2 and close is 5: "a " goes out in the base format, one
        // character from position 4 in bold, and " c" remains for the next round.
        append_section(job, text.substr(open + marker, close - open - marker), is_bold ? bold : code);
        text.remove_prefix(close + marker);
    }
    append_section(job, text, base);
    return job;
}

// The marker is laid out first because its width decides how much is left for the text, and the
// text's height in turn decides the height of the row.
void bullet_line(ui_toolkit::Ui& ui, std::string_view marker, const WidgetTheme& theme, std::string_view text) {
    ui_toolkit::TextJob marker_job =
        ui_toolkit::TextJob::simple(std::string(marker), {.size = kNoteSize, .color = theme.text_muted});
    marker_job.wrap = false;
    const auto marker_galley = ui.layout(marker_job);
    // Short markers share the minimum width so that their texts line up; a wider one pushes its
    // text to the right instead of overlapping it.
    const float column = std::max(marker_galley->size.x, kMarkerMinWidth);
    const ui_toolkit::Rect available = ui.available();
    const float text_width = available.width() - column - kMarkerGap;
    const auto text_galley = ui.layout(layout(text, theme, false, text_width));
    // A text lower than the marker still gets the marker's full height.
    const ui_toolkit::Rect row = ui.allocate({available.width(), std::max(kMarkerHeight, text_galley->size.y)});
    const auto marker_rect = ui_toolkit::Rect::from_min_size(row.min, {column, kMarkerHeight});
    ui.painter().text(marker_rect.min, marker_galley);
    ui.interact(marker_rect, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    ui.painter().text({row.min.x + column + kMarkerGap, row.min.y}, text_galley);
}

}  // namespace kestrune_ui_kit::release_notes
