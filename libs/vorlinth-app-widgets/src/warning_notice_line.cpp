/*
 * Draws a warning icon with a wrapped message beside it, and describes the message as a label for
 * assistive tools.
 */
#include "vorlinth_app_widgets/warning_notice_line.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"

namespace vorlinth_app_widgets {

void warning_notice_line(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view message) {
    const ui_toolkit::Rect avail = ui.available();
    const float text_x = avail.min.x + 16 + 8;
    auto job = ui_toolkit::TextJob::simple(std::string(message), {.size = 12.5f, .color = palette.text});
    // The text wraps in what is left beside the 24-point icon column: with 200 points available it
    // gets 176. The floor of 1 keeps the width positive where the space is narrower than that
    // column.
    job.wrap_width = std::max(avail.max.x - text_x, 1.0f);
    const auto galley = ui.layout(job);
    const ui_toolkit::Rect line = ui.allocate({avail.width(), std::max(16.0f, galley->size.y)});
    const ui_toolkit::Rect icon = ui_toolkit::Rect::from_min_size({line.min.x, line.min.y + 1}, {16, 16});
    auto painter = ui.painter();
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon, kestrune_ui_kit::Icon::Warning, palette.danger);
    painter.text({text_x, line.min.y}, galley);
    ui.describe(ui.make_id("warning-notice").with(std::string(message)), ui_toolkit::AccessRole::Label,
                std::string(message), ui_toolkit::Rect::from_min_size({text_x, line.min.y}, galley->size));
}

}  // namespace vorlinth_app_widgets
