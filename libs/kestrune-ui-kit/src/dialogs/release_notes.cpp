/*
 * Turns plain release notes with light markup into a column of headings, list items and
 * continuation marks. Text is split into lines, each line is classified after trimming, and the
 * kind decides whether it is drawn as a label or as a row with a marker. Both ways of drawing send
 * their text through the same inline formatter for bold and code spans. Blank lines disappear, so
 * the spacing depends only on the lines that are shown.
 */
#include "kestrune_ui_kit/dialogs/release_notes.hpp"

#include <algorithm>

#include "text/unicode_text.hpp"

namespace kestrune_ui_kit::release_notes {
namespace {

constexpr float kNoteSize = 12.5f;
constexpr float kMarkerMinWidth = 12;
// Least height of an item row and the height of its marker's hover area, so a short text does not
// make the row lower.
constexpr float kMarkerHeight = 19;
constexpr float kMarkerGap = 6;

constexpr float kReleaseNoteLineGap = 6;

// Empty pieces are left out, so markup at the very start or end of a line adds no empty section.
void append_section(ui_toolkit::TextJob& job, std::string_view text, ui_toolkit::TextFormat format) {
    if (!text.empty()) job.sections.push_back({std::string(text), std::move(format)});
}

std::string_view release_note_trimmed(std::string_view text) {
    // Notes that are not UTF-8 still show: only ASCII blanks go then.
    if (const auto trimmed = trim_unicode(text)) return *trimmed;
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // A character outside `blanks` was found above, so the search from the end succeeds as well.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The heading's text after its "#"s, when the line is one.
std::optional<std::string_view> release_note_heading(std::string_view line) {
    // No leading "#" gives 0, and a line made only of "#"s gives npos; neither is a heading.
    const auto hashes = line.find_first_not_of('#');
    if (hashes == 0 || hashes == std::string_view::npos) return std::nullopt;
    // White space must follow the "#"s ("#What" is a sentence). The line is
    // trimmed already, so what follows them is never blank.
    const std::string_view rest = line.substr(hashes);
    const std::string_view text = release_note_trimmed(rest);
    // If trimming did not move the start, no white space followed the "#"s. "## New" moves it and
    // yields "New"; "#What" does not. The comparison needs a trimmed view that still points into
    // the same text.
    if (text.data() == rest.data()) return std::nullopt;
    return text;
}

}  // namespace

// No value means a line that is not shown. The tests run from special to general, and a line that
// matches none becomes an ordinary bulleted item, so its text isn't lost.
std::optional<ReleaseNoteLine> classify_line(std::string_view raw) {
    using Kind = ReleaseNoteLine::Kind;
    const std::string_view line = release_note_trimmed(raw);
    if (line.empty()) return std::nullopt;
    if (line == "..." || line == "\u2026") return ReleaseNoteLine{Kind::More, {}, std::string(line)};
    if (const auto heading = release_note_heading(line)) return ReleaseNoteLine{Kind::Heading, {}, std::string(*heading)};
    // The blank is part of each bullet, so "-5" and "**bold**" are not taken as list marks. All
    // these bullets are shown as the same round one, and only one is removed from a line.
    for (const std::string_view bullet : {"- ", "* ", "+ ", "\u2022 ", "\u2013 "}) {
        if (!line.starts_with(bullet)) continue;
        const std::string_view rest = release_note_trimmed(line.substr(bullet.size()));
        if (rest.empty()) return std::nullopt;
        return ReleaseNoteLine{Kind::Item, "\u2022", std::string(rest)};
    }
    // Counts up to five digits although four are allowed, so that a longer number can be told
    // apart: "12345. x" stops at 5 and stays a plain item.
    std::size_t digits = 0;
    while (digits < line.size() && digits < 5 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // "3) Fix" gives the marker "3)" and the text "Fix". "1.2 added" fails for want of a blank
    // after the dot and keeps its full text. The size test comes before the indexing, so `digits +
    // 1` is in range.
    if (digits >= 1 && digits <= 4 && line.size() > digits + 1 && (line[digits] == '.' || line[digits] == ')') &&
        line[digits + 1] == ' ') {
        const std::string_view rest = release_note_trimmed(line.substr(digits + 2));
        if (!rest.empty()) return ReleaseNoteLine{Kind::Item, std::string(line.substr(0, digits + 1)), std::string(rest)};
    }
    return ReleaseNoteLine{Kind::Item, "\u2022", std::string(line)};
}

// Splits one line into plain, bold and code sections. "Use `ls` **now**" becomes "Use " plain,
// "ls" as code, " " plain and "now" bold. Spans don't nest: the one that opens first runs to its
// own closing mark, and other marks inside it are shown as written.
ui_toolkit::TextJob layout(std::string_view text, const WidgetTheme& theme, bool heading, float wrap_width) {
    ui_toolkit::TextJob job;
    // Callers subtract a marker column from the available width, which can leave nothing or less;
    // the floor keeps the wrap width positive.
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
        // A mark that is absent gives npos, the largest value, so the one that is present wins the
        // comparison.
        const bool is_bold = stars < tick;
        const std::size_t open = is_bold ? stars : tick;
        const std::size_t marker = is_bold ? 2 : 1;
        const auto close = text.find(is_bold ? std::string_view("**") : std::string_view("`"), open + marker);
        // Unclosed or empty: the rest is shown as written.
        if (close == std::string_view::npos || close == open + marker) break;
        append_section(job, text.substr(0, open), base);
        append_section(job, text.substr(open + marker, close - open - marker), is_bold ? bold : code);
        // Continues after the closing mark; each round shortens the text, so the loop ends.
        text.remove_prefix(close + marker);
    }
    append_section(job, text, base);
    return job;
}

void item_row(ui_toolkit::Ui& ui, std::string_view marker, const WidgetTheme& theme, std::string_view text) {
    ui_toolkit::TextJob marker_job =
        ui_toolkit::TextJob::simple(std::string(marker), {.size = kNoteSize, .color = theme.text_muted});
    marker_job.wrap = false;
    const auto marker_galley = ui.layout(marker_job);
    // Short markers share a column of 12, which lines up their texts; a wider one such as "2024."
    // may widen the column for its own row.
    const float column = std::max(marker_galley->size.x, kMarkerMinWidth);
    const ui_toolkit::Rect available = ui.available();
    const float text_width = available.width() - column - kMarkerGap;
    const ui_toolkit::TextJob text_job = layout(text, theme, false, text_width);
    // Rebuilt from the sections, so the accessible label reads the text without the marks that
    // became formatting.
    std::string shown;
    for (const auto& section : text_job.sections) shown += section.text;
    const auto text_galley = ui.layout(text_job);
    // The text has to be laid out before this, since its wrapped height sets the height of the
    // row.
    const ui_toolkit::Rect row = ui.allocate({available.width(), std::max(kMarkerHeight, text_galley->size.y)});
    const auto marker_rect = ui_toolkit::Rect::from_min_size(row.min, {column, kMarkerHeight});
    ui.painter().text(marker_rect.min, marker_galley);
    ui.interact(marker_rect, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    const ui_toolkit::Vec2 text_at{row.min.x + column + kMarkerGap, row.min.y};
    ui.painter().text(text_at, text_galley);
    const auto text_rect = ui_toolkit::Rect::from_min_size(text_at, text_galley->size);
    const auto text_response = ui.interact(text_rect, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    ui.describe(text_response.id, ui_toolkit::AccessRole::Label, std::move(shown), text_rect);
}

namespace {

void release_note_label(ui_toolkit::Ui& ui, std::string_view text, const WidgetTheme& theme, bool heading) {
    const auto galley = ui.layout(layout(text, theme, heading, ui.available().width()));
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    const auto response = ui.interact(rect, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    ui.describe(response.id, ui_toolkit::AccessRole::Label, std::string(text), rect);
}

}  // namespace

void show(ui_toolkit::Ui& ui, std::string_view text, const WidgetTheme& theme) {
    const ui_toolkit::Rect available = ui.available();
    bool first = true;
    // The lines go into a child region, and the room they used is claimed from the parent
    // afterwards.
    const ui_toolkit::Rect used = ui.child(available, ui.next_auto_id(), [&](ui_toolkit::Ui& lines) {
        lines.set_spacing(0);
        std::size_t start = 0;
        // Using `<=` lets an empty last line through, which is then skipped as blank. Without a
        // further newline, `start` becomes size + 1 and ends the loop.
        while (start <= text.size()) {
            const auto end = text.find('\n', start);
            std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            start = end == std::string_view::npos ? text.size() + 1 : end + 1;
            if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
            const auto shown = classify_line(line);
            if (!shown) continue;
            // Space goes only between shown lines: a skipped line neither adds a gap nor clears
            // `first`.
            if (!first) lines.add_space(kReleaseNoteLineGap);
            first = false;
            switch (shown->kind) {
                case ReleaseNoteLine::Kind::Heading:
                    release_note_label(lines, shown->text, theme, true);
                    break;
                case ReleaseNoteLine::Kind::More:
                    release_note_label(lines, shown->text, theme, false);
                    break;
                case ReleaseNoteLine::Kind::Item:
                    item_row(lines, shown->marker, theme, shown->text);
                    break;
            }
        }
    });
    // Notes of blank lines take no room at all.
    if (!first) ui.allocate({available.width(), std::max(used.max.y - available.min.y, 0.0f)});
}

}  // namespace kestrune_ui_kit::release_notes
