/*
 * Lays out the text of cards and log lines: a single line cut with an ellipsis, a wrapped text
 * with marked ranges, and a block of one or two lines centred in a card. The block builds its
 * lines with single_line_text and adds up their heights before painting, whereas the other two
 * functions paint nothing and leave that to the caller.
 */
#include "vorlinth_app_widgets/card_text.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"

namespace vorlinth_app_widgets {

std::shared_ptr<const ui_toolkit::Galley> single_line_text(ui_toolkit::Context& ctx,
                                                           std::span<const CardTextSection> sections,
                                                           float max_width) {
    ui_toolkit::TextJob job;
    for (const auto& section : sections)
        job.sections.push_back(
            {std::string(section.text),
             {.family = std::string(section.family), .size = section.size, .color = section.color}});
    job.wrap = false;
    // One row plus the overflow mark makes text beyond the width end in an ellipsis. All sections
    // share that row, so the cut falls at the end of the whole line.
    job.max_rows = 1;
    job.overflow = "\u2026";
    // Kept at 1 or more, so a pane squeezed to zero or negative width still gives a valid layout
    // width.
    job.wrap_width = std::max(max_width, 1.0f);
    return ctx.text().layout(job);
}

ui_toolkit::TextJob highlighted_text(std::string_view text, std::span<const LogMatch> ranges, float wrap_width,
                                     ui_toolkit::Color color, ui_toolkit::Color highlight) {
    ui_toolkit::TextJob job;
    const ui_toolkit::TextFormat plain{.family = ui_toolkit::monospace_family, .size = 12, .color = color};
    ui_toolkit::TextFormat marked = plain;
    marked.background = highlight;
    // Everything before `at` has already been put into sections. Range 2..4 of "abcdef" gives
    // plain "ab", marked "cd" and, after the loop, plain "ef".
    std::size_t at = 0;
    for (const auto& range : ranges) {
        // Callers never hand a range out of order or past the end; one that
        // is would only be skipped.
        if (range.begin < at || range.end < range.begin || range.end > text.size()) continue;
        if (range.begin > at) job.sections.push_back({std::string(text.substr(at, range.begin - at)), plain});
        job.sections.push_back({std::string(text.substr(range.begin, range.end - range.begin)), marked});
        at = range.end;
    }
    // Empty text still gets one empty section, so the job carries the font even with nothing to
    // show.
    if (at < text.size() || job.sections.empty()) job.sections.push_back({std::string(text.substr(at)), plain});
    job.wrap_width = std::max(wrap_width, 1.0f);
    return job;
}

void card_text_block(ui_toolkit::Ui& ui, ui_toolkit::Rect card, float left, float right, std::string_view title,
                     bool monospace_title, std::string_view subtitle, std::string_view detail) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float width = std::max(right - left, 1.0f);
    const CardTextSection title_section{.family = monospace_title ? ui_toolkit::monospace_family
                                                                  : ui_toolkit::proportional_family,
                                        .size = monospace_title ? 12.0f : 13.0f,
                                        .text = title,
                                        .color = palette.text};
    const auto title_galley = single_line_text(ui.ctx(), std::span(&title_section, 1), width);
    // Subtitle and detail form one line in two fonts; when space is short the detail, being last,
    // is cut first.
    std::vector<CardTextSection> second;
    if (!subtitle.empty())
        second.push_back({.family = ui_toolkit::proportional_family, .size = 12, .text = subtitle,
                          .color = palette.text_muted});
    if (!detail.empty())
        second.push_back({.family = ui_toolkit::monospace_family, .size = 12, .text = detail,
                          .color = palette.text_muted});
    std::shared_ptr<const ui_toolkit::Galley> second_galley;
    // A null galley stands for no second line; the title is then centred alone.
    if (!second.empty()) second_galley = single_line_text(ui.ctx(), second, width);
    float height = title_galley->size.y;
    if (second_galley) height += 2 + second_galley->size.y;
    // Centres both lines as one block: heights of 16 and 15 with the gap of 2 make 33, so the top
    // lies 16.5 above the card's centre.
    const float top = card.center().y - height / 2;
    auto painter = ui.painter();
    // An empty title is not painted, but its galley's height still counts, so the second line
    // keeps its place below it.
    if (!title.empty()) painter.text({left, top}, title_galley);
    if (second_galley) painter.text({left, top + title_galley->size.y + 2}, second_galley);
}

}  // namespace vorlinth_app_widgets
