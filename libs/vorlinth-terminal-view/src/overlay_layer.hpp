#pragma once

#include <functional>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_terminal_view {

// Runs `body` on a layer of its own right above the one `ui` draws on,
// covering `box` (screen points): what the terminal widget shows over its
// rows (the search bar's controls, the scroll buttons). The widget senses
// presses over all of its rectangle and, sensing first, would take every
// press meant for a control over it; a press belongs to the top layer under
// the pointer, so the controls' presses reach them. The layer is `id`'s.
void on_overlay_layer(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::Rect box,
                      const std::function<void(ui_toolkit::Ui&)>& body);

}  // namespace vorlinth_terminal_view
