#include "vorlinth_ssh/channels/listening_forward.hpp"

#include <asio/co_spawn.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <optional>
#include <vector>

#include "../awaitable_tuple.hpp"
#include "resolve.hpp"
#include "vorlinth_ssh/channels/relay.hpp"
#include "vorlinth_ssh/channels/socks5_server.hpp"

namespace vorlinth_ssh {

namespace {

using Strand = asio::strand<asio::io_context::executor_type>;
using ConnectionResult = ConnectionEnd;

struct Listener {
    Listener(asio::io_context& io, Strand strand)
        : io(io), strand(strand), acceptor(strand), drained(strand, asio::steady_timer::time_point::max()) {}

    asio::io_context& io;
    Strand strand;
    asio::ip::tcp::acceptor acceptor;
    std::shared_ptr<ChannelOpener> opener;
    std::optional<Socks5Target> target;  // none for a dynamic forward
    std::chrono::milliseconds negotiation_limit{};
    CancellationToken stop;
    // Fired by `stop`, or by the listener's own failure, which abandons its
    // connections.
    CancellationToken connections_stop;
    CancellationToken::Registration stop_link;
    std::shared_ptr<ForwardStats> stats;
    std::shared_ptr<ForwardTaskResult> task;

    // Touched on `strand` only.
    std::size_t running = 0;
    bool abandoned = false;
    asio::steady_timer drained;

    void finish(std::exception_ptr failure, const ConnectionResult& result) {
        if (!abandoned) {
            if (failure) {
                stats->finish_connection_task_failure("connection task failed");
            } else {
                stats->finish_connection(result);
            }
        }
        --running;
        drained.cancel();
    }
};

// Ends a SOCKS5 negotiation that runs too long or outlives its forward, by
// closing the client's stream; the strand makes the flags safe to read.
struct NegotiationGuard {
    explicit NegotiationGuard(const asio::any_io_executor& executor) : timer(executor) {}
    asio::steady_timer timer;
    ByteChannel* client = nullptr;
    bool done = false;
    bool timed_out = false;
    bool stopped = false;
};

asio::awaitable<std::expected<Socks5Target, SshError>> guarded_negotiation(const Listener& listener,
                                                                           ByteChannel& client, bool& stopped) {
    auto executor = co_await asio::this_coro::executor;
    auto guard = std::make_shared<NegotiationGuard>(executor);
    guard->client = &client;
    guard->timer.expires_after(listener.negotiation_limit);
    guard->timer.async_wait([guard](std::error_code ec) {
        if (ec || guard->done) return;
        guard->timed_out = true;
        guard->client->close();
    });
    auto registration = listener.connections_stop.on_cancel([guard, executor] {
        asio::post(executor, [guard] {
            if (guard->done) return;
            guard->stopped = true;
            guard->client->close();
        });
    });

    auto target = co_await socks5_negotiate(client);
    guard->done = true;
    guard->timer.cancel();
    stopped = guard->stopped;
    if (guard->timed_out && !guard->stopped) {
        co_return std::unexpected(
            SshError::of(SshErrorKind::Socks5, "the client did not finish the negotiation in time"));
    }
    co_return target;
}

asio::awaitable<ConnectionResult> handle_connection(std::shared_ptr<Listener> listener, asio::ip::tcp::socket socket,
                                                    asio::ip::tcp::endpoint peer) {
    TcpByteChannel client(std::move(socket));
    const bool dynamic = !listener->target;
    Socks5Target target;
    if (dynamic) {
        bool stopped = false;
        auto negotiated = co_await guarded_negotiation(*listener, client, stopped);
        // A forward that stops during a negotiation just drops the client.
        if (stopped) co_return ConnectionEnd{};
        if (!negotiated) co_return ConnectionEnd::failed(negotiated.error());
        target = std::move(*negotiated);
    } else {
        target = *listener->target;
    }

    // A named request: g++ 12 destroys a braced temporary handed to a
    // coroutine twice.
    DirectTcpipRequest request{target.host, target.port, peer.address().to_string(), peer.port()};
    auto channel = co_await listener->opener->open_direct_tcpip(std::move(request));
    if (!channel) {
        if (dynamic) (void)co_await socks5_send_reply(client, Socks5Reply::ConnectionRefused);
        co_return ConnectionEnd::failed(channel.error());
    }
    if (dynamic) {
        if (auto replied = co_await socks5_send_reply(client, Socks5Reply::Succeeded); !replied) {
            co_return ConnectionEnd::failed(SshError::io_failure(replied.error()));
        }
    }
    auto relayed = co_await relay_bytes(client, **channel, listener->connections_stop);
    co_return connection_end(relayed);
}

asio::awaitable<std::expected<void, SshError>> run_listener(std::shared_ptr<Listener> listener) {
    auto registration = listener->stop.on_cancel([listener] {
        asio::post(listener->strand, [listener] {
            std::error_code ignored;
            listener->acceptor.cancel(ignored);
        });
    });

    std::optional<SshError> failure;
    while (!listener->stop.is_cancelled()) {
        auto connection_strand = asio::make_strand(listener->io);
        auto [ec, socket] = co_await listener->acceptor.async_accept(connection_strand, as_tuple);
        if (listener->stop.is_cancelled()) break;
        if (ec == asio::error::would_block || ec == asio::error::try_again) continue;
        if (ec) {
            failure = SshError::io_failure(IoError::from_code(ec));
            break;
        }
        listener->stats->start_connection();
        std::error_code peer_error;
        auto peer = socket.remote_endpoint(peer_error);
        if (peer_error) {
            listener->stats->finish_connection(SshError::io_failure(IoError::from_code(peer_error)));
            continue;
        }
        ++listener->running;
        asio::co_spawn(connection_strand, handle_connection(listener, std::move(socket), peer),
                       [listener](std::exception_ptr error, ConnectionResult result) {
                           asio::post(listener->strand, [listener, error, result = std::move(result)] {
                               listener->finish(error, result);
                           });
                       });
    }

    if (failure) {
        // The listener is broken: its connections end without being counted.
        listener->abandoned = true;
        listener->connections_stop.cancel();
    } else {
        while (listener->running > 0) {
            listener->drained.expires_at(asio::steady_timer::time_point::max());
            co_await listener->drained.async_wait(as_tuple);
        }
    }
    std::error_code ignored;
    listener->acceptor.close(ignored);
    if (failure) co_return std::unexpected(*failure);
    co_return std::expected<void, SshError>{};
}

asio::awaitable<std::expected<std::vector<asio::ip::address>, IoError>> resolve_blocking(std::string host) {
    co_return detail::resolve_host(host);
}

asio::awaitable<std::expected<std::vector<asio::ip::address>, IoError>> resolve_bind_host(Runtime& runtime,
                                                                                          const std::string& host) {
    std::error_code literal_error;
    auto literal = asio::ip::make_address(host, literal_error);
    if (!literal_error) co_return std::vector<asio::ip::address>{literal};
    // Named rather than a capturing lambda: g++ 12 destroys temporaries
    // handed to coroutines twice.
    auto resolving = resolve_blocking(host);
    co_return co_await asio::co_spawn(runtime.blocking_pool(), std::move(resolving), asio::use_awaitable);
}

std::expected<void, IoError> bind_and_listen(asio::ip::tcp::acceptor& acceptor, const asio::ip::tcp::endpoint& at) {
    std::error_code ec;
    if (acceptor.is_open()) acceptor.close(ec);
    acceptor.open(at.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(at, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        std::error_code ignored;
        acceptor.close(ignored);
        return std::unexpected(IoError::from_code(ec));
    }
    return {};
}

}  // namespace

asio::awaitable<std::expected<ForwardHandle, SshError>> start_listening_forward(Runtime& runtime,
                                                                                std::shared_ptr<ChannelOpener> opener,
                                                                                ForwardSpec spec,
                                                                                ListeningForwardOptions options) {
    if (auto valid = validate_forward_spec(spec); !valid) co_return std::unexpected(valid.error());
    if (spec.kind == ForwardKind::Remote) {
        co_return std::unexpected(
            SshError::of(SshErrorKind::InvalidForward, "a remote forward listens on the server, not here"));
    }

    auto addresses = co_await resolve_bind_host(runtime, spec.bind_host);
    if (!addresses) co_return std::unexpected(SshError::io_failure(addresses.error()));
    if (addresses->empty()) {
        co_return std::unexpected(SshError::io_failure(
            IoError::custom(std::errc::address_not_available, "could not resolve to any address")));
    }

    auto listener = std::make_shared<Listener>(runtime.io(), asio::make_strand(runtime.io()));
    std::optional<IoError> last_failure;
    for (const auto& address : *addresses) {
        auto bound = bind_and_listen(listener->acceptor, {address, spec.bind_port});
        if (bound) {
            last_failure.reset();
            break;
        }
        last_failure = bound.error();
    }
    if (last_failure) co_return std::unexpected(SshError::io_failure(*last_failure));
    std::error_code ec;
    const auto local = listener->acceptor.local_endpoint(ec);
    if (ec) co_return std::unexpected(SshError::io_failure(IoError::from_code(ec)));

    listener->opener = std::move(opener);
    if (spec.kind == ForwardKind::Local) listener->target = Socks5Target{*spec.target_host, *spec.target_port};
    listener->negotiation_limit = options.negotiation_limit;
    listener->stop_link =
        listener->stop.on_cancel([connections = listener->connections_stop] { connections.cancel(); });
    listener->stats = std::make_shared<ForwardStats>();
    listener->task = std::make_shared<ForwardTaskResult>();

    ForwardHandle handle(local.address().to_string(), local.port(), spec.kind, listener->stop, listener->stats,
                         listener->task);
    asio::co_spawn(listener->strand, run_listener(listener),
                   [task = listener->task](std::exception_ptr error, std::expected<void, SshError> result) {
                       if (error)
                           result = std::unexpected(SshError::of(SshErrorKind::ForwardTask, "listener task failed"));
                       task->set(std::move(result));
                   });
    co_return handle;
}

}  // namespace vorlinth_ssh
