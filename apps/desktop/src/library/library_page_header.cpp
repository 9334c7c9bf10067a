#include "vorlinth_desktop/library/library_page_header.hpp"

#include <algorithm>
#include <string>

#include "vorlinth_app_widgets/page_title_block.hpp"

namespace vorlinth_desktop {

void library_page_header(ui_toolkit::Ui& ui, std::string_view title, std::string_view subtitle,
                         const kestrune_ui_kit::Palette& palette, const LibraryHeaderControls& controls) {
    // The title block is 17 and 12 points over two lines: taller than the
    // 34-point controls, which centre on it.
    const float height = 42;
    const ui_toolkit::Rect band = ui.allocate({ui.available().width(), height});
    const float left = controls ? controls(ui, band.max.x, band.center().y) : band.max.x;
    const ui_toolkit::Rect block{band.min, {std::max(left - 16, band.min.x + 1), band.max.y}};
    ui.child(block, ui.make_id("page-title-block"), [&](ui_toolkit::Ui& inner) {
        vorlinth_app_widgets::page_title_block(inner, title, subtitle, palette);
    });
    ui.add_space(14);
}

float library_header_label(ui_toolkit::Ui& ui, std::string_view text, float size, ui_toolkit::Color color, float right,
                           float middle, ui_toolkit::Id id) {
    auto job = ui_toolkit::TextJob::simple(std::string(text), {.size = size, .color = color});
    job.wrap = false;
    job.max_rows = 1;
    const auto galley = ui.layout(job);
    const ui_toolkit::Rect rect =
        ui_toolkit::Rect::from_min_size({right - galley->size.x, middle - galley->size.y / 2}, galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), rect);
    return rect.min.x;
}

}  // namespace vorlinth_desktop
