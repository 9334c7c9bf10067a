#include "vorlinth_sessions/ssh_worker.hpp"

#include <asio/this_coro.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/login_secret_store.hpp"
#include "vorlinth_sessions/byte_pipe.hpp"
#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_sessions/credentials.hpp"
#include "vorlinth_sessions/forward_watch.hpp"
#include "vorlinth_sessions/host_key_decision.hpp"
#include "vorlinth_sessions/input_pump.hpp"
#include "vorlinth_sessions/output_sink.hpp"
#include "vorlinth_sessions/remote_os.hpp"
#include "vorlinth_sessions/remote_os_probe.hpp"
#include "vorlinth_sessions/session_forwards.hpp"
#include "vorlinth_sessions/task_handle.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"
#include "vorlinth_ssh/channels/terminal_channel.hpp"

namespace vorlinth_sessions {

namespace {

using vorlinth_ssh::SshError;
using vorlinth_ssh::SshSession;

// The worker's side of the event channel: every send asks for a repaint.
struct WorkerReport {
    const SessionEventSender& events;
    GuiContext* gui;

    void send(SessionEvent event) const { send_session_event(events, gui, std::move(event)); }
    void closed_quietly() const { send(session_events::Closed{0}); }
    void failed(ConnectionFailure failure) const { send(session_events::Failed{std::move(failure)}); }
    void failed_with_text(std::string text) const { failed(failure_before_connecting(std::move(text))); }
};

// The host's targets after the prompts, and the hops whose refused stored
// password what the user typed replaces once logged in.
struct WorkerTargets {
    std::vector<ConnectTarget> targets;
    std::vector<vorlinth_domain::Uuid> replacing;
};

// The host's targets, after the prompts; none when the worker has already
// ended the session.
asio::awaitable<std::optional<WorkerTargets>> worker_targets(const SshWorkerInputs& inputs,
                                                             const WorkerReport& report) {
    const auto& cancel = inputs.ends.cancel;
    auto chain = inputs.vault->resolve_jump_chain(inputs.host_id.hyphenated());
    if (!chain) {
        report.failed_with_text(vorlinth_i18n::user_error_text(chain.error()));
        co_return std::nullopt;
    }
    auto identities = inputs.vault->list_identities();
    if (!identities) {
        report.failed_with_text(vorlinth_i18n::user_error_text(identities.error()));
        co_return std::nullopt;
    }
    // A stored secret only spares typing it: where no store can be reached,
    // the prompts ask for what it would have held, and the screen hears why.
    vorlinth_secrets::LoginSecretStore secrets(
        *inputs.secrets, [&report](const vorlinth_secrets::SecretStoreError& error) {
            report.send(session_events::StoreUnreachable{error.source().description});
        });
    auto prompted = co_await run_secret_prompt_phase(std::move(*chain), std::move(*identities), secrets, cancel,
                                                     inputs.events, inputs.gui.get(), inputs.ask_password_again);
    if (prompted.kind == SecretPromptOutcome::Kind::Failed) {
        report.failed_with_text(std::move(prompted.failure_text));
        co_return std::nullopt;
    }
    if (prompted.kind == SecretPromptOutcome::Kind::Stopped || cancel.is_cancelled()) {
        report.closed_quietly();
        co_return std::nullopt;
    }
    // The typed secrets are wiped as soon as the targets hold their copies.
    auto replacing = std::move(prompted.replacing);
    auto targets = resolve_connect_targets(*inputs.vault, secrets, inputs.host_id,
                                           std::exchange(prompted.secrets, PromptedSecrets{}));
    if (!targets) {
        report.failed_with_text(std::move(targets.error()));
        co_return std::nullopt;
    }
    co_return WorkerTargets{std::move(*targets), std::move(replacing)};
}

// The hop whose password login the server refused, when that is why the
// chain failed: a jump host's failure names its hop, the destination's
// comes as it is.
std::optional<vorlinth_domain::Uuid> refused_password_hop(const SshError& error,
                                                          const std::vector<ConnectTarget>& targets) {
    const SshError* inner = &error;
    std::size_t hop = targets.size();
    while (const auto* source = inner->hop_source()) {
        hop = inner->hop;
        inner = source;
    }
    if (inner->kind != vorlinth_ssh::SshErrorKind::AuthenticationFailed || hop == 0 || hop > targets.size())
        return std::nullopt;
    const auto& target = targets[hop - 1];
    if (!std::holds_alternative<vorlinth_ssh::LoginMethod::Password>(target.login.value)) return std::nullopt;
    return target.host.id;
}

// Connects, putting each unknown or changed host key to the user and trying
// again with the same targets once it is trusted; none when the worker has
// already ended the session.
asio::awaitable<std::optional<SshSession>> worker_connect(const SshWorkerInputs& inputs,
                                                          const std::vector<ConnectTarget>& targets,
                                                          const WorkerReport& report) {
    auto outcome = co_await connect_asking_host_keys(
        *inputs.ssh_runtime, targets, kSshConnectTimeLimit, inputs.known_hosts, inputs.ends.cancel,
        [&report](session_events::HostKeyPrompt prompt) { report.send(std::move(prompt)); });
    if (auto* connected = std::get_if<host_key_connect::Connected>(&outcome)) co_return std::move(connected->session);
    if (auto* failed = std::get_if<host_key_connect::Failed>(&outcome)) {
        auto failure = connection_error_text(failed->error);
        failure.refused_password_host = refused_password_hop(failed->error, targets);
        report.failed(std::move(failure));
    } else if (std::holds_alternative<host_key_connect::Declined>(outcome)) {
        // The user's own answer: the session says why it never began, not
        // that a shell ended.
        report.send(
            session_events::Closed{0, vorlinth_i18n::translate_current("호스트 키를 신뢰하지 않아 연결하지 않았습니다")});
    } else {
        report.closed_quietly();
    }
    co_return std::nullopt;
}

// The forward watch as a task whose end the worker can wait for: the reply
// is dropped when the watch returns or is torn down.
asio::awaitable<void> watch_forwards_then_hang_up(OneShotSender<bool> done, SessionEventSender events,
                                                  std::vector<RunningForward> forwards,
                                                  vorlinth_ssh::CancellationToken cancel,
                                                  std::shared_ptr<GuiContext> gui, ForwardRuleFollowing following) {
    co_await watch_session_forwards(std::move(events), std::move(forwards), std::move(cancel), std::move(gui),
                                    std::move(following));
    (void)done;
}

// How the watch follows the host's rules on this session: they are read
// again from the data file when the screen says they changed. The session
// and the runtime outlive the watch: the worker waits for its end first.
ForwardRuleFollowing follow_host_rules(const SshWorkerInputs& inputs, const SshSession& session,
                                       std::vector<vorlinth_domain::ForwardRule> rules) {
    ForwardRuleFollowing following;
    following.changes = inputs.ends.forward_rules;
    following.rules = std::move(rules);
    following.read = [vault = inputs.vault,
                      host = inputs.host_id]() -> std::optional<std::vector<vorlinth_domain::ForwardRule>> {
        auto rules = vault->forward_rules_for_host(host);
        if (!rules) return std::nullopt;
        return std::move(*rules);
    };
    following.start = [runtime = inputs.ssh_runtime, &session](const vorlinth_domain::ForwardRule& rule) {
        return start_rule_forward(*runtime, session, rule);
    };
    return following;
}

}  // namespace

SessionEvent session_end_event(const std::expected<std::uint32_t, SshError>& result,
                               const vorlinth_ssh::CancellationToken& cancel) {
    if (result) return session_events::Closed{*result};
    if (result.error().kind == vorlinth_ssh::SshErrorKind::Cancelled || cancel.is_cancelled())
        return session_events::Closed{0};
    return session_events::Failed{connection_error_text(result.error())};
}

asio::awaitable<void> run_ssh_terminal_worker(SshWorkerInputs inputs) {
    const WorkerReport report{inputs.events, inputs.gui.get()};
    const auto cancel = inputs.ends.cancel;
    report.send(session_events::Connecting{});

    auto host = inputs.vault->resolve_host(inputs.host_id.hyphenated());
    if (!host) {
        report.failed(connection_error_text(host.error()));
        co_return;
    }
    std::optional<SshSession> session;
    {
        auto targets = co_await worker_targets(inputs, report);
        if (!targets) co_return;
        session = co_await worker_connect(inputs, targets->targets, report);
        if (!session) co_return;
        // The password that logged in replaces the one the host kept; a
        // store that cannot take it leaves the session running.
        if (auto kept = keep_typed_passwords(*inputs.secrets, targets->targets, targets->replacing); !kept)
            report.send(session_events::StoreUnreachable{kept.error().source().description});
    }

    const auto command_handle = vorlinth_ssh::SshCommandHandle::of(*session);
    inputs.ends.ssh_link->store(command_handle);
    const auto& identification = session->server_identification();
    if (identification) report.send(session_events::ServerIdentification{*identification});
    report.send(session_events::Connected{});

    const auto executor = co_await asio::this_coro::executor;
    if (!identification || classify_remote_os(*identification) == RemoteOs::Unknown)
        spawn_task(executor, probe_remote_os(inputs.events, command_handle, cancel.child(), inputs.gui));

    std::vector<RunningForward> forwards;
    std::vector<vorlinth_domain::ForwardRule> started_from;
    if (auto rules = inputs.vault->forward_rules_for_host(inputs.host_id)) {
        started_from = *rules;
        forwards = co_await start_auto_forwards(*inputs.ssh_runtime, *session, std::move(*rules), inputs.events,
                                                inputs.gui.get());
    }
    auto [watch_done, watch_ended] = oneshot<bool>();
    // Named: g++ 12 destroys a temporary handed to a coroutine twice.
    auto following = follow_host_rules(inputs, *session, std::move(started_from));
    spawn_task(executor, watch_forwards_then_hang_up(std::move(watch_done), inputs.events, std::move(forwards), cancel,
                                                     inputs.gui, std::move(following)));

    auto [pump_end, terminal_end] = make_byte_pipe(kBytePipeCapacity);
    auto pump =
        spawn_task(executor, run_terminal_input_pump(std::move(pump_end), cancel, std::move(inputs.ends.input)));
    auto sink = new_terminal_output_sink(inputs.events, inputs.gui, cancel);

    auto result = co_await vorlinth_ssh::open_terminal_channel(
        vorlinth_ssh::TerminalSessionRef::of(*session), host->ssh_session_mode, host->id, host->environment,
        kInitialTerminalSize, true, std::move(terminal_end), std::move(sink), std::move(inputs.ends.size), cancel);

    auto final_event = session_end_event(result, cancel);
    cancel.cancel();
    pump.abort();
    co_await watch_ended.receive();
    (void)co_await vorlinth_ssh::close_connection_chain(*session);
    report.send(std::move(final_event));
}

}  // namespace vorlinth_sessions
