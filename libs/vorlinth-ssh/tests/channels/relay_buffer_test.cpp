// The relays' own buffers: each direction of a forwarded connection, and of
// a forwarded agent connection, reads into a buffer of 8 KiB of its own.
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>
#include <cstring>
#include <string>
#include <vector>

#include "server_channels/agent_channel_task.hpp"
#include "vorlinth_ssh/channels/relay.hpp"

namespace vorlinth_ssh {
namespace {

// A stream that serves `input` to whatever reads it, then its end, and keeps
// what is written to it; each read's buffer size and each write's size are
// noted.
class NotingStream final : public ByteChannel {
public:
    explicit NotingStream(std::string input) : input_(std::move(input)) {}

    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) override {
        buffers.push_back(buffer.size());
        const auto n = std::min(buffer.size(), input_.size() - at_);
        std::memcpy(buffer.data(), input_.data() + at_, n);
        at_ += n;
        co_return n;
    }
    asio::awaitable<std::expected<void, IoError>> write_all(std::span<const std::byte> bytes) override {
        writes.push_back(bytes.size());
        written.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        co_return std::expected<void, IoError>{};
    }
    void shutdown_write() override { ended = true; }
    void close() override {}

    std::vector<std::size_t> buffers;
    std::vector<std::size_t> writes;
    std::string written;
    bool ended = false;

private:
    std::string input_;
    std::size_t at_ = 0;
};

std::string pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 23);
    return text;
}

template <class Awaitable>
auto run(Awaitable awaitable) {
    asio::io_context io;
    auto done = asio::co_spawn(io, std::move(awaitable), asio::use_future);
    io.run();
    return done.get();
}

TEST(RelayBuffers, AForwardedConnectionMovesEachWayThrough8KiB) {
    const std::string up = pattern(20000);
    const std::string down = pattern(9000);
    NotingStream originator(up);
    NotingStream target(down);
    const auto outcome = run(relay_bytes(originator, target, CancellationToken{}));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.carried.sent, up.size());
    EXPECT_EQ(outcome.carried.received, down.size());
    EXPECT_TRUE(target.written == up);
    EXPECT_TRUE(originator.written == down);
    EXPECT_TRUE(originator.ended && target.ended);
    for (const auto* side : {&originator, &target}) {
        ASSERT_FALSE(side->buffers.empty());
        for (const auto size : side->buffers)
            EXPECT_EQ(size, 8192u);
    }
    EXPECT_EQ(target.writes, (std::vector<std::size_t>{8192, 8192, 3616}));
    EXPECT_EQ(originator.writes, (std::vector<std::size_t>{8192, 808}));
}

TEST(RelayBuffers, AForwardedAgentConnectionReadsEachWayInto8KiB) {
    NotingStream channel("");
    NotingStream agent("");
    const auto relayed = run(detail::relay_filtered_agent(channel, agent, CancellationToken{}));
    EXPECT_TRUE(relayed);
    for (const auto* side : {&channel, &agent}) {
        ASSERT_EQ(side->buffers.size(), 1u);
        EXPECT_EQ(side->buffers.front(), 8192u);
    }
}

}  // namespace
}  // namespace vorlinth_ssh
