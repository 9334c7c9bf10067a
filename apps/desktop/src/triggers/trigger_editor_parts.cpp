// The paragraphs and rows the rule editor and its script panel are made of.
#include "vorlinth_desktop/triggers/trigger_editor_parts.hpp"

namespace vorlinth_desktop {

// Building blocks that place themselves at the parent's cursor and claim their space there: a
// wrapped label that is also described for assistive technology, and a fixed-size row whose
// children run left to right.
void trigger_editor_label(ui_toolkit::Ui& ui, std::string text, float size, ui_toolkit::Color color, float width) {
    auto job = ui_toolkit::TextJob::simple(text, {.size = size, .color = color});
    job.wrap_width = width;
    auto galley = ui.layout(job);
    const ui_toolkit::Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::move(text), at);
}

void trigger_editor_row(ui_toolkit::Ui& ui, std::string_view salt, float width, float height,
                        const std::function<void(ui_toolkit::Ui&)>& body) {
    // Read before the space is claimed below, so the child starts at the parent's current cursor.
    const ui_toolkit::Rect room = ui.available();
    ui.child(ui_toolkit::Rect::from_min_size(room.min, {width, height}), ui.make_id(salt), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(8);
        body(row);
    });
    // Claims the given size whatever the body used, which keeps the row's height fixed.
    ui.allocate({width, height});
}

}  // namespace vorlinth_desktop
