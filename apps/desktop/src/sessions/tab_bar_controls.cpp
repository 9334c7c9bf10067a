// The right end of the tab bar: the split and broadcast controls of a
// session tab, the workspace's tool panel button, the list of all tabs
// when they overflow, and the broadcast label that turns broadcast off.
#include "vorlinth_desktop/sessions/tab_bar_controls.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/menu.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/workspace/tool_panel.hpp"
#include "vorlinth_desktop/sessions/tab_menus.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

ui_toolkit::TextFormat bar_label_format(ui_toolkit::Color color) {
    ui_toolkit::TextFormat format;
    format.size = 12;
    format.color = color;
    return format;
}

// A button of the row, 28 points square in a child region of its own.
ui_toolkit::Response bar_button(ui_toolkit::Ui& ui, float& x, std::string_view key, vorlinth_app_widgets::AppIcon icon,
                                std::string_view hover, bool enabled, bool selected,
                                const std::function<void(ui_toolkit::Ui&, const ui_toolkit::Response&)>& after = {}) {
    const ui_toolkit::Rect row = ui.max_rect();
    const ui_toolkit::Rect slot = ui_toolkit::Rect::from_min_size(
        {x, row.center().y - kTabBarButtonSide / 2}, {kTabBarButtonSide, kTabBarButtonSide});
    ui_toolkit::Response out;
    ui.child(slot, ui.make_id(key), [&](ui_toolkit::Ui& cell) {
        out = vorlinth_app_widgets::app_icon_button(cell, icon, hover, enabled, kTabBarButtonSide, selected);
        if (after) after(cell, out);
    });
    x += kTabBarButtonSide + kTabBarButtonGap;
    return out;
}

std::size_t bar_connected_sessions(const DesktopApp& app) {
    return static_cast<std::size_t>(std::ranges::count_if(app.session_registry.sessions, session_connected));
}

}  // namespace

std::size_t tab_bar_base_buttons(const DesktopTab& current) {
    if (current.is<DesktopTab::Session>()) return 2;
    if (current.is<DesktopTab::Workspace>()) return 1;
    return 0;
}

float broadcast_label_width(ui_toolkit::Ui& ui, const std::string& text) {
    return ui.layout(ui_toolkit::TextJob::simple(text, bar_label_format({})))->size.x + 34;
}

void tab_bar_controls(DesktopApp& app, ui_toolkit::Ui& ui, const TabBarControlsInput& input, TabActionSlot& action) {
    const auto language = vorlinth_i18n::current_language();
    auto text = [&](std::string_view korean) { return std::string(vorlinth_i18n::translate(language, korean)); };
    const kestrune_ui_kit::Palette& palette = *input.palette;
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const ui_toolkit::Rect row = ui.max_rect();
    float x = row.min.x;

    if (input.broadcast_label) {
        const float width = broadcast_label_width(ui, *input.broadcast_label);
        const ui_toolkit::Rect pill = ui_toolkit::Rect::from_min_size({x, row.center().y - 12}, {width, 24});
        const ui_toolkit::Id id = ui.make_id("broadcast-label");
        const auto r = ui.interact(pill, id, ui_toolkit::Sense{.click = true, .focus = true});
        ui.describe(id, ui_toolkit::AccessRole::Button, *input.broadcast_label, pill);
        auto painter = ui.painter();
        const ui_toolkit::Color accent = palette.role(17);
        painter.rect(pill, 12, r.hovered ? accent.faded(0.3f) : accent.faded(0.18f), {1, accent});
        vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter,
                                             {{pill.min.x + 8, pill.center().y - 7}, {pill.min.x + 22, pill.center().y + 7}},
                                             20, accent);
        const auto galley = ui.layout(ui_toolkit::TextJob::simple(*input.broadcast_label, bar_label_format(theme.text)));
        painter.text({pill.min.x + 26, pill.center().y - galley->size.y / 2}, galley);
        kestrune_ui_kit::hover_tooltip(ui, r, theme, text("누르면 브로드캐스트를 끕니다"));
        if (r.clicked) action = tab_action::StopBroadcast{};
        x += width + 2;
    }
    x += 11;

    if (const auto* current = std::get_if<DesktopTab::Session>(&app.current_tab.value)) {
        const std::size_t primary = current->index;
        (void)bar_button(ui, x, "split", 19, text("화면 분할"), true, app.terminal_split.active,
                         [&](ui_toolkit::Ui& cell, const ui_toolkit::Response& r) {
                             tab_button_menu(cell, r, [&](ui_toolkit::Ui& rows) {
                                 const auto& sessions = app.session_registry.sessions;
                                 for (std::size_t i = 0; i < sessions.size(); ++i) {
                                     if (i == primary) continue;
                                     const std::string label =
                                         text("화면 분할: 두 세션을 나란히") + " \u00b7 " + session_title(app, i);
                                     ui_toolkit::Response item;
                                     rows.scope(rows.make_id("split-with").with(static_cast<std::uint64_t>(i)),
                                                rows.available(), rows.clip_rect(), [&](ui_toolkit::Ui& inner) {
                                                    item = kestrune_ui_kit::menu::item(
                                                        inner, theme, {.label = label, .height = kTabMenuRowHeight});
                                                });
                                     rows.allocate({0, item.rect.height()});
                                     if (item.clicked) {
                                         action = tab_action::SplitWith{i};
                                         rows.close_all_popups();
                                     }
                                 }
                                 if (tab_menu_choice(rows, "새 로컬 터미널과 화면 분할"))
                                     action = tab_action::SplitWithNewLocal{};
                                 if (tab_menu_choice(rows, "화면 분할 해제", app.terminal_split.active))
                                     action = tab_action::ClearSplit{};
                             });
                         });
        const bool enough = bar_connected_sessions(app) >= 2 || app.session_registry.selection_mode;
        const std::string hover = enough ? text("브로드캐스트") : text("연결된 세션이 2개 이상이어야 합니다.");
        const auto r = bar_button(ui, x, "broadcast", 20, hover, enough, app.session_registry.selection_mode);
        if (r.clicked && enough) action = tab_action::ToggleBroadcastAll{};
    } else if (app.current_tab.is<DesktopTab::Workspace>()) {
        const auto r = bar_button(ui, x, "tool-panel", 17, text("도구 패널"), true, tool_panel_shown(app.workspace));
        if (r.clicked) toggle_tool_panel(app.workspace);
    }

    if (input.overflow) {
        (void)bar_button(ui, x, "all-tabs", 75, text("모든 탭 보기"), true, false,
                         [&](ui_toolkit::Ui& cell, const ui_toolkit::Response& r) {
                             tab_button_menu(cell, r, [&](ui_toolkit::Ui& rows) {
                                 for (std::size_t i = 0; i < input.items.size(); ++i) {
                                     const TabItem& item = input.items[i];
                                     ui_toolkit::Response entry;
                                     rows.scope(rows.make_id("all-tabs").with(static_cast<std::uint64_t>(i)),
                                                rows.available(), rows.clip_rect(), [&](ui_toolkit::Ui& inner) {
                                                    entry = kestrune_ui_kit::menu::item(
                                                        inner, theme, {.label = item.face.title, .height = kTabMenuRowHeight});
                                                });
                                     rows.allocate({0, entry.rect.height()});
                                     if (!entry.clicked) continue;
                                     if (item.space_id)
                                         action = tab_action::SwitchSpace{*item.space_id};
                                     else
                                         action = tab_action::Select{item.tab};
                                     rows.close_all_popups();
                                 }
                             });
                         });
    }
}

}  // namespace vorlinth_desktop
