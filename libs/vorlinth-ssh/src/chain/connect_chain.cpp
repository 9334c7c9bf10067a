/*
 * Opens a chain of SSH hops, each reached through a channel of the hop before it, and closes such
 * a chain again. connect_chain runs the attempt on a strand of its own; for each hop in turn,
 * reach_hop gets a transport from connect_via_jump_host, then logs in. The hops connected so far
 * wait in a vector in chain order; at the end the last one is returned and owns the others as its
 * jump_sessions. A failed attempt and a close both work from the last hop to the first.
 * Cancellation and the deadline for reaching a hop travel together in a ConnectControl.
 */
#include "vorlinth_ssh/chain/connect_chain.hpp"

#include <asio/co_spawn.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <unordered_set>

#include "../awaitable_tuple.hpp"
#include "../hop_handshake.hpp"
#include "../log.hpp"
#include "../session_thread.hpp"
#include "jump_link.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/proxy_client.hpp"

namespace vorlinth_ssh {
namespace {

using namespace asio::experimental::awaitable_operators;
using Clock = std::chrono::steady_clock;
using SessionResult = std::expected<SshSession, SshError>;

// How long the relays of a chain may take, all together, to carry the hops'
// disconnects to their servers before the hops that carry them are
// disconnected in turn. A relay normally ends within a round trip; the bound
// only matters for a busy or stuck jump host, and it is shared so that a
// frozen jump host early in a long chain costs it once, not once per hop.
constexpr std::chrono::milliseconds relay_drain_limit{3000};
// The channel open of a hop without a deadline still needs a bound of its own.
constexpr std::chrono::milliseconds unbounded_channel_open{std::chrono::hours(24)};

SshError cancelled() {
    return SshError::of(SshErrorKind::Cancelled);
}

// An empty result means no deadline: a limit as large as milliseconds::max() asks for an unbounded
// wait and gets one. A limit of zero gives a deadline that is already due.
std::optional<Clock::time_point> deadline_after(std::chrono::milliseconds limit) {
    const auto now = Clock::now();
    // Compared in milliseconds and before the addition, because both now + limit and a comparison
    // in the clock's usually finer unit could overflow for a huge limit.
    if (limit >= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now))
        return std::nullopt;
    return now + limit;
}

std::chrono::milliseconds time_left(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return unbounded_channel_open;
    // Rounded up, so that 0.4 ms left counts as 1 ms and not as no time at all; a deadline already
    // passed gives zero, never a negative wait.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds::zero());
}

// Completes when the attempt is cancelled or its deadline passes.
asio::awaitable<SshError> watch(ConnectControl control, std::string host, std::uint16_t port) {
    auto executor = co_await asio::this_coro::executor;
    auto timer = std::make_shared<asio::steady_timer>(executor, control.deadline.value_or(Clock::time_point::max()));
    // The callback runs on whichever thread cancels, and a timer must not be touched from two
    // threads, so the cancel is posted to this executor. On a strand it then runs only once this
    // coroutine is suspended in the wait below, even if the token was cancelled before the
    // registration. The shared pointer keeps the timer alive for a posted handler that outlasts
    // this coroutine.
    auto registration =
        control.cancel.on_cancel([timer, executor] { asio::post(executor, [timer] { timer->cancel(); }); });
    co_await timer->async_wait(as_tuple);
    // Expiry and cancellation both end the wait, and its error code is ignored, so the flag
    // decides which it was. If both happened, the attempt counts as cancelled.
    if (control.cancel.is_cancelled()) co_return cancelled();
    co_return SshError::timeout(std::move(host), port);
}

std::expected<void, SshError> check_chain(const std::vector<SshConnectOptions>& hops) {
    if (hops.empty()) return std::unexpected(SshError::of(SshErrorKind::EmptyConnectionChain));
    // The limit counts jump hosts only, and the destination is one hop more: a chain of 4 hops has
    // 3 jump hosts.
    if (hops.size() > MAX_JUMP_HOSTS + 1)
        return std::unexpected(SshError::too_many_jump_hosts(hops.size() - 1, MAX_JUMP_HOSTS));
    std::unordered_set<vorlinth_domain::Uuid> seen;
    for (const auto& hop : hops) {
        // Hosts are told apart by id, not by address. For a chain A, B, A the third insert fails,
        // and the error carries that hop's name.
        if (!seen.insert(hop.host.id).second) return std::unexpected(SshError::duplicate_chain_host(hop.host.name));
    }
    return {};
}

// Sends the hop its disconnect and, for a hop behind a jump host, lets the
// relay carry it (until `drain_until` at most) before the jump host goes too.
asio::awaitable<void> disconnect_hop(SshSession& session, const std::string& description,
                                     Clock::time_point drain_until) {
    session.hop().close(description);
    if (const auto* link = session.link()) co_await link->drained_by(drain_until);
}

// Connects and logs in hop `index`, the hops before it being `connected`.
asio::awaitable<SessionResult> reach_hop(Runtime& runtime, const std::vector<SshSession>& connected,
                                         const SshConnectOptions& hop, std::chrono::milliseconds connect_timeout,
                                         const std::filesystem::path& known_hosts_path, CancellationToken cancel,
                                         HostKeyPolicy policy, const AcceptOnceFlag& accept_once,
                                         const AgentEndpoints& agents) {
    if (cancel.is_cancelled()) co_return std::unexpected(cancelled());
    // This deadline covers the way to the host and the SSH handshake. The login below is given the
    // full connect_timeout again, not what is left of this one.
    ConnectControl control{cancel, deadline_after(connect_timeout)};
    auto session =
        co_await connect_via_jump_host(runtime, connected, hop, known_hosts_path, policy, accept_once, control);
    // Checked before the result, so that an error brought about by the cancellation is reported as
    // Cancelled. A session that did connect is torn down by its destructor.
    if (cancel.is_cancelled()) co_return std::unexpected(cancelled());
    if (!session) co_return std::unexpected(session.error());

    auto login = co_await authenticate_with_deadline(session->hop(), hop, hop.login, connect_timeout, cancel, agents);
    if (!login) co_return std::unexpected(login.error());
    session->channel_timeout = connect_timeout;
    session->hop().thread().enable_keepalives();
    co_return std::move(*session);
}

asio::awaitable<SessionResult> connect_chain_on_strand(Runtime& runtime, std::vector<SshConnectOptions> hops,
                                                       std::chrono::milliseconds connect_timeout,
                                                       std::filesystem::path known_hosts_path, CancellationToken cancel,
                                                       HostKeyPolicy host_key_policy, AgentEndpoints agents) {
    if (auto valid = check_chain(hops); !valid) co_return std::unexpected(valid.error());
    // Made once, before the loop, and handed to every hop, so the chain works with one flag and
    // not one per hop.
    const auto accept_once = new_accept_once_flag(host_key_policy);

    std::vector<SshSession> sessions;
    sessions.reserve(hops.size());
    for (std::size_t i = 0; i < hops.size(); ++i) {
        auto session = co_await reach_hop(runtime, sessions, hops[i], connect_timeout, known_hosts_path, cancel,
                                          host_key_policy, accept_once, agents);
        if (!session) {
            // Last connected first: each disconnect travels through the hops
            // still standing before it.
            const auto drain_until = Clock::now() + relay_drain_limit;
            for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
                co_await disconnect_hop(*it, "connection chain failed", drain_until);
            // Popped one by one because a vector does not promise the order in which it destroys
            // its elements, and a jump host must outlive the hops it carries.
            while (!sessions.empty())
                sessions.pop_back();
            // In a chain of two or more hops the failure says which hop it
            // was, the destination's too. A direct connection has no chain
            // to speak of: "failed at hop 1" would only mislead there.
            if (hops.size() == 1) co_return std::unexpected(std::move(session.error()));
            co_return std::unexpected(SshError::chain_hop(i + 1, hops[i].host.name, std::move(session.error())));
        }
        sessions.push_back(std::move(*session));
    }
    // For hops A, B, C the result is C with jump_sessions holding A and B. The moved-from element
    // is popped first, so that no empty session stays among the jump hosts. check_chain has ruled
    // out an empty chain, so back() is valid.
    SshSession destination = std::move(sessions.back());
    sessions.pop_back();
    destination.jump_sessions = std::move(sessions);
    co_return std::move(destination);
}

}  // namespace

// With nothing connected yet the hop is reached directly; otherwise the last connected hop opens a
// channel to it, or to its proxy if it has one, and the handshake runs over that channel.
asio::awaitable<SessionResult> connect_via_jump_host(Runtime& runtime, const std::vector<SshSession>& connected,
                                                     const SshConnectOptions& hop,
                                                     const std::filesystem::path& known_hosts_path,
                                                     HostKeyPolicy host_key_policy, AcceptOnceFlag accept_new_key_once,
                                                     ConnectControl control) {
    if (connected.empty()) {
        auto direct = co_await connect_host(runtime, known_hosts_path, hop, std::move(accept_new_key_once),
                                            host_key_policy, control);
        if (!direct) co_return std::unexpected(direct.error());
        co_return SshSession(std::move(*direct));
    }

    const auto& host = hop.host;
    detail::logger()->debug("connecting through SSH jump host host={} port={}", host.address, host.port);
    const bool proxied = host.proxy.has_value();
    DirectTcpipRequest request{proxied ? host.proxy->address : host.address, proxied ? host.proxy->port : host.port,
                               "127.0.0.1", 0};
    if (control.cancel.is_cancelled()) co_return std::unexpected(cancelled());

    // The jump host's session thread runs one command at a time, which is
    // what holding its handle for the channel opening amounts to.
    auto carrier = SshCommandHandle::of(connected.back().hop(), time_left(control.deadline));
    auto opened = co_await SshChannel::open_direct_tcpip(std::move(carrier), std::move(request));
    // The channel opening is not given the cancel token; it is bounded only by the time left. A
    // cancellation in the meantime is noticed here, and the opened channel is dropped.
    if (control.cancel.is_cancelled()) co_return std::unexpected(cancelled());
    if (!opened) {
        // Reported against the hop itself, even when the channel was meant for its proxy, just as
        // watch reports a deadline that passes.
        if (opened.error().kind == SshErrorKind::ChannelTimeout)
            co_return std::unexpected(SshError::timeout(host.address, host.port));
        co_return std::unexpected(opened.error());
    }

    auto strand = co_await asio::this_coro::executor;
    auto started = detail::JumpLink::start(asio::make_strand(runtime.io()), strand, std::move(*opened));
    if (!started) co_return std::unexpected(started.error());
    auto link = std::move(started->link);
    auto hop_end = std::move(started->hop_end);

    if (proxied) {
        std::optional<std::string_view> password;
        if (hop.proxy_password) password = hop.proxy_password->view();
        // Whichever side finishes first cancels the other: index 0 is the proxy's answer, index 1
        // the watch. A refused tunnel is a returned value, not an exception, so it also wins the
        // race and its result must still be looked at.
        auto tunnel = co_await (connect_via_proxy(hop_end, hop, password) || watch(control, host.address, host.port));
        std::optional<SshError> failure;
        if (tunnel.index() == 1) {
            failure = std::get<1>(std::move(tunnel));
        } else if (auto& result = std::get<0>(tunnel); !result) {
            failure = result.error();
        }
        if (failure) {
            // The relay runs detached and holds the channel itself, so dropping the link would not
            // stop it.
            link->stop();
            co_return std::unexpected(std::move(*failure));
        }
    }

    ClientSetup setup = build_client_config(hop, known_hosts_path, host_key_policy, std::move(accept_new_key_once));
    // release() takes the descriptor away from the asio socket, so the proxy handshake, which
    // needs that socket, has to be over by now.
    auto shaken = co_await detail::handshake_hop(hop_end.release(), std::move(setup), host.username, control);
    if (!shaken) {
        link->stop();
        co_return std::unexpected(shaken.error());
    }
    co_return SshSession(std::move(*shaken), std::move(link));
}

asio::awaitable<SessionResult> connect_chain(Runtime& runtime, std::vector<SshConnectOptions> hops,
                                             std::chrono::milliseconds connect_timeout,
                                             std::filesystem::path known_hosts_path, CancellationToken cancel,
                                             HostKeyPolicy host_key_policy, AgentEndpoints agents) {
    auto strand = asio::make_strand(runtime.io());
    // Options and paths are moved into the spawned coroutine, but the runtime is only referenced
    // and must outlive the attempt.
    co_return co_await asio::co_spawn(
        strand,
        connect_chain_on_strand(runtime, std::move(hops), connect_timeout, std::move(known_hosts_path),
                                std::move(cancel), host_key_policy, std::move(agents)),
        asio::use_awaitable);
}

// The outcome tells how the destination ended; apart from a session without a connection, the
// chain is closed whatever the outcome.
asio::awaitable<std::expected<void, SshError>> close_connection_chain(SshSession& session) {
    if (!session.has_connection()) {
        co_return std::unexpected(
            SshError::connection({ProtocolErrorClass::Disconnect, "the SSH session had already ended", std::nullopt}));
    }
    auto& destination = session.hop();
    // Read before close() below, since afterwards a session that had ended by itself could not be
    // told from one closed here.
    const bool ended_before = destination.is_closed();
    session.cancel_token().cancel();
    destination.close("session closed");
    std::expected<void, SshError> outcome;
    if (ended_before) {
        outcome = std::unexpected(destination.end_error().value_or(
            SshError::connection({ProtocolErrorClass::Disconnect, "the SSH session had already ended", std::nullopt})));
    } else if (auto ended = destination.end_error()) {
        outcome = std::unexpected(std::move(*ended));
    }
    // One limit for all the relays: if the destination's takes 2 of the 3 seconds, the jump hosts
    // share the remaining one.
    const auto drain_until = Clock::now() + relay_drain_limit;
    if (const auto* link = session.link()) co_await link->drained_by(drain_until);

    for (auto it = session.jump_sessions.rbegin(); it != session.jump_sessions.rend(); ++it)
        co_await disconnect_hop(*it, "jump session closed", drain_until);
    while (!session.jump_sessions.empty())
        session.jump_sessions.pop_back();
    co_return outcome;
}

}  // namespace vorlinth_ssh
