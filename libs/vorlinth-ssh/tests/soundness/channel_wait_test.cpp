#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "connect_support.hpp"
#include "server_channels/server_channel_hub.hpp"
#include "session_thread.hpp"
#include "support/scripted_session.hpp"
#include "support/scripted_ssh_server.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/chain/channel_timeout.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;

// A scripted server that leaves the channels the client opens unanswered.
class ChannelWaits : public testing::ScriptedSessionTest {
protected:
    ChannelWaits() : ScriptedSessionTest(holding()) {}

    static testing::ScriptedServerOptions holding() {
        testing::ScriptedServerOptions options;
        options.hold_channel_opens = true;
        return options;
    }

    template <class T>
    std::future<std::expected<T, SshError>> spawn(asio::awaitable<std::expected<T, SshError>> work) {
        return asio::co_spawn(runtime_.io(), std::move(work), asio::use_future);
    }
};

TEST_F(ChannelWaits, AnOpenPastItsDeadlineIsDroppedAndTheSessionCarriesOn) {
    const auto descriptors = testing::open_descriptors();
    auto opened = spawn(SshChannel::open_session(SshCommandHandle::of(*hop_, 300ms), "opening a test channel")).get();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message(), "SSH channel operation timed out while opening a test channel");
    EXPECT_EQ(server_.held_channel_opens(), 1u);

    // The late answer, and bytes on the channel it opened, find no channel
    // (nor memory of one) on the client.
    server_.accept_held_channel_opens("late bytes");
    auto refused = spawn(SshChannel::open_session(SshCommandHandle::of(*hop_, 10s), "opening a test channel")).get();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().kind, SshErrorKind::ChannelTimeout) << refused.error().message();
    EXPECT_FALSE(hop_->is_closed());
    EXPECT_EQ(testing::open_descriptors(), descriptors);
}

// with_channel_timeout ends a wait on the session thread (an open) and a
// wait on the channel (a read) at its own deadline, long before the
// channel's.
TEST_F(ChannelWaits, TheCallersTimeOutEndsWaitsOnTheSession) {
    auto open = [&] {
        return spawn(with_channel_timeout(300ms, "waiting for a test channel",
                                          SshChannel::open_session(SshCommandHandle::of(*hop_, 60s), "opening")));
    };
    auto opened = open();
    ASSERT_EQ(opened.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(opened.get().error().message(), "SSH channel operation timed out while waiting for a test channel");

    auto sink = std::make_shared<testing::RecordingSink>();
    auto hub = hop_->thread().server_channels();
    hub->set_thread_ref(hop_->thread_ref());
    ASSERT_TRUE(hub->add_remote_forward("127.0.0.1", 8022, sink));
    testing::ServerChannelRequest request;
    request.type = testing::ServerChannelType::ForwardedTcpip;
    request.connected_port = 8022;
    auto quiet = server_.open_channel(request);
    ASSERT_EQ(quiet.outcome, testing::ChannelOpenOutcome::Accepted) << quiet.text;
    for (int i = 0; i < 500 && sink->count() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(sink->count(), 1u);
    auto stream = std::move(sink->delivered.front().stream);

    auto read = spawn(with_channel_timeout(300ms, "reading a test channel", stream->read_chunk({})));
    const bool ended = read.wait_for(20s) == std::future_status::ready;
    if (!ended) stream->close();  // lets the stuck read end
    ASSERT_TRUE(ended);
    EXPECT_EQ(read.get().error().message(), "SSH channel operation timed out while reading a test channel");

    // The channel is still usable after the abandoned read.
    ASSERT_TRUE(quiet.channel->write("after"));
    auto later = spawn(stream->read_chunk({})).get();
    ASSERT_TRUE(later && *later) << (later ? "closed" : later.error().message());
    EXPECT_EQ((*later)->bytes, "after");
}

}  // namespace
}  // namespace vorlinth_ssh
