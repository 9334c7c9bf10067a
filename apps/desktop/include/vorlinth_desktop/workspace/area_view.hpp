#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"

// The header of one area of the workspace grid: what the area shows, the
// state of its session, its host's colour and system, the broadcast badge,
// the zoom button and the menu; dragging it starts an area move.
namespace vorlinth_desktop {

class DesktopApp;

enum class AreaViewResult : std::uint8_t {
    None,
    // The focused area of a grid: the body outlines it.
    Highlight,
    // The area view moved a session: nothing more is drawn this frame.
    LayoutChanged,
};

inline constexpr float kAreaHeaderHeight = 28;
// Below this width a header has no room for the broadcast badge.
inline constexpr float kAreaBadgeMinWidth = 400;

// The area's header. In overlay mode (full screen, a zoomed area) it floats
// over the content: title and state only while the pointer is on it, the
// tools always, at half opacity otherwise.
AreaViewResult workspace_area_view(DesktopApp& app, ui_toolkit::Ui& ui, std::uint8_t area, ui_toolkit::Rect rect,
                                   bool overlay);

// The header's title: the pane's kind name, the session's title (with its
// detail when that differs), the area's host or "빈 영역".
std::string workspace_area_title(const DesktopApp& app, std::uint8_t area);

// Whether an area may be dragged by its header: anything but an empty area
// without a session.
bool area_header_draggable(const DesktopApp& app, std::uint8_t area);

// What the area view reports for the focused area: a highlight only where
// there is more than one area to tell it from.
AreaViewResult area_focus_result(const DesktopApp& app, std::uint8_t area);

}  // namespace vorlinth_desktop
