// Small pieces of the workspace window: the full-screen handle's contents,
// the paused notice.
#include <algorithm>
#include <unordered_set>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_overlays.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

bool fullscreen_toolbar(DesktopApp& app, ui_toolkit::Ui& ui, const FullscreenToolbarInput& input) {
    ui_toolkit::TextFormat format{.size = 13, .color = input.title_colour};
    if (ui.ctx().text().fonts().families.contains("bold")) format.family = "bold";
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(input.name), format));
    const ui_toolkit::Rect title = ui.allocate(galley->size);
    ui.painter().text(title.min, galley);
    // The name is the page's own label already: told once, by the page.
    const ui_toolkit::Rect dot = ui.allocate({8, 8});
    if (input.status_colour) {
        ui.painter().circle(dot.center(), 3, *input.status_colour);
        ui.describe(ui.make_id("handle-state"), ui_toolkit::AccessRole::Label,
                    vorlinth_i18n::translate_current(input.running ? "활성" : "비활성"), dot);
    }
    if (vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::ChevronDown,
                                              vorlinth_i18n::translate_current("도구 보이기"), true, 26, false)
            .clicked)
        app.workspace.toolbar_revealed = true;
    return vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::PaneRestore,
                                                 vorlinth_i18n::translate_current("취소") + " (F11)", true, 26, false)
        .clicked;
}

void fullscreen_notice(ui_toolkit::Ui& ui, ui_toolkit::Rect drawing, double shown_for) {
    if (shown_for >= kFullscreenNoticeSeconds) return;
    // The look of the full-screen scene's notice; at the bottom, where the
    // screen saver says how to leave it, clear of the areas' header
    // buttons at the top. F11 is the one way out that needs nothing on
    // screen.
    ui.area({.id = ui_toolkit::Id::from("workspace-fullscreen-notice"),
             .order = ui_toolkit::Order::Foreground,
             .fixed_pos = drawing.min,
             .size = drawing.size(),
             .interactable = false,
             .constrain = false},
            [&](ui_toolkit::Ui& over) {
                draw_scene_badge(
                    over, drawing,
                    vorlinth_i18n::translate_current(
                        "전체 화면 — F11 로 돌아갑니다. 포인터를 화면 맨 위로 옮기면 도구와 [취소]가 나옵니다."),
                    12, {22, 10}, BadgePlace::BottomCentre);
            });
    ui.request_repaint_after(kFullscreenNoticeSeconds - shown_for);
}

void pause_notice(ui_toolkit::Ui& ui, ui_toolkit::Rect area) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::string text =
        vorlinth_i18n::translate_current("작업 공간이 일시 중지되었습니다. 연결과 수집은 유지됩니다.");
    auto job = ui_toolkit::TextJob::simple(text, {.size = 14, .color = palette.text_muted});
    job.wrap_width = std::max(area.width() - 40, 1.0f);
    auto galley = ui.layout(job);
    const ui_toolkit::Vec2 at{area.center().x - galley->size.x / 2, area.center().y - galley->size.y / 2};
    ui.painter().text(at, galley);
    ui.describe(ui.make_id("workspace-paused"), ui_toolkit::AccessRole::Label, text,
                ui_toolkit::Rect::from_min_size(at, galley->size));
    ui.mark_used(area);
}

}  // namespace vorlinth_desktop
