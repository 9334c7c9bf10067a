#include "vorlinth_ssh/channels/terminal_channel.hpp"

#include <algorithm>

#include "../session_commands.hpp"
#include "../session_thread.hpp"
#include "terminal_relay.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/whole_data_validation.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh {

bool contains_escape_byte(bool escape_disabled, std::span<const std::byte> chunk) {
    if (escape_disabled) return false;
    return std::ranges::find(chunk, terminal_escape_byte) != chunk.end();
}

namespace {

constexpr std::size_t tmux_probe_output_limit = 4096;
constexpr auto connection_end_grace = std::chrono::seconds(1);

// How the connection fared in the grace period after a channel closed
// without an exit status.
struct ConnectionFate {
    enum class Kind { StillUp, EndedCleanly, Failed, Cancelled };
    Kind kind = Kind::StillUp;
    std::optional<SshError> error;  // Failed
};

// Waits up to the grace period for the connection to end, stopping early when
// `cancel` fires.
asio::awaitable<ConnectionFate> wait_for_connection_end(const SshCommandHandle& handle, CancellationToken cancel) {
    using Kind = ConnectionFate::Kind;
    auto thread = handle.session.lock();
    // The session's owner has already let it go: nothing failed.
    if (!thread) co_return ConnectionFate{Kind::EndedCleanly, std::nullopt};
    detail::SessionCommand wait;
    wait.deadline = detail::Clock::now() + connection_end_grace;
    wait.operation = "waiting for the connection to end";
    wait.cancel = cancel;
    // Only the session's end, the deadline or the cancel finishes the wait.
    wait.event_driven = true;
    wait.step = [](ssh_session) -> std::optional<std::expected<void, SshError>> { return std::nullopt; };
    wait.done = [](std::expected<void, SshError>) {};
    auto ended = co_await detail::run_command(*thread, std::move(wait));
    if (ended) co_return ConnectionFate{Kind::EndedCleanly, std::nullopt};
    if (cancel.is_cancelled()) co_return ConnectionFate{Kind::Cancelled, std::nullopt};
    if (ended.error().kind == SshErrorKind::ChannelTimeout) co_return ConnectionFate{Kind::StillUp, std::nullopt};
    // A session closed by its owner ends its commands with Cancelled but has
    // no failure of its own.
    if (ended.error().kind == SshErrorKind::Cancelled) {
        auto failure = thread->end_error();
        if (!failure) co_return ConnectionFate{Kind::EndedCleanly, std::nullopt};
        co_return ConnectionFate{Kind::Failed, std::move(failure)};
    }
    co_return ConnectionFate{Kind::Failed, ended.error()};
}

asio::awaitable<std::expected<void, SshError>> start_terminal(
    SshChannel& channel, const TerminalSessionRef& session, const std::optional<std::string>& attach_command,
    const std::vector<vorlinth_domain::EnvironmentVariable>& environment, TerminalSize size) {
    const auto agent_backend =
        session.agent_forwarding ? session.agent_forwarding->get() : std::optional<vorlinth_domain::SshAgentBackend>();
    if (agent_backend) {
        std::string operation = "requesting agent forwarding";
        auto asked = co_await channel.request_auth_agent(std::move(operation));
        if (!asked) co_return std::unexpected(asked.error());
    }
    // A server that refuses a terminal still runs the shell, without line
    // editing; the user sees that rather than no session at all.
    // Named rather than temporaries: g++ 12 mishandles temporaries inside a
    // co_await expression.
    std::string term = terminal_type;
    std::string operation = "requesting a terminal";
    auto terminal = co_await channel.try_request_pty(std::move(term), size.columns, size.rows, std::move(operation));
    if (!terminal) co_return std::unexpected(terminal.error());
    for (const auto& variable : environment) {
        // sshd refuses every name outside its AcceptEnv; the shell starts anyway.
        std::string name = variable.name;
        std::string value = variable.value;
        operation = "setting a terminal environment variable";
        auto set = co_await channel.request_env(std::move(name), std::move(value), std::move(operation));
        if (!set) co_return std::unexpected(set.error());
    }
    // A refused shell or tmux command is an error: the server would keep the
    // channel open with nothing running on it.
    if (attach_command) {
        std::string command = *attach_command;
        operation = "starting a persistent terminal";
        co_return co_await channel.request_exec(std::move(command), std::move(operation));
    }
    operation = "starting a remote shell";
    co_return co_await channel.request_shell(std::move(operation));
}

}  // namespace

asio::awaitable<std::expected<std::uint32_t, SshError>> open_terminal_channel(
    TerminalSessionRef session, vorlinth_domain::SshSessionMode session_mode, vorlinth_domain::Uuid host_id,
    std::vector<vorlinth_domain::EnvironmentVariable> environment, TerminalSize initial_size, bool escape_disabled,
    std::unique_ptr<TerminalInput> input, std::unique_ptr<TerminalOutput> output, TerminalSizeReceiver resize,
    CancellationToken cancel) {
    // The tmux command is built only from a checked session name (letters,
    // digits, "_" and "-") or the host id's hex digits, so nothing from the
    // host record can change what the server runs.
    auto attach = vorlinth_domain::tmux_attach_command(session_mode, host_id);
    if (!attach) co_return std::unexpected(SshError::of(SshErrorKind::InvalidSessionMode, attach.error().message()));
    if (auto valid = vorlinth_domain::validate_environment(environment); !valid) {
        co_return std::unexpected(SshError::of(SshErrorKind::InvalidEnvironment, valid.error().message()));
    }

    if (*attach) {
        std::string probe_command = "tmux -V";
        auto probe =
            co_await run_remote_command(session.handle, std::move(probe_command), tmux_probe_output_limit, cancel);
        if (!probe) co_return std::unexpected(probe.error());
        if (probe->exit_status != 0u) co_return std::unexpected(SshError::of(SshErrorKind::TmuxUnavailable));
    }

    std::string opening = "opening a terminal channel";
    auto opened = co_await SshChannel::open_session(session.handle, std::move(opening));
    if (!opened) co_return std::unexpected(opened.error());
    std::unique_ptr<SshChannel> channel = std::move(*opened);

    auto started = co_await start_terminal(*channel, session, *attach, environment, initial_size);
    if (!started) co_return std::unexpected(started.error());

    auto relayed = co_await detail::relay_terminal(*channel, *input, *output, resize, escape_disabled, cancel);
    if (!relayed) co_return std::unexpected(relayed.error());
    if (auto status = channel->exit_status()) co_return *status;
    channel.reset();
    // Without an exit status, a lost connection is reported as what it is.
    auto fate = co_await wait_for_connection_end(session.handle, cancel);
    switch (fate.kind) {
        case ConnectionFate::Kind::Cancelled:
            co_return std::unexpected(SshError::of(SshErrorKind::Cancelled));
        case ConnectionFate::Kind::Failed:
            co_return std::unexpected(std::move(*fate.error));
        case ConnectionFate::Kind::StillUp:
            // A channel that failed under a working connection says more than
            // "closed without an exit status".
            if (relayed->channel_failure) co_return std::unexpected(std::move(*relayed->channel_failure));
            break;
        case ConnectionFate::Kind::EndedCleanly:
            break;
    }
    co_return std::unexpected(SshError::of(SshErrorKind::RemoteShellClosed));
}

}  // namespace vorlinth_ssh
