// The tool strip after the session tabs and the contents of its popups.
#include "vorlinth_desktop/sessions/tool_strip.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/sessions/tab_menus.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_workspace/tool_panel_rows.hpp"

namespace vorlinth_desktop {
namespace {

// Draws the row of buttons that follows the session tabs, and the popups those buttons open.
// tool_strip runs once per frame: it picks the buttons that suit the current tab, flips a popup's
// open state when its button is clicked, then hands strip_popup a callback that fills the rows. A
// chosen row does not change tabs itself but writes an action into the caller's TabActionSlot;
// only the tool panel button alters the workspace directly. The popup contents and sizes come from
// plain functions without drawing, such as all_tabs_lines, split_picker_rows and tool_strip_width,
// and the last of these has to stay in step with the layout in tool_strip.
constexpr float kStripPopupWidth = 260;
constexpr float kStripRowHeight = 26;

std::string strip_text(std::string_view korean) { return vorlinth_i18n::translate_current(korean); }

kestrune_ui_kit::WidgetTheme strip_theme(ui_toolkit::Ui& ui) {
    return kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
}

// One menu row of a strip popup in a scope of its own, so that rows keep
// their ids whatever comes before them.
ui_toolkit::Response strip_menu_row(ui_toolkit::Ui& ui, ui_toolkit::Id id, const kestrune_ui_kit::menu::MenuItem& item) {
    ui_toolkit::Response r;
    ui.scope(id, ui.available(), ui.clip_rect(),
             [&](ui_toolkit::Ui& inner) { r = kestrune_ui_kit::menu::item(inner, strip_theme(inner), item); });
    // The row was drawn in its own scope, so the parent still has to be told how much height it
    // took; without this the next row would land on top of it.
    ui.allocate({0, r.rect.height()});
    return r;
}

void strip_popup_heading(ui_toolkit::Ui& ui, std::string_view korean) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui_toolkit::TextFormat format{.size = 11, .color = palette.text};
    // The bold family is asked for only when the loaded fonts have it; otherwise the format keeps
    // its default family.
    if (ui.ctx().text().fonts().families.contains("bold")) format.family = "bold";
    auto galley = ui.layout(ui_toolkit::TextJob::simple(strip_text(korean), format));
    // The 38 is the 30 points before the text plus 8 after it, so a long translated heading widens
    // the row instead of touching its edge.
    const ui_toolkit::Rect row = ui.allocate({std::max(ui.available().width(), galley->size.x + 38), kStripRowHeight});
    ui.painter().text({row.min.x + 30, row.center().y - galley->size.y / 2}, galley);
    ui.describe(ui.make_id("strip-heading"), ui_toolkit::AccessRole::Label, strip_text(korean), row);
}

// The drawn "모든 탭 보기" button: a small downward triangle, filled while
// its popup is open or the pointer is over it.
ui_toolkit::Response all_tabs_button(ui_toolkit::Ui& ui, bool open) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect rect = ui.allocate({kToolStripButton, kToolStripButton});
    const ui_toolkit::Response r = ui.interact(rect, ui.make_id("all-tabs"), ui_toolkit::Sense::clickable());
    auto painter = ui.painter();
    if (open)
        painter.rect(rect, 6, palette.accent_soft);
    else if (r.hovered)
        painter.rect(rect, 6, palette.bg_hover);
    // Rounding the centre to whole physical pixels keeps so small a mark evenly shaped on scaled
    // screens. At 1.5 pixels per point, 100.4 becomes 150.6 pixels, rounds to 151 and comes back
    // as about 100.67 points.
    const float ppp = ui.pixels_per_point();
    const auto snap = [&](float v) { return std::round(v * ppp) / ppp; };
    const ui_toolkit::Vec2 c{snap(rect.center().x), snap(rect.center().y)};
    const ui_toolkit::Color mark = open || r.hovered ? palette.text : palette.text_muted;
    painter.path({{c.x - 3, c.y - 1.75f}, {c.x + 3, c.y - 1.75f}, {c.x, c.y + 1.75f}}, true, mark, {});
    ui.describe(r.id, ui_toolkit::AccessRole::Button, strip_text("모든 탭 보기"), rect);
    // The list opens below the button, where the tooltip would cover its top.
    if (!open) kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), strip_text("모든 탭 보기"));
    return r;
}

// Callers read the open state for the button's look before they call this, so on the frame of a
// click the button is still drawn in its former state.
void toggle_strip_popup(ui_toolkit::Ui& ui, ui_toolkit::Id popup, bool clicked) {
    if (!clicked) return;
    if (ui.is_popup_open(popup))
        ui.close_popup(popup);
    else
        ui.open_popup(popup);
}

// The rows callback captures locals of tool_strip by reference, so it has to run before this
// function returns. Storing it for a later frame would leave it with dangling references.
void strip_popup(ui_toolkit::Ui& ui, ui_toolkit::Id popup, ui_toolkit::Rect under,
                 const std::function<void(ui_toolkit::Ui&)>& rows) {
    // The popup's width is known from its last frame; the first frame
    // assumes the rows' own width.
    const auto last = ui.last_area_rect(popup);
    const float width = last ? last->width() : kStripPopupWidth;
    const float left = strip_popup_left(under, width, ui.screen_rect().max.x);
    ui.popup(popup, {left, under.max.y + 2}, [&](ui_toolkit::Ui& menu) {
        const auto theme = strip_theme(menu);
        // The background is painted before the rows so that it lies behind them. Their extent is
        // not known yet at that point, so last frame's rectangle is used, and on the very first
        // frame no background is drawn.
        if (auto last = menu.last_area_rect(popup)) menu.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(menu, popup, [&](ui_toolkit::Ui& body) {
            body.set_spacing(0);
            // The allocation with no height claims the popup's width of 260 without pushing the
            // rows down; spacing is set to zero first so that it adds no gap above them either.
            kestrune_ui_kit::menu::record_fit(body.ctx(), body.layer(), body.allocate({kStripPopupWidth, 0}));
            rows(body);
        });
    });
}

// The result points into desktop.groups, so it is good only while that vector is left unchanged;
// all_tabs_lines also uses it to work out the group's index. An id that matches no group gives
// null, just like no id, so such a tab is listed as ungrouped.
const workspace_records::TabGroup* existing_group(const workspace_records::Desktop& desktop,
                                                  const std::optional<Uuid>& id) {
    if (!id) return nullptr;
    const auto found = std::ranges::find(desktop.groups, *id, &workspace_records::TabGroup::id);
    return found == desktop.groups.end() ? nullptr : &*found;
}

// A session that has a dot gets its own dot colour, ignoring the colour the menu passes in; other
// entries get their icon in the menu's colour. The icon callback keeps a reference to the context,
// so it must not outlive it.
kestrune_ui_kit::IconCallback entry_mark(ui_toolkit::Context& ctx, const TabItem& entry) {
    if (entry.tab.is<DesktopTab::Session>() && entry.face.has_dot) {
        const ui_toolkit::Color dot = entry.face.dot_color;
        return [dot](ui_toolkit::Painter& painter, ui_toolkit::Rect rect, ui_toolkit::Color) {
            painter.circle(rect.center(), 3.5f, dot);
        };
    }
    const vorlinth_app_widgets::AppIcon icon = entry.face.icon;
    return [&ctx, icon](ui_toolkit::Painter& painter, ui_toolkit::Rect rect, ui_toolkit::Color colour) {
        vorlinth_app_widgets::paint_app_icon(ctx, painter, rect, icon, colour);
    };
}

}  // namespace

// Adds up what tool_strip lays out: the leading gap, each button and the pill with a gap after it,
// then the closing room. Two buttons without a pill come to two button widths, four gaps and 5
// points. A change to the widgets or spacing there needs the same change here, and pill_width has
// to be the full width from status_pill, not that of its text.
float tool_strip_width(std::size_t buttons, std::optional<float> pill_width) {
    float width = kToolStripSpacing + static_cast<float>(buttons) * (kToolStripButton + kToolStripSpacing);
    if (pill_width) width += *pill_width + kToolStripSpacing;
    // The gap and the point of room that end the strip.
    return width + 4 + kToolStripSpacing + 1;
}

bool session_broadcast_button_enabled(const DesktopApp& app) {
    const auto& registry = app.session_registry;
    // While selection mode is on, the button stays enabled however few sessions are connected, so
    // that a running broadcast can still be switched off after connections drop. Starting one
    // takes at least two connected sessions.
    return registry.selection_mode || std::ranges::count_if(registry.sessions, session_connected) >= 2;
}

// Lines the popup up with the button's left edge if it then ends at least 8 points before the
// screen's right edge, and otherwise with the button's right edge, but never left of 0. With a
// width of 260 and a screen of 1000, a button from 700 to 726 gives 700, since 960 is within 992;
// one from 800 to 826 gives 566.
float strip_popup_left(ui_toolkit::Rect button, float width, float screen_right) {
    constexpr float kMargin = 8;
    if (button.min.x + width <= screen_right - kMargin) return button.min.x;
    return std::max(0.0f, button.max.x - width);
}

// Takes the room below the button less 40 points, held between 120 and 420. With the button's
// bottom at 40, a screen 800 high gives 420 and one 300 high gives 220. The lower bound wins even
// when less room than that is left.
float all_tabs_max_height(float button_bottom, float screen_bottom) {
    return std::clamp(screen_bottom - button_bottom - 40, 120.0f, 420.0f);
}

std::vector<SplitPickerRow> split_picker_rows(const DesktopApp& app, std::size_t current) {
    const auto& sessions = app.session_registry.sessions;
    const auto& split = app.terminal_split;
    // The partner is the other half of the split, whichever side the current session is on: with
    // left 2 and right 5, session 5 gets partner 2. If the current session is not part of the
    // split this stays empty, which equals no index, so no row is ticked.
    std::optional<std::size_t> partner;
    if (split.active && split.left == current) partner = split.right;
    if (split.active && split.right == current) partner = split.left;
    std::vector<SplitPickerRow> rows;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (i == current) continue;
        const auto viewport = workspace_viewport_for_session(app, sessions[i].session_id);
        // A session with a viewport id other than the default one is not offered. One without a
        // viewport, or with the default id, is.
        if (viewport && *viewport != ui_toolkit::Id{}) continue;
        // The index is the session's place in the registry, not its place among the rows, because
        // skipped sessions leave gaps and SplitWith carries this number on.
        rows.push_back({.index = i,
                        .label = vorlinth_workspace::truncate_chars(session_title(app, i), kSplitTitleChars),
                        .checked = partner == i});
    }
    return rows;
}

void split_picker(ui_toolkit::Ui& ui, const DesktopApp& app, std::size_t current, TabActionSlot& slot) {
    strip_popup_heading(ui, "화면 분할: 두 세션을 나란히");
    for (const SplitPickerRow& row : split_picker_rows(app, current)) {
        const auto r = strip_menu_row(ui, ui.make_id("split-with").with(static_cast<std::uint64_t>(row.index)),
                                      {.label = row.label, .height = kStripRowHeight, .check_state = row.checked});
        // The loop goes on after a click as well, so the remaining rows are still laid out and the
        // popup keeps its size for this frame.
        if (!r.clicked) continue;
        slot = tab_action::SplitWith{row.index};
        ui.close_all_popups();
    }
    if (strip_menu_row(ui, ui.make_id("split-new-local"),
                       {.label = strip_text("새 로컬 터미널과 화면 분할"), .height = kStripRowHeight})
            .clicked) {
        slot = tab_action::SplitWithNewLocal{};
        ui.close_all_popups();
    }
    // The row that ends the split depends only on a split being active, so it is offered even when
    // the current session is not one of its two halves.
    if (!app.terminal_split.active) return;
    kestrune_ui_kit::menu::separator(ui, strip_theme(ui));
    if (strip_menu_row(ui, ui.make_id("unsplit"), {.label = strip_text("화면 분할 해제"), .height = kStripRowHeight})
            .clicked) {
        slot = tab_action::ClearSplit{};
        ui.close_all_popups();
    }
}

// Turns the tabs into a flat list with a caption before each run of one group and a separator
// after a run that is followed by something else. For Vaults, two tabs of group A, one of B and
// one without a group, the result is entry 0, caption A, entries 1 and 2, separator, caption B,
// entry 3, separator, entry 4. Only neighbours are compared, so a group whose tabs are not
// adjacent gets a caption for each run.
std::vector<AllTabsLine> all_tabs_lines(std::span<const TabItem> entries,
                                        const workspace_records::Desktop& desktop,
                                        const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    std::vector<AllTabsLine> lines;
    std::optional<Uuid> open_block;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TabItem& entry = entries[i];
        const bool groupless = entry.tab.is<DesktopTab::Vaults>() || entry.tab.is<DesktopTab::Workspace>();
        const workspace_records::TabGroup* group =
            groupless ? nullptr : existing_group(desktop, tab_group_of(entry.tab, desktop, sessions));
        if (open_block) {
            if (!group) {
                lines.push_back({AllTabsLine::Kind::Separator, 0});
                open_block.reset();
            } else if (group->id != *open_block) {
                // open_block keeps the old id here on purpose: the caption check below sees the
                // difference and replaces it.
                lines.push_back({AllTabsLine::Kind::Separator, 0});
            }
        }
        if (group && open_block != group->id) {
            // For a caption the index counts into desktop.groups, while for an entry it counts
            // into entries; readers have to look at the kind first. The subtraction works because
            // group points into that very vector.
            lines.push_back({AllTabsLine::Kind::Caption, static_cast<std::size_t>(group - desktop.groups.data())});
            open_block = group->id;
        }
        lines.push_back({AllTabsLine::Kind::Entry, i});
    }
    return lines;
}

bool all_tabs_entry_current(const TabItem& entry, const DesktopTab& current, const std::optional<Uuid>& current_space) {
    // This comparison also guards the std::get calls below, which would throw if current held
    // another kind of tab.
    if (entry.tab.value.index() != current.value.index()) return false;
    if (const auto* s = std::get_if<DesktopTab::Session>(&entry.tab.value))
        return s->index == std::get<DesktopTab::Session>(current.value).index;
    if (const auto* m = std::get_if<DesktopTab::HostMonitor>(&entry.tab.value))
        return m->host == std::get<DesktopTab::HostMonitor>(current.value).host;
    if (entry.tab.is<DesktopTab::Workspace>()) return entry.space_id == current_space;
    // Kinds not singled out above are matched by kind alone.
    return true;
}

void group_header_row(ui_toolkit::Ui& ui, ui_toolkit::Color colour, std::string_view name) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect row = ui.allocate({std::max(ui.available().width(), 1.0f), 22});
    auto painter = ui.painter();
    // The square spans 8 to 16 points from the left and the name starts at 22. Limiting the name
    // to the row's width less 30 therefore leaves 8 points free on the right.
    const ui_toolkit::Rect dot = ui_toolkit::Rect::from_min_size({row.min.x + 8, row.center().y - 4}, {8, 8});
    painter.rect(dot, 2, colour);
    auto galley = tool_panel_line(ui, std::string(name), 11, palette.text, row.width() - 30);
    painter.text({dot.max.x + 6, row.center().y - galley->size.y / 2}, galley);
    ui.describe(ui.make_id("group-caption").with(name), ui_toolkit::AccessRole::Label, std::string(name), row);
}

void all_tabs_list(ui_toolkit::Ui& ui, std::span<const TabItem> entries, const DesktopApp& app,
                   const std::array<ui_toolkit::Color, 6>& colours, TabActionSlot& slot) {
    const auto theme = strip_theme(ui);
    // The selected space counts only while a workspace tab is in front; otherwise it is passed as
    // empty.
    const std::optional<Uuid> space =
        app.current_tab.is<DesktopTab::Workspace>() ? app.selected_space : std::optional<Uuid>{};
    for (const AllTabsLine& line : all_tabs_lines(entries, app.desktop, app.session_registry.sessions)) {
        if (line.kind == AllTabsLine::Kind::Separator) {
            kestrune_ui_kit::menu::separator(ui, theme);
            continue;
        }
        if (line.kind == AllTabsLine::Kind::Caption) {
            const auto& group = app.desktop.groups[line.index];
            // The remainder keeps any stored colour number inside the six-entry array, so 7 uses
            // entry 1.
            group_header_row(ui, colours[group.color % colours.size()], group.name);
            continue;
        }
        const TabItem& entry = entries[line.index];
        const auto r = strip_menu_row(
            ui, ui.make_id("all-tabs-entry").with(static_cast<std::uint64_t>(line.index)),
            {.icon = entry_mark(ui.ctx(), entry),
             .label = vorlinth_workspace::truncate_chars(entry.face.title, kSplitTitleChars),
             .height = kStripRowHeight,
             .check_state = all_tabs_entry_current(entry, app.current_tab, space)});
        if (!r.clicked) continue;
        // A workspace entry with a space id must switch to that space, since selecting the tab
        // kind alone would not say which space is meant.
        if (entry.tab.is<DesktopTab::Workspace>() && entry.space_id)
            slot = tab_action::SwitchSpace{*entry.space_id};
        else
            slot = tab_action::Select{entry.tab};
        ui.close_all_popups();
    }
}

ui_toolkit::Response status_pill(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view text) {
    ui_toolkit::TextFormat format{.size = 12, .color = palette.text};
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), format));
    // The 34 points are 26 before the text, where the icon sits, and 8 after it. The 14-point icon
    // is centred at 15, so it covers 8 to 22. The corner radius of 11 is half the height, which
    // makes the ends round.
    const ui_toolkit::Rect pill = ui.allocate({galley->size.x + 34, 22});
    const ui_toolkit::Id id = ui.make_id("status-pill");
    const auto r = ui.interact(pill, id, ui_toolkit::Sense::clickable());
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(text), pill);
    auto painter = ui.painter();
    const ui_toolkit::Color accent = palette.accent;
    painter.rect(pill, 11, accent.faded(r.hovered ? 0.28f : 0.16f));
    const ui_toolkit::Vec2 icon_centre{pill.min.x + 15, pill.center().y};
    vorlinth_app_widgets::paint_app_icon(
        ui.ctx(), painter, ui_toolkit::Rect::from_min_size(icon_centre - ui_toolkit::Vec2{7, 7}, {14, 14}),
        vorlinth_app_widgets::AppIcon::Broadcast, accent);
    painter.text({pill.min.x + 26, pill.center().y - galley->size.y / 2}, galley);
    return r;
}

void tool_strip(ui_toolkit::Ui& ui, DesktopApp& app, TabActionSlot& slot, const ToolStripInput& input) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    ui.set_horizontal(true);
    ui.set_spacing(kToolStripSpacing);
    ui.add_space(kToolStripSpacing);

    if (app.current_tab.is<DesktopTab::Workspace>()) {
        const auto r = vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::PanelRight,
                                                             strip_text("도구 패널"), true, kToolStripButton,
                                                             tool_panel_shown(app.workspace));
        if (r.clicked) toggle_tool_panel(app.workspace);
    } else if (const auto* current = std::get_if<DesktopTab::Session>(&app.current_tab.value)) {
        const bool running = app.session_registry.selection_mode;
        const bool enabled = session_broadcast_button_enabled(app);
        const std::string hover =
            enabled ? strip_text("브로드캐스트") + "\n" +
                          strip_text("아래 세션에 같은 입력을 전송합니다. 새 세션은 자동으로 포함되지 않습니다.")
                    : strip_text("연결된 세션이 2개 이상이어야 합니다.");
        const auto broadcast = vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Broadcast,
                                                                     hover, enabled, kToolStripButton, running);
        // The click is checked against enabled again here, so the action does not depend on how
        // the button widget reports clicks while disabled.
        if (broadcast.clicked && enabled) slot = tab_action::ToggleBroadcastAll{};

        const ui_toolkit::Id split_popup = ui.make_id("split-picker");
        const bool split_open = ui.is_popup_open(split_popup);
        const auto split = vorlinth_app_widgets::app_icon_button(
            ui, vorlinth_app_widgets::AppIcon::Columns, strip_text("화면 분할: 두 세션을 나란히"), true,
            kToolStripButton, split_open || app.terminal_split.active, !split_open);
        toggle_strip_popup(ui, split_popup, split.clicked);
        const std::size_t index = current->index;
        strip_popup(ui, split_popup, split.rect, [&](ui_toolkit::Ui& rows) { split_picker(rows, app, index, slot); });
    }

    if (input.all_tabs) {
        const ui_toolkit::Id popup = ui.make_id("all-tabs-popup");
        const auto r = all_tabs_button(ui, ui.is_popup_open(popup));
        toggle_strip_popup(ui, popup, r.clicked);
        const float max_height = all_tabs_max_height(r.rect.max.y, ui.screen_rect().max.y);
        // The palette's six group colours are worked out once here and indexed by each group's
        // colour number in all_tabs_list.
        std::array<ui_toolkit::Color, 6> colours{};
        for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = tab_group_colour(palette, static_cast<std::uint8_t>(i));
        strip_popup(ui, popup, r.rect, [&](ui_toolkit::Ui& rows) {
            all_tabs_popup(rows, max_height,
                           [&](ui_toolkit::Ui& list) { all_tabs_list(list, input.entries, app, colours, slot); });
        });
    }

    if (input.pill) {
        const auto r = status_pill(ui, palette, *input.pill);
        kestrune_ui_kit::hover_tooltip(ui, r, theme, strip_text("누르면 브로드캐스트를 끕니다"));
        if (r.clicked) slot = tab_action::StopBroadcast{};
    }
    // The strip ends at the window's right edge: nothing follows for a
    // separator to set apart, so its point of room stays empty.
    ui.add_space(4);
    ui.allocate({1, ui.available().height()});
}

}  // namespace vorlinth_desktop
