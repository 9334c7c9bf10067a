/*
 * Draws the app lock settings page and turns its button clicks into lock requests. The page puts
 * up the heading and status lines, then the rows and the footer, then the spinner and the error of
 * a job. Passwords, the idle timeout and the lock-on-start choice are edited in `app.app_lock` and
 * take effect through a Save request, while the other options are bound straight to the terminal
 * preferences. The footer's buttons merely set flags, which are acted on once the rows and footer
 * are drawn. While a job is pending the rows are disabled.
 */
#include "vorlinth_desktop/settings/app_lock_page.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/place_keeper.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/scenes/lock_workspace_setting.hpp"
#include "vorlinth_desktop/settings/app_lock_rows.hpp"
#include "vorlinth_desktop/settings/os_saver_row.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/app_lock.hpp"

namespace vorlinth_desktop {
namespace {

namespace kit_page = kestrune_ui_kit::settings;

// Serves as the height of the buttons, as the least height reserved for the footer, and as the
// height of the rectangle given to `keep_pressed_in_place`. These have to agree, or the place kept
// would not match the buttons drawn.
constexpr float kLockFooterHeight = 32;
constexpr float kLockFooterGap = 14;
constexpr float kLockSpinnerSize = 16;
constexpr float kLockPageEndGap = 12;
constexpr float kLockRefreshGap = 4;

std::string lock_page_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// The text moved out of a field into a request: the field keeps no copy.
vorlinth_secrets::SecretBuffer take_lock_field(std::string& field) {
    // The buffer has to be built before the field is wiped; the other way round the request would
    // carry no password.
    vorlinth_secrets::SecretBuffer moved(field);
    ui_toolkit::wipe_string(field);
    return moved;
}

// Checks the typed text, then moves it out of the fields into a Save request. A refusal returns
// before anything is taken, so the user can correct what was typed. Past the check the current
// password's field is emptied whether or not the job later succeeds, and has to be typed again for
// another try.
void run_lock_save(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockController& lock = app.app_lock;
    const bool configured = lock.state.configured;
    if (const auto refused =
            check_new_lock_password(configured, lock.current_password_input, lock.new_password_input)) {
        // The check returns untranslated text, so it is translated here, where it becomes the line
        // shown under the rows.
        lock.error_text = lock_page_text(*refused);
        return;
    }
    vorlinth_secrets::SecretBuffer current = take_lock_field(lock.current_password_input);
    // Without a new one the password stays and only the options change.
    vorlinth_secrets::SecretBuffer fresh = !lock.new_password_input.empty()
                                               ? take_lock_field(lock.new_password_input)
                                               : vorlinth_secrets::SecretBuffer(current.view());
    // Stays empty when no lock is configured, because there is then no old password to present.
    std::optional<vorlinth_secrets::SecretBuffer> current_password;
    if (configured) {
        // `fresh` may have been built from `current.view()` just above, so this move has to come
        // after it. Moved earlier, the view would read a buffer already given away.
        current_password = std::move(current);
    } else {
        // No lock yet: the first field held the new password.
        current.clear();
    }
    // The password and both options travel in one request. With a lock configured, "abcdefgh" as
    // the current password and an empty new one, the request carries "abcdefgh" twice, so the
    // password stays the same and the timeout and start options are what can change.
    submit_app_lock_job(app,
                        {vorlinth_secrets::AppLockRequest::Save{.current_password = std::move(current_password),
                                                                .new_password = std::move(fresh),
                                                                .lock_on_start = lock.lock_on_start_edit,
                                                                .idle_timeout_seconds = lock.idle_timeout_edit}},
                        &ui);
}

// Does no check of its own. The caller gets here with `lock_lost` false, and in that case the
// button is enabled just when a lock is configured and the current password's field is not empty.
// The field is wiped as the request is built.
void run_lock_turn_off(DesktopApp& app, ui_toolkit::Ui& ui) {
    submit_app_lock_job(
        app, {vorlinth_secrets::AppLockRequest::Disable{take_lock_field(app.app_lock.current_password_input)}}, &ui);
}

void lock_page_line(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::Color color) {
    kit_page::note_line(ui, text, color);
}

// "저장하지 않은 변경 사항이 있습니다." at the right end of the heading's band
// [`top`, `bottom`), its last line's foot at the band's; cut, with the whole
// text on hover, where the band is too narrow beside the heading.
void lock_unsaved_notice(ui_toolkit::Ui& ui, const kit_page::SettingsColors& colors, float top, float bottom) {
    // Width left free at the band's left end, so that the right-aligned notice does not run into
    // the heading.
    constexpr float kHeadingRoom = 120;
    const std::string text = lock_page_text("저장하지 않은 변경 사항이 있습니다.");
    const ui_toolkit::Rect room = ui.available();
    auto job = ui_toolkit::TextJob::simple(text, {.size = 12, .color = colors.warning});
    job.wrap = false;
    job.max_rows = 1;
    // In a band 400 wide the text may take 400 - 120 = 280. In one 100 wide the difference is -20,
    // and the clamp to 1 keeps the wrap width positive.
    job.wrap_width = std::max(room.width() - kHeadingRoom, 1.0F);
    const auto galley = ui.layout(job);
    // The right edge sits at the band's right end and the foot 2 above its bottom. For a band from
    // 0 to 30 and text 15 high, the top is 30 - 15 - 2 = 13. Text taller than the band starts at
    // `top` instead of rising above it.
    const ui_toolkit::Rect at = ui_toolkit::Rect::from_min_size(
        {room.max.x - galley->size.x, std::max(top, bottom - galley->size.y - 2)}, galley->size);
    // Painted without allocating space: the heading has already taken this band, and a reservation
    // here would push the rows below down whenever the notice appears.
    ui.painter().text(at.min, galley);
    const ui_toolkit::Id id = ui.make_id("app-lock-unsaved");
    ui.describe(id, ui_toolkit::AccessRole::Label, text, at);
    // The hover area is made just for a cut text; a whole one has nothing more to tell.
    if (galley->elided)
        kestrune_ui_kit::hover_tooltip(ui, ui.interact(at, id.with("hover"), ui_toolkit::Sense::hover_only()),
                                       kit_page::widget_theme_of(colors), text);
}

// What the page says of a lock whose record the store lost, once the account
// check opened the app.
constexpr std::string_view kLockRecordLostText =
    "이 데이터 파일의 앱 잠금 기록이 자격 증명 저장소에 없습니다. 새 비밀번호를 저장하면 잠금이 다시 설정되고, "
    "[앱 잠금 끄기]를 누르면 다음 시작부터 잠그지 않습니다.";

}  // namespace

// Empty when the typed text may be submitted, else the reason as untranslated text that the caller
// passes through translation. The missing current password is reported before the length rule, so
// a user with a lock who typed just a new password is told what is missing first.
std::optional<std::string_view> check_new_lock_password(bool configured, std::string_view current,
                                                        std::string_view fresh) {
    if (configured && current.empty()) return kLockCurrentPasswordNeeded;
    // Picks the text that will become the password. With a lock and a new password typed, that is
    // `fresh`. With a lock and `fresh` empty it is `current`, which is sent again as the new one.
    // Without a lock it is `current` too, since that field then holds the new password.
    const std::string_view candidate = configured && !fresh.empty() ? fresh : current;
    if (!vorlinth_secrets::validate_app_lock_password(candidate)) return kLockPasswordRule;
    return std::nullopt;
}

// Puts the turn-off button at the right end of whatever room the caller's row has left. `turn_off`
// is set on a click and otherwise left alone, so the caller has to start it at false.
void disable_app_lock_row(ui_toolkit::Ui& ui, const kit_page::SettingsColors& colors, bool& turn_off, bool configured,
                          const std::string& current_password, bool lock_lost) {
    const auto theme = kit_page::widget_theme_of(colors);
    const std::string label = lock_page_text("앱 잠금 끄기");
    // The kit's text button is its label and 8 points on either side.
    const float width = std::ceil(ui.layout(ui_toolkit::TextJob::simple(label, {.size = 12.5F}))->size.x) + 16;
    // With room from 200 to 600 and a button 110 wide, the button starts at 490. If just 80 is
    // left, the start is held at the room's left edge, so the button does not slide back over the
    // ones before it.
    const ui_toolkit::Rect room = ui.available();
    const ui_toolkit::Rect at = ui_toolkit::Rect::from_min_size({std::max(room.min.x, room.max.x - width), room.min.y},
                                                                {width, kLockFooterHeight});
    ui.child(at, ui.make_id("app-lock-disable"), [&](ui_toolkit::Ui& right) {
        // A configured lock needs its password typed before it can be turned off. A lost record
        // leaves no password to compare with, so `lock_lost` enables the button by itself. Both
        // give way to a disabled page.
        if (kestrune_ui_kit::button(right, theme, kestrune_ui_kit::ButtonKind::Danger, {}, label,
                                    right.enabled() && ((configured && !current_password.empty()) || lock_lost),
                                    kLockFooterHeight)
                .clicked)
            turn_off = true;
    });
    // The button was placed by hand at the right end, so its rectangle is reported to the row
    // here.
    ui.mark_used(at);
}

// Draws the footer's three buttons in one horizontal line. The three flags are set to true on a
// click and not cleared here, so they must come in as false. Saving needs an account and locking
// now needs a configured lock; all the buttons also follow the page's enabled state.
void app_lock_save_row(ui_toolkit::Ui& ui, const kit_page::SettingsColors& colors, bool& save, bool& lock_now_clicked,
                       bool& turn_off, bool configured, const std::string& account, const std::string& current_password,
                       bool lock_lost) {
    const auto theme = kit_page::widget_theme_of(colors);
    const ui_toolkit::Rect row = ui.available();
    const ui_toolkit::Rect used = ui.child(
        ui_toolkit::Rect::from_min_size(row.min, {row.width(), kLockFooterHeight}), ui.make_id("app-lock-footer"),
        [&](ui_toolkit::Ui& line) {
            line.set_horizontal(true);
            line.set_spacing(8);
            if (kestrune_ui_kit::button(line, theme, kestrune_ui_kit::ButtonKind::Primary, {}, lock_page_text("저장"),
                                        line.enabled() && !account.empty(), kLockFooterHeight)
                    .clicked)
                save = true;
            if (kestrune_ui_kit::button(line, theme, kestrune_ui_kit::ButtonKind::Secondary,
                                        kestrune_ui_kit::icon_callback(line.ctx(), kestrune_ui_kit::Icon::Lock),
                                        lock_page_text("지금 잠금"), line.enabled() && configured, kLockFooterHeight)
                    .clicked)
                lock_now_clicked = true;
            // Comes last because it aligns itself within the room still free; drawn earlier, it
            // would measure the whole line instead of what the other two buttons leave.
            disable_app_lock_row(line, colors, turn_off, configured, current_password, lock_lost);
        });
    // The child's rectangle is reserved in the page here, at no less than the footer's height, so
    // what follows starts below the buttons.
    ui.allocate({row.width(), std::max(used.height(), kLockFooterHeight)});
}

// Draws the rows and the footer, then carries out at most what the footer's flags ask for.
// `page_top` is the heading's top, the reference from which the footer's place is kept when rows
// come or go.
void app_lock_settings_rows(ui_toolkit::Ui& ui, bool idle, DesktopApp& app, float page_top) {
    AppLockController& lock = app.app_lock;
    auto& prefs = app.session_registry.terminal;
    const kit_page::SettingsColors colors = settings_window_colors(ui.ctx());
    // Has to come before the first row; any row drawn earlier would stay editable while a job is
    // pending. The footer's buttons pick the state up through `enabled()`.
    if (!idle) ui.set_enabled(false);
    const bool configured = lock.state.configured;
    const std::string rule = lock_page_text(kLockPasswordRule);
    // `current_password_input` has two meanings. With a lock it holds the current password and the
    // new one has its own field. Without a lock this single field takes the new password, and
    // `run_lock_save` sorts the two cases out again. A change to either branch has to be matched
    // there and in `check_new_lock_password`.
    if (configured) {
        const std::string title = lock_page_text("현재 비밀번호");
        settings_item_lock_password(ui, colors, title, lock_page_text(kLockCurrentPasswordNeeded),
                                    lock.current_password_input, title);
        settings_item_lock_new_password(ui, colors, lock_page_text("새 비밀번호 (비우면 유지)"), rule,
                                        lock.new_password_input);
    } else {
        const std::string title = lock_page_text("새 비밀번호 (8~128자)");
        settings_item_lock_password(ui, colors, title, rule, lock.current_password_input, title);
    }
    settings_item_lock_idle(ui, colors, lock_page_text("자동 잠금"), "", lock.idle_timeout_edit);
    settings_item_lock_hotkey(ui, colors, lock_page_text("잠금 단축키"),
                              lock_page_text("Ctrl 또는 Alt 조합을 누르세요. Esc 는 취소입니다."), app);
    // A copy, because the row below gets `prefs.lock_work` by reference and its list may change
    // it. The label and the description then belong to the same value for the whole frame, and a
    // new choice shows in the next one.
    const auto work = prefs.lock_work;
    settings_item_lock_work(
        ui, colors, lock_page_text("잠금 중 작업"),
        lock_page_text(work == vorlinth_desktop_prefs::LockWorkPref::Disconnect
                           ? "잠그는 순간 SSH · SFTP · 시리얼 연결과 수집을 끊습니다. 서버에서 실행 중이던 작업은 멈출 "
                             "수 있습니다. 로컬 터미널은 유지합니다."
                           : "연결과 파일 전송, 모니터링 수집은 그대로 두고 화면과 입력만 막습니다. 자동 재연결은 "
                             "잠금을 풀 때까지 멈춥니다."),
        work, prefs.lock_work);
    // Bound to an edit value that takes effect through Save, and that the page compares with the
    // applied state for its unsaved notice. The two switches below are bound to the preferences
    // themselves and need no password.
    kit_page::row(ui, colors, lock_page_text("시작할 때 잠금"), "", lock.lock_on_start_edit);
    // What it does here: the desktop session's own lock (its screen saver
    // service, else logind).
    kit_page::row(ui, colors, lock_page_text("앱을 잠글 때 데스크톱 세션도 잠금"),
                  lock_page_text("단축키나 [지금 잠금]으로 직접 잠글 때만 적용됩니다. 앱과 연결은 그대로 유지됩니다."),
                  prefs.lock_os_screen);
    kit_page::row(ui, colors, lock_page_text("잠금 화면에 화면 보호기 표시"),
                  lock_page_text("아무 키나 누르면 비밀번호 상자가 나타납니다."), prefs.lock_saver);
    // Tested after both switches are drawn, so it goes by the values they leave behind. Either
    // option alone gives no conflict and no warning.
    if (prefs.lock_os_screen && prefs.lock_saver)
        lock_page_line(ui,
                       lock_page_text("데스크톱 세션도 잠그면 직접 잠글 때 잠금 화면 연출이 곧바로 시스템 잠금 "
                                      "화면에 가려집니다."),
                       colors.warning);
    show_lock_workspace_setting(app, ui, colors);
    if (lock_workspace_has_no_scene(app))
        lock_page_line(ui,
                       lock_page_text("고른 작업 공간이 비어 있습니다. 연출 장면을 넣은 영역이 없어 잠금 화면이 글자 "
                                      "비로만 나옵니다. 작업 공간 영역에 연출 › 장면을 넣으세요."),
                       colors.warning);
    // Registering with the system has no counterpart on this platform: the
    // section chooses the saver mode's scene only.
    show_os_screen_saver_section(app, ui, colors);
    ui.add_space(kLockFooterGap);
    bool save = false;
    bool lock_now_clicked = false;
    bool turn_off = false;
    // The record counts as lost just when the store has none and the app is open. While the app is
    // locked, turning off the lock without a password is not offered.
    const bool lock_lost = lock.unreadable == AppLockUnreadable::RecordMissing && !app.locked;
    // Taken before the footer is drawn: afterwards `available()` begins below it, and the place of
    // the pressed button would be unknown.
    const ui_toolkit::Rect footer = ui.available();
    app_lock_save_row(ui, colors, save, lock_now_clicked, turn_off, configured, lock.account,
                      lock.current_password_input, lock_lost);
    // A saved lock brings the current password's row above the footer, and
    // the notice above the rows changes: the button just pressed stays
    // where the pointer left it.
    kestrune_ui_kit::keep_pressed_in_place(
        ui, ui_toolkit::Id::from("app-lock-footer-place"), page_top,
        ui_toolkit::Rect::from_min_size(footer.min, {footer.width(), kLockFooterHeight}),
        save || lock_now_clicked || turn_off);
    // The requests run after the rows and footer are drawn, since saving empties the fields and
    // locking changes the app's state. Done in the middle of drawing, one frame could show a
    // mixture of old and new.
    if (save) run_lock_save(app, ui);
    if (lock_now_clicked) {
        lock_now(app);
        // This frame was drawn as an open page, so another is asked for at once to show the lock.
        ui.request_repaint();
    }
    // A lost lock is tested first, because it is dropped without a password. The ordinary path
    // would send whatever the password field holds, perhaps nothing.
    if (turn_off && lock_lost) {
        forget_lost_app_lock(app);
    } else if (turn_off) {
        run_lock_turn_off(app, ui);
    }
}

// Draws the whole page from top to bottom. Each part reserves its own height before the next is
// drawn, so the order of the calls is the order on screen.
void app_lock_settings_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockController& lock = app.app_lock;
    const kit_page::SettingsColors colors = settings_window_colors(ui.ctx());
    // Noted before the heading is drawn. Together with the top of the free room afterwards it
    // gives the band in which the unsaved notice is placed, and it is also the fixed point for the
    // footer.
    const float heading_top = ui.available().min.y;
    kit_page::section_title(ui, colors, lock_page_text("앱 잠금"));
    // Unsaved options are told on the heading's line, right-aligned: a line
    // of its own would come and go with a choice and move the fields and
    // rows below it under the pointer.
    if (lock.idle_timeout_edit != lock.state.idle_timeout_seconds ||
        lock.lock_on_start_edit != lock.state.lock_on_start)
        lock_unsaved_notice(ui, colors, heading_top, ui.available().min.y);
    // What applies now: without a lock nothing does, and the choices below
    // are what a new lock starts with.
    lock_page_line(ui,
                   lock.state.configured
                       ? vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                      "잠금 설정은 비밀번호를 입력하고 저장해야 적용됩니다. 현재 적용된 "
                                                      "자동 잠금: {0}.",
                                                      lock_idle_label(lock.state.idle_timeout_seconds))
                       : lock_page_text("앱 잠금이 꺼져 있습니다. 비밀번호를 정해 저장하면 아래 자동 잠금과 시작할 때 "
                                        "잠금으로 켜집니다."),
                   colors.text_muted);
    // The same condition under which the footer's turn-off button works without a password, which
    // this text tells the user about. The two have to change together.
    if (lock.unreadable == AppLockUnreadable::RecordMissing && !app.locked)
        lock_page_line(ui, lock_page_text(kLockRecordLostText), colors.warning);
    // Fixed before the rows are drawn, so the rows and the refresh button below share one answer
    // for the whole frame.
    const bool idle = !lock.pending_job.has_value();
    const ui_toolkit::Rect rows = ui.child(ui.available(), ui.make_id("app-lock-rows"), [&](ui_toolkit::Ui& scope) {
        app_lock_settings_rows(scope, idle, app, heading_top);
    });
    // The height of the rows is known once the child is drawn, and is reserved here. Without it
    // the spinner and the error line would land on top of the rows.
    ui.allocate({ui.available().width(), rows.height()});
    // Asks the controller again instead of using `idle`, since a click in the rows can submit a
    // job in between.
    if (lock.pending_job) {
        const ui_toolkit::Rect spin = ui.allocate({kLockSpinnerSize, kLockSpinnerSize});
        auto painter = ui.painter();
        kestrune_ui_kit::paint_spinner(painter, spin, colors.accent, ui.time());
        // A timed repaint keeps the spinner turning and lets the page notice a finished job
        // without any input from the user.
        ui.request_repaint_after(kAppLockJobRepaintSeconds);
    }
    if (lock.error_text) lock_page_line(ui, *lock.error_text, colors.danger);
    // A lock that cannot be read is read again here as on the lock card, so
    // that the line's "[새로 고침]" is a button on this page too.
    if (lock.error_text && lock.unreadable != AppLockUnreadable::No) {
        // Offered when there is both an error line and a lock that could not be read; an ordinary
        // error, such as a refused password, gets no refresh button. The button takes `idle`
        // itself because it is drawn outside the scope that the rows disable.
        ui.add_space(kLockRefreshGap);
        if (kestrune_ui_kit::button(ui, kit_page::widget_theme_of(colors), kestrune_ui_kit::ButtonKind::Secondary,
                                    kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Refresh),
                                    lock_page_text(kAppLockRefreshText), idle, kLockFooterHeight)
                .clicked)
            reload_app_lock(app, ui);
    }
    // The last line keeps clear of the page's bottom edge.
    ui.add_space(kLockPageEndGap);
}

}  // namespace vorlinth_desktop
