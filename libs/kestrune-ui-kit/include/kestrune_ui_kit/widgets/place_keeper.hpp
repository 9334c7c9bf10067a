#pragma once

#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// Keeps a control that a person has just pressed where it is on the screen
// while what lies above it on its scrolled page changes in answer (a row
// that appears once a job ends, a line that comes or goes): the page
// scrolls by as much as the control moved within it, and the pass is laid
// out again at once. A change that settles only in that second pass (rows
// that measure themselves anew) is made up in the next frame, one frame
// later. Called every frame the
// control is drawn, with `page_top` (where the page's content starts, in
// the control's coordinates) and the control's rectangle; `pressed` is the
// click that anchors it. The anchor lets go at the next press anywhere and
// in a frame the control is not drawn. Scrolling by hand moves the control
// with its page as ever: only its place within the page is kept.
void keep_pressed_in_place(ui_toolkit::Ui& ui, ui_toolkit::Id id, float page_top, ui_toolkit::Rect control,
                           bool pressed);

}  // namespace kestrune_ui_kit
