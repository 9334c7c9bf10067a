#include "vorlinth_sessions/session_opening.hpp"

#include "vorlinth_domain/endpoint_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_local/local_shell.hpp"
#include "vorlinth_sessions/plain_log_text.hpp"
#include "vorlinth_sessions/recent_hosts.hpp"
#include "vorlinth_sessions/session_spawners.hpp"

namespace vorlinth_sessions {

namespace {

std::string translated(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

// The host's own terminal theme as the data file resolves it now; the
// request's when it can't (the worker reports that failure itself).
std::uint8_t host_theme_choice(const SessionRuntimeContext& context, const HostConnectRequest& request) {
    if (!context.vault) return request.theme_choice;
    auto host = context.vault->resolve_host(request.host_id.hyphenated());
    if (!host) return request.theme_choice;
    return static_cast<std::uint8_t>(host->terminal_theme);
}

// The shell local sessions start: the platform's own, in the user's home
// folder as a terminal the user opens does (not in whatever folder the
// program was started from). Without a home folder the shell starts where
// the program runs.
vorlinth_local::LocalTerminalSpec local_shell_spec() {
    vorlinth_local::LocalTerminalSpec spec;
    if (const auto home = vorlinth_local::user_home_folder()) spec.working_directory = home->string();
    return spec;
}

}  // namespace

std::string ssh_connection_text(std::string_view username, std::string_view address, std::uint16_t port) {
    return vorlinth_domain::ssh_target_text(username, address, port);
}

std::expected<std::size_t, SessionsError> connect_host_terminal(std::vector<TerminalSession>& sessions,
                                                                std::vector<vorlinth_domain::Uuid>& recent_hosts,
                                                                std::shared_ptr<GuiContext> gui,
                                                                const SessionRuntimeContext& context,
                                                                const HostConnectRequest& request,
                                                                SessionScreenPrefs prefs) {
    const std::uint8_t theme = host_theme_choice(context, request);
    auto [sender, receiver] = session_event_channel();
    auto handle = spawn_ssh_terminal(context, request.host_id, std::move(sender), std::move(gui));
    if (!handle) {
        return std::unexpected(std::move(handle.error()));
    }
    auto& session = sessions.emplace_back(std::move(receiver), std::move(*handle), prefs.scrollback, false);
    session.host_id = request.host_id;
    session.title = request.name;
    session.subtitle = ssh_connection_text(request.username, request.address, request.port);
    session.theme_choice = theme;
    session.started_at_ms = vorlinth_vault_service::now_unix_ms();
    remember_recent_host(recent_hosts, request.host_id);
    return sessions.size() - 1;
}

std::expected<std::size_t, SessionsError> open_local_terminal(std::vector<TerminalSession>& sessions,
                                                              std::shared_ptr<GuiContext> gui,
                                                              const SessionRuntimeContext& context, bool as_admin,
                                                              SessionScreenPrefs prefs) {
    const bool elevated = as_admin || context.elevation.process_elevated;
    auto spec = local_shell_spec();
    const auto shell_name = vorlinth_local::local_shell_display_name(spec.profile);
    auto runtime = context.take_runtime();
    if (!runtime) {
        return std::unexpected(runtime.error());
    }
    auto [sender, receiver] = session_event_channel();
    auto handle =
        spawn_local_terminal(**runtime, std::move(spec), elevated, std::move(sender), std::move(gui), context.elevation);
    if (!handle) {
        return std::unexpected(std::move(handle.error()));
    }
    auto& session = sessions.emplace_back(std::move(receiver), std::move(*handle), prefs.scrollback, true);
    session.title = translated(elevated ? "관리자 터미널" : "로컬");
    session.subtitle = std::string(shell_name);
    session.elevated = elevated;
    session.started_at_ms = vorlinth_vault_service::now_unix_ms();
    return sessions.size() - 1;
}

std::expected<void, SessionsError> reconnect_session(std::vector<TerminalSession>& sessions,
                                                     std::shared_ptr<GuiContext> gui,
                                                     const SessionRuntimeContext& context, std::size_t index,
                                                     const std::optional<SessionLogRecord>& previous_log,
                                                     SessionScreenPrefs prefs) {
    if (index >= sessions.size()) return {};
    auto& session = sessions[index];
    if (!context.vault && !session.is_local) return {};
    session.connection.reset();
    std::optional<std::string> previous_text;
    if (previous_log) previous_text = strip_terminal_controls(previous_log->content);
    reset_screen_for_reconnect(session, prefs.scrollback, prefs.keep_history,
                               previous_text ? std::optional<std::string_view>(*previous_text) : std::nullopt,
                               translated("다시 연결"));
    auto [sender, receiver] = session_event_channel();
    std::expected<TerminalSessionHandle, SessionsError> handle =
        std::unexpected(SessionsError::of(SessionsError::Kind::RuntimeStopped));
    if (session.is_local) {
        auto runtime = context.take_runtime();
        if (runtime) {
            auto spec = local_shell_spec();
            // The shell it runs now, as a new terminal names it: a terminal
            // put back from the last run said "waiting to run" until here.
            const auto shell_name = vorlinth_local::local_shell_display_name(spec.profile);
            handle = spawn_local_terminal(**runtime, std::move(spec), session.elevated, std::move(sender),
                                          std::move(gui), context.elevation);
            if (handle) session.subtitle = std::string(shell_name);
        }
    } else if (session.host_id) {
        const auto refused = session.status == SessionState::Failed && session.last_failure
                                 ? session.last_failure->refused_password_host
                                 : std::nullopt;
        handle = spawn_ssh_terminal(context, *session.host_id, std::move(sender), std::move(gui), refused);
    }
    if (!handle) {
        return std::unexpected(std::move(handle.error()));
    }
    restart_session_run(session, std::move(receiver), std::move(*handle));
    return {};
}

}  // namespace vorlinth_sessions
