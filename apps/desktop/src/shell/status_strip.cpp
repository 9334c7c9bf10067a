// The status bar's activity side, laid out from the left edge of the room
// the counts leave it.
#include "vorlinth_desktop/shell/status_strip.hpp"

#include <algorithm>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kActivityGap = 6;
constexpr float kActivityIcon = 14;
constexpr float kActivitySpinner = 16;
constexpr float kActivityDotBox = 8;
constexpr float kActivityTextSize = 12;

// A box of `size` points at the pen, centred on the room's middle row.
ui_toolkit::Rect activity_box(const ui_toolkit::Rect& room, float left, float size) {
    const float top = room.center().y - size / 2;
    return {{left, top}, {left + size, top + size}};
}

}  // namespace

ui_toolkit::Color kestrune_ui_kit::Palette::*session_state_colour_role(vorlinth_sessions::SessionState state) {
    using kestrune_ui_kit::Palette;
    using vorlinth_sessions::SessionState;
    switch (state) {
        case SessionState::Connecting:
            return &Palette::warning;
        case SessionState::Connected:
            return &Palette::success;
        case SessionState::Closed:
            return &Palette::text_faint;
        case SessionState::Failed:
            return &Palette::danger;
    }
    return &Palette::text_faint;
}

StatusActivity status_activity(const DesktopApp& app, bool korean_font_missing) {
    if (korean_font_missing) return {.font_warning = true};
    StatusLine line = workspace_activity_text(app);
    StatusActivity out{.spinner = line.busy, .text = std::move(line.text)};
    if (!out.spinner && !app.status_message)
        if (const auto subject = activity_subject_session(app))
            out.dot = app.session_registry.sessions[*subject].status;
    return out;
}

void paint_status_activity(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, const StatusActivity& activity) {
    const ui_toolkit::Rect room = ui.max_rect();
    float left = room.min.x;
    auto painter = ui.painter();
    const auto language = vorlinth_i18n::current_language();
    if (activity.font_warning) {
        const ui_toolkit::Color warning = palette.warning;
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, activity_box(room, left, kActivityIcon),
                                    kestrune_ui_kit::Icon::Warning, warning);
        left += kActivityIcon + kActivityGap;
        auto job = ui_toolkit::TextJob::simple(
            std::string(vorlinth_i18n::translate(language, "한글 글꼴을 찾지 못했습니다 - 설치한 뒤 다시 시작하세요")),
            {.size = kActivityTextSize, .color = warning});
        job.max_rows = 1;
        job.wrap_width = std::max(room.max.x - left, 1.0f);
        auto galley = ui.layout(job);
        painter.text({left, room.center().y - galley->size.y / 2}, galley);
        return;
    }
    if (activity.spinner) {
        kestrune_ui_kit::paint_spinner(painter, activity_box(room, left, kActivitySpinner), palette.text_muted,
                                       ui.time());
        ui.request_repaint();
        left += kActivitySpinner + kActivityGap;
    } else if (activity.dot) {
        const ui_toolkit::Rect box = activity_box(room, left, kActivityDotBox);
        painter.circle(box.center(), kActivityDotBox / 2, palette.*session_state_colour_role(*activity.dot));
        left += kActivityDotBox + kActivityGap;
    }
    auto job = ui_toolkit::TextJob::simple(activity.text, {.size = kActivityTextSize, .color = palette.text_muted});
    job.max_rows = 1;
    job.wrap_width = std::max(room.max.x - left, 1.0f);
    auto galley = ui.layout(job);
    const ui_toolkit::Rect text_rect{{left, room.center().y - galley->size.y / 2},
                                     {left + galley->size.x, room.center().y + galley->size.y / 2}};
    painter.text(text_rect.min, galley);
    const ui_toolkit::Id id = ui.make_id("status-activity-text");
    const auto r = ui.interact(text_rect, id, ui_toolkit::Sense::hover_only());
    ui.describe(id, ui_toolkit::AccessRole::Label, activity.text, text_rect);
    kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), activity.text);
}

void status_strip_activity(DesktopApp& app, const kestrune_ui_kit::Palette& palette, ui_toolkit::Ui& ui) {
    const bool korean_missing = app.intake.terminal_fonts && app.intake.terminal_fonts->korean_font_missing();
    paint_status_activity(ui, palette, status_activity(app, korean_missing));
}

}  // namespace vorlinth_desktop
