/*
 * Turns connect options into a live session: it dials the host or its proxy, runs the proxy
 * handshake, then gives the bare socket descriptor to a session thread for the SSH handshake. Each
 * attempt runs on its own strand, where dialling races a watcher for cancellation and the
 * deadline. Once the descriptor is handed over, the session thread watches both itself. The
 * finished session keeps the setup's shared slots and closes the thread when destroyed.
 */
#include "vorlinth_ssh/connect.hpp"

#include <fmt/format.h>

#include <asio/co_spawn.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "awaitable_tuple.hpp"
#include "hand_off.hpp"
#include "hop_handshake.hpp"
#include "log.hpp"
#include "resolve.hpp"
#include "session_thread.hpp"
#include "vorlinth_ssh/proxy_client.hpp"

namespace vorlinth_ssh {
namespace {

using namespace asio::experimental::awaitable_operators;
using Timer = asio::steady_timer;
using HopResult = std::expected<std::unique_ptr<HopSession>, SshError>;

// Completes when the attempt is cancelled or its deadline passes.
asio::awaitable<SshError> watch(ConnectControl control, std::string host, std::uint16_t port) {
    auto executor = co_await asio::this_coro::executor;
    // Without a deadline the timer is set to the latest possible time, so in practice only a
    // cancel ends the wait.
    auto timer = std::make_shared<Timer>(executor, control.deadline.value_or(Timer::time_point::max()));
    // The token may fire on another thread, and a timer must not be used from two at once, so the
    // cancel is posted to the strand. The shared pointer keeps the timer alive for a callback that
    // runs late.
    auto registration =
        control.cancel.on_cancel([timer, executor] { asio::post(executor, [timer] { timer->cancel(); }); });
    co_await timer->async_wait(as_tuple);
    // The token is asked first, so an attempt both cancelled and past its deadline reports
    // Cancelled.
    if (control.cancel.is_cancelled()) co_return SshError::of(SshErrorKind::Cancelled);
    co_return SshError::timeout(std::move(host), port);
}

asio::awaitable<std::expected<std::vector<asio::ip::address>, IoError>> resolve(Runtime& runtime, std::string name) {
    std::error_code literal_error;
    // A name that is already an IP literal needs no lookup and skips the pool.
    auto literal = asio::ip::make_address(name, literal_error);
    if (!literal_error) co_return std::vector<asio::ip::address>{literal};
    using Result = std::expected<std::vector<asio::ip::address>, IoError>;
    // Built outside the co_await: g++ 12 destroys temporaries of a co_await
    // expression twice.
    auto resolved = detail::hand_off<Result>(
        [&runtime, name = std::move(name)](detail::HandOff<Result> hand) mutable {
            // The lookup runs on the pool so that the strand stays free for the watcher. The job
            // owns the name, since it may still be running after this coroutine has been
            // abandoned.
            asio::post(runtime.blocking_pool(), [hand, name = std::move(name)] { hand(detail::resolve_host(name)); });
        },
        std::unexpected(IoError::custom(std::errc::operation_canceled, "name resolution was abandoned")));
    co_return co_await std::move(resolved);
}

// Resolution, TCP connect and proxy handshake; the connected socket's
// descriptor on success.
asio::awaitable<std::expected<int, SshError>> reach(Runtime& runtime, const SshConnectOptions& options) {
    const auto& host = options.host;
    const bool proxied = host.proxy.has_value();
    const std::string dial_host = proxied ? host.proxy->address : host.address;
    const std::uint16_t dial_port = proxied ? host.proxy->port : host.port;

    auto addresses = co_await resolve(runtime, dial_host);
    if (!addresses) co_return std::unexpected(SshError::dns_resolution(dial_host, addresses.error()));

    auto executor = co_await asio::this_coro::executor;
    asio::ip::tcp::socket socket(executor);
    std::optional<IoError> last_error;
    bool connected = false;
    // Addresses are tried one at a time in the order given, each on a fresh socket. If the first
    // of three refuses and the second accepts, the third is never dialled.
    for (const auto& address : *addresses) {
        asio::ip::tcp::socket attempt(executor);
        auto [ec] = co_await attempt.async_connect({address, dial_port}, as_tuple);
        if (!ec) {
            socket = std::move(attempt);
            connected = true;
            break;
        }
        last_error = IoError::from_code(ec);
    }
    if (!connected) {
        // Only the last failure is kept; an empty address list leaves none, hence the fallback.
        IoError error =
            last_error.value_or(IoError::custom(std::errc::address_not_available, "DNS returned no usable addresses"));
        if (!proxied) co_return std::unexpected(SshError::network(std::move(error)));
        co_return std::unexpected(SshError::proxy_connection(
            fmt::format("could not reach {}:{}: {}", dial_host, dial_port, error.message())));
    }

    std::optional<std::string_view> password;
    // The view borrows from `options`, which the awaiting coroutine keeps alive until this one
    // ends.
    if (options.proxy_password) password = options.proxy_password->view();
    auto tunnel = co_await connect_via_proxy(socket, options, password);
    if (!tunnel) co_return std::unexpected(tunnel.error());
    // Releasing stops the socket's destructor from closing the descriptor, which now belongs to
    // the caller. The error returns above leave the socket to close itself.
    co_return socket.release();
}

asio::awaitable<HopResult> connect_on_strand(Runtime& runtime, std::filesystem::path known_hosts_path,
                                             SshConnectOptions options, AcceptOnceFlag accept_new_key_once,
                                             HostKeyPolicy host_key_policy, ConnectControl control) {
    ClientSetup setup = build_client_config(options, known_hosts_path, host_key_policy, std::move(accept_new_key_once));
    detail::logger()->debug("connecting to SSH host host={} port={}", options.host.address, options.host.port);
    if (control.cancel.is_cancelled()) co_return std::unexpected(SshError::of(SshErrorKind::Cancelled));

    // The first side to finish cancels the other. A dialling error is an ordinary value here, so
    // it also ends the race, as index 0, and is checked below; index 1 means the watcher won.
    auto reached = co_await (reach(runtime, options) || watch(control, options.host.address, options.host.port));
    if (reached.index() == 1) co_return std::unexpected(std::get<1>(std::move(reached)));
    auto fd = std::get<0>(std::move(reached));
    if (!fd) co_return std::unexpected(fd.error());
    // The deadline is a point in time, not a duration, so the handshake gets only what dialling
    // left: 6 seconds if 4 of 10 are spent.
    co_return co_await detail::handshake_hop(*fd, std::move(setup), options.host.username, std::move(control));
}

}  // namespace

namespace detail {

asio::awaitable<HopResult> handshake_hop(int fd, ClientSetup setup, std::string user, ConnectControl control) {
    using Result = std::expected<detail::HandshakeInfo, SshError>;
    // The session thread watches the deadline and the token itself, so this
    // wait ends with its answer unless the task is cancelled; then the
    // thread is released here, which closes it.
    std::shared_ptr<detail::SessionThread> thread;
    auto handshake = detail::hand_off<Result>(
        [&](detail::HandOff<Result> hand) {
            // `setup` is not moved here because the HopSession built below still needs its slots
            // and token.
            thread =
                std::make_shared<detail::SessionThread>(fd, setup, std::move(user), control.deadline, control.cancel,
                                                        [hand](Result result) { hand(std::move(result)); });
        },
        std::unexpected(SshError::of(SshErrorKind::Cancelled)));
    std::optional<Result> outcome = co_await std::move(handshake);
    if (!*outcome) co_return std::unexpected(outcome->error());
    auto& info = **outcome;
    co_return std::make_unique<HopSession>(std::move(thread), std::move(setup), std::move(info.server_key),
                                           info.acceptance, std::move(info.server_identification));
}

}  // namespace detail

// The slots and the token are the ones the connection's handler was given, so both sides see the
// same state.
HopSession::HopSession(std::shared_ptr<detail::SessionThread> thread, ClientSetup setup, PublicKey server_key,
                       HostKeyAcceptance acceptance, std::optional<std::string> server_identification)
    : thread_(std::move(thread)),
      security_(setup.security),
      agent_forwarding_(setup.agent_forwarding),
      cancel_(setup.cancel),
      server_key_(std::move(server_key)),
      acceptance_(acceptance),
      server_identification_(std::move(server_identification)) {}

HopSession::~HopSession() {
    // An explicit close is needed because a running command can hold its own shared pointer to the
    // thread, which dropping this one would not end.
    if (thread_) thread_->close("session closed");
}

bool HopSession::is_closed() const {
    return thread_->finished();
}
std::optional<SshError> HopSession::end_error() const {
    return thread_->end_error();
}
// The thread is told first, with the description, and then the token shared with the handler
// fires. The thread pointer stays set, so is_closed() and end_error() still work afterwards.
void HopSession::close(const std::string& description) {
    thread_->close(description);
    cancel_.cancel();
}

asio::awaitable<HopResult> connect_host(Runtime& runtime, std::filesystem::path known_hosts_path,
                                        SshConnectOptions options, AcceptOnceFlag accept_new_key_once,
                                        HostKeyPolicy host_key_policy, ConnectControl control) {
    // The strand keeps dialling and its watcher from running at the same time on different
    // threads. The arguments move into the spawned coroutine, but `runtime` is held by reference
    // and must outlive the attempt.
    auto strand = asio::make_strand(runtime.io());
    co_return co_await asio::co_spawn(
        strand,
        connect_on_strand(runtime, std::move(known_hosts_path), std::move(options), std::move(accept_new_key_once),
                          host_key_policy, std::move(control)),
        asio::use_awaitable);
}

}  // namespace vorlinth_ssh
