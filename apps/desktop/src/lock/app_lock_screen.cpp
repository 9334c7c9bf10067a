/*
 * Draws the app's lock screen anew each frame and turns what the user does there into lock jobs.
 * draw_locked_banner shows the scene with a notice, while draw_lock_screen shows one of two cards:
 * the account prompt while account_prompt is asking, otherwise the card for unlocking or
 * resetting. Both cards read and change the AppLockController in app.app_lock, which holds the
 * typed text, the error, the open form and the pending job. Unlock and reset requests leave
 * through submit_app_lock_job, and the result shows up as changed controller state in a later
 * frame. lock_card_geometry fixes the card's measures before anything on it is painted.
 */
#include "vorlinth_desktop/lock/app_lock_screen.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_brand.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/style.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_desktop/app/assets.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"
#include "vorlinth_desktop/scenes/scene_overlays.hpp"
#include "vorlinth_desktop/scenes/scene_pace.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::ButtonKind;

// Buttons use this height as well as fields, so the row sums in lock_card_geometry and
// draw_account_prompt count 34 for either.
constexpr float kLockFieldHeight = 34;
constexpr float kLockGap = 8;
// Colours the work line when it is drawn over the scene; without the scene that line takes the
// palette's text colour.
constexpr ui_toolkit::Color kLockSaverTextColor = ui_toolkit::Color::rgb(0x6F, 0xA8, 0x8A);
const ui_toolkit::Id kLockPasswordId = ui_toolkit::Id::from("app-lock-password");
const ui_toolkit::Id kLockConfirmId = ui_toolkit::Id::from("app-lock-password-confirm");
// Serves both as the field's widget id and as the key of the memory slot holding its text.
// draw_lock_screen looks the slot up by the same id to wipe it, so the two uses must stay the
// same.
const ui_toolkit::Id kLockAccountPasswordId = ui_toolkit::Id::from("app-lock-account-password");

// The Korean literal itself is what gets handed to the translator, so editing one at a call site
// also changes what is looked up. Translation happens on each call, that is, on each frame drawn.
std::string lock_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

std::shared_ptr<const ui_toolkit::Galley> lock_text_galley(ui_toolkit::Ui& ui, std::string text, float size,
                                                           ui_toolkit::Color color, bool bold = false,
                                                           float wrap = 0) {
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(
        std::move(text),
        {.size = size, .weight = bold ? ui_toolkit::FontWeight::Bold : ui_toolkit::FontWeight::Regular,
         .color = color});
    // A wrap of 0 means the caller gave no width: the job then keeps its own default instead of
    // being laid out zero wide.
    if (wrap > 0) job.wrap_width = wrap;
    return ui.layout(job);
}

// Centres by the measured width of the laid-out text, so translations of any length stay in the
// middle. Only the horizontal position is centred; top is the upper edge of the text.
void lock_centred_text(ui_toolkit::Ui& ui, std::string text, float size, ui_toolkit::Color color, float centre_x,
                       float top, bool bold = false) {
    const auto galley = lock_text_galley(ui, std::move(text), size, color, bold);
    ui.painter().text({centre_x - galley->size.x / 2, top}, galley);
}

// What the lock did to the app's work: the connections it cut, or those
// still running behind it. Nothing when there were none (a lock at the
// start, say), which neither text would tell truly.
std::optional<std::string> lock_work_line(const DesktopApp& app) {
    // The setting picks which fact is checked. With Disconnect, work_cut decides, so a lock that
    // cut nothing yields no line; with another setting the line depends on work that is running at
    // this moment and goes away once that ends.
    if (app.session_registry.terminal.lock_work == vorlinth_desktop_prefs::LockWorkPref::Disconnect) {
        if (app.app_lock.work_cut) return lock_text("잠그면서 원격 연결을 끊었습니다.");
        return std::nullopt;
    }
    if (lock_work_running(app)) return lock_text("연결과 전송은 계속 진행 중입니다.");
    return std::nullopt;
}

// The account this process runs as: the one the reset's check asks about.
std::string lock_own_account_name() {
    // getpwuid_r puts the strings of the entry into this buffer, and pw_name points into it. The
    // name is copied into the returned string before the buffer goes away.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 does not mean an entry was found: for an unknown user the call succeeds and
    // leaves found null. Both checks are needed, and if either fails the number is shown instead,
    // for example "1000".
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::to_string(geteuid());
}

// A plain Enter (no modifier, not a repeat) still waiting in the frame,
// consumed.
bool take_plain_enter(ui_toolkit::Ui& ui) {
    // Also limits the walk to one event: after the first match, later Enter presses are kept in
    // the frame. Since a match is consumed, callers test their other conditions first, so that an
    // Enter they can't use stays available.
    bool taken = false;
    ui.walk_events([&](const ui_toolkit::Event& event) {
        const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
        if (taken || !key || key->key != ui_toolkit::Key::Enter || !key->pressed || key->repeat ||
            key->modifiers != ui_toolkit::Modifiers{})
            return ui_toolkit::EventUse::Keep;
        taken = true;
        return ui_toolkit::EventUse::Consume;
    });
    return taken;
}

// Edits the caller's string in place, so the typed text lives wherever the caller keeps it. The
// hint doubles as the accessible label, and the 128 limit agrees with the upper bound named in the
// reset form's hint.
kestrune_ui_kit::FieldOutput lock_password_field(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, ui_toolkit::Id id,
                                                 std::string& text, std::string hint, bool error, bool enabled,
                                                 const kestrune_ui_kit::WidgetTheme& theme) {
    kestrune_ui_kit::FieldOutput output;
    ui.child(rect, id.with("slot"), [&](ui_toolkit::Ui& inner) {
        // Disabled on the child as well as in the field's own options, so that whatever else is
        // drawn inside this slot is disabled with it.
        inner.set_enabled(enabled);
        output = kestrune_ui_kit::field::text_edit(
            inner,
            {.text = text,
             .kind = kestrune_ui_kit::field_kind::Password{lock_text("비밀번호 표시"), lock_text("비밀번호 숨기기")},
             .id = id,
             .hint = hint,
             .label = hint,
             .max_chars = 128,
             .width_mode = kestrune_ui_kit::WidthMode::Exact,
             .width = rect.width(),
             .height = rect.height(),
             .error = error,
             .enabled = enabled},
            theme);
    });
    return output;
}

// The first field: the password, or the new password in the reset form.
kestrune_ui_kit::FieldOutput lock_password_fields(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, AppLockController& lock,
                                                  bool busy, const kestrune_ui_kit::WidgetTheme& theme) {
    // The flag asks for focus once: exchange clears it as it is read. Were it left set, each frame
    // would pull focus back here and the confirmation field could not keep it.
    if (std::exchange(lock.focus_password, false)) ui.request_focus(kLockPasswordId);
    // Both forms edit current_password_input, so in the reset form it holds the new password
    // despite its name. The red error state follows error_text, whichever job or reload set it.
    return lock_password_field(ui, rect, kLockPasswordId, lock.current_password_input,
                               lock_text(lock.reset_form_open ? "새 비밀번호 (8~128자)" : "비밀번호"),
                               lock.error_text.has_value(), !busy, theme);
}

kestrune_ui_kit::FieldOutput lock_password_confirm_field(ui_toolkit::Ui& ui, ui_toolkit::Rect rect,
                                                         AppLockController& lock, bool busy,
                                                         const kestrune_ui_kit::WidgetTheme& theme) {
    // new_password_input holds the repeated password, not the new one. A mismatch is not marked as
    // an error here; it only keeps the main button disabled through reset_passwords_match.
    return lock_password_field(ui, rect, kLockConfirmId, lock.new_password_input, lock_text("새 비밀번호 확인"),
                               false, !busy, theme);
}

void paint_lock_card(ui_toolkit::Ui& ui, ui_toolkit::Rect card, const kestrune_ui_kit::Palette& palette) {
    ui.painter().rect(card, 8, palette.bg_panel, ui_toolkit::Stroke{1, palette.border});
}

void draw_lock_work_line(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Color color) {
    // Asked again in each frame, so the line follows the work while the lock screen stays up. The
    // text is placed by its own height, with its lower edge 24 above the bottom of the screen.
    const std::optional<std::string> line = lock_work_line(app);
    if (!line) return;
    const ui_toolkit::Rect screen = ui.screen_rect();
    const auto galley = lock_text_galley(ui, *line, 12, color);
    ui.painter().text({screen.center().x - galley->size.x / 2, screen.max.y - 24 - galley->size.y}, galley);
}

// The system's credential dialog stands in here: the reset's account check
// waits on the worker for what is typed into this card.
void draw_account_prompt(DesktopApp& app, ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    AppLockController& lock = app.app_lock;
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const ui_toolkit::Rect screen = ui.screen_rect();
    const float w = std::clamp(screen.width() - 80, 80.0f, 320.0f);
    // The terms are the rows from top to bottom: padding, title, gap, account name, gap, field,
    // gap, buttons, padding, 196 in all. The steps added to top below must follow the same
    // numbers: the name starts at 54, the field at 88 and the buttons at 138, ending at 172 with
    // 24 left under them.
    const float height = 24 + 22 + 8 + 18 + 16 + kLockFieldHeight + 16 + kLockFieldHeight + 24;
    const ui_toolkit::Rect card = ui_toolkit::Rect::from_min_size(
        {std::round(screen.center().x - (w + 48) / 2), std::round(screen.center().y - height / 2)}, {w + 48, height});
    paint_lock_card(ui, card, palette);
    const float left = card.min.x + 24;
    float top = card.min.y + 24;
    lock_centred_text(ui, lock_text("OS 계정 비밀번호"), 16, palette.text, card.center().x, top, true);
    top += 22 + 8;
    lock_centred_text(ui, lock_own_account_name(), 13, palette.text_muted, card.center().x, top);
    top += 18 + 16;
    // Whatever the account password field holds lives here only until it is
    // answered or cancelled; the memory slot is wiped either way.
    auto& typed = ui.memory().get_or_default<std::string>(kLockAccountPasswordId);
    // Unlike the one-shot focus_password, this asks again in any frame in which the field lacks
    // focus, so typing keeps going into the account password.
    if (!ui.has_focus(kLockAccountPasswordId)) ui.request_focus(kLockAccountPasswordId);
    const auto field = lock_password_field(ui, ui_toolkit::Rect::from_min_size({left, top}, {w, kLockFieldHeight}),
                                           kLockAccountPasswordId, typed, lock_text("OS 계정 비밀번호"), false,
                                           true, theme);
    top += kLockFieldHeight + 16;
    // Two equal buttons share the row with one gap between them: at the full width of 320 each
    // gets (320 - 8) / 2 = 156.
    const float half = (w - kLockGap) / 2;
    const auto ok = lock_screen_button(ui, ui_toolkit::Rect::from_min_size({left, top}, {half, kLockFieldHeight}),
                                       palette, ButtonKind::Primary, LockButtonIcon::Lock, lock_text("인증"), true);
    const auto cancel =
        lock_screen_button(ui, ui_toolkit::Rect::from_min_size({left + half + kLockGap, top}, {half, kLockFieldHeight}),
                           palette, ButtonKind::Ghost, LockButtonIcon::Close, lock_text("취소"), true);
    // Enter counts only while the field has focus, and the focus test comes first so that an Enter
    // meant for another widget is not consumed.
    const bool enter = field.response.has_focus && take_plain_enter(ui);
    if (ok.clicked || enter) {
        // The repaint asked for next matters here: draw_lock_screen wipes the memory slot in the
        // first frame that finds the prompt no longer asking.
        lock.account_prompt->answer(typed);
        ui.request_repaint();
    } else if (cancel.clicked || (field.response.has_focus && ui.consume_key({}, ui_toolkit::Key::Escape))) {
        ui_toolkit::wipe_string(typed);
        lock.account_prompt->cancel();
        ui.request_repaint();
    }
}

// Builds the one request that fits the card's state and submits it. Callers must have checked that
// no job is pending and that the input is complete, as draw_prompt_card does through ready;
// nothing is checked again here.
void start_unlock_or_reset(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockController& lock = app.app_lock;
    // The text leaves its field only by moving into the request.
    vorlinth_secrets::SecretBuffer password(lock.current_password_input);
    // The buffer above has to be filled before this wipe, since the field is the only source of
    // the password. From here on the field is empty, so a failed attempt has to be typed again.
    ui_toolkit::wipe_string(lock.current_password_input);
    vorlinth_secrets::AppLockRequest request;
    // The same condition as os_only in draw_prompt_card, and the two must agree: that card shows
    // no password field, so its request carries no password. An open reset form takes precedence
    // even when the lock is unreadable.
    if (lock.unreadable != AppLockUnreadable::No && !lock.reset_form_open) {
        password.clear();
        request.kind = vorlinth_secrets::AppLockRequest::OpenWithOsAccount{};
    } else if (lock.reset_form_open) {
        request.kind = vorlinth_secrets::AppLockRequest::ResetWithOsAccount{std::move(password)};
    } else {
        request.kind = vorlinth_secrets::AppLockRequest::Unlock{std::move(password)};
    }
    submit_app_lock_job(app, std::move(request), &ui);
}

// Lays out and draws the whole card first and acts on clicks at the end. Changing reset_form_open
// halfway would mix rows of one form with the geometry of the other.
void draw_prompt_card(DesktopApp& app, ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    AppLockController& lock = app.app_lock;
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const ui_toolkit::Rect screen = ui.screen_rect();
    const bool busy = lock.pending_job.has_value();
    // Repeats the clamp that gives content_width in lock_card_geometry. The rows use this value
    // and the card uses that one, so a change to one alone would push the rows off the card's
    // padding.
    const float w = std::clamp(screen.width() - 80, 80.0f, 320.0f);
    std::shared_ptr<const ui_toolkit::Galley> error;
    std::optional<float> error_height;
    if (lock.error_text) {
        // The error is laid out before the geometry because its wrapped height decides how tall
        // the card gets. The 20 taken off the width is the 14 wide icon plus a gap of 6, the same
        // 20 by which the text is shifted when painted.
        error = lock_text_galley(ui, *lock.error_text, 12, palette.danger, false, w - 20);
        error_height = error->size.y;
    }
    const LockCardGeometry g = lock_card_geometry(screen.width(), lock.reset_form_open, error_height);
    const ui_toolkit::Rect card = ui_toolkit::Rect::from_min_size(
        {std::round(screen.center().x - g.card_width / 2), std::round(screen.center().y - g.card_height / 2)},
        {g.card_width, g.card_height});
    paint_lock_card(ui, card, palette);
    const float top = card.min.y;
    const float left = card.min.x + 24;
    const auto row = [&](float y) { return ui_toolkit::Rect::from_min_size({left, top + y}, {w, kLockFieldHeight}); };

    draw_lock_brand(app, ui, palette, {card.center().x, top + 48});
    lock_centred_text(ui, lock_text(lock.reset_form_open ? "비밀번호 재설정" : "앱 잠금"), 16, palette.text,
                      card.center().x, top + 84, true);

    // A lock that cannot be read takes no password (there is nothing to check
    // it against): the account the OS check asks about stands in its place.
    const bool os_only = lock.unreadable != AppLockUnreadable::No && !lock.reset_form_open;
    kestrune_ui_kit::FieldOutput first;
    // Here first stays a default FieldOutput, since no field is drawn. The name is centred within
    // the height a field would take, so the rows below keep their places.
    if (os_only) {
        const auto account = lock_text_galley(ui, lock_own_account_name(), 13, palette.text_muted);
        ui.painter().text({card.center().x - account->size.x / 2,
                           top + g.first_field_top + (kLockFieldHeight - account->size.y) / 2},
                          account);
    } else {
        first = lock_password_fields(ui, row(g.first_field_top), lock, busy, theme);
    }
    std::optional<kestrune_ui_kit::FieldOutput> confirm;
    if (lock.reset_form_open) confirm = lock_password_confirm_field(ui, row(g.confirm_field_top), lock, busy, theme);
    if (error) {
        auto painter = ui.painter();
        // The icon starts 2 below the row's top and is 14 high, so it ends at 16, inside the 17
        // that lock_card_geometry grants even the shortest error.
        kestrune_ui_kit::paint_icon(ui.ctx(), painter,
                                    ui_toolkit::Rect::from_min_size({left, top + g.error_top + 2}, {14, 14}),
                                    kestrune_ui_kit::Icon::Error, palette.danger);
        painter.text({left + 20, top + g.error_top}, error);
    }

    // Gates both the main button and Enter. Unlocking asks only for some text, without checking
    // its length; resetting also needs a valid new password and an equal confirmation.
    const bool ready = os_only ? !busy
                               : !busy && !lock.current_password_input.empty() &&
                                     (!lock.reset_form_open ||
                                      reset_passwords_match(lock.current_password_input, lock.new_password_input));
    // A reset needs the store too.
    const auto second =
        lock_screen_button(ui, row(g.second_button_top), palette, ButtonKind::Ghost, LockButtonIcon::Refresh,
                           lock_text(lock.reset_form_open ? "취소" : "비밀번호 재설정"), !busy && !os_only);
    // The spinner is on the button whose work runs: "새로 고침" while the
    // lock is read again, else the main button.
    const bool reloading = busy && lock.pending_reload;
    // During a reload the button keeps its lock icon but is still disabled, because ready is false
    // whenever a job is pending.
    const auto main = lock_screen_button(ui, row(g.main_button_top), palette, ButtonKind::Primary,
                                         busy && !reloading ? LockButtonIcon::Spinner : LockButtonIcon::Lock,
                                         lock_text(os_only                ? "OS 계정 확인 후 열기"
                                                   : lock.reset_form_open ? "OS 인증 후 재설정"
                                                                          : "잠금 해제"),
                                         ready);
    const bool field_focus = first.response.has_focus || (confirm && confirm->response.has_focus);
    // The order of the tests matters: an Enter is consumed only when it can start something. With
    // focus outside the password fields it is not taken here, so it does not submit the form from
    // another button.
    const bool enter = ready && field_focus && take_plain_enter(ui);

    std::optional<ui_toolkit::Response> refresh;
    const std::string refresh_text = lock_text(kAppLockRefreshText);
    const std::string close_text = lock_text("닫기");
    // Reading the lock again is offered next to an error. The second condition keeps the button,
    // now with its spinner, on screen during the reload even if no error text is set.
    if (lock.error_text || reloading) {
        refresh =
            lock_screen_button(ui,
                               ui_toolkit::Rect::from_min_size({left, top + g.bottom_row_top},
                                                               {lock_button_width(ui, refresh_text), kLockFieldHeight}),
                               palette, ButtonKind::Ghost,
                               reloading ? LockButtonIcon::Spinner : LockButtonIcon::Refresh, refresh_text, !busy);
    }
    const float close_width = lock_button_width(ui, close_text);
    // Right-aligned by its measured width, opposite the refresh button on the left. It stays
    // enabled while a job is pending, so the app can be closed during a long check.
    const auto close =
        lock_screen_button(ui,
                           ui_toolkit::Rect::from_min_size({left + w - close_width, top + g.bottom_row_top},
                                                           {close_width, kLockFieldHeight}),
                           palette, ButtonKind::Ghost, LockButtonIcon::Close, close_text, true);
    kestrune_ui_kit::hover_tooltip(ui, close, theme, lock_text("앱 끝내기"));

    // One action per frame: switching forms wins over submitting, and submitting over reloading.
    // Closing stands outside the chain and is handled whatever else was clicked.
    if (second.clicked) {
        lock.reset_form_open = !lock.reset_form_open;
        // Both forms share current_password_input, so without this wipe a password typed for
        // unlocking would turn up as the new password in the reset form, and the other way round.
        wipe_lock_inputs(lock);
        lock.error_text.reset();
        lock.focus_password = true;
        ui.request_repaint();
    } else if (main.clicked || enter) {
        start_unlock_or_reset(app, ui);
    } else if (refresh && refresh->clicked) {
        reload_app_lock(app, ui);
    }
    if (close.clicked) ui.send(ui_toolkit::command::Close{});
}

}  // namespace

// Computes the rows from top to bottom as offsets from the card's upper edge, with bottom marking
// the end of the last field or error. Without a reset form or an error, confirm_field_top and
// error_top keep their defaults and must not be used for drawing.
LockCardGeometry lock_card_geometry(float window_width, bool reset_form, std::optional<float> error_height) {
    LockCardGeometry g;
    // Leaves room for the card's 24 padding on both sides and a margin around it. A window 1000
    // wide gives 320 and a card of 368; one 300 wide gives 220 and 268. Below 160 the content
    // stays at 80.
    g.content_width = std::clamp(window_width - 80, 80.0f, 320.0f);
    g.card_width = g.content_width + 48;
    float bottom = g.first_field_top + kLockFieldHeight;
    if (reset_form) {
        g.confirm_field_top = bottom + kLockGap;
        bottom = g.confirm_field_top + kLockFieldHeight;
    }
    // The buttons keep 8 more below the fields (or the error) than between
    // themselves, so that the plain card is the 324 it is meant to be.
    if (error_height) {
        g.error_top = bottom + kLockGap;
        bottom = g.error_top + std::max(17.0f, *error_height);
    }
    // Worked from first_field_top: the plain card has its main button at +50, the second at +92,
    // the bottom row at +134 and its end at +192. A reset form adds 42 and an error 30 high adds
    // 38, which moves the end to +272.
    g.main_button_top = bottom + 2 * kLockGap;
    g.second_button_top = g.main_button_top + kLockFieldHeight + kLockGap;
    g.bottom_row_top = g.second_button_top + kLockFieldHeight + kLockGap;
    g.card_height = g.bottom_row_top + kLockFieldHeight + 24;
    return g;
}

// The rule is checked on the new password alone, since equality carries it over to the
// confirmation. The comparison is byte by byte, so text that looks alike but is encoded
// differently does not match.
bool reset_passwords_match(std::string_view new_password, std::string_view confirmation) {
    return vorlinth_secrets::validate_app_lock_password(new_password).has_value() && new_password == confirmation;
}

float lock_button_width(ui_toolkit::Ui& ui, std::string_view text) {
    const auto galley = lock_text_galley(ui, std::string(text), 13, ui_toolkit::Color::rgb(0, 0, 0));
    // The 44 is the icon and its gap, 16 + 6, plus 11 of padding on each side; lock_screen_button
    // draws with the same sizes. Text 60 wide gives a button of 104. The black used for measuring
    // is never painted.
    return std::ceil(galley->size.x + 44);
}

ui_toolkit::Response lock_screen_button(ui_toolkit::Ui& ui, ui_toolkit::Rect rect,
                                        const kestrune_ui_kit::Palette& palette, kestrune_ui_kit::ButtonKind kind,
                                        LockButtonIcon icon, std::string_view text, bool enabled) {
    // The text is part of the id, so two buttons drawn in the same place with equal text would
    // clash. A button whose label changes, such as the one that toggles the reset form, also
    // becomes a different widget and does not carry its focus over.
    const ui_toolkit::Id id = ui.make_id("vorlinth-lock-button").with(text);
    ui_toolkit::Response r = ui.interact(rect, id, enabled ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
    // Activation through focus is folded into clicked, so callers need to test only that one flag.
    // A disabled button skips this and senses hover only, which still lets a tooltip appear.
    if (enabled && kestrune_ui_kit::focus::take_activation(ui, r)) r.clicked = true;
    kestrune_ui_kit::focus::remember_radius(ui.ctx(), id, 6);
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(text), rect);
    if (!enabled) ui.mark_access_disabled(id);
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const auto colors =
        kestrune_ui_kit::button_colors(theme, kind, enabled, enabled && r.hovered, enabled && r.pressed);
    auto painter = ui.painter();
    painter.rect(rect, 6, colors.fill,
                 colors.stroke_width > 0 ? ui_toolkit::Stroke{colors.stroke_width, colors.stroke} : ui_toolkit::Stroke{});
    const auto galley = lock_text_galley(ui, std::string(text), 13, colors.text);
    constexpr float kIconSide = 16;
    constexpr float kIconGap = 6;
    // Icon and text are centred as one group, which keeps them together when the button is much
    // wider than its label.
    const float group = kIconSide + kIconGap + galley->size.x;
    const float x = rect.center().x - group / 2;
    const ui_toolkit::Rect icon_rect =
        ui_toolkit::Rect::from_min_size({x, rect.center().y - kIconSide / 2}, {kIconSide, kIconSide});
    if (icon == LockButtonIcon::Spinner) {
        kestrune_ui_kit::paint_spinner(
            painter, ui_toolkit::Rect::from_min_size(icon_rect.center() - ui_toolkit::Vec2{7, 7}, {14, 14}),
            colors.text, ui.time());
        // The spinner's angle comes from ui.time(), so it turns only if more frames are drawn;
        // without this request it would stand still until some input arrived.
        ui.request_repaint_after(kSceneRepaintSeconds);
    } else {
        // Any icon other than Refresh and Close ends up as Lock, so a new enumerator needs its own
        // case here.
        const auto chosen = icon == LockButtonIcon::Refresh ? kestrune_ui_kit::Icon::Refresh
                            : icon == LockButtonIcon::Close ? kestrune_ui_kit::Icon::Close
                                                            : kestrune_ui_kit::Icon::Lock;
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon_rect, chosen, colors.text);
    }
    painter.text({x + kIconSide + kIconGap, rect.center().y - galley->size.y / 2}, galley);
    return r;
}

void draw_lock_brand(DesktopApp& app, ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette,
                     ui_toolkit::Vec2 centre) {
    // Loaded on the first draw and then kept in the app, so later frames reuse the texture.
    if (!app.logo_texture) app.logo_texture = load_logo_texture(ui.ctx(), assets::app_logo);
    ui_toolkit::TextJob mark;
    // Both pairs need the same type for the braced list to be deduced, which is why the literal is
    // wrapped in a string_view. The two runs form one text, split only to colour its end with the
    // accent.
    for (const auto& [run, color] : {std::pair{kestrune_ui_kit::brand_wordmark_start, palette.text},
                                     std::pair{std::string_view("NTH"), palette.accent}}) {
        ui_toolkit::TextFormat format;
        format.size = 26;
        format.weight = ui_toolkit::FontWeight::Bold;
        format.color = color;
        mark.sections.push_back({std::string(run), format});
    }
    mark.wrap = false;
    const auto galley = ui.layout(mark);
    constexpr float kMark = 40;
    constexpr float kGap = 10;
    // Mark, gap and text are centred as a whole: text 150 wide makes 40 + 10 + 150 = 200, so the
    // mark starts 100 left of centre.
    const float left = std::round(centre.x - (kMark + kGap + galley->size.x) / 2);
    auto painter = ui.painter();
    painter.image(ui_toolkit::Rect::from_min_size({left, centre.y - kMark / 2}, {kMark, kMark}), *app.logo_texture);
    painter.text({left + kMark + kGap, std::round(centre.y - galley->size.y / 2)}, galley);
    const ui_toolkit::Rect block = ui_toolkit::Rect::from_min_size({left, centre.y - kMark / 2},
                                                                   {kMark + kGap + galley->size.x, kMark});
    // The painted image and text carry no accessible name of their own here, so the block is
    // described once, with both runs joined into a single word.
    ui.describe(ui.make_id("vorlinth-lock-brand"), ui_toolkit::AccessRole::Label,
                std::string(kestrune_ui_kit::brand_wordmark_start) + "NTH", block);
}

void draw_locked_banner(DesktopApp& app, ui_toolkit::Ui& ui) {
    const ui_toolkit::Rect screen = ui.screen_rect();
    paint_lock_screen_scene(app, ui, screen, ui.time());
    std::string text = lock_text("잠겨 있습니다. 아무 키나 누르면 잠금 해제 화면이 나옵니다.");
    // Joined with a line break so that both sentences share one badge; without work to report the
    // badge holds the first sentence alone.
    if (const auto work = lock_work_line(app)) text += "\n" + *work;
    // In the box the screen saver's notice has: straight over the glyph rain
    // the lines could not be read.
    draw_scene_badge(ui, screen, text, 12, {28, 12}, BadgePlace::BottomCentre);
}

void draw_lock_screen(DesktopApp& app, ui_toolkit::Ui& ui, bool with_scene) {
    // The scene brings its own palette, independent of the app's theme. Without it the lock screen
    // follows the theme in use.
    const kestrune_ui_kit::Palette palette = with_scene ? lock_palette() : kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect screen = ui.screen_rect();
    if (with_scene) {
        paint_lock_screen_scene(app, ui, screen, ui.time());
        // A black veil at 184 of 255, about 72 percent, dims the scene so that the card stands
        // out. It has to come after the scene and before the card.
        ui.painter().rect(screen, 0, ui_toolkit::Color{0, 0, 0, 184});
    } else {
        ui.painter().rect(screen, 0, palette.bg_app);
    }
    // Over the scene the card's own widgets draw dark too, whatever the
    // frame's theme; the style is the frame's again once they drew.
    const ui_toolkit::Style frame_style = ui_toolkit::style(ui.ctx());
    // Only the lowest bit of dark is tested. The style is replaced just when the card and the
    // frame differ, and the same test guards the restore below, so a return between the two would
    // leave the card's style on the rest of the app.
    const bool dark_card = (palette.dark & 1) != 0;
    if (dark_card != frame_style.visuals.dark_mode) {
        ui_toolkit::Style card_style = frame_style;
        card_style.visuals.dark_mode = dark_card;
        ui_toolkit::set_style(ui.ctx(), card_style);
    }
    if (app.app_lock.account_prompt->asking()) {
        draw_account_prompt(app, ui, palette);
    } else {
        // A question answered or given up leaves nothing typed behind.
        if (auto* typed = ui.memory().get<std::string>(kLockAccountPasswordId)) ui_toolkit::wipe_string(*typed);
        draw_prompt_card(app, ui, palette);
    }
    if (dark_card != frame_style.visuals.dark_mode) ui_toolkit::set_style(ui.ctx(), frame_style);
    draw_lock_work_line(app, ui, with_scene ? kLockSaverTextColor : palette.text);
}

}  // namespace vorlinth_desktop
