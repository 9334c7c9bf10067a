// Small pieces of the workspace window: the full-screen handle's contents,
// the paused notice and the broadcast switch.
#include <algorithm>
#include <unordered_set>

#include "kestrune_ui_kit/menu.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr vorlinth_app_widgets::AppIcon kPiecesBroadcastIcon = 20;

}  // namespace

void fullscreen_handle_body(DesktopApp& app, ui_toolkit::Ui& ui, std::string_view name, bool running) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui_toolkit::TextFormat format{.size = 13, .color = palette.role(9)};
    if (ui.ctx().text().fonts().families.contains("bold")) format.family = "bold";
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(name), format));
    const ui_toolkit::Rect title = ui.allocate(galley->size);
    ui.painter().text(title.min, galley);
    // The name is the page's own label already: told once, by the page.
    (void)title;
    const ui_toolkit::Rect dot = ui.allocate({8, 8});
    ui.painter().circle(dot.center(), 3, palette.role(running ? 16 : 11));
    ui.describe(ui.make_id("handle-state"), ui_toolkit::AccessRole::Label,
                vorlinth_i18n::translate_current(running ? "활성" : "비활성"), dot);
    if (vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Ghost,
                                               vorlinth_app_widgets::kNoAppIcon,
                                               vorlinth_i18n::translate_current("도구 보이기"), true, 24)
            .clicked)
        app.workspace.toolbar_revealed = true;
}

void workspace_paused_notice(ui_toolkit::Ui& ui, ui_toolkit::Rect area) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::string text =
        vorlinth_i18n::translate_current("작업 공간이 일시 중지되었습니다. 연결과 수집은 유지됩니다.");
    auto job = ui_toolkit::TextJob::simple(text, {.size = 14, .color = palette.role(10)});
    job.wrap_width = std::max(area.width() - 40, 1.0f);
    auto galley = ui.layout(job);
    const ui_toolkit::Vec2 at{area.center().x - galley->size.x / 2, area.center().y - galley->size.y / 2};
    ui.painter().text(at, galley);
    ui.describe(ui.make_id("workspace-paused"), ui_toolkit::AccessRole::Label, text,
                ui_toolkit::Rect::from_min_size(at, galley->size));
    ui.mark_used(area);
}

ui_toolkit::Response broadcast_toggle(DesktopApp& app, ui_toolkit::Ui& ui) {
    TerminalWorkspace& workspace = app.workspace;
    std::unordered_set<Uuid> shown;
    for (const auto& slot : workspace.slots)
        if (slot) shown.insert(*slot);
    std::erase_if(workspace.broadcast_targets, [&](const Uuid& s) { return !shown.contains(s); });
    if (workspace.broadcast_targets.empty()) workspace.broadcast = false;
    const ui_toolkit::Response r = vorlinth_app_widgets::app_icon_button(
        ui, kPiecesBroadcastIcon,
        vorlinth_i18n::translate_current("이 작업 공간에서 선택한 터미널에만 같은 입력을 전송합니다."), true, 32,
        workspace.broadcast);
    ui.describe_selectable(ui.make_id("broadcast"), ui_toolkit::AccessRole::Button,
                           vorlinth_i18n::translate_current("브로드캐스트"), workspace.broadcast, r.rect);
    const ui_toolkit::Id popup = ui.make_id("workspace-broadcast-menu");
    if (r.clicked) {
        if (ui.is_popup_open(popup))
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    ui.popup(popup, {r.rect.min.x, r.rect.max.y + 2}, [&](ui_toolkit::Ui& inner) {
        if (auto last = inner.last_area_rect(popup)) inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(inner, popup, [&](ui_toolkit::Ui& menu) {
            menu.set_spacing(0);
            kestrune_ui_kit::menu::record_fit(menu.ctx(), menu.layer(), menu.allocate({220, 0}));
            kestrune_ui_kit::menu::MenuItem on{.label = vorlinth_i18n::translate_current("브로드캐스트"),
                                               .check_state = workspace.broadcast,
                                               .enabled = !workspace.broadcast_targets.empty()};
            if (kestrune_ui_kit::menu::item(menu, theme, on).clicked) workspace.broadcast = !workspace.broadcast;
            kestrune_ui_kit::menu::separator(menu, theme);
            for (const auto& session : app.session_registry.sessions) {
                if (!shown.contains(session.session_id)) continue;
                const bool chosen = workspace.broadcast_targets.contains(session.session_id);
                if (!kestrune_ui_kit::menu::item(menu, theme, {.label = session.title, .check_state = chosen}).clicked)
                    continue;
                if (chosen)
                    workspace.broadcast_targets.erase(session.session_id);
                else
                    workspace.broadcast_targets.insert(session.session_id);
            }
        });
    });
    return r;
}

}  // namespace vorlinth_desktop
