#pragma once
#include <cstddef>
#include <cstdint>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/app_state.hpp"

namespace vorlinth_desktop {

// The window content's width classes: they decide between the full sidebar
// and its rail, and between docked side panels and their overlays.
enum class WidthClass : std::uint8_t { Narrow, Medium, Wide };
WidthClass width_class(float content_width);

// What the panel on the right shows.
enum class AuxKind : std::uint8_t { None, HostDrawer, SessionRail };

enum class SidebarForm : std::uint8_t { None, Full, Rail };

// The limits of the two split dividers, and the room the central page keeps.
struct SplitLimits {
    float minimum;
    float maximum;
    float fallback;
};
inline constexpr SplitLimits kSidebarSplit{150, 320, 200};
inline constexpr SplitLimits kAuxSplit{280, 560, 360};
inline constexpr float kContentRoom = 280;
inline constexpr float kRailWidth = 53;

struct ShellLayoutInput {
    float content_width = 0;
    bool on_vaults = false;
    bool store_available = false;
    bool sidebar_collapsed = false;
    // The dividers' positions this frame (a drag's preview or the stored
    // preference); any float, not-a-number included.
    float sidebar_w = kSidebarSplit.fallback;
    float aux_w = kAuxSplit.fallback;
    AuxKind aux = AuxKind::None;
    bool drawer_open = false;
};

struct ShellLayout {
    WidthClass width = WidthClass::Narrow;
    SidebarForm sidebar = SidebarForm::None;
    // The left panel's width: the divider's position and its line.
    float sidebar_panel = 0;
    // The docked right panel's width with its line; 0 when it is not docked.
    float aux_panel = 0;
    bool aux_docked = false;
    // Whether the side panels take their overlay form (when opened).
    bool sidebar_overlay_form = false;
    bool aux_overlay_form = false;
    float sidebar_overlay_width = 0;
    float aux_overlay_width = 0;
};

// Which side panels a frame shows and how wide they are.
ShellLayout plan_shell(const ShellLayoutInput& in);

// The overlays' open flags after a change of width class: a wide window has
// no sidebar overlay, and only a narrow window (or a medium one on the
// vaults page) keeps the auxiliary overlay.
void settle_overlays(const ShellLayout& layout, bool on_vaults, bool& sidebar_overlay_open, bool& aux_overlay_open);

// Escape without modifiers while either overlay is open closes both and is
// consumed, so the page below never sees it.
void close_overlays_on_escape(ui_toolkit::Ui& ui, bool& sidebar_overlay_open, bool& aux_overlay_open);

// A session tab whose session is gone points at the last one, or at the
// vaults page when none is left.
void settle_session_tab(DesktopTab& tab, std::size_t sessions);

// The central panel's inner margin on a page, and whether it is filled with
// the session's terminal background.
struct CentralLook {
    float margin = 14;
    bool terminal_fill = false;
};
CentralLook central_look(const DesktopTab& tab, VaultSection section, bool store_available);

}  // namespace vorlinth_desktop
