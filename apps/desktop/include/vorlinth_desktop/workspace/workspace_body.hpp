#pragma once

#include <cstdint>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"

// The body of the workspace window: the areas of the current layout laid
// out in the drawing area, each with its header and its content (a
// terminal, the fleet table, a host's monitor, a scene or the empty-area
// hint), focus by click and the splitters that resize the areas.
namespace vorlinth_desktop {

class DesktopApp;

struct WorkspaceBodyResult {
    // An area view moved a session: the rest of this frame's workspace is
    // skipped.
    bool layout_changed = false;
    // A splitter is being dragged: nothing is saved now.
    bool dragged = false;
    // A splitter's drag ended or a splitter was reset: the moment to save.
    bool drag_ended = false;
};

// The workspace key of the current state: its window's id, else the
// selected space's.
ui_toolkit::Id workspace_key(const DesktopApp& app);

WorkspaceBodyResult workspace_body(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect drawing);

// The stop lists after one stop-based arrangement's splitters moved: the
// stop at `index` of the column list (`rows` false) or the row list set to
// `fraction` of the window between its neighbours. The lists stored are
// the effective ones with that one value changed.
void move_workspace_stop(vorlinth_desktop_prefs::workspace::WorkspaceLayout& layout, bool rows, std::size_t index,
                         float fraction);

}  // namespace vorlinth_desktop
