// The connection card over a terminal without a running worker.
#include "vorlinth_desktop/sessions/connection_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/sessions/connection_explanation.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;
using vorlinth_sessions::SessionState;

// Between the status and actions and the failure's explanation.
constexpr float kOverlayFailureGap = 6;
// The card's inner margin above and below its content.
constexpr float kOverlayInnerTop = 8;

std::shared_ptr<const ui_toolkit::Galley> overlay_galley(Ui& ui, std::string text, float size,
                                                         ui_toolkit::Color color) {
    return ui.layout(ui_toolkit::TextJob::simple(std::move(text), {.size = size, .color = color}));
}

float enter_hint_text_width(Ui& ui, const kestrune_ui_kit::Palette& palette) {
    return overlay_galley(ui, "Enter", 12, palette.text_muted)->size.x;
}

// The key cap: 18 high, 10 wider than its text.
void enter_key_hint(Ui& ui, std::string_view text, const kestrune_ui_kit::Palette& palette) {
    auto galley = overlay_galley(ui, std::string(text), 12, palette.text_muted);
    const Rect cap = ui.allocate({galley->size.x + 10, 18});
    auto painter = ui.painter();
    painter.rect(cap, 6, palette.bg_inset, {1, palette.border, ui_toolkit::StrokeKind::Inside});
    painter.text({cap.min.x + 5, cap.center().y - galley->size.y / 2}, galley);
}

// The reconnect button's words: after the server refused a password, the
// next attempt asks for it, and the button says so.
std::string_view overlay_reconnect_label(const OverlayInput& input) {
    return input.failure && input.failure->refused_password_host ? "비밀번호 다시 입력" : "다시 연결";
}

float overlay_actions_width(Ui& ui, const kestrune_ui_kit::Palette& palette, const OverlayInput& input) {
    const bool log_available = input.log_available;
    const bool focused = input.focused;
    float width = vorlinth_app_widgets::icon_text_button_size(
                      ui, true, vorlinth_i18n::translate_current(overlay_reconnect_label(input)))
                      .x +
                  6 +
                  vorlinth_app_widgets::icon_text_button_size(ui, false, vorlinth_i18n::translate_current("탭 닫기")).x;
    if (focused) width += enter_hint_text_width(ui, palette) + 16;
    if (log_available) width += 40;
    return width;
}

void overlay_status_line(Ui& ui, const OverlayInput& input, const kestrune_ui_kit::Palette& palette) {
    ui.set_horizontal(true);
    ui.set_spacing(8);
    const Rect dot_cell = ui.allocate({8, 8});
    ui.painter().circle(dot_cell.center(), 4, session_state_color(input.state, palette));
    ui.child(ui.available(), ui.make_id("heading"),
             [&](Ui& inner) { session_state_heading(inner, input.state, input.status, palette); });
}

void overlay_actions(Ui& ui, const OverlayInput& input, bool wide, OverlayClock::time_point now,
                     const kestrune_ui_kit::Palette& palette, OverlayOutcome& outcome) {
    using vorlinth_app_widgets::ButtonStyle;
    ui.set_horizontal(true);
    ui.set_spacing(6);
    if (input.reconnect_at) {
        if (vorlinth_app_widgets::icon_text_button(ui, ButtonStyle::Secondary,
                                                   vorlinth_app_widgets::AppIcon::Disconnect,
                                                   vorlinth_i18n::translate_current("중지"), true, 28)
                .clicked)
            outcome.stop_countdown = true;
        const auto seconds = reconnect_seconds_left(*input.reconnect_at, now);
        auto label = overlay_galley(ui,
                                    vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                                 "{0}초 후 다시 연결", std::to_string(seconds)),
                                    12, palette.text_muted);
        const Rect at = ui.allocate({label->size.x, 28});
        ui.painter().text({at.min.x, at.center().y - label->size.y / 2}, label);
    } else if (input.key_decision) {
        if (vorlinth_app_widgets::icon_text_button(ui, ButtonStyle::Primary, vorlinth_app_widgets::AppIcon::Rename,
                                                   vorlinth_i18n::translate_current("새 키를 신뢰하고 다시 시도"), true,
                                                   28)
                .clicked)
            outcome.reconnect = OverlayReconnect::TrustAndRetry;
    } else {
        const auto response = vorlinth_app_widgets::icon_text_button(
            ui, ButtonStyle::Primary, vorlinth_app_widgets::AppIcon::Refresh,
            vorlinth_i18n::translate_current(overlay_reconnect_label(input)), true, 28);
        // Above the button: below it lie the status's last row and the
        // failure's explanation, which the hover text would cover.
        kestrune_ui_kit::hover_tooltip_above(ui, response, kestrune_ui_kit::widget_theme(palette), "Enter");
        if (response.clicked) outcome.reconnect = OverlayReconnect::Reconnect;
        if (input.focused) enter_key_hint(ui, "Enter", palette);
    }
    const bool close =
        wide ? vorlinth_app_widgets::icon_text_button(ui, ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::None,
                                                      vorlinth_i18n::translate_current("탭 닫기"), true, 28)
                   .clicked
             : vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Disconnect,
                                                     vorlinth_i18n::translate_current("탭 닫기"), true, 28, false)
                   .clicked;
    if (close) outcome.close_tab = true;
    if (input.log_available &&
        vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::History,
                                              vorlinth_i18n::translate_current("로그 열기"), true, 34, false)
            .clicked)
        outcome.open_log = true;
}

// What to check, when the failure's words say it (its own and those of its
// English summary: either may name the cause); else its text. A jump
// chain's failure names the hop that failed and its place first: the card
// stands under the destination's address, and the explanation alone would
// send the user to the wrong host's settings. The hop's own words are
// explained, never its host's name, which may hold any keyword. A text that
// says itself what to look at is shown as it is.
std::string overlay_failure_line(const vorlinth_sessions::ConnectionFailure& failure) {
    if (failure.user_text_explains) return failure.user_text;
    if (!failure.failed_hop) return explain_connection_error(failure.detail).value_or(failure.user_text);
    const auto& hop = *failure.failed_hop;
    const auto explanation = explain_connection_error(hop.message);
    // The user's text names the hop already.
    if (!explanation) return failure.user_text;
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                        "{1}에 연결하지 못했습니다(경로의 {0}번째): {2}", hop.place, hop.host,
                                        *explanation);
}

// The line above, then the error's own words behind "자세히 보기" (closed at
// first), set apart from the row above: the exact text to search for or to
// hand to support, whatever the line says.
void overlay_failure(Ui& ui, const OverlayInput& input, const kestrune_ui_kit::Palette& palette) {
    const auto& failure = *input.failure;
    ui.add_space(kOverlayFailureGap);
    const float width = std::max(ui.available().width(), 1.0f);
    const std::string line = overlay_failure_line(failure);
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(line, {.size = 12, .color = palette.text});
    job.wrap_width = width;
    auto text = ui.layout(job);
    const Rect text_rect = ui.allocate({width, text->size.y});
    ui.painter().text(text_rect.min, text);
    ui.describe(ui_toolkit::Id::from("connection-error-text").with(input.session_id.simple()),
                ui_toolkit::AccessRole::Label, line, text_rect);

    const ui_toolkit::Id section = ui_toolkit::Id::from("connection-error-detail").with(input.session_id.simple());
    const bool open = ui.memory().get_or<bool>(section, false);
    auto title = overlay_galley(ui, (open ? "▾ " : "▸ ") + vorlinth_i18n::translate_current("자세히 보기"), 12,
                                palette.text_muted);
    const Rect head = ui.allocate({title->size.x, title->size.y + 4});
    if (ui.interact(head, section.with("head"), ui_toolkit::Sense::focusable()).clicked)
        ui.memory().insert(section, !open);
    ui.describe(section.with("head"), ui_toolkit::AccessRole::Button, vorlinth_i18n::translate_current("자세히 보기"),
                head);
    ui.painter().text({head.min.x, head.min.y + 2}, title);
    if (!open) return;
    ui_toolkit::TextJob detail =
        ui_toolkit::TextJob::simple(failure.message, {.size = 12, .color = palette.text_muted});
    detail.wrap_width = width;
    auto galley = ui.layout(detail);
    const Rect detail_rect = ui.allocate({width, galley->size.y});
    ui.painter().text(detail_rect.min, galley);
    ui.describe(section.with("text"), ui_toolkit::AccessRole::Label, failure.message, detail_rect);
}

void overlay_content(Ui& ui, const OverlayInput& input, OverlayClock::time_point now,
                     const kestrune_ui_kit::Palette& palette, OverlayOutcome& outcome) {
    ui.set_spacing(4);
    const float width = ui.available().width();
    const bool wide = overlay_wide_layout(width, input.key_decision, input.reconnect_at.has_value());
    if (wide) {
        const float actions = overlay_actions_width(ui, palette, input);
        const Rect row = ui.allocate({width, 36});
        const Rect status = Rect::from_min_size(row.min, {std::max(1.0f, width - actions - 12), 36});
        ui.child(status, ui.make_id("status"), [&](Ui& inner) { overlay_status_line(inner, input, palette); });
        const Rect right{{row.max.x - actions, row.min.y + 4}, row.max};
        ui.child(right, ui.make_id("actions"),
                 [&](Ui& inner) { overlay_actions(inner, input, true, now, palette, outcome); });
    } else {
        const Rect status = ui.allocate({width, 36});
        ui.child(status, ui.make_id("status"), [&](Ui& inner) { overlay_status_line(inner, input, palette); });
        const Rect actions = ui.allocate({width, 34});
        ui.child(actions, ui.make_id("actions"),
                 [&](Ui& inner) { overlay_actions(inner, input, false, now, palette, outcome); });
    }
    if (input.failure) overlay_failure(ui, input, palette);
}

}  // namespace

std::uint64_t reconnect_seconds_left(OverlayClock::time_point reconnect_at, OverlayClock::time_point now) {
    const auto left = std::max(reconnect_at - now, OverlayClock::duration::zero());
    const auto ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
    return (ms + 999) / 1000;
}

Rect overlay_card_rect(Rect terminal, Rect clip) {
    const float w = std::max(terminal.width(), 0.0f);
    const float h = std::max(terminal.height(), 0.0f);
    const float margin = std::max(0.0f, std::min({16.0f, w, h}));
    const float card_w = std::max(0.0f, std::min(480.0f, w - 2 * margin));
    const float card_h = std::max(0.0f, std::min(280.0f, h - 2 * margin));
    const float left = terminal.center().x - card_w / 2;
    const float bottom = terminal.max.y - margin;
    const Rect card{{left, bottom - card_h}, {left + card_w, bottom}};
    const Rect clipped = card.intersect(clip);
    // An empty intersection stays a zero-size card at the terminal.
    if (clipped.width() <= 0 || clipped.height() <= 0) return Rect::from_min_size(card.min, {0, 0});
    return clipped;
}

bool overlay_wide_layout(float available_width, bool key_decision, bool countdown) {
    return available_width >= 400 && !key_decision && !countdown;
}

namespace {

// The card at the foot of its largest rectangle, as tall as its content
// and its margins (the largest one until the content was measured).
Rect overlay_fitted_card(Rect most, std::optional<float> content_height) {
    if (!content_height) return most;
    const float height = std::min(most.height(), *content_height + 2 * kOverlayInnerTop);
    return {{most.min.x, most.max.y - height}, most.max};
}

}  // namespace

OverlayOutcome connection_overlay(Ui& ui, Rect terminal, const OverlayInput& input, OverlayClock::time_point now) {
    OverlayOutcome outcome;
    const Rect most = overlay_card_rect(terminal, ui.clip_rect());
    if (!input.key_decision && input.focused && ui.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Enter))
        outcome.reconnect = OverlayReconnect::Reconnect;
    if (most.width() <= 0 || most.height() <= 0) return outcome;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Id area_id = ui_toolkit::Id::from("terminal-connection-overlay").with(input.session_id.simple());
    const ui_toolkit::Id scroll =
        ui_toolkit::Id::from("terminal-connection-overlay-scroll").with(input.session_id.simple());
    const ui_toolkit::Id height_key = scroll.with("content-height");
    // The card is as tall as what it says, up to its largest size (which
    // then scrolls): an empty part of it would hide the terminal's last
    // lines, where a closed session's final words are. Its content's height
    // is last frame's, and the frame is laid out again when it changed.
    const auto* remembered = ui.memory().get<float>(height_key);
    const Rect card = overlay_fitted_card(most, remembered ? std::optional(*remembered) : std::nullopt);
    float measured = remembered ? *remembered : -1;
    ui.area({.id = area_id,
             .order = ui_toolkit::Order::Middle,
             .fixed_pos = card.min,
             .size = card.size(),
             .constrain = false},
            [&](Ui& area) {
                area.painter().rect(card, 8, palette.bg_panel,
                                    {1, palette.border_strong, ui_toolkit::StrokeKind::Inside});
                const Rect inner{{card.min.x + 12, card.min.y + kOverlayInnerTop},
                                 {card.max.x - 12, card.max.y - kOverlayInnerTop}};
                const float content_height = remembered ? *remembered : inner.height();
                area.scroll_area(scroll, inner, {inner.width(), content_height}, 16, [&](Ui& body) {
                    const float top = body.available().min.y;
                    overlay_content(body, input, now, palette, outcome);
                    measured = body.available().min.y - top;
                });
            });
    if (std::abs(measured - (remembered ? *remembered : -1)) > 0.5f) {
        ui.memory().insert(height_key, measured);
        ui.request_discard();
    }
    return outcome;
}

void session_state_heading(Ui& ui, SessionState state, std::string_view detail,
                           const kestrune_ui_kit::Palette& palette) {
    ui.set_horizontal(false);
    ui.set_spacing(2);
    auto heading = ui.layout(
        ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current(session_state_text(state)),
                                    {.size = 13, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text}));
    ui.painter().text(ui.allocate(heading->size).min, heading);
    // One row: a detail longer than the room ends in "…" (never cut through
    // a character), and pointing at it shows it whole.
    auto job = ui_toolkit::TextJob::simple(std::string(detail), {.size = 12, .color = palette.text_muted});
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    job.max_rows = 1;
    job.wrap = false;
    auto line = ui.layout(std::move(job));
    const Rect at = ui.allocate(line->size);
    ui.painter().text(at.min, line);
    if (line->elided)
        kestrune_ui_kit::hover_tooltip(ui,
                                       ui.interact(at, ui.make_id("status-detail"), ui_toolkit::Sense::hover_only()),
                                       kestrune_ui_kit::widget_theme(palette), detail);
}

}  // namespace vorlinth_desktop
