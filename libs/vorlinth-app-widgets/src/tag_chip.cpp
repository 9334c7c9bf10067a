/*
 * Shows a tag's text as one muted line in a row 18 points high across the available width. The
 * text is cut to that row, while the accessibility label keeps it in full, and the response senses
 * hover only.
 */
#include "vorlinth_app_widgets/tag_chip.hpp"

#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/form_style.hpp"

namespace vorlinth_app_widgets {

ui_toolkit::Response tag_chip(ui_toolkit::Ui& ui, std::string_view text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), 18});
    ui_toolkit::TextFormat font = form_style(palette).font_for_size(11);
    font.color = palette.text_muted;
    auto job = ui_toolkit::TextJob::simple(std::string(text), font);
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(row.width(), 1.0f);
    const auto galley = ui.layout(job);
    ui.painter().text({row.min.x, row.center().y - galley->size.y / 2}, galley);
    // Taken once and used for both calls below, so the accessibility label and the interaction
    // belong to the same element.
    const ui_toolkit::Id id = ui.next_auto_id();
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), row);
    return ui.interact(row, id, ui_toolkit::Sense::hover_only());
}

}  // namespace vorlinth_app_widgets
