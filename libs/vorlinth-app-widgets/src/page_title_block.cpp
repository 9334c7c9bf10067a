/*
 * Lays out a title and a subtitle as single lines, reserves a block for both, then paints them and
 * describes each as a label. The layout has to come first, because the block takes its size from
 * the two texts.
 */
#include "vorlinth_app_widgets/page_title_block.hpp"

#include <algorithm>
#include <string>

#include "vorlinth_app_widgets/form_style.hpp"

namespace vorlinth_app_widgets {

ui_toolkit::Rect page_title_block(ui_toolkit::Ui& ui, std::string_view title, std::string_view subtitle,
                                  const kestrune_ui_kit::Palette& palette) {
    // Keeps the wrap width positive when no room is left.
    const float width = std::max(ui.available().width(), 1.0f);
    const auto one_line = [&](std::string_view text, ui_toolkit::TextFormat format) {
        auto job = ui_toolkit::TextJob::simple(std::string(text), format);
        job.wrap = false;
        job.max_rows = 1;
        job.wrap_width = width;
        return ui.layout(job);
    };
    ui_toolkit::TextFormat title_font = form_style(palette).font_for_size(17);
    title_font.color = palette.text;
    const auto heading = one_line(title, title_font);
    const auto note = one_line(subtitle, {.size = 12, .color = palette.text_muted});
    // The 2 is the gap between the lines: heights of 20 and 14 reserve 36, and the note starts 22
    // below the top.
    const ui_toolkit::Rect block =
        ui.allocate({std::max(heading->size.x, note->size.x), heading->size.y + 2 + note->size.y});
    auto painter = ui.painter();
    painter.text(block.min, heading);
    painter.text({block.min.x, block.min.y + heading->size.y + 2}, note);
    ui.describe(ui.make_id("page-title"), ui_toolkit::AccessRole::Label, std::string(title),
                ui_toolkit::Rect::from_min_size(block.min, heading->size));
    // Repeats the offset used for painting; the two must change together.
    ui.describe(ui.make_id("page-subtitle"), ui_toolkit::AccessRole::Label, std::string(subtitle),
                ui_toolkit::Rect::from_min_size({block.min.x, block.min.y + heading->size.y + 2}, note->size));
    return block;
}

}  // namespace vorlinth_app_widgets
