#include "vorlinth_desktop/lock/app_lock_frame.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_app_widgets/os_session_lock.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_screen.hpp"
#include "vorlinth_desktop/menus/app_shortcuts.hpp"
#include "vorlinth_desktop/scenes/scene_overlays.hpp"
#include "vorlinth_desktop/scenes/scene_pace.hpp"
#include "vorlinth_desktop/serial/serial_panel.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sftp/sftp_events.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_sessions/session_log.hpp"

namespace vorlinth_desktop {
namespace {

using AppLockResponse = vorlinth_secrets::AppLockResponse;

std::shared_ptr<vorlinth_secrets::OsAccountVerifier> pam_verifier_through_lock_screen(
    std::shared_ptr<AccountPromptBridge> bridge, std::function<void()> wake) {
    return std::make_shared<vorlinth_secrets::PamAccountVerifier>(
        [bridge = std::move(bridge), wake = std::move(wake)] {
            return bridge->ask(vorlinth_secrets::kAccountCheckDeadline, wake);
        });
}

// Why a failed job could not read the lock at all: a store out of reach,
// or one whose keyring stayed locked; No for any other failure.
AppLockUnreadable store_left_unread(const vorlinth_secrets::AppLockError& error) {
    using Kind = vorlinth_secrets::SecretStoreError::Kind;
    const auto* store = error.source();
    if (store == nullptr) return AppLockUnreadable::No;
    switch (store->kind()) {
        case Kind::Unavailable:
            return AppLockUnreadable::StoreUnreachable;
        case Kind::Locked:
            return AppLockUnreadable::StoreLocked;
        case Kind::Keyring:
            break;
    }
    return AppLockUnreadable::No;
}

// Whether the marker says a lock is set: anything at its place but a plain
// file of ours counts as set too, so a damaged marker never opens the app.
bool lock_marked(const std::filesystem::path& marker) {
    if (marker.empty()) return false;
    std::error_code failed;
    const auto status = std::filesystem::symlink_status(marker, failed);
    if (failed) return failed != std::errc::no_such_file_or_directory;
    return status.type() != std::filesystem::file_type::not_found;
}

// Keeps the marker in step with what the store said; a failure to write it
// only means a later unreachable store is read as no lock, as before.
void mark_lock(const std::filesystem::path& marker, bool configured) {
    if (marker.empty()) return;
    std::error_code ignored;
    if (!configured) {
        std::filesystem::remove(marker, ignored);
        return;
    }
    if (lock_marked(marker)) return;
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// A lock that cannot be read holds: the app stays as locked as it is (and
// locked at start), the marker stays, and the card says why; the account
// check's OpenWithOsAccount is the way in.
void hold_unreadable_lock(AppLockController& lock, AppLockUnreadable why, std::string_view text) {
    lock.unreadable = why;
    lock.error_text = vorlinth_i18n::translate_current(text);
    lock.focus_password = false;
}

void apply_app_lock_response(DesktopApp& app, AppLockResponse response, double now) {
    AppLockController& lock = app.app_lock;
    if (const auto* loaded = std::get_if<AppLockResponse::Loaded>(&response.kind);
        loaded && !loaded->state.configured && lock_marked(lock.lock_marker)) {
        // The marker says a lock was set and the store has no record of it
        // (a new keyring, or one emptied): a lock that cannot be read, not
        // no lock. Nothing here may open the app or drop the marker.
        lock.state = loaded->state;
        lock.idle_timeout_edit = loaded->state.idle_timeout_seconds;
        lock.lock_on_start_edit = loaded->state.lock_on_start;
        wipe_lock_inputs(lock);
        hold_unreadable_lock(lock, AppLockUnreadable::RecordMissing, kAppLockRecordMissingText);
        return;
    }
    std::visit(
        [&](auto& result) {
            using T = std::decay_t<decltype(result)>;
            if constexpr (std::is_same_v<T, AppLockResponse::Loaded>) {
                // The first answer decides, also after a start on which the
                // lock could not be read; a lock engaged since stays.
                if (!lock.loaded) {
                    app.locked = result.state.configured && result.state.lock_on_start;
                    lock.last_activity = now;
                    lock.prompt_shown_at = now;
                }
                mark_lock(lock.lock_marker, result.state.configured);
                lock.loaded = true;
                lock.state = result.state;
                lock.idle_timeout_edit = result.state.idle_timeout_seconds;
                lock.lock_on_start_edit = result.state.lock_on_start;
            } else if constexpr (std::is_same_v<T, AppLockResponse::Unlocked>) {
                app.locked = false;
                lock.last_activity = now;
            } else if constexpr (std::is_same_v<T, AppLockResponse::PasswordReset>) {
                // The user unlocks next with the new password.
                lock.state = result.state;
                lock.reset_form_open = false;
            } else if constexpr (std::is_same_v<T, AppLockResponse::Saved>) {
                mark_lock(lock.lock_marker, result.state.configured);
                lock.state = result.state;
                lock.loaded = true;
                lock.idle_timeout_edit = result.state.idle_timeout_seconds;
                lock.lock_on_start_edit = result.state.lock_on_start;
                if (!app.locked) lock.last_activity = now;
            } else {
                // That request proved the password, so it opens even a lock
                // that engaged while it ran; the working copies stay.
                mark_lock(lock.lock_marker, false);
                lock.state = vorlinth_secrets::AppLockState{};
                app.locked = false;
            }
        },
        response.kind);
    const bool unlocked = std::holds_alternative<AppLockResponse::Unlocked>(response.kind);
    if (unlocked && lock.unreadable != AppLockUnreadable::No) {
        lock.loaded = true;
        // Opened by the account check while the store is away or locked,
        // the lock shows as it was last known (set) and nothing of it can be
        // changed until the store answers. A lost record shows as lost: the
        // settings page offers a new password or turning it off.
        if (lock.unreadable == AppLockUnreadable::StoreUnreachable || lock.unreadable == AppLockUnreadable::StoreLocked)
            lock.state.configured = true;
    }
    if (!unlocked) lock.unreadable = AppLockUnreadable::No;
    lock.error_text.reset();
    wipe_lock_inputs(lock);
    lock.focus_password = app.locked;
}

// The desktop session's lock, asked for off the GUI thread (the bus may
// block); one at a time.
void start_os_session_lock(AppLockController& lock) {
    if (lock.os_lock_job) return;
    auto locker = lock.lock_os_session ? lock.lock_os_session
                                       : [] { return vorlinth_app_widgets::lock_os_session(); };
    lock.os_lock_job = std::async(std::launch::async, std::move(locker));
}

// A failed desktop lock is only told: the app stays locked either way.
void poll_os_session_lock(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockController& lock = app.app_lock;
    if (!lock.os_lock_job) return;
    if (lock.os_lock_job->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ui.request_repaint_after(kAppLockJobRepaintSeconds);
        return;
    }
    auto failure = lock.os_lock_job->get();
    lock.os_lock_job.reset();
    if (failure)
        app.set_status(vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                    "운영체제 화면을 잠그지 못했습니다: {0}", *failure),
                       true);
}

// The idle test comes before the input is counted, so input in the very
// frame the time-out is reached does not keep the app open. Elapsed whole
// seconds greater than the time-out minus one, unsigned: 0 never fires.
void run_idle_lock(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockController& lock = app.app_lock;
    const double idle = std::max(0.0, ui.time() - lock.last_activity);
    const auto elapsed = static_cast<std::uint64_t>(std::floor(idle));
    if (!app.locked && lock.loaded && lock.state.configured &&
        elapsed > lock.state.idle_timeout_seconds - std::uint64_t{1}) {
        engage_app_lock(app);
    }
    if (!app.locked && !ui.input().events().empty()) lock.last_activity = ui.time();
}

// Ends every connection, stores the logs, and stops the serial console and
// the monitoring collectors: what "disconnect on lock" asks. True when a
// connection was live.
bool disconnect_on_lock(DesktopApp& app) {
    const bool live = lock_work_running(app) || serial_port_running(app);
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
    close_serial_view(app);
    if (app.current_tab.is<DesktopTab::Serial>()) app.current_tab = DesktopTab{};
    // The monitors end as disconnected; their samples age out as usual.
    for (const auto& [host, monitor] : app.monitoring.monitors)
        monitor->collector_token.cancel();
    return live;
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

std::filesystem::path app_lock_marker_of(const std::filesystem::path& data_file) {
    std::filesystem::path marker = data_file;
    marker += ".app-lock";
    return marker;
}

void start_app_lock(DesktopApp& app, std::shared_ptr<vorlinth_secrets::SecretStore> store, std::string account,
                    std::filesystem::path lock_marker) {
    AppLockController& lock = app.app_lock;
    lock.lock_marker = std::move(lock_marker);
    lock.store = std::move(store);
    if (!lock.store) return;
    // Fails closed: locked until the first Loaded says otherwise, and the
    // start-up sync check waits for the unlock.
    lock.account = std::move(account);
    app.locked = true;
    lock.sync_deferred = true;
    submit_app_lock_job(app, vorlinth_secrets::AppLockRequest{vorlinth_secrets::AppLockRequest::Load{}}, nullptr);
}

void submit_app_lock_job(DesktopApp& app, vorlinth_secrets::AppLockRequest request, ui_toolkit::Ui* ui) {
    AppLockController& lock = app.app_lock;
    if (lock.pending_job) {
        request.wipe();
        return;
    }
    auto [sender, receiver] = vorlinth_sessions::oneshot<vorlinth_secrets::AppLockResult>();
    lock.error_text.reset();
    lock.pending_job.emplace(std::move(receiver));
    lock.pending_reload = false;
    std::function<void()> repaint;
    if (ui) repaint = [gui = session_gui_context(*ui)] { gui->request_repaint(); };
    std::shared_ptr<vorlinth_secrets::OsAccountVerifier> verifier;
    if (request.tag() == 2 || request.tag() == 5)
        verifier = lock.make_verifier ? lock.make_verifier()
                                      : pam_verifier_through_lock_screen(lock.account_prompt, repaint);
    vorlinth_secrets::AppLockJob job{
        .reply = [sender = std::move(sender)](vorlinth_secrets::AppLockResult result) mutable {
            return sender.send(std::move(result));
        },
        .store = lock.store,
        .account = lock.account,
        .request = std::move(request),
        .verifier = std::move(verifier),
        .repaint = std::move(repaint),
    };
    auto body = [job = std::move(job)]() mutable { vorlinth_secrets::run_app_lock_job(std::move(job)); };
    auto queued = lock.submit_job ? lock.submit_job(std::move(body)) : vorlinth_sessions::submit_cpu_job(std::move(body));
    if (!queued) {
        // The refused job was dropped unrun, its passwords wiped with it.
        lock.pending_job.reset();
        lock.pending_reload = false;
        app.locked = true;
        lock.error_text = vorlinth_i18n::user_error_text(vorlinth_domain::ErrorView(queued.error()));
    }
}

void reload_app_lock(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockController& lock = app.app_lock;
    if (lock.pending_job) return;
    submit_app_lock_job(app, vorlinth_secrets::AppLockRequest{vorlinth_secrets::AppLockRequest::Load{}}, &ui);
    lock.pending_reload = lock.pending_job.has_value();
}

void poll_app_lock_job(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockController& lock = app.app_lock;
    if (!lock.pending_job) return;
    auto result = lock.pending_job->try_receive();
    if (!result && result.error() == vorlinth_sessions::ReplyMissing::NotYet) {
        ui.request_repaint_after(kAppLockJobRepaintSeconds);
        return;
    }
    lock.pending_job.reset();
    lock.pending_reload = false;
    if (!result) {
        app.locked = true;
        wipe_lock_inputs(lock);
        lock.error_text = vorlinth_i18n::translate_current(kAppLockJobEndedText);
        return;
    }
    if (*result) {
        apply_app_lock_response(app, std::move(**result), ui.time());
        return;
    }
    const std::string text = vorlinth_i18n::user_error_text(vorlinth_domain::ErrorView(result->error()));
    wipe_lock_inputs(lock);
    const AppLockUnreadable unread = store_left_unread(result->error());
    if ((!lock.loaded || lock.unreadable != AppLockUnreadable::No) && unread != AppLockUnreadable::No &&
        lock_marked(lock.lock_marker)) {
        // A lock was set here and cannot be read: it fails closed. The OS
        // account check (the reset's) opens it; "새로 고침" reads it again,
        // asking once more for a locked keyring to be unlocked.
        hold_unreadable_lock(
            lock, unread,
            unread == AppLockUnreadable::StoreLocked ? kAppLockStoreLockedText : kAppLockStoreUnreachableText);
        return;
    }
    if (!lock.loaded && unread != AppLockUnreadable::No) {
        // No credential store to read (none on this session, or a keyring
        // the user left locked) and no lock ever set for this data file:
        // there is nothing to keep closed. The app opens as without a lock,
        // as the login secrets read an unreachable store as empty; setting a
        // lock up reports the store's error then.
        lock.loaded = true;
        lock.state = vorlinth_secrets::AppLockState{};
        app.locked = false;
        lock.last_activity = ui.time();
        return;
    }
    // Any other failure never changes whether the app is locked.
    lock.error_text = text;
    lock.focus_password = true;
}

void lock_now(DesktopApp& app) {
    if (!app.app_lock.state.configured) {
        app.set_status(vorlinth_i18n::translate_current("앱 잠금을 먼저 설정하세요"), true);
        return;
    }
    engage_app_lock(app);
    if (app.session_registry.terminal.lock_os_screen) start_os_session_lock(app.app_lock);
}

void engage_app_lock(DesktopApp& app) {
    AppLockController& lock = app.app_lock;
    app.locked = true;
    lock.focus_password = true;
    lock.prompt_shown_at.reset();
    wipe_lock_inputs(lock);
}

void forget_lost_app_lock(DesktopApp& app) {
    AppLockController& lock = app.app_lock;
    if (lock.unreadable != AppLockUnreadable::RecordMissing || app.locked) return;
    mark_lock(lock.lock_marker, false);
    lock.unreadable = AppLockUnreadable::No;
    lock.error_text.reset();
    app.set_status(vorlinth_i18n::translate_current("앱 잠금을 껐습니다"), false);
}

void wipe_lock_inputs(AppLockController& lock) {
    ui_toolkit::wipe_string(lock.current_password_input);
    ui_toolkit::wipe_string(lock.new_password_input);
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
    // The sync page looks the remembered passphrase up again on its next
    // drawing after the unlock.
    ui_toolkit::wipe_string(app.sync.passphrase);
    app.sync.passphrase_loaded = false;
}

void run_lock_screen_frame(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockController& lock = app.app_lock;
    if (!lock.lock_effects_done) {
        lock.lock_effects_done = true;
        lock.capturing_shortcut = false;
        clear_scene_overlays(app.scene_overlays);
        lock.work_cut = app.session_registry.terminal.lock_work == vorlinth_desktop_prefs::LockWorkPref::Disconnect &&
                        disconnect_on_lock(app);
    }
    apply_zoom(app, ui);
    wipe_typed_secrets(app);
    ui.request_repaint_after(1.0);
    const double now = ui.time();
    const bool activity = lock_screen_activity(ui);
    const bool saver = app.session_registry.terminal.lock_saver;
    // The account check's question is answered on the prompt, whatever the
    // saver would show.
    const bool held_open = lock.reset_form_open || lock.pending_job.has_value() || lock.account_prompt->asking();
    if (saver && !held_open) {
        const bool recent = lock.prompt_shown_at && now - *lock.prompt_shown_at < kLockScreenIdleSeconds;
        if (!recent) {
            if (lock.prompt_shown_at) {
                wipe_lock_inputs(lock);
                lock.error_text.reset();
                lock.prompt_shown_at.reset();
            }
            if (!activity) {
                draw_locked_banner(app, ui);
                if (!ui.viewport().minimized) ui.request_repaint_after(kSceneRepaintSeconds);
                return;
            }
            // The key that wakes the prompt is not typed into it.
            lock.prompt_shown_at = now;
            lock.focus_password = true;
            swallow_overlay_input(ui);
            ui.request_repaint();
        }
    }
    if (activity) lock.prompt_shown_at = now;
    if (saver && !held_open && lock.prompt_shown_at && now - *lock.prompt_shown_at < kLockScreenIdleSeconds)
        ui.request_repaint_after(*lock.prompt_shown_at + kLockScreenIdleSeconds - now);
    draw_lock_screen(app, ui, saver);
    if (saver && !ui.viewport().minimized) ui.request_repaint_after(kSceneRepaintSeconds);
}

bool lock_work_running(const DesktopApp& app) {
    return std::ranges::any_of(app.session_registry.sessions, session_live) ||
           (app.sftp.has_session() && app.sftp.connected_host().has_value());
}

bool settle_after_unlock(DesktopApp& app) {
    AppLockController& lock = app.app_lock;
    if (app.locked) return false;
    lock.lock_effects_done = false;
    return std::exchange(lock.sync_deferred, false);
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

}  // namespace vorlinth_desktop
