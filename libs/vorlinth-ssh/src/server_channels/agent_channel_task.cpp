#include "server_channels/agent_channel_task.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/local/stream_protocol.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <string>
#include <vector>

#include "log.hpp"
#include "vorlinth_ssh/channels/relay.hpp"
#include "vorlinth_ssh/extras/agent_request_filter.hpp"
#include "vorlinth_ssh/extras/local_agent_connect.hpp"

namespace vorlinth_ssh::detail {

namespace {

using namespace asio::experimental::awaitable_operators;

struct FilteredRelay {
    ByteChannel* channel = nullptr;
    ByteChannel* agent = nullptr;
    ForwardedAgentFilter filter;
    bool done = false;
    bool stopped = false;

    void close_both() {
        channel->close();
        agent->close();
    }
};

std::span<const std::byte> bytes_of(const std::string& text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

IoError broken_protocol() {
    return IoError::custom(std::errc::protocol_error, "the agent protocol was broken on the forwarded channel");
}

// One direction. Answers meant for the channel are queued on it before any
// request goes on to the agent, so the program on the server sees them in
// the order of its requests.
asio::awaitable<std::expected<void, IoError>> filtered_copy(std::shared_ptr<FilteredRelay> state, bool from_channel) {
    ByteChannel& from = from_channel ? *state->channel : *state->agent;
    ByteChannel& to = from_channel ? *state->agent : *state->channel;
    std::vector<std::byte> buffer(relay_buffer_bytes);
    while (true) {
        auto read = co_await from.read_some(buffer);
        if (!read) {
            state->close_both();
            co_return std::unexpected(read.error());
        }
        if (*read == 0) {
            to.shutdown_write();
            co_return std::expected<void, IoError>{};
        }
        std::string_view chunk(reinterpret_cast<const char*>(buffer.data()), *read);
        auto out = from_channel ? state->filter.from_channel(chunk) : state->filter.from_agent(chunk);
        if (!out.to_channel.empty()) {
            if (auto written = co_await state->channel->write_all(bytes_of(out.to_channel)); !written) {
                state->close_both();
                co_return std::unexpected(written.error());
            }
        }
        if (!out.to_agent.empty()) {
            if (auto written = co_await state->agent->write_all(bytes_of(out.to_agent)); !written) {
                state->close_both();
                co_return std::unexpected(written.error());
            }
        }
        if (out.broken) {
            state->close_both();
            co_return std::unexpected(broken_protocol());
        }
    }
}

asio::awaitable<void> serve_agent_channel(Runtime& runtime, SshAgentBackend backend, AgentEndpoints endpoints,
                                          std::unique_ptr<SshChannel> channel, ChannelPermits::Permit permit,
                                          CancellationToken connection) {
    auto agent = co_await connect_local_agent(runtime, backend, std::move(endpoints));
    if (!agent) {
        logger()->debug("rejecting agent forwarding channel because the local agent is unavailable error={}",
                        agent.error().message());
        channel->close();
        co_return;
    }
    if (connection.is_cancelled()) {
        channel->close();
        co_return;
    }
    auto executor = co_await asio::this_coro::executor;
    asio::local::stream_protocol::socket socket(executor);
    vorlinth_domain::UniqueFd fd(agent->release());
    std::error_code ec;
    socket.assign(asio::local::stream_protocol(), fd.get(), ec);
    if (ec) {
        logger()->debug("agent forwarding relay ended with an I/O error error={}", ec.message());
        channel->close();
        co_return;
    }
    static_cast<void>(fd.release());  // the socket owns it now
    LocalByteChannel agent_channel(std::move(socket));
    auto relayed = co_await relay_filtered_agent(*channel, agent_channel, connection);
    if (!relayed) {
        logger()->debug("agent forwarding relay ended with an I/O error error={}", relayed.error().message());
    }
    agent_channel.close();
    channel->close();
    permit.release();
}

}  // namespace

asio::awaitable<std::expected<void, IoError>> relay_filtered_agent(ByteChannel& channel, ByteChannel& agent,
                                                                   CancellationToken stop) {
    auto executor = co_await asio::this_coro::executor;
    auto state = std::make_shared<FilteredRelay>();
    state->channel = &channel;
    state->agent = &agent;
    auto registration = stop.on_cancel([state, executor] {
        asio::post(executor, [state] {
            if (state->done) return;
            state->stopped = true;
            state->close_both();
        });
    });
    auto [up, down] = co_await (filtered_copy(state, true) && filtered_copy(state, false));
    state->done = true;
    if (state->stopped) co_return std::expected<void, IoError>{};
    if (!up) co_return std::unexpected(up.error());
    if (!down) co_return std::unexpected(down.error());
    co_return std::expected<void, IoError>{};
}

void start_agent_channel_task(Runtime& runtime, SshAgentBackend backend, AgentEndpoints endpoints,
                              std::unique_ptr<SshChannel> channel, ChannelPermits::Permit permit,
                              CancellationToken connection) {
    auto task = serve_agent_channel(runtime, backend, std::move(endpoints), std::move(channel), std::move(permit),
                                    std::move(connection));
    asio::co_spawn(asio::make_strand(runtime.io()), std::move(task), asio::detached);
}

}  // namespace vorlinth_ssh::detail
