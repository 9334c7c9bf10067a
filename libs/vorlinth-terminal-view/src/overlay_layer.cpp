/*
 * Opens an area over the box in the same order as the current layer, then registers it as a
 * sublayer of that layer.
 */
#include "overlay_layer.hpp"

namespace vorlinth_terminal_view {

void on_overlay_layer(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::Rect box,
                      const std::function<void(ui_toolkit::Ui&)>& body) {
    const ui_toolkit::LayerId below = ui.layer();
    ui.area({.id = id, .order = below.order, .fixed_pos = box.min, .size = box.size(), .constrain = false}, body);
    ui.set_sublayer(below, {below.order, id});
}

}  // namespace vorlinth_terminal_view
