#pragma once

#include <cstdint>
#include <optional>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

// The menu of one area of the workspace grid: zoom, the next area, the
// session sent back to its tab or moved to another space, the scene shown,
// emptying the area and the tool panel. The two requests that change more
// than this workspace go back to the area view, which carries them out
// after drawing.
namespace vorlinth_desktop {

class DesktopApp;

// A session to move into another space: (space id, session id).
struct AreaMoveRequest {
    Uuid space;
    Uuid session;
    friend bool operator==(const AreaMoveRequest&, const AreaMoveRequest&) = default;
};

struct AreaMenuRequests {
    std::optional<Uuid> send_back;
    std::optional<AreaMoveRequest> move;
};

// The items of the area's menu for this frame. While a modal dialog is open
// a click only closes the menu.
void area_menu(DesktopApp& app, ui_toolkit::Ui& menu, std::uint8_t area, std::optional<Uuid> session,
               AreaMenuRequests& requests);

// Carries the requests out. The session sent back leaves every area and its
// tab is shown. A moved session goes into the first free visible area of
// the space (its live or parked state, else its record) and leaves every
// other; with no free area there the status line says so and nothing moves.
// Whether anything changed.
bool carry_out_area_requests(DesktopApp& app, const AreaMenuRequests& requests);

}  // namespace vorlinth_desktop
