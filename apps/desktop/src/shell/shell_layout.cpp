#include "vorlinth_desktop/shell/shell_layout.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_desktop {
namespace {

float shell_split_position(SplitLimits limits, float value) {
    if (!std::isfinite(value)) return limits.fallback;
    return std::clamp(value, limits.minimum, limits.maximum);
}

// An overlay's width follows the stored value unclamped, but a value that is
// not a number must not turn it into nothing.
float shell_finite_or(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// A medium window on the vaults page behaves as a narrow one for the
// auxiliary panel: the sidebar's rail and the hosts list leave no room.
bool shell_aux_narrow(WidthClass width, bool on_vaults) {
    return width == WidthClass::Narrow || (width == WidthClass::Medium && on_vaults);
}

}  // namespace

WidthClass width_class(float content_width) {
    if (content_width >= 1100) return WidthClass::Wide;
    if (content_width >= 860) return WidthClass::Medium;
    return WidthClass::Narrow;
}

ShellLayout plan_shell(const ShellLayoutInput& in) {
    ShellLayout out;
    out.width = width_class(in.content_width);
    const bool sidebar_page = in.on_vaults && in.store_available;
    if (sidebar_page && out.width == WidthClass::Wide && !in.sidebar_collapsed) {
        out.sidebar = SidebarForm::Full;
        out.sidebar_panel = shell_split_position(kSidebarSplit, in.sidebar_w) + 1;
    } else if (sidebar_page) {
        out.sidebar = SidebarForm::Rail;
        out.sidebar_panel = kRailWidth;
    }
    out.sidebar_overlay_form = sidebar_page && out.width != WidthClass::Wide;
    out.sidebar_overlay_width =
        std::max(0.0f, std::min(in.content_width - 48, shell_finite_or(in.sidebar_w, kSidebarSplit.fallback)));

    const float left = in.content_width - out.sidebar_panel;
    const bool narrow = shell_aux_narrow(out.width, in.on_vaults);
    const bool has_aux = in.aux != AuxKind::None && in.store_available;
    // One point goes to the divider's line.
    if (has_aux && in.drawer_open && !narrow && left - (kContentRoom + 1) >= kAuxSplit.minimum) {
        const float w = std::min(shell_split_position(kAuxSplit, in.aux_w), left - (kContentRoom + 1));
        out.aux_docked = true;
        out.aux_panel = w + 1;
    }
    out.aux_overlay_form = has_aux && narrow;
    out.aux_overlay_width = std::max(0.0f, std::min(shell_finite_or(in.aux_w, kAuxSplit.fallback), left - 48));
    return out;
}

void settle_overlays(const ShellLayout& layout, bool on_vaults, bool& sidebar_overlay_open, bool& aux_overlay_open) {
    if (layout.width == WidthClass::Wide) sidebar_overlay_open = false;
    if (!shell_aux_narrow(layout.width, on_vaults)) aux_overlay_open = false;
}

void settle_session_tab(DesktopTab& tab, std::size_t sessions) {
    const auto* session = std::get_if<DesktopTab::Session>(&tab.value);
    if (!session || session->index < sessions) return;
    if (sessions == 0)
        tab.value = DesktopTab::Vaults{};
    else
        tab.value = DesktopTab::Session{sessions - 1};
}

CentralLook central_look(const DesktopTab& tab, VaultSection section, bool store_available) {
    if (tab.is<DesktopTab::Session>()) return {.margin = 0, .terminal_fill = true};
    if (tab.is<DesktopTab::NewTab>()) return {.margin = 14};
    const bool full_bleed_section = section == VaultSection::Hosts || section == VaultSection::Monitoring;
    if (tab.is<DesktopTab::Vaults>() && !full_bleed_section) return {.margin = 14};
    return {.margin = store_available ? 0.0f : 14.0f};
}

}  // namespace vorlinth_desktop
