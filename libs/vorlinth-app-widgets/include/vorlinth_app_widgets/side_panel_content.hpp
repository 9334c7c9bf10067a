#pragma once
#include <cstdint>
#include <functional>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// The sums of a side panel frame's inner margins, horizontal then vertical.
struct PanelMargins {
    float horizontal = 0;
    float vertical = 0;
};

// The sidebar frame's margins (4, 4, 14, 12).
inline constexpr PanelMargins sidebar_margins{8, 26};
// The right panel's frame per kind: the session rail's (15, 14, 12, 12) and
// the host drawer's (1, 0, 0, 0).
inline constexpr PanelMargins session_rail_margins{29, 24};
inline constexpr PanelMargins host_drawer_margins{1, 0};

// What the app shell shows in the right panel; NoPanel shows no area.
enum class RightPanelKind : std::uint8_t { HostDrawer = 0, SessionRail = 1, NoPanel = 2 };

// The inside of a panel's frame: its rectangle less the margin sums, each
// side at least 0 (a NaN counts as 0).
ui_toolkit::Vec2 side_panel_content_size(ui_toolkit::Rect panel, PanelMargins margins);

// The sidebar's content step: `body` (the sidebar body) gets a region of
// exactly the content size at the current cursor.
void sidebar_overlay_content(ui_toolkit::Ui& ui, ui_toolkit::Rect sidebar,
                             const std::function<void(ui_toolkit::Ui&)>& sidebar_body);

// The right panel's content step: kind SessionRail draws `session_rail`,
// every other kind `host_drawer`, in a region of exactly the content size.
void aux_overlay_content(ui_toolkit::Ui& ui, ui_toolkit::Rect panel, PanelMargins margins, std::uint8_t kind,
                         const std::function<void(ui_toolkit::Ui&)>& session_rail,
                         const std::function<void(ui_toolkit::Ui&)>& host_drawer);

}  // namespace vorlinth_app_widgets
