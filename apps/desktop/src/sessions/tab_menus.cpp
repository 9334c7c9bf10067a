// The tab strip's context menus. The session tab's rows hand their request
// to the strip; the group, space and group-submenu rows act at once, as
// they change only the tab-strip record.
#include "vorlinth_desktop/sessions/tab_menus.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/context_menu.hpp"
#include "kestrune_ui_kit/field.hpp"
#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/menu.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/app_commands.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Icon;
constexpr float kTabSubmenuMinWidth = 220;

kestrune_ui_kit::WidgetTheme tab_menu_theme(ui_toolkit::Ui& ui) {
    return kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
}

// The frame under a menu's rows, from the area the popup took last frame;
// an empty row of the least width holds it open that far.
void tab_menu_frame(ui_toolkit::Ui& ui, ui_toolkit::Id popup, float min_width,
                    const std::function<void(ui_toolkit::Ui&)>& rows) {
    const auto theme = tab_menu_theme(ui);
    if (auto last = ui.last_area_rect(popup)) ui.painter().rect(*last, 8, theme.surface, {1, theme.border});
    kestrune_ui_kit::menu::popup_body(ui, popup, [&](ui_toolkit::Ui& body) {
        body.set_spacing(0);
        kestrune_ui_kit::menu::record_fit(body.ctx(), body.layer(), body.allocate({min_width, 0}));
        rows(body);
    });
}

struct TabMenuRow {
    std::string_view label;
    std::optional<Icon> icon{};
    std::string shortcut{};
    bool enabled = true;
    bool danger = false;
    bool submenu = false;
    std::optional<bool> check{};
};

ui_toolkit::Response tab_menu_row(ui_toolkit::Ui& ui, const TabMenuRow& row) {
    return kestrune_ui_kit::menu::item(
        ui, tab_menu_theme(ui),
        {.icon = row.icon ? kestrune_ui_kit::icon_callback(ui.ctx(), *row.icon) : kestrune_ui_kit::IconCallback{},
         .label = vorlinth_i18n::translate_current(row.label),
         .shortcut = row.shortcut,
         .height = kTabMenuRowHeight,
         .check_state = row.check,
         .danger = row.danger,
         .submenu = row.submenu,
         .enabled = row.enabled});
}

bool tab_menu_clicked(ui_toolkit::Ui& ui, const TabMenuRow& row) {
    const bool clicked = tab_menu_row(ui, row).clicked && row.enabled;
    if (clicked) ui.close_all_popups();
    return clicked;
}

void tab_menu_separator(ui_toolkit::Ui& ui) {
    kestrune_ui_kit::menu::separator(ui, tab_menu_theme(ui));
}

// A row that opens a submenu to its right, on a click or on hovering.
void tab_submenu(ui_toolkit::Ui& ui, const TabMenuRow& row, const std::function<void(ui_toolkit::Ui&)>& rows) {
    TabMenuRow opener = row;
    opener.submenu = true;
    const auto r = tab_menu_row(ui, opener);
    const ui_toolkit::Id sub = r.id.with("submenu");
    if ((r.clicked || (r.hovered && r.pointer_moved)) && !ui.is_popup_open(sub))
        kestrune_ui_kit::menu::open_submenu_state(ui, ui.layer().id, sub);
    ui.popup(
        sub, {r.rect.max.x, r.rect.min.y},
        [&](ui_toolkit::Ui& inner) { tab_menu_frame(inner, sub, kTabSubmenuMinWidth, rows); }, false);
}

// "작업 공간에 배치": the spaces; a choice shows that space with the
// session in its focused area.
void space_placement_picker(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& session) {
    if (app.desktop.spaces.empty()) {
        if (tab_menu_clicked(ui, {.label = "작업 공간 만들기", .icon = Icon::Plus})) {
            add_workspace(app);
            place_session_in_pane(app, app.workspace.focused_area, session);
        }
        return;
    }
    for (std::size_t i = 0; i < app.desktop.spaces.size(); ++i) {
        const Uuid id = app.desktop.spaces[i].id;
        const std::string name = app.desktop.spaces[i].name;
        ui_toolkit::Response r;
        ui.scope(ui.make_id("place-space").with(static_cast<std::uint64_t>(i)), ui.available(), ui.clip_rect(),
                 [&](ui_toolkit::Ui& inner) {
                     r = kestrune_ui_kit::menu::item(inner, tab_menu_theme(inner),
                                                     {.label = name, .height = kTabMenuRowHeight});
                 });
        ui.allocate({0, r.rect.height()});
        if (!r.clicked) continue;
        switch_space(app, id);
        place_session_in_pane(app, app.workspace.focused_area, session);
        ui.close_all_popups();
        return;
    }
}

}  // namespace

void attach_tab_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& widget,
                     const std::function<void(ui_toolkit::Ui&)>& rows) {
    const ui_toolkit::Id popup = widget.id.with("context_menu");
    kestrune_ui_kit::menu::context_menu(
        ui, widget, [&](ui_toolkit::Ui& menu) { tab_menu_frame(menu, popup, kTabMenuMinWidth, rows); });
}

void tab_button_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& button,
                     const std::function<void(ui_toolkit::Ui&)>& rows) {
    const ui_toolkit::Id popup = button.id.with("button_menu");
    if (button.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    ui.popup(popup, {button.rect.min.x, button.rect.max.y + 2},
             [&](ui_toolkit::Ui& menu) { tab_menu_frame(menu, popup, kTabMenuMinWidth, rows); });
}

bool tab_menu_choice(ui_toolkit::Ui& ui, std::string_view label, bool enabled) {
    return tab_menu_clicked(ui, {.label = label, .enabled = enabled});
}

std::vector<SessionTabRow> session_tab_actions(bool own_window, std::size_t open_sessions, std::size_t index) {
    std::vector<SessionTabRow> rows;
    rows.push_back({"다시 연결", "", Icon::Refresh, tab_action::ReconnectSession{index}});
    rows.push_back({"탭 복제", "", Icon::Duplicate, tab_action::DuplicateSession{index}});
    if (!own_window) rows.push_back({"새 창으로 분리", "", Icon::AppWindow, tab_action::DetachToWindow{index}});
    rows.push_back({"탭 닫기", "Ctrl+W", Icon::Close, tab_action::RequestCloseSession{index}});
    if (open_sessions >= 2)
        rows.push_back({"다른 세션 탭 모두 닫기", "", Icon::Close, tab_action::CloseOtherSessions{index}});
    return rows;
}

void session_tab_menu(ui_toolkit::Ui& ui, DesktopApp& app, const SessionTabMenuContext& context, TabActionSlot& action) {
    for (const auto& row : session_tab_actions(context.own_window, context.open_sessions, context.index)) {
        if (row.label == "탭 닫기") {
            tab_menu_separator(ui);
            tab_group_menu(ui, app, {DesktopTab::Session{context.index}});
            if (locate_tab(app, context.session)) {
                if (tab_menu_clicked(ui, {.label = "작업 공간으로 이동", .icon = Icon::OpenExternal}))
                    action = tab_action::RevealInWorkspace{context.session};
                if (tab_menu_clicked(ui, {.label = "작업 공간에서 분리", .icon = Icon::Disconnect}))
                    action = tab_action::DetachFromWorkspace{context.session};
            } else {
                tab_submenu(ui, {.label = "작업 공간에 배치", .icon = Icon::Columns},
                            [&](ui_toolkit::Ui& rows) { space_placement_picker(rows, app, context.session); });
            }
            // Triggers come with their own screen; the entry is there already.
            (void)tab_menu_clicked(ui, {.label = "이벤트 트리거 추가…", .icon = Icon::Bell});
            tab_menu_separator(ui);
        }
        if (tab_menu_clicked(ui, {.label = row.label, .icon = row.icon, .shortcut = std::string(row.shortcut)}))
            action = row.action;
    }
}

void tab_group_menu(ui_toolkit::Ui& ui, DesktopApp& app, const DesktopTab& tab) {
    tab_submenu(ui, {.label = "탭 그룹", .icon = Icon::Folder}, [&](ui_toolkit::Ui& rows) {
        const std::optional<Uuid> current = tab_group_of(app, tab);
        std::optional<std::optional<Uuid>> chosen;
        for (std::size_t i = 0; i < app.desktop.groups.size(); ++i) {
            const auto& group = app.desktop.groups[i];
            ui_toolkit::Response r;
            // Two groups may share a name: each row is told apart by its place.
            rows.scope(rows.make_id("group-choice").with(static_cast<std::uint64_t>(i)), rows.available(),
                       rows.clip_rect(), [&](ui_toolkit::Ui& inner) {
                           r = kestrune_ui_kit::menu::item(inner, tab_menu_theme(inner),
                                                           {.label = group.name,
                                                            .height = kTabMenuRowHeight,
                                                            .check_state = current == group.id});
                       });
            rows.allocate({0, r.rect.height()});
            if (r.clicked) chosen = group.id;
        }
        if (!app.desktop.groups.empty()) tab_menu_separator(rows);
        if (tab_menu_row(rows, {.label = "새 그룹", .icon = Icon::FolderPlus}).clicked) {
            if (const auto made = add_tab_group(app)) {
                app.tab_bar.naming_group = *made;
                chosen = *made;
            }
        }
        if (tab_menu_row(rows, {.label = "그룹에서 제거", .enabled = current.has_value()}).clicked && current)
            chosen = std::optional<Uuid>{};
        if (!chosen) return;
        assign_tab_group(app, tab, *chosen);
        rows.close_all_popups();
    });
}

std::optional<GroupMenuChoice> group_chip_menu(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group,
                                               std::size_t tab_count) {
    const auto found = std::ranges::find(app.desktop.groups, group, &workspace_records::TabGroup::id);
    if (found == app.desktop.groups.end()) return std::nullopt;
    const ui_toolkit::Rect outer = ui.available();
    const ui_toolkit::Rect used =
        ui.scope(ui.make_id("group-editor"), {{outer.min.x + 8, outer.min.y + 6}, {outer.max.x - 8, outer.max.y}},
                 ui.clip_rect(), [&](ui_toolkit::Ui& frame) { tab_group_editor(frame, *found, false); });
    ui.allocate({0, used.height() + 12});
    tab_menu_separator(ui);
    std::optional<GroupMenuChoice> choice;
    const bool collapsed = found->collapsed;
    if (tab_menu_clicked(ui, {.label = "이 그룹에 새 탭"})) choice = GroupMenuChoice::NewTabInGroup;
    if (tab_menu_clicked(ui, {.label = collapsed ? "그룹 펼치기" : "그룹 접기"})) choice = GroupMenuChoice::ToggleCollapsed;
    tab_menu_separator(ui);
    if (tab_menu_clicked(ui, {.label = "그룹 해제"})) choice = GroupMenuChoice::Ungroup;
    const std::string count =
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "탭 {0}개", std::to_string(tab_count));
    if (tab_menu_clicked(ui, {.label = "그룹 닫기", .shortcut = count, .danger = true})) choice = GroupMenuChoice::Close;
    return choice;
}

std::string normalize_space_name(std::string_view name, std::string_view fallback) {
    return workspace_records::clean_name(name, fallback);
}

SpaceMenuChoice space_chip_menu(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t position) {
    SpaceMenuChoice choice;
    auto& spaces = app.desktop.spaces;
    if (position >= spaces.size()) return choice;
    auto& space = spaces[position];
    const auto theme = tab_menu_theme(ui);
    const ui_toolkit::Rect outer = ui.available();
    const ui_toolkit::Rect used = ui.scope(
        ui.make_id("space-editor"), {{outer.min.x + 8, outer.min.y + 6}, {outer.max.x - 8, outer.max.y}}, ui.clip_rect(),
        [&](ui_toolkit::Ui& form) {
            form.set_spacing(6);
            kestrune_ui_kit::field::label(form, theme, vorlinth_i18n::translate_current("이름"));
            const ui_toolkit::Id field_id = form.make_id("space-name");
            const auto out = kestrune_ui_kit::field::text_edit(
                form, {.text = space.name, .id = field_id, .max_chars = workspace_records::kMaxNameChars}, theme);
            if (!out.response.has_focus && !out.response.gained_focus)
                space.name = normalize_space_name(space.name, vorlinth_i18n::translate_current("작업 공간"));
            if (const auto picked = tab_colour_swatches(form, space.color)) space.color = *picked;
        });
    ui.allocate({0, used.height() + 12});
    if (tab_menu_clicked(ui, {.label = "왼쪽으로 이동", .icon = Icon::ChevronLeft, .enabled = position > 0}))
        choice.swap_with = position - 1;
    if (tab_menu_clicked(ui, {.label = "오른쪽으로 이동", .icon = Icon::ChevronRight, .enabled = position + 1 < spaces.size()}))
        choice.swap_with = position + 1;
    if (tab_menu_clicked(ui, {.label = "닫기", .icon = Icon::Close})) choice.close = true;
    return choice;
}

void new_tab_menu(ui_toolkit::Ui& ui, std::size_t space_count, TabActionSlot& action) {
    if (tab_menu_clicked(ui, {.label = "새 탭"})) action = tab_action::OpenNewTab{};
    if (tab_menu_clicked(ui, {.label = "작업 공간 만들기", .enabled = space_count < workspace_records::kMaxSpaces}))
        action = tab_action::AddWorkspace{};
}

void settings_menu_item(ui_toolkit::Ui& ui, DesktopApp& app) {
    if (tab_menu_clicked(ui, {.label = "설정", .icon = Icon::Settings, .shortcut = "Ctrl+,"}))
        queue_app_command(app, {.command = AppCommand::Settings});
}

std::optional<std::uint8_t> tab_colour_swatches(ui_toolkit::Ui& ui, std::uint8_t current) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto language = vorlinth_i18n::current_language();
    constexpr float side = 18;
    constexpr float gap = 6;
    const ui_toolkit::Rect row = ui.allocate({6 * side + 5 * gap, side});
    std::optional<std::uint8_t> picked;
    for (std::uint8_t i = 0; i < workspace_records::kColorCount; ++i) {
        const ui_toolkit::Rect swatch =
            ui_toolkit::Rect::from_min_size({row.min.x + i * (side + gap), row.min.y}, {side, side});
        const ui_toolkit::Id id = ui.make_id("tab-colour").with(static_cast<std::uint64_t>(i));
        const auto r = ui.interact(swatch, id, ui_toolkit::Sense{.click = true, .focus = true});
        const bool chosen = current % workspace_records::kColorCount == i;
        ui.describe_selectable(id, ui_toolkit::AccessRole::Button,
                               vorlinth_i18n::translate_fmt(language, "탭 색 {0}", std::to_string(i + 1)), chosen, swatch);
        auto painter = ui.painter();
        painter.circle(swatch.center(), side / 2 - 1, tab_group_colour(palette, i));
        if (chosen || r.hovered) painter.circle(swatch.center(), side / 2, {}, {1.5f, palette.role(9)});
        if (r.clicked) picked = i;
    }
    return picked;
}

void tab_group_editor(ui_toolkit::Ui& ui, workspace_records::TabGroup& group, bool focus) {
    const auto theme = tab_menu_theme(ui);
    ui.set_spacing(6);
    kestrune_ui_kit::field::label(ui, theme, vorlinth_i18n::translate_current("이름"));
    const ui_toolkit::Id field_id = ui.make_id("group-name");
    const ui_toolkit::Id focused_once = field_id.with("focused-once");
    if (focus && !ui.memory().get_or<bool>(focused_once, false)) {
        ui.request_focus(field_id);
        ui.memory().insert(focused_once, true);
    }
    (void)kestrune_ui_kit::field::text_edit(ui,
                                            {.text = group.name,
                                             .id = field_id,
                                             .hint = vorlinth_i18n::translate_current("이름"),
                                             .max_chars = workspace_records::kMaxNameChars},
                                            theme);
    if (const auto picked = tab_colour_swatches(ui, group.color)) group.color = *picked;
}

void group_naming_popup(ui_toolkit::Ui& ui, DesktopApp& app, const Uuid& group) {
    const auto found = std::ranges::find(app.desktop.groups, group, &workspace_records::TabGroup::id);
    if (found == app.desktop.groups.end()) return;
    const ui_toolkit::Id popup = ui_toolkit::Id::from("group-naming");
    tab_menu_frame(ui, popup, kTabMenuMinWidth, [&](ui_toolkit::Ui& rows) {
        const ui_toolkit::Rect outer = rows.available();
        const ui_toolkit::Rect used = rows.scope(
            rows.make_id("naming"), {{outer.min.x + 8, outer.min.y + 6}, {outer.max.x - 8, outer.max.y}}, rows.clip_rect(),
            [&](ui_toolkit::Ui& frame) { tab_group_editor(frame, *found, true); });
        rows.allocate({0, used.height() + 12});
        if (rows.consume_key({}, ui_toolkit::Key::Enter)) {
            app.tab_bar.naming_group.reset();
            rows.close_popup(popup);
        }
    });
}

}  // namespace vorlinth_desktop
