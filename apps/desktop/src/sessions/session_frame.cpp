// The sessions' steps of the frame.
#include "vorlinth_desktop/sessions/session_frame.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_names.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_log.hpp"
#include "vorlinth_sessions/session_opening.hpp"
#include "vorlinth_sessions/session_selection.hpp"

namespace vorlinth_desktop {
namespace {

// How often a frame comes back while an automatic reconnect waits.
constexpr double kReconnectWaitRepaintSeconds = 0.25;

// Packs eight id bytes, first byte highest: bytes 01 02 followed by six zeros give
// 0x0102000000000000. The id must have at least eight bytes from the given position on, as there
// is no check here.
std::uint64_t uuid_half(const vorlinth_domain::Uuid& id, std::size_t from) {
    std::uint64_t half = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        half = (half << 8) | id.bytes[i];
    return half;
}

class ToolkitRepaint final : public vorlinth_sessions::GuiContext {
public:
    explicit ToolkitRepaint(std::weak_ptr<ui_toolkit::RepaintSignal> signal) : signal_(std::move(signal)) {}
    void request_repaint() override {
        // Locking keeps the signal alive for the length of the call. Once the toolkit has dropped
        // it, the request does nothing, so a late worker can still call this.
        if (auto signal = signal_.lock()) signal->request();
    }

private:
    // Held weakly: workers and background jobs keep this after the app and
    // its toolkit context are gone.
    std::weak_ptr<ui_toolkit::RepaintSignal> signal_;
};

vorlinth_sessions::SessionScreenPrefs screen_prefs(const TerminalSettings& terminal) {
    return {.scrollback = terminal.scrollback, .keep_history = terminal.reconnect_history};
}

}  // namespace

// Carries the whole id in the toast's action as two 64-bit halves, bytes 0 to 7 and 8 to 15.
// Nothing is lost in the packing, so two equal actions mean the same session, which
// dismiss_session_notices relies on.
kestrune_ui_kit::ToastAction session_log_action(const vorlinth_domain::Uuid& session_id) {
    return kestrune_ui_kit::toast_action::Pair{uuid_half(session_id, 0), uuid_half(session_id, 8)};
}

// Finds the session's toasts by their action and not by their text, so a changed title or language
// makes no difference. Toasts that carry another action, or none, stay.
void dismiss_session_notices(kestrune_ui_kit::Toasts& toasts, const vorlinth_domain::Uuid& session_id) {
    const auto action = session_log_action(session_id);
    std::erase_if(toasts.items(), [&](const kestrune_ui_kit::Toast& toast) { return toast.action == action; });
}

void push_failure_toast(kestrune_ui_kit::Toasts& toasts, const vorlinth_domain::Uuid& session_id, std::string title,
                        std::string body) {
    // Older notices go before the new one is pushed. The other way round would remove the new
    // toast as well, since both carry the same action. A session that fails again and again
    // therefore shows one failure toast, not a pile.
    dismiss_session_notices(toasts, session_id);
    const auto language = vorlinth_i18n::current_language();
    toasts.push(kestrune_ui_kit::ToastLevel::Error, std::move(title), std::move(body),
                std::string(vorlinth_i18n::translate(language, "로그 보기")), session_log_action(session_id));
}

void ToastSessionNotices::session_failed(const vorlinth_sessions::TerminalSession& session,
                                         const vorlinth_sessions::ConnectionFailure& failure) {
    push_failure_toast(toasts_, session.session_id,
                       vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0} 연결 실패", session.title),
                       failure.user_text);
}

// Pushed without the session's log action, so dismiss_session_notices does not take this toast
// away when the session later fails or is tried again.
void ToastSessionNotices::reply_failed(const vorlinth_sessions::TerminalSession&,
                                       const vorlinth_sessions::SessionsError& error) {
    toasts_.push(kestrune_ui_kit::ToastLevel::Error,
                 std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "로컬")), error.user_text());
}

void ToastSessionNotices::store_unreachable(const vorlinth_sessions::TerminalSession&, const std::string& reason) {
    // The exchange sets the flag and hands back its old value, so the warning goes out on the
    // first call and later calls return here, whichever session they come from.
    if (std::exchange(store_unreachable_told_, true)) return;
    toasts_.push(
        kestrune_ui_kit::ToastLevel::Warning,
        std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(),
                                             "OS 자격 증명 저장소에 연결할 수 없어 저장된 비밀을 쓰지 않습니다")),
        reason);
}

std::shared_ptr<vorlinth_sessions::GuiContext> session_gui_context(ui_toolkit::Ui& ui) {
    return std::make_shared<ToolkitRepaint>(ui.ctx().repaint_handle());
}

// Gathers what a session needs to start a run. The secret store and the SSH runtime are made on
// first need and kept in the registry, so later sessions get the same ones; the context itself is
// built anew on each call.
vorlinth_sessions::SessionRuntimeContext session_runtime_context(DesktopApp& app) {
    auto& registry = app.session_registry;
    if (!registry.secrets) registry.secrets = std::make_shared<vorlinth_secrets::OsSecretStore>();
    // Made only while the app's runtime is running. Otherwise the pointer stays null in the
    // context too, and the next call tries again.
    if (!registry.ssh_runtime && app.runtime_running()) registry.ssh_runtime = std::make_shared<vorlinth_ssh::Runtime>();
    vorlinth_sessions::SessionRuntimeContext context;
    context.runtime = app.native_runtime();
    // Without an open store the context's vault stays null. With one, the context shares ownership
    // of a service object made for this call, and can only read through it.
    if (app.store) context.vault = std::make_shared<const vorlinth_vault_service::VaultService>(*app.store);
    context.secrets = registry.secrets;
    context.known_hosts = app.known_hosts_path;
    context.ssh_runtime = registry.ssh_runtime;
    // An elevation access set on the app takes precedence over the system's own.
    context.elevation = app.elevation_access ? *app.elevation_access : vorlinth_sessions::system_elevation_access();
    return context;
}

namespace {

// Built anew for every round, so a changed preference counts from the next round on. The vault,
// host label and password pointers lead into the app and its registry; the result must not outlive
// them or be kept across a change of the store.
vorlinth_sessions::LifecycleSettings lifecycle_settings(DesktopApp& app) {
    auto& registry = app.session_registry;
    // A round gets a budget of 4 ms, so that a flood of output does not hold up the frame; what is
    // left over comes back as more_pending.
    return {.plan = {.budgeted = true, .budget = std::chrono::milliseconds(4), .clock = {}},
            .auto_reconnect = registry.terminal.auto_reconnect,
            .recording = app.vault_view.recording_enabled(),
            .vault = app.store ? &*app.store : nullptr,
            // What SSH sessions find out about their hosts' systems is the
            // remembered preference itself ("ui.json" keeps it).
            .os_labels = &registry.terminal.host_os,
            .one_use_passwords = &registry.one_use_passwords,
            .output_parsed_apart = registry.output_parsed_apart};
}

// One lifecycle round over all sessions, shared by run_session_lifecycle and take_session_output.
// Both therefore refresh the vault view and count failures in the same way, and differ only in
// what they tell their caller.
vorlinth_sessions::LifecycleOutcome poll_sessions(DesktopApp& app) {
    auto& registry = app.session_registry;
    // The notices object lives for this round only. The flag that the store warning was shown
    // comes from the registry, which lasts longer.
    ToastSessionNotices notices(app.toasts(), registry.store_unreachable_told);
    const auto outcome = vorlinth_sessions::poll_session_lifecycle(registry.sessions, registry.rotating_start,
                                                                   lifecycle_settings(app), notices);
    if (outcome.log_recorded) app.refresh_vault_view();
    // Each failed connection is a report of its own (the frame's report step).
    app.failure_reports.sessions += outcome.failures;
    return outcome;
}

}  // namespace

// True asks the caller for another round, because the budget ended before the work did.
bool run_session_lifecycle(DesktopApp& app) {
    return poll_sessions(app).more_pending;
}

// The same round as run_session_lifecycle, but it also reports whether an event was handled, so a
// caller can tell a round with nothing new from one that needs drawing.
ui_toolkit::WorkRound take_session_output(DesktopApp& app) {
    const auto outcome = poll_sessions(app);
    return {.more = outcome.more_pending, .changed = outcome.events > 0};
}

// Uses the same rotating start and warning flag from the registry as poll_sessions, so the two
// kinds of round carry on from each other. The counts become flags: 3 events and 0 held give
// changed = true and held = false.
ParseRound parse_session_round(DesktopApp& app) {
    auto& registry = app.session_registry;
    ToastSessionNotices notices(app.toasts(), registry.store_unreachable_told);
    const auto outcome = vorlinth_sessions::parse_session_output(registry.sessions, registry.rotating_start,
                                                                 lifecycle_settings(app), notices);
    return {.more = outcome.more_pending, .changed = outcome.events > 0, .held = outcome.held > 0};
}

// Ends the current run, saves its log and starts a new run at the same index. Automatic reconnects
// come through here as well. An index past the end is ignored.
void reconnect_by_user(DesktopApp& app, ui_toolkit::Ui& ui, std::size_t index) {
    auto& registry = app.session_registry;
    if (index >= registry.sessions.size()) return;
    auto& session = registry.sessions[index];
    // The session leaves the selection before its new run starts, so it has to be picked again
    // before it counts as a broadcast target.
    std::erase(registry.selected_sessions, session.session_id);
    auto previous = session.finish("reconnected by user", app.vault_view.recording_enabled());
    if (previous) {
        // The log is saved before the new run is tried, so the old run's record is kept even if
        // the reconnect fails. The record itself stays in previous, because reconnect_session
        // takes it next.
        const std::array finished{previous->finished()};
        if (app.save_session_logs(finished)) app.refresh_vault_view();
    }
    auto started = vorlinth_sessions::reconnect_session(registry.sessions, session_gui_context(ui),
                                                        session_runtime_context(app), index, previous,
                                                        screen_prefs(registry.terminal));
    // A failed start shows its reason in the status line and skips the renaming below, as there is
    // no new run to name.
    if (!started) {
        app.set_status(started.error().user_text(), true);
        return;
    }
    // The new run is named from the host's record as it is now: a
    // remembered tab's record shows the connection text from here on.
    follow_host_records(registry.sessions, app.vault_view.hosts);
}

// Closes the connection but leaves the session in the list, so its tab and the indexes of the
// others stay as they are. The notice is translated for the user, while the log's reason is a
// fixed English text.
void disconnect_session(DesktopApp& app, std::size_t index) {
    auto& sessions = app.session_registry.sessions;
    if (index >= sessions.size()) return;
    const auto notice = vorlinth_i18n::translate(vorlinth_i18n::current_language(), "연결을 끊었습니다");
    auto record = vorlinth_sessions::close_session_connection(sessions[index], notice, "closed by user",
                                                              app.vault_view.recording_enabled());
    // No record means there is nothing to save, so the vault view needs no refresh.
    if (!record) return;
    const std::array finished{record->finished()};
    if (app.save_session_logs(finished)) app.refresh_vault_view();
}

// Starts the reconnects that are due, then keeps frames coming while others wait. The due indexes
// are worked out once before the loop, so reconnect_by_user must not reorder or remove sessions.
void run_auto_reconnects(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& sessions = app.session_registry.sessions;
    for (std::size_t index :
         vorlinth_sessions::sessions_due_for_reconnect(sessions, vorlinth_sessions::TerminalSession::Clock::now()))
        reconnect_by_user(app, ui, index);
    // Looked at after the loop, so a reconnect time set during it counts too. Without the timed
    // repaint an idle window might draw no frame when the wait ends, and the reconnect would hang
    // until some other event.
    if (std::any_of(sessions.begin(), sessions.end(),
                    [](const auto& session) { return session.reconnect.reconnect_at.has_value(); }))
        ui.request_repaint_after(kReconnectWaitRepaintSeconds);
}

void run_prune_selection(DesktopApp& app) {
    auto& registry = app.session_registry;
    // The ids are moved out, so the registry's list must not be read until the last line puts the
    // pruned list back. The mode is written back too, as pruning may change it.
    vorlinth_sessions::SessionSelection selection{registry.selection_mode, std::move(registry.selected_sessions)};
    vorlinth_sessions::prune_selected_sessions(selection, registry.sessions);
    registry.selection_mode = selection.active;
    registry.selected_sessions = std::move(selection.session_ids);
}

}  // namespace vorlinth_desktop
