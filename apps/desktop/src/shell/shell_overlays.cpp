#include "vorlinth_desktop/shell/shell_layout.hpp"

namespace vorlinth_desktop {

void close_overlays_on_escape(ui_toolkit::Ui& ui, bool& sidebar_overlay_open, bool& aux_overlay_open) {
    if (!sidebar_overlay_open && !aux_overlay_open) return;
    if (!ui.consume_key({}, ui_toolkit::Key::Escape)) return;
    sidebar_overlay_open = false;
    aux_overlay_open = false;
}

}  // namespace vorlinth_desktop
