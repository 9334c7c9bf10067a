#include "vorlinth_ssh/server_channels/remote_forward.hpp"

#include <asio/co_spawn.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../awaitable_tuple.hpp"
#include "resolve.hpp"
#include "server_channels/server_channel_hub.hpp"
#include "session_commands.hpp"
#include "session_thread.hpp"
#include "vorlinth_ssh/channels/relay.hpp"

namespace vorlinth_ssh {

namespace {

using Strand = asio::strand<asio::io_context::executor_type>;
using ConnectionResult = ConnectionEnd;

// Accepted forwarded channels that may wait for the forward's task at once.
constexpr std::size_t forwarded_channel_queue = 64;

SshError closed_session() {
    return SshError::connection({ProtocolErrorClass::Disconnect, "the SSH session has ended", std::nullopt});
}

// Gives the global-request turn back when the command ends in any way; a
// request abandoned in flight leaves its late reply for the next caller.
struct TurnGuard {
    std::shared_ptr<detail::ServerChannelHub> hub;
    detail::GlobalRequestTurn::Ticket ticket;
    ~TurnGuard() { hub->global_requests().abandon(ticket); }
};

// Runs one global request on the session's thread in turn with the
// keep-alives. `call` answers SSH_OK, SSH_ERROR or SSH_AGAIN.
asio::awaitable<std::expected<void, SshError>> global_request(SshCommandHandle handle,
                                                              std::shared_ptr<detail::ServerChannelHub> hub,
                                                              std::optional<detail::Clock::time_point> deadline,
                                                              std::string operation, std::string refusal,
                                                              std::function<int(ssh_session)> call) {
    auto thread = handle.session.lock();
    if (!thread) co_return std::unexpected(closed_session());
    auto guard = std::make_shared<TurnGuard>();
    guard->hub = std::move(hub);
    detail::SessionCommand command;
    command.deadline = deadline;
    command.operation = std::move(operation);
    command.step = [guard, call = std::move(call),
                    refusal = std::move(refusal)](ssh_session session) -> std::optional<std::expected<void, SshError>> {
        auto rc = guard->hub->global_requests().step(guard->ticket, [&] { return call(session); });
        if (!rc) return std::nullopt;
        if (*rc == SSH_OK) return std::expected<void, SshError>{};
        return std::unexpected(SshError::connection({ProtocolErrorClass::Other, refusal, std::nullopt}));
    };
    auto result = co_await detail::run_command(*thread, std::move(command));
    thread.reset();
    co_return result;
}

struct RemoteForward final : detail::RemoteForwardSink, std::enable_shared_from_this<RemoteForward> {
    explicit RemoteForward(Runtime& runtime)
        : runtime(runtime),
          strand(asio::make_strand(runtime.io())),
          wake(strand, asio::steady_timer::time_point::max()) {}

    Runtime& runtime;
    Strand strand;
    SshCommandHandle handle;
    std::shared_ptr<detail::ServerChannelHub> hub;
    std::string bind_host;
    std::uint16_t port = 0;
    std::string target_host;
    std::uint16_t target_port = 0;
    CancellationToken stop;
    std::shared_ptr<ForwardStats> stats = std::make_shared<ForwardStats>();
    std::shared_ptr<ForwardTaskResult> task = std::make_shared<ForwardTaskResult>();
    std::atomic<bool> ended{false};
    std::atomic<std::size_t> waiting{0};

    // On `strand` only.
    std::size_t running = 0;
    asio::steady_timer wake;

    bool has_room() const override { return waiting.load() < forwarded_channel_queue; }

    void deliver(ForwardedChannel channel) override {
        ++waiting;
        asio::post(strand, [self = shared_from_this(), channel = std::move(channel)]() mutable {
            self->take(std::move(channel));
        });
    }

    void connection_ended() override {
        ended = true;
        asio::post(strand, [self = shared_from_this()] { self->wake.cancel(); });
    }

    void take(ForwardedChannel channel);

    void finish(std::exception_ptr failure, const ConnectionResult& result) {
        if (failure) {
            stats->finish_connection_task_failure("connection task failed");
        } else {
            stats->finish_connection(result);
        }
        --running;
        wake.cancel();
    }
};

asio::awaitable<std::expected<std::vector<asio::ip::address>, IoError>> resolve_blocking(std::string host) {
    co_return detail::resolve_host(host);
}

asio::awaitable<std::expected<std::vector<asio::ip::address>, IoError>> resolve_target(Runtime& runtime,
                                                                                       std::string host) {
    std::error_code literal_error;
    auto literal = asio::ip::make_address(host, literal_error);
    if (!literal_error) co_return std::vector<asio::ip::address>{literal};
    auto resolving = resolve_blocking(std::move(host));
    co_return co_await asio::co_spawn(runtime.blocking_pool(), std::move(resolving), asio::use_awaitable);
}

// One forwarded connection: reach the target, then relay until either side
// is done or the forward stops.
asio::awaitable<ConnectionResult> relay_forwarded_channel(std::shared_ptr<RemoteForward> forward,
                                                          std::unique_ptr<SshChannel> channel) {
    auto executor = co_await asio::this_coro::executor;
    auto addresses = co_await resolve_target(forward->runtime, forward->target_host);
    if (addresses && addresses->empty()) {
        addresses =
            std::unexpected(IoError::custom(std::errc::address_not_available, "could not resolve to any address"));
    }
    if (!addresses) {
        channel->close();
        co_return ConnectionEnd::failed(SshError::io_failure(addresses.error()));
    }
    asio::ip::tcp::socket socket(executor);
    std::optional<IoError> last_failure;
    for (const auto& address : *addresses) {
        auto [ec] = co_await socket.async_connect({address, forward->target_port}, as_tuple);
        if (!ec) {
            last_failure.reset();
            break;
        }
        last_failure = IoError::from_code(ec);
        std::error_code ignored;
        socket.close(ignored);
    }
    if (last_failure) {
        channel->close();
        co_return ConnectionEnd::failed(SshError::io_failure(*last_failure));
    }
    TcpByteChannel target(std::move(socket));
    auto relayed = co_await relay_bytes(*channel, target, forward->stop);
    co_return connection_end(relayed);
}

void RemoteForward::take(ForwardedChannel channel) {
    --waiting;
    if (stop.is_cancelled() || ended) {
        channel.stream->close();
        return;
    }
    stats->start_connection();
    ++running;
    auto self = shared_from_this();
    auto relay = relay_forwarded_channel(self, std::move(channel.stream));
    asio::co_spawn(
        asio::make_strand(runtime.io()), std::move(relay), [self](std::exception_ptr failure, ConnectionResult result) {
            asio::post(self->strand, [self, failure, result = std::move(result)] { self->finish(failure, result); });
        });
}

asio::awaitable<std::expected<void, SshError>> run_remote_forward(std::shared_ptr<RemoteForward> forward) {
    auto registration =
        forward->stop.on_cancel([forward] { asio::post(forward->strand, [forward] { forward->wake.cancel(); }); });
    while (!forward->stop.is_cancelled() && !forward->ended) {
        forward->wake.expires_at(asio::steady_timer::time_point::max());
        co_await forward->wake.async_wait(as_tuple);
    }

    // No further channel is let in for this forward.
    forward->hub->remove_remote_forward(forward->bind_host, forward->port);
    // Named arguments: g++ 12 destroys temporaries handed to a coroutine twice.
    auto host = forward->bind_host;
    const int port = forward->port;
    std::function<int(ssh_session)> cancel = [host, port](ssh_session session) {
        return ssh_channel_cancel_forward(session, host.c_str(), port);
    };
    std::string operation = "cancelling remote port forwarding";
    std::string refusal = "the server refused to cancel the remote port forwarding";
    auto request = global_request(forward->handle, forward->hub, std::nullopt, std::move(operation), std::move(refusal),
                                  std::move(cancel));
    auto cancelled = co_await std::move(request);

    while (forward->running > 0) {
        forward->wake.expires_at(asio::steady_timer::time_point::max());
        co_await forward->wake.async_wait(as_tuple);
    }
    forward->hub->remote_forward_active() = false;
    if (!cancelled) co_return std::unexpected(cancelled.error());
    co_return std::expected<void, SshError>{};
}

}  // namespace

asio::awaitable<std::expected<ForwardHandle, SshError>> start_remote_forward(Runtime& runtime, SshCommandHandle handle,
                                                                             ForwardSpec spec) {
    if (auto valid = validate_forward_spec(spec); !valid) co_return std::unexpected(valid.error());
    if (spec.kind != ForwardKind::Remote) {
        co_return std::unexpected(
            SshError::of(SshErrorKind::InvalidForward, "a local or dynamic forward listens here, not on the server"));
    }
    std::shared_ptr<detail::ServerChannelHub> hub;
    {
        auto thread = handle.session.lock();
        if (!thread) co_return std::unexpected(closed_session());
        hub = thread->server_channels();
    }
    hub->set_thread_ref(handle.session);
    bool idle = false;
    if (!hub->remote_forward_active().compare_exchange_strong(idle, true)) {
        co_return std::unexpected(SshError::of(SshErrorKind::RemoteForwardActive));
    }

    auto forward = std::make_shared<RemoteForward>(runtime);
    forward->handle = handle;
    forward->hub = hub;
    forward->bind_host = spec.bind_host;
    forward->target_host = *spec.target_host;
    forward->target_port = *spec.target_port;
    // A fixed port is known before the server answers, and a connection may
    // arrive right behind the answer: let it in from the start.
    if (spec.bind_port != 0) {
        forward->port = spec.bind_port;
        hub->add_remote_forward(spec.bind_host, spec.bind_port, forward);
    }

    auto bound = std::make_shared<int>(0);
    auto host = spec.bind_host;
    const int requested = spec.bind_port;
    std::function<int(ssh_session)> listen = [bound, host, requested](ssh_session session) {
        return ssh_channel_listen_forward(session, host.c_str(), requested, bound.get());
    };
    std::optional<detail::Clock::time_point> deadline = detail::Clock::now() + handle.channel_timeout;
    std::string operation = "requesting remote port forwarding";
    std::string refusal = "the server refused to forward the remote port";
    auto request = global_request(handle, hub, deadline, std::move(operation), std::move(refusal), std::move(listen));
    auto granted = co_await std::move(request);
    auto give_up = [&](SshError error) -> std::expected<ForwardHandle, SshError> {
        if (spec.bind_port != 0) hub->remove_remote_forward(spec.bind_host, spec.bind_port);
        hub->remote_forward_active() = false;
        return std::unexpected(std::move(error));
    };
    if (!granted) co_return give_up(granted.error());

    if (spec.bind_port == 0) {
        const auto reply = static_cast<std::uint32_t>(*bound);
        // A port of 0 cannot be what the server listens on either: nothing
        // could ever match it.
        if (reply == 0 || reply > 65535) {
            co_return give_up(
                SshError::of(SshErrorKind::InvalidForward, "server returned invalid port " + std::to_string(reply)));
        }
        forward->port = static_cast<std::uint16_t>(reply);
        if (!hub->add_remote_forward(spec.bind_host, forward->port, forward)) forward->ended = true;
    }

    ForwardHandle result(spec.bind_host, forward->port, ForwardKind::Remote, forward->stop, forward->stats,
                         forward->task);
    asio::co_spawn(forward->strand, run_remote_forward(forward),
                   [task = forward->task, hub](std::exception_ptr failure, std::expected<void, SshError> outcome) {
                       if (failure) {
                           hub->remote_forward_active() = false;
                           outcome =
                               std::unexpected(SshError::of(SshErrorKind::ForwardTask, "remote forward task failed"));
                       }
                       task->set(std::move(outcome));
                   });
    co_return result;
}

}  // namespace vorlinth_ssh
