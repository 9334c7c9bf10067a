/*
 * Tests a host by connecting, logging in and closing again, then stores the outcome in a shared
 * slot and asks for a redraw. The overload taking a LoginMethod wraps it as a login step and hands
 * over to the other, which does the work. classify_host_test_result turns the result into an
 * outcome and needs no connection.
 */
#include "vorlinth_ssh/extras/connection_test.hpp"

#include <cstring>

#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/error_summary.hpp"

namespace vorlinth_ssh {

namespace {

std::uint64_t elapsed_since(std::chrono::steady_clock::time_point start) {
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Returns a reference into the given error's chain, so it must not outlive `error`.
const SshError& innermost(const SshError& error) {
    const SshError* current = &error;
    while (const SshError* source = current->hop_source())
        current = source;
    return *current;
}

}  // namespace

HostConnectionTestOutcome classify_host_test_result(const std::expected<void, SshError>& result,
                                                    std::uint64_t elapsed_ms) {
    if (result) return HostConnectionTestOutcome::connected(elapsed_ms);
    const SshError& cause = innermost(result.error());
    // Looks at the innermost cause, since the key in question may belong to a jump host. This
    // comes before the stage check, so a key challenge is never reported as a plain failure.
    if (cause.kind == SshErrorKind::HostKeyConfirmationRequired && cause.challenge) {
        auto fingerprint = host_key_fingerprint(*cause.challenge);
        // A challenge that replaces known entries means a changed key; an empty list means a new
        // one.
        if (!cause.challenge->replaces.empty()) return HostConnectionTestOutcome::changed_host_key(fingerprint);
        return HostConnectionTestOutcome::new_host_key(fingerprint);
    }
    // The stage is a C string, so == would compare addresses. A login failure still proves that
    // the server was reached.
    if (std::strcmp(describe_ssh_error(result.error()).stage, "authenticate") == 0)
        return HostConnectionTestOutcome::server_responded(elapsed_ms);
    return HostConnectionTestOutcome::failed(summary_message(result.error()));
}

asio::awaitable<void> run_host_connection_test(Runtime& runtime, SshConnectOptions host,
                                               std::filesystem::path known_hosts_path, HostTestLogin login,
                                               std::shared_ptr<HostConnectionTestSlot> slot,
                                               std::function<void()> request_frame) {
    const auto start = std::chrono::steady_clock::now();
    CancellationToken cancel;
    // Confirm never records a key: a new or changed one comes back as a
    // challenge, which is the outcome the editor shows.
    constexpr HostKeyPolicy policy = HostKeyPolicy::Confirm;
    // The deadline covers connecting only; the login below gets a limit of its own.
    ConnectControl control{cancel, start + host_test_connect_timeout};
    auto connected = co_await connect_host(runtime, std::move(known_hosts_path), std::move(host),
                                           new_accept_once_flag(policy), policy, control);

    std::expected<void, SshError> result;
    if (!connected) {
        result = std::unexpected(connected.error());
    } else {
        result = co_await login(**connected, cancel, host_test_authentication_limit);
        // A failed login leaves without a disconnect of its own; dropping
        // the hop ends its thread either way.
        if (result) (*connected)->close();
    }
    auto outcome = classify_host_test_result(result, elapsed_since(start));
    {
        // The lock ends with this block, before request_frame runs, so a callback that reads the
        // slot cannot deadlock on it.
        std::lock_guard guard(slot->mutex);
        slot->outcome = std::move(outcome);
    }
    if (request_frame) request_frame();
}

asio::awaitable<void> run_host_connection_test(Runtime& runtime, SshConnectOptions host,
                                               std::filesystem::path known_hosts_path, LoginMethod login,
                                               std::shared_ptr<HostConnectionTestSlot> slot,
                                               std::function<void()> request_frame) {
    // `host` is copied here because the call below moves it away. The captures live in the
    // closure, not in its coroutine frame, so the closure must outlast the login; as a parameter
    // of the awaited overload it does.
    HostTestLogin step = [options = host, login = std::move(login)](
                             HopSession& hop, CancellationToken cancel,
                             std::chrono::seconds limit) -> asio::awaitable<std::expected<void, SshError>> {
        co_return co_await authenticate_with_deadline(hop, options, login, limit, std::move(cancel));
    };
    // The type of `step` selects the other overload, so this is no recursion.
    co_await run_host_connection_test(runtime, std::move(host), std::move(known_hosts_path), std::move(step),
                                      std::move(slot), std::move(request_frame));
}

}  // namespace vorlinth_ssh
