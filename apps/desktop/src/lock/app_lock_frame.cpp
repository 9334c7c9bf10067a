#include "vorlinth_desktop/lock/app_lock_frame.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_app_widgets/os_session_lock.hpp"
#include "vorlinth_desktop/sftp/sftp_events.hpp"
#include "vorlinth_desktop/menus/app_shortcuts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_overlays.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_sessions/session_log.hpp"

namespace vorlinth_desktop {
namespace {

AppLockJobResult load_lock_record(const std::shared_ptr<vorlinth_secrets::SecretStore>& store,
                                  const std::string& account) {
    auto record = vorlinth_secrets::read_app_lock_record(*store, account);
    if (!record) return record.error().message();
    if (!*record) return AppLockLoaded{};
    return AppLockLoaded{
        .enabled = true, .lock_on_start = (*record)->lock_on_start, .idle_seconds = (*record)->idle_timeout_seconds};
}

void take_loaded_record(DesktopApp& app, const AppLockLoaded& loaded, double now) {
    AppLockState& lock = app.app_lock;
    const bool first = !lock.armed;
    lock.configured = loaded.enabled;
    lock.lock_on_start = loaded.lock_on_start;
    lock.idle_seconds = loaded.idle_seconds;
    lock.armed = true;
    if (!first) return;
    lock.last_input_at = now;
    if (loaded.enabled && loaded.lock_on_start) {
        engage_app_lock(app);
        lock.sync_after_unlock = true;
    }
}

void poll_app_lock_job(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockState& lock = app.app_lock;
    if (!lock.job) return;
    if (lock.job->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ui.request_repaint_after(kAppLockJobRepaintSeconds);
        return;
    }
    AppLockJobResult result = lock.job->get();
    lock.job.reset();
    if (const auto* loaded = std::get_if<AppLockLoaded>(&result)) {
        take_loaded_record(app, *loaded, ui.time());
    } else if (const auto* verdict = std::get_if<AppLockVerdict>(&result)) {
        ui_toolkit::wipe_string(lock.password_input);
        if (verdict->unlocked) {
            app.locked = false;
            lock.message.reset();
            lock.last_input_at = ui.time();
        } else {
            lock.message = vorlinth_i18n::translate_current("앱 잠금 비밀번호가 틀렸습니다");
            lock.focus_password = true;
        }
    } else {
        lock.message = std::get<std::string>(std::move(result));
    }
}

// The desktop session's lock, asked for off the GUI thread; one at a time.
void start_os_session_lock(AppLockState& lock) {
    if (lock.os_lock_job) return;
    auto locker = lock.lock_os_session ? lock.lock_os_session
                                       : [] { return vorlinth_app_widgets::lock_os_session(); };
    lock.os_lock_job = std::async(std::launch::async, std::move(locker));
}

// A failed desktop lock is only told: the app stays locked either way.
void poll_os_session_lock(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockState& lock = app.app_lock;
    if (!lock.os_lock_job) return;
    if (lock.os_lock_job->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ui.request_repaint_after(kAppLockJobRepaintSeconds);
        return;
    }
    auto failure = lock.os_lock_job->get();
    lock.os_lock_job.reset();
    if (failure)
        app.set_status(
            fmt::format(fmt::runtime(vorlinth_i18n::translate_current("운영체제 화면을 잠그지 못했습니다: {0}")),
                        *failure),
            true);
}

// The request of the palette entry and the lock hot key: a lock the user
// makes, which alone also locks the desktop session when asked to.
void lock_now(DesktopApp& app) {
    if (app.app_lock.configured) {
        engage_app_lock(app);
        if (app.session_registry.terminal.lock_os_screen) start_os_session_lock(app.app_lock);
    } else {
        app.set_status(vorlinth_i18n::translate_current("앱 잠금을 먼저 설정하세요"), true);
    }
}

void run_idle_lock(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockState& lock = app.app_lock;
    const double idle = ui.time() - lock.last_input_at;
    if (!app.locked && lock.armed && lock.configured && lock.idle_seconds > 0 &&
        std::floor(idle) >= static_cast<double>(lock.idle_seconds)) {
        engage_app_lock(app);
    }
    if (!app.locked && !ui.input().events().empty()) lock.last_input_at = ui.time();
}

// Ends every connection, stores the logs, and stops the serial console and
// the monitoring collectors: what "disconnect on lock" asks.
void disconnect_on_lock(DesktopApp& app) {
    const std::string notice = vorlinth_i18n::translate_current("앱 잠금으로 연결을 끊었습니다");
    std::vector<vorlinth_sessions::SessionLogRecord> records;
    for (auto& session : app.session_registry.sessions) {
        if (auto record = vorlinth_sessions::close_session_connection(session, notice, "closed by app lock",
                                                                      app.vault_view.recording_enabled()))
            records.push_back(std::move(*record));
    }
    // The finished runs point into their records, which live until stored.
    std::vector<vorlinth_vault_service::FinishedSession> finished;
    for (const auto& record : records)
        finished.push_back(record.finished());
    if (!finished.empty() && app.save_session_logs(finished)) app.refresh_vault_view();
    mark_sftp_connection_lost(app.sftp, app.busy_text);
    app.serial_console.disconnect();
    app.serial_open = false;
    if (app.current_tab.is<DesktopTab::Serial>()) app.current_tab = DesktopTab{};
    // The monitors end as disconnected; their samples age out as usual.
    for (const auto& [host, monitor] : app.monitoring.monitors)
        monitor->collector_token.cancel();
}

}  // namespace

kestrune_ui_kit::Palette lock_palette() {
    static constexpr std::array<std::uint32_t, kestrune_ui_kit::Palette::role_count> kLockColors = {
        0x1E1F22, 0x2B2D30, 0x2B2D30, 0x1E1F22, 0x393B40, 0x393B40, 0x4A4D52, 0x4E5157, 0x474A4F, 0xDFE1E5,
        0xA7A9AC, 0x8B8F96, 0x5AA5F0, 0x1F63A8, 0x2E436E, 0xFFFFFF, 0x66D08F, 0xF2B84B, 0xF0717A, 0xE3BD55};
    kestrune_ui_kit::Palette palette{};
    for (std::size_t i = 0; i < kLockColors.size(); ++i) {
        const std::uint32_t rgb = kLockColors[i];
        palette.role(i) = ui_toolkit::Color::rgb(static_cast<std::uint8_t>(rgb >> 16),
                                                 static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
    }
    palette.dark = 1;
    return palette;
}

void start_app_lock(DesktopApp& app, std::shared_ptr<vorlinth_secrets::SecretStore> store, std::string account) {
    AppLockState& lock = app.app_lock;
    lock.store = std::move(store);
    lock.account = std::move(account);
    if (!lock.store) return;
    lock.job = std::async(std::launch::async, load_lock_record, lock.store, lock.account);
}

void engage_app_lock(DesktopApp& app) {
    AppLockState& lock = app.app_lock;
    app.locked = true;
    lock.focus_password = true;
    lock.screen_active_at.reset();
    ui_toolkit::wipe_string(lock.password_input);
    ui_toolkit::wipe_string(lock.second_input);
}

void run_app_lock_intake(DesktopApp& app, ui_toolkit::Ui& ui) {
    poll_app_lock_job(app, ui);
    if (std::exchange(app.lock_requested, false)) lock_now(app);
    poll_os_session_lock(app, ui);
    run_idle_lock(app, ui);
}

void wipe_typed_secrets(DesktopApp& app) {
    ui_toolkit::wipe_string(app.host_editor.form.password);
    ui_toolkit::wipe_string(app.host_editor.form.key_passphrase);
    ui_toolkit::wipe_string(app.credentials.draft.identity_password);
    ui_toolkit::wipe_string(app.credentials.draft.identity_passphrase);
    ui_toolkit::wipe_string(app.credentials.draft.vault_token);
    ui_toolkit::wipe_string(app.credentials.edit_secret);
    // The sync page (not built) keeps no passphrase input yet.
}

void run_lock_screen_frame(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockState& lock = app.app_lock;
    if (!lock.handled) {
        lock.handled = true;
        lock.hotkey_capturing = false;
        if (app.session_registry.terminal.lock_work == vorlinth_desktop_prefs::LockWorkPref::Disconnect)
            disconnect_on_lock(app);
    }
    apply_zoom(app, ui);
    wipe_typed_secrets(app);
    ui.request_repaint_after(1.0);
    const double now = ui.time();
    const bool activity = lock_screen_activity(ui);
    const bool saver = app.session_registry.terminal.lock_saver;
    if (saver && !lock.reset_open && !lock.reset_step) {
        const bool recent = lock.screen_active_at && now - *lock.screen_active_at < kLockScreenIdleSeconds;
        if (!recent) {
            if (lock.screen_active_at) {
                ui_toolkit::wipe_string(lock.password_input);
                ui_toolkit::wipe_string(lock.second_input);
                lock.message.reset();
                lock.screen_active_at.reset();
            }
            if (!activity) {
                draw_locked_banner(app, ui);
                if (!ui.viewport().minimized) ui.request_repaint_after(kSceneRepaintSeconds);
                return;
            }
            // The key that wakes the form is not typed into it.
            lock.screen_active_at = now;
            lock.focus_password = true;
            swallow_overlay_input(ui);
            ui.request_repaint();
        }
    }
    if (activity) lock.screen_active_at = now;
    if (lock.screen_active_at && now - *lock.screen_active_at < kLockScreenIdleSeconds)
        ui.request_repaint_after(*lock.screen_active_at + kLockScreenIdleSeconds - now);
    draw_lock_screen(app, ui, saver);
    if (saver && !ui.viewport().minimized) ui.request_repaint_after(kSceneRepaintSeconds);
}

bool settle_after_unlock(DesktopApp& app) {
    AppLockState& lock = app.app_lock;
    if (app.locked || !lock.handled) return false;
    lock.handled = false;
    return std::exchange(lock.sync_after_unlock, false);
}

bool lock_screen_activity(ui_toolkit::Ui& ui) {
    const auto& input = ui.input();
    if (input.pointer() && input.pointer_before() && *input.pointer() != *input.pointer_before()) return true;
    for (const ui_toolkit::Event& event : input.events()) {
        if (std::holds_alternative<ui_toolkit::TextEvent>(event) ||
            std::holds_alternative<ui_toolkit::WheelEvent>(event))
            return true;
        if (const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event); key && key->pressed) return true;
        if (const auto* button = std::get_if<ui_toolkit::PointerButtonEvent>(&event); button && button->pressed)
            return true;
    }
    return false;
}

void start_unlock_check(DesktopApp& app) {
    AppLockState& lock = app.app_lock;
    if (lock.job || lock.password_input.empty()) return;
    if (!lock.store) {
        lock.message = vorlinth_i18n::translate_current("앱 잠금 작업이 종료되었습니다. 다시 시도하세요.");
        return;
    }
    // The check takes its own copy; the field is wiped when the verdict comes.
    lock.job = std::async(std::launch::async,
                          [store = lock.store, account = lock.account,
                           password = vorlinth_secrets::SecretBuffer(lock.password_input)]() -> AppLockJobResult {
                              auto ok = vorlinth_secrets::check_app_lock_password(*store, account, password.view());
                              if (!ok) return ok.error().message();
                              return AppLockVerdict{.unlocked = *ok};
                          });
}

}  // namespace vorlinth_desktop
