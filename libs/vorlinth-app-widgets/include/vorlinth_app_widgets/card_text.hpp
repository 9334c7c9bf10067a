#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/log_text.hpp"

// The text layouts of the library cards and the session log rows: a short
// run of styled sections on one line that ends in "…" when it does not fit,
// and a long monospace text with byte ranges on a highlight.
namespace vorlinth_app_widgets {

struct CardTextSection {
    std::string_view family = ui_toolkit::proportional_family;
    float size = 13;
    std::string_view text{};
    ui_toolkit::Color color{};
};

// The sections one after the other on one row, cut anywhere with "…" at
// max(max_width, 1).
std::shared_ptr<const ui_toolkit::Galley> single_line_text(ui_toolkit::Context& ctx,
                                                           std::span<const CardTextSection> sections,
                                                           float max_width);

// The text in 12-point monospace with each range (sorted, not overlapping,
// on character boundaries) on `highlight`, wrapped at `wrap_width`. No
// empty section comes out before a range at 0 or after one at the end.
ui_toolkit::TextJob highlighted_text(std::string_view text, std::span<const LogMatch> ranges, float wrap_width,
                                     ui_toolkit::Color color, ui_toolkit::Color highlight);

// A card's two lines between `left` and `right`, centred on `card`: the
// title (12-point monospace or 13-point proportional, text colour), then 2
// points lower the subtitle (proportional) and detail (monospace), both 12
// points in the muted colour; an empty pair draws no second line.
void card_text_block(ui_toolkit::Ui& ui, ui_toolkit::Rect card, float left, float right, std::string_view title,
                     bool monospace_title, std::string_view subtitle, std::string_view detail);

}  // namespace vorlinth_app_widgets
