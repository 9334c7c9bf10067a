#include "vorlinth_ssh/channels/relay.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <memory>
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

asio::awaitable<std::expected<std::uint64_t, IoError>> copy_one_way(std::shared_ptr<RelayState> state,
                                                                    ByteChannel& from, ByteChannel& to) {
    std::vector<std::byte> buffer(relay_buffer_bytes);
    std::uint64_t moved = 0;
    while (true) {
        auto read = co_await from.read_some(buffer);
        if (!read) {
            state->close_both();
            co_return std::unexpected(read.error());
        }
        if (*read == 0) {
            to.shutdown_write();
            co_return moved;
        }
        auto written = co_await to.write_all(std::span(buffer).first(*read));
        if (!written) {
            state->close_both();
            co_return std::unexpected(written.error());
        }
        moved += *read;
    }
}

}  // namespace

asio::awaitable<std::expected<RelayBytes, IoError>> relay_bytes(ByteChannel& originator, ByteChannel& target,
                                                                CancellationToken stop) {
    auto executor = co_await asio::this_coro::executor;
    auto state = std::make_shared<RelayState>(RelayState{&originator, &target});
    auto registration = stop.on_cancel([state, executor] {
        asio::post(executor, [state] {
            if (state->done) return;
            state->stopped = true;
            state->close_both();
        });
    });

    auto [sent, received] =
        co_await (copy_one_way(state, originator, target) && copy_one_way(state, target, originator));
    state->done = true;
    if (state->stopped) co_return RelayBytes{};
    if (!sent) co_return std::unexpected(sent.error());
    if (!received) co_return std::unexpected(received.error());
    co_return RelayBytes{*sent, *received};
}

}  // namespace vorlinth_ssh
