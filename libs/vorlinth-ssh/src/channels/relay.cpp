#include "vorlinth_ssh/channels/relay.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <memory>
#include <utility>
#include <vector>

namespace vorlinth_ssh {

namespace {

using namespace asio::experimental::awaitable_operators;

// Shared with the stop callback, which may run on any thread and only posts
// back to the relay's strand.
struct RelayState {
    ByteChannel* originator = nullptr;
    ByteChannel* target = nullptr;
    bool done = false;
    bool stopped = false;

    void close_both() {
        originator->close();
        target->close();
    }
};

// Counts into `moved` as it goes, so that a direction that fails still
// tells what it carried.
asio::awaitable<std::optional<IoError>> copy_one_way(std::shared_ptr<RelayState> state, ByteChannel& from,
                                                     ByteChannel& to, std::uint64_t& moved) {
    std::vector<std::byte> buffer(relay_buffer_bytes);
    // A source that can write to the far socket itself does so while this
    // direction waits for it: one copy less, and no hand-over per chunk.
    DirectSink sink{to.socket_handle()};
    while (true) {
        // One co_await per statement: g++ 12 destroys the result of a
        // co_await inside a conditional expression twice.
        std::expected<std::size_t, IoError> read{0};
        if (sink.socket >= 0) {
            read = co_await from.read_some_or_pass(buffer, sink);
        } else {
            read = co_await from.read_some(buffer);
        }
        moved += std::exchange(sink.written, 0);
        if (!read) {
            state->close_both();
            co_return read.error();
        }
        if (*read == 0) {
            to.shutdown_write();
            co_return std::nullopt;
        }
        auto written = co_await to.write_all(std::span(buffer).first(*read));
        if (!written) {
            state->close_both();
            co_return written.error();
        }
        moved += *read;
    }
}

}  // namespace

asio::awaitable<RelayOutcome> relay_bytes(ByteChannel& originator, ByteChannel& target, CancellationToken stop) {
    auto executor = co_await asio::this_coro::executor;
    auto state = std::make_shared<RelayState>(RelayState{&originator, &target});
    auto registration = stop.on_cancel([state, executor] {
        asio::post(executor, [state] {
            if (state->done) return;
            state->stopped = true;
            state->close_both();
        });
    });

    RelayOutcome outcome;
    auto [sent, received] = co_await (copy_one_way(state, originator, target, outcome.carried.sent) &&
                                      copy_one_way(state, target, originator, outcome.carried.received));
    state->done = true;
    // A stop closes both streams: what the copies then meet is the stop itself.
    if (!state->stopped) outcome.error = sent ? sent : received;
    co_return outcome;
}

ConnectionEnd connection_end(const RelayOutcome& outcome) {
    if (!outcome.error) return {outcome.carried, std::nullopt};
    return {outcome.carried, SshError::io_failure(*outcome.error)};
}

}  // namespace vorlinth_ssh
