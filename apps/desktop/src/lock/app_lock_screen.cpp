#include <cmath>
#include <string>

#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kLockCardWidth = 380;
constexpr float kLockCardHeight = 260;
const ui_toolkit::Id kLockPasswordId = ui_toolkit::Id::from("app-lock-password");

ui_toolkit::Vec2 centred_text(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, std::string text, float size,
                              ui_toolkit::Color color, float centre_x, float top, bool bold = false) {
    const auto job = ui.layout(ui_toolkit::TextJob::simple(
        std::move(text), {.size = size,
                          .weight = bold ? ui_toolkit::FontWeight::Bold : ui_toolkit::FontWeight::Regular,
                          .color = color}));
    painter.text({centre_x - job->size.x / 2, top}, job);
    return job->size;
}

void lock_form_body(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockState& lock = app.app_lock;
    const auto layout = vorlinth_app_widgets::fixed_stacked_layout("app-lock-form");
    if (std::exchange(lock.focus_password, false)) ui.request_focus(kLockPasswordId);
    const bool checking = lock.job.has_value();
    const auto row = vorlinth_app_widgets::form_row(ui, layout, vorlinth_i18n::translate_current("비밀번호"), {},
                                                    {.kind = vorlinth_app_widgets::ControlKind::Secret,
                                                     .text = &lock.password_input,
                                                     .id = kLockPasswordId,
                                                     .show_text = vorlinth_i18n::translate_current("비밀번호 표시"),
                                                     .hide_text = vorlinth_i18n::translate_current("비밀번호 숨기기"),
                                                     .error = lock.message.has_value()});
    bool submit = row.field.response.has_focus && ui.consume_key({}, ui_toolkit::Key::Enter);
    vorlinth_app_widgets::form_gap(ui, 12);
    submit |= vorlinth_app_widgets::icon_text_button(
                  ui, vorlinth_app_widgets::ButtonStyle::Primary, vorlinth_app_widgets::kNoAppIcon,
                  vorlinth_i18n::translate_current("잠금 해제"), !checking && !lock.password_input.empty(), 34)
                  .clicked;
    if (vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Ghost,
                                               vorlinth_app_widgets::kNoAppIcon,
                                               vorlinth_i18n::translate_current("앱 끝내기"), true, 28)
            .clicked)
        ui.send(ui_toolkit::command::Close{});
    if (submit) start_unlock_check(app);
}

}  // namespace

void paint_placeholder_scene(ui_toolkit::Ui& ui, ui_toolkit::Rect area, double time) {
    auto painter = ui.painter();
    painter.rect(area, 0, ui_toolkit::Color::rgb(14, 15, 22));
    // Three soft bands drifting slowly: enough to show the screen is alive.
    for (int band = 0; band < 3; ++band) {
        const double phase = time * (0.05 + 0.02 * band) + band * 2.1;
        const float y = area.min.y + area.height() * static_cast<float>(0.5 + 0.35 * std::sin(phase));
        const float h = area.height() * 0.18f;
        const auto shade = static_cast<std::uint8_t>(30 + 12 * band);
        painter.rect(
            {{area.min.x, y - h / 2}, {area.max.x, y + h / 2}}, 0,
            ui_toolkit::Color::rgb(shade, static_cast<std::uint8_t>(shade + 6), static_cast<std::uint8_t>(shade + 24))
                .faded(0.35f));
    }
}

void draw_locked_banner(DesktopApp& app, ui_toolkit::Ui& ui) {
    const ui_toolkit::Rect screen = ui.screen_rect();
    paint_placeholder_scene(ui, screen, ui.time());
    auto painter = ui.painter();
    const float cx = screen.center().x;
    const auto banner = centred_text(
        ui, painter, vorlinth_i18n::translate_current("잠겨 있습니다. 아무 키나 누르면 잠금 해제 화면이 나옵니다."), 18,
        ui_toolkit::Color::rgb(223, 225, 229), cx, screen.center().y - 20);
    const bool disconnect = app.session_registry.terminal.lock_work == vorlinth_desktop_prefs::LockWorkPref::Disconnect;
    centred_text(ui, painter,
                 vorlinth_i18n::translate_current(disconnect ? "잠그면서 원격 연결을 끊었습니다."
                                                             : "연결과 전송은 계속 진행 중입니다."),
                 13, ui_toolkit::Color::rgb(167, 169, 172), cx, screen.center().y - 20 + banner.y + 10);
}

void draw_lock_screen(DesktopApp& app, ui_toolkit::Ui& ui, bool with_scene) {
    const kestrune_ui_kit::Palette palette = with_scene ? lock_palette() : kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect screen = ui.screen_rect();
    {
        auto painter = ui.painter();
        painter.rect(screen, 0, palette.role(0));
    }
    if (with_scene) paint_placeholder_scene(ui, screen, ui.time());
    const ui_toolkit::Vec2 c = screen.center();
    const ui_toolkit::Rect card{{c.x - kLockCardWidth / 2, c.y - kLockCardHeight / 2},
                                {c.x + kLockCardWidth / 2, c.y + kLockCardHeight / 2}};
    auto painter = ui.painter();
    painter.rect(card, 10, palette.role(1));
    const auto title =
        centred_text(ui, painter, std::string(kScreenSaverTitle), 24, palette.role(9), c.x, card.min.y + 20, true);
    float top = card.min.y + 20 + title.y + 4;
    const auto subtitle =
        centred_text(ui, painter, vorlinth_i18n::translate_current("앱 잠금"), 13, palette.role(10), c.x, top);
    top += subtitle.y + 14;
    const ui_toolkit::Rect form{{card.min.x + 24, top}, {card.max.x - 24, card.max.y - 16}};
    // Over the scene the form's own widgets draw dark too, whatever the
    // frame's theme; the style is the frame's again once they drew.
    const ui_toolkit::Style frame_style = ui_toolkit::style(ui.ctx());
    if (with_scene && !frame_style.visuals.dark_mode) {
        ui_toolkit::Style dark = frame_style;
        dark.visuals.dark_mode = true;
        ui_toolkit::set_style(ui.ctx(), dark);
    }
    ui.child(form, ui_toolkit::Id::from("app-lock-screen"), [&](ui_toolkit::Ui& inner) { lock_form_body(app, inner); });
    if (with_scene && !frame_style.visuals.dark_mode) ui_toolkit::set_style(ui.ctx(), frame_style);
    if (app.app_lock.message)
        centred_text(ui, painter, *app.app_lock.message, 13, palette.role(18), c.x, card.max.y + 12);
}

}  // namespace vorlinth_desktop
