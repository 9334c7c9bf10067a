// Small pieces of the workspace window: the full-screen handle's contents,
// the full-screen notice, the paused notice.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Draws its text and buttons afresh each frame; what has to last lies in app.workspace or with the
// caller. The handle's chevron sets toolbar_revealed, which workspace_window reads in its next
// frame, while the restore button's click is only returned, so that fullscreen_handle leaves full
// screen after its area is finished. The full-screen notice returns the rectangle left for the
// areas, and the body must be laid out in that one. The paused notice stands in the body's place.
bool fullscreen_toolbar(DesktopApp& app, ui_toolkit::Ui& ui, const FullscreenToolbarInput& input) {
    ui_toolkit::TextFormat format{.size = 13, .color = input.title_colour};
    if (ui.ctx().text().fonts().families.contains("bold")) format.family = "bold";
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(input.name), format));
    const ui_toolkit::Rect title = ui.allocate(galley->size);
    ui.painter().text(title.min, galley);
    // The name is the page's own label already: told once, by the page.
    const ui_toolkit::Rect dot = ui.allocate({8, 8});
    // The dot's place is taken either way, so without a status colour the buttons after it stay
    // where they are.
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

ui_toolkit::Rect fullscreen_notice(ui_toolkit::Ui& ui, ui_toolkit::Rect drawing, double shown_for) {
    // The caller counts shown_for from the first full-screen frame, so it starts at 0; once the
    // time is up the areas get the whole drawing back.
    if (shown_for >= kFullscreenNoticeSeconds) return drawing;
    // A band of its own above the areas, not over them: for its seconds it
    // would hide a terminal's lines (the console's last one at the bottom,
    // the areas' header buttons at the top). F11 is the one way out that
    // needs nothing on screen.
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // In a window lower than the band, the band ends at the window's edge, so the rectangle
    // returned below has no height rather than a negative one.
    const float bottom = std::min(drawing.min.y + kFullscreenNoticeBand, drawing.max.y);
    const ui_toolkit::Rect band{drawing.min, {drawing.max.x, bottom}};
    auto painter = ui.painter();
    painter.rect(band, 0, palette.bg_panel);
    painter.line({band.min.x, band.max.y - 0.5f}, {band.max.x, band.max.y - 0.5f}, {1, palette.separator});
    const std::string text = vorlinth_i18n::translate_current(
        "전체 화면 — F11 로 돌아갑니다. 포인터를 화면 맨 위로 옮기면 도구와 [취소]가 나옵니다.");
    auto job = ui_toolkit::TextJob::simple(text, {.size = 12, .color = palette.text_muted});
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(band.width() - 24, 1.0f);
    const auto line = ui.layout(std::move(job));
    const ui_toolkit::Vec2 at{std::round(band.center().x - line->size.x / 2),
                              std::round(band.center().y - line->size.y / 2)};
    painter.text(at, line);
    ui.describe(ui.make_id("workspace-fullscreen-notice"), ui_toolkit::AccessRole::Label, text,
                ui_toolkit::Rect::from_min_size(at, line->size));
    // With no input no other frame might come, and the notice would stay past its time.
    ui.request_repaint_after(kFullscreenNoticeSeconds - shown_for);
    return {{drawing.min.x, band.max.y}, drawing.max};
}

void pause_notice(ui_toolkit::Ui& ui, ui_toolkit::Rect area) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::string text =
        vorlinth_i18n::translate_current("작업 공간이 일시 중지되었습니다. 연결과 수집은 유지됩니다.");
    auto job = ui_toolkit::TextJob::simple(text, {.size = 14, .color = palette.text_muted});
    // 20 points stay free at each side, so an area 600 wide wraps at 560; the floor of 1 keeps a
    // very narrow area from giving zero or less.
    job.wrap_width = std::max(area.width() - 40, 1.0f);
    auto galley = ui.layout(job);
    const ui_toolkit::Vec2 at{area.center().x - galley->size.x / 2, area.center().y - galley->size.y / 2};
    ui.painter().text(at, galley);
    ui.describe(ui.make_id("workspace-paused"), ui_toolkit::AccessRole::Label, text,
                ui_toolkit::Rect::from_min_size(at, galley->size));
    ui.mark_used(area);
}

}  // namespace vorlinth_desktop
