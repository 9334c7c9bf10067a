// The label beside the pointer while an item is dragged towards the areas.
#include "vorlinth_desktop/workspace/drag_previews.hpp"

#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"

namespace vorlinth_desktop {

// Starts 12 right of and below the pointer and adds 16 by 8 around the text. A pointer at 100, 50
// and a text of 60 by 16 give a box from 112, 62 to 188, 86.
ui_toolkit::Rect workspace_drag_label_rect(ui_toolkit::Vec2 pointer, ui_toolkit::Vec2 text_size) {
    const ui_toolkit::Vec2 corner = pointer + ui_toolkit::Vec2{12, 12};
    return {corner, corner + text_size + ui_toolkit::Vec2{16, 8}};
}

void workspace_drag_preview(ui_toolkit::Ui& ui, std::string_view text) {
    const auto pointer = ui.input().pointer();
    if (!pointer) return;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), {.size = 13, .color = palette.text}));
    const ui_toolkit::Rect box = workspace_drag_label_rect(*pointer, galley->size);
    // Not interactable, so the label does not take the pointer from the area beneath. Not
    // constrained either, so it keeps its offset from the pointer at the window's edge.
    ui.area({.id = ui_toolkit::Id::from("workspace-drag-preview"),
             .order = ui_toolkit::Order::Tooltip,
             .fixed_pos = box.min,
             .size = box.size(),
             .interactable = false,
             .constrain = false},
            [&](ui_toolkit::Ui& inner) {
                inner.painter().rect(box, 4, palette.bg_surface, {1, palette.border, ui_toolkit::StrokeKind::Inside});
                // Half of the 16 by 8 added to the box, which centres the text.
                inner.painter().text(box.min + ui_toolkit::Vec2{8, 4}, galley);
                inner.allocate(box.size());
            });
}

}  // namespace vorlinth_desktop
