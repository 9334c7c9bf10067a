// The main window's panel layout, drawn each unlocked frame.
#include "vorlinth_desktop/shell/shell_frame.hpp"

#include <string>
#include <variant>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/menus/menu_position.hpp"
#include "kestrune_ui_kit/toasts/toast_clearance.hpp"
#include "kestrune_ui_kit/windows/window_frame.hpp"
#include "ui_toolkit/panels.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_app_widgets/split_panel.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/shell/shell_layout.hpp"
#include "vorlinth_desktop/shell/side_panel_slot.hpp"
#include "vorlinth_desktop/sessions/tab_bar.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/shell/status_bar.hpp"
#include "vorlinth_desktop/shell/status_strip.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop/update/update_cell.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Margin;
using ui_toolkit::PanelSide;
using ui_toolkit::Rect;
using vorlinth_app_widgets::EdgeAxis;
using vorlinth_app_widgets::EdgeSide;

constexpr Margin kSidebarMargin{4, 5, 14, 12};
constexpr Margin kSidebarOverlayMargin{4, 4, 14, 12};
constexpr Margin kSessionRailMargin{15, 12, 12, 12};
constexpr Margin kDrawerMargin{1, 0, 0, 0};

// The two dividers' panels: the sidebar's edge on the left, the right-hand
// panel's on the right.
vorlinth_app_widgets::SplitPanel shell_split_panel(SplitLimits limits, std::string_view id, std::uint16_t side) {
    return {.minimum = limits.minimum,
            .maximum = limits.maximum,
            .id = Id::from(id),
            .default_width = limits.fallback,
            .side = side};
}

vorlinth_app_widgets::Splitter shell_splitter(const vorlinth_app_widgets::SplitPanel& panel, bool from_end,
                                              float max_value) {
    return {.value_min = panel.minimum,
            .value_max = std::max(panel.minimum, max_value),
            .id = panel.id,
            .default_value = panel.default_width,
            .first_min = from_end ? kContentRoom : panel.minimum,
            .second_min = from_end ? panel.minimum : kContentRoom,
            .mode = from_end ? vorlinth_app_widgets::SplitMode::FromEnd : vorlinth_app_widgets::SplitMode::FromStart};
}

AuxKind shell_aux_kind(const DesktopApp& app) {
    if (!app.store) return AuxKind::None;
    if (app.current_tab.is<DesktopTab::Vaults>() && app.vault_section == VaultSection::Hosts && app.selected_host)
        return AuxKind::HostDrawer;
    // A session in a window of its own takes its rail along; an index past
    // the last still counts.
    if (const auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value)) {
        const auto& sessions = app.session_registry.sessions;
        return tab->index < sessions.size() && sessions[tab->index].detached ? AuxKind::None : AuxKind::SessionRail;
    }
    return AuxKind::None;
}

// Whether a primary click ended outside `rect` in this frame.
bool shell_clicked_outside(ui_toolkit::Ui& ui, Rect rect) {
    for (const auto& event : ui.input().events()) {
        const auto* button = std::get_if<ui_toolkit::PointerButtonEvent>(&event);
        if (button && !button->pressed && button->button == ui_toolkit::PointerButton::Primary &&
            !rect.contains(button->pos))
            return true;
    }
    return false;
}

// An overlay panel on the foreground layer with its fill and shadow.
Rect shell_overlay(ui_toolkit::Ui& ui, std::string_view id, Rect rect, Margin margin, ui_toolkit::Color fill,
                   const std::function<void(ui_toolkit::Ui&)>& body) {
    const ui_toolkit::Shadow shadow = ui_toolkit::style(ui.ctx()).visuals.popup_shadow;
    return ui.area(
        {.id = Id::from(id), .order = ui_toolkit::Order::Foreground, .fixed_pos = rect.min, .size = rect.size()},
        [&](ui_toolkit::Ui& inner) {
            auto painter = inner.painter();
            painter.set_shadow_clip(ui_toolkit::Rect::everything());
            painter.shadow(rect.translate(shadow.offset).expand(shadow.spread), 0, shadow.blur, shadow.color);
            painter.rect(rect, 0, fill);
            inner.scope(Id::from(id).with("body"), ui_toolkit::inset(rect, margin), rect, body);
            inner.mark_used(rect);
        });
}

void shell_separators(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, Rect toolbar, Rect tabs,
                      Rect status) {
    auto painter = ui.painter();
    const ui_toolkit::Color color = palette.separator;
    vorlinth_app_widgets::paint_hairline(
        painter, true, vorlinth_app_widgets::edge_strip(toolbar, EdgeSide::End, EdgeAxis::Horizontal), color);
    vorlinth_app_widgets::paint_hairline(
        painter, true, vorlinth_app_widgets::edge_strip(tabs, EdgeSide::End, EdgeAxis::Horizontal), color);
    vorlinth_app_widgets::paint_hairline(
        painter, true, vorlinth_app_widgets::edge_strip(status, EdgeSide::Start, EdgeAxis::Horizontal), color);
}

}  // namespace

StatusCounts status_counts(const DesktopApp& app) {
    return {.sessions = app.session_registry.sessions.size(),
            .connected = connected_session_count(app),
            .hosts = app.vault_view.hosts.size()};
}

ui_toolkit::Color session_background(const DesktopApp& app, const kestrune_ui_kit::Palette& palette) {
    const auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value);
    return session_terminal_background(app, tab ? tab->index : app.session_registry.sessions.size(), palette);
}

void show_shell(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    // A click that opened an overlay is not a click outside it.
    const bool sidebar_overlay_was_open = app.sidebar_overlay_open;
    const bool aux_overlay_was_open = app.aux_overlay_open;
    // Escape closes an open overlay before any page can take the key.
    close_overlays_on_escape(ui, app.sidebar_overlay_open, app.aux_overlay_open);

    const Rect screen = ui.screen_rect();
    ui_toolkit::PanelLayout layout(screen);
    const Rect toolbar =
        layout.side(ui,
                    {.id = Id::from("toolbar"),
                     .side = PanelSide::Top,
                     .min_size = 20,
                     .margin = {kTitleBarMarginX, kTitleBarMarginX, kTitleBarMarginY, kTitleBarMarginY},
                     .fill = palette.bg_panel},
                    [&](ui_toolkit::Ui& inner) { show_title_bar(app, inner); });
    if (!kestrune_ui_kit::menu_position(ui.ctx(), "ssh", true)) {
        layout.side(ui, {.id = Id::from("menubar"), .side = PanelSide::Top, .exact_size = 30, .fill = palette.bg_panel},
                    [&](ui_toolkit::Ui& inner) { show_menu_bar(app, inner, false); });
    }
    const Rect tabs = layout.side(ui,
                                  {.id = Id::from("tabs"),
                                   .side = PanelSide::Top,
                                   .exact_size = 33,
                                   .margin = {4, 4, 0, 0},
                                   .fill = palette.bg_app},
                                  [&](ui_toolkit::Ui& inner) { desktop_tab_bar(app, inner); });
    const Rect status = layout.side(ui,
                                    {.id = Id::from("status"),
                                     .side = PanelSide::Bottom,
                                     .exact_size = 34,
                                     .margin = {14, 14, 0, 0},
                                     .fill = palette.bg_panel},
                                    [](ui_toolkit::Ui&) {});

    const Rect body = layout.remaining();
    const bool on_vaults = app.current_tab.is<DesktopTab::Vaults>();
    const bool store_available = app.store.has_value();
    const AuxKind aux = shell_aux_kind(app);
    const vorlinth_app_widgets::SplitPanel sidebar_panel = shell_split_panel(kSidebarSplit, "sidebar_edge", 0);
    const vorlinth_app_widgets::SplitPanel aux_panel = shell_split_panel(kAuxSplit, "aux_edge", 1);
    const ShellLayout plan = plan_shell({.content_width = body.width(),
                                         .on_vaults = on_vaults,
                                         .store_available = store_available,
                                         .sidebar_collapsed = app.sidebar_collapsed,
                                         .sidebar_w = sidebar_panel.stored_width(ui, app.panels.sidebar_width),
                                         .aux_w = aux_panel.stored_width(ui, app.panels.aux_width),
                                         .aux = aux,
                                         .drawer_open = app.drawer_open});
    settle_overlays(plan, on_vaults, app.sidebar_overlay_open, app.aux_overlay_open);

    if (plan.sidebar == SidebarForm::Full) {
        layout.side(ui,
                    {.id = Id::from("sidebar"),
                     .side = PanelSide::Left,
                     .exact_size = plan.sidebar_panel,
                     .margin = kSidebarMargin,
                     .fill = palette.bg_panel},
                    [&](ui_toolkit::Ui& inner) { side_panel_slot(inner, app, SidePanelSlot::Sidebar, plan.width); });
    } else if (plan.sidebar == SidebarForm::Rail) {
        const Rect rail = layout.side(
            ui,
            {.id = Id::from("sidebar_rail"),
             .side = PanelSide::Left,
             .exact_size = kRailWidth,
             .margin = {9, 10, 8, 8},
             .fill = palette.bg_panel},
            [&](ui_toolkit::Ui& inner) { side_panel_slot(inner, app, SidePanelSlot::SidebarRail, plan.width); });
        auto painter = ui.painter();
        vorlinth_app_widgets::paint_hairline(painter, false,
                                             vorlinth_app_widgets::edge_strip(rail, EdgeSide::End, EdgeAxis::Vertical),
                                             palette.separator);
    }

    const Rect after_sidebar = layout.remaining();
    const bool drawer = aux == AuxKind::HostDrawer;
    const Margin aux_margin = drawer ? kDrawerMargin : kSessionRailMargin;
    const ui_toolkit::Color aux_fill = drawer ? palette.bg_surface : palette.bg_panel;
    const std::string_view aux_id = drawer ? "drawer" : "session-rail";
    Rect aux_rect{};
    if (plan.aux_docked) {
        aux_rect = layout.side(ui,
                               {.id = Id::from(aux_id),
                                .side = PanelSide::Right,
                                .exact_size = plan.aux_panel,
                                .margin = aux_margin,
                                .fill = aux_fill},
                               [](ui_toolkit::Ui&) {});
    }

    const CentralLook look = central_look(app.current_tab, app.vault_section, store_available);
    const ui_toolkit::Color central_fill = look.terminal_fill ? session_background(app, palette) : palette.bg_app;
    layout.central(ui, Id::from("central"), Margin::same(look.margin), central_fill,
                   [&](ui_toolkit::Ui& inner) { route_content(inner, app); });

    if (plan.aux_docked) {
        ui.scope(Id::from(aux_id).with("contents"), ui_toolkit::inset(aux_rect, aux_margin), aux_rect,
                 [&](ui_toolkit::Ui& inner) { aux_panel_slot(inner, app, aux); });
        // The toasts keep off the drawer: its footer's "연결" is what follows
        // a save, whose toast would cover it.
        if (drawer) kestrune_ui_kit::toast::keep_clear_of(ui.ctx(), aux_rect);
    }
    ui.scope(Id::from("status").with("contents"), ui_toolkit::inset(status, {14, 14, 0, 0}), status,
             [&](ui_toolkit::Ui& inner) {
                 status_bar(
                     inner, inner.max_rect(), palette, status_counts(app),
                     [&](ui_toolkit::Ui& notes) { status_strip_activity(app, palette, notes); },
                     update_status_cell(app, inner));
             });
    shell_separators(ui, palette, toolbar, tabs, status);

    bool save = false;
    if (plan.sidebar == SidebarForm::Full) {
        const auto splitter = shell_splitter(sidebar_panel, false, kSidebarSplit.maximum);
        save |=
            sidebar_panel.show(ui, splitter, body, app.panels.sidebar_width, palette.separator, palette.accent, theme)
                .finished;
    }
    if (plan.aux_docked) {
        const auto splitter = shell_splitter(aux_panel, true, after_sidebar.width() - (kContentRoom + 1));
        save |=
            aux_panel.show(ui, splitter, after_sidebar, app.panels.aux_width, palette.separator, palette.accent, theme)
                .finished;
    }
    if (save) app.save_prefs();

    if (on_vaults && plan.sidebar_overlay_form && app.sidebar_overlay_open) {
        const Rect rect = Rect::from_min_size(body.min, {plan.sidebar_overlay_width, body.height()});
        shell_overlay(ui, "sidebar_overlay", rect, kSidebarOverlayMargin, palette.bg_panel, [&](ui_toolkit::Ui& inner) {
            side_panel_slot(inner, app, SidePanelSlot::SidebarOverlay, plan.width);
        });
        if (sidebar_overlay_was_open && shell_clicked_outside(ui, rect)) app.sidebar_overlay_open = false;
    }
    if (plan.aux_overlay_form && app.aux_overlay_open) {
        const Rect rect{{body.max.x - plan.aux_overlay_width, body.min.y}, body.max};
        shell_overlay(ui, "aux_overlay", rect, aux_margin, aux_fill,
                      [&](ui_toolkit::Ui& inner) { aux_panel_slot(inner, app, aux); });
        if (drawer) kestrune_ui_kit::toast::keep_clear_of(ui.ctx(), rect);
        if (aux_overlay_was_open && shell_clicked_outside(ui, rect)) app.aux_overlay_open = false;
    }

    // The caption buttons keep the window's top edge (short of the corner):
    // a press there is theirs, not the start of a resize.
    const Rect caption_edge{{screen.max.x - 3 * 46, screen.min.y}, {screen.max.x - 5, toolbar.max.y}};
    const auto pointer = ui.input().pointer();
    const bool on_caption = pointer && caption_edge.contains(*pointer);
    if (auto command = kestrune_ui_kit::window_frame(ui, palette.border_emphasis, 0); command && !on_caption)
        ui.send(*command);
}

}  // namespace vorlinth_desktop
