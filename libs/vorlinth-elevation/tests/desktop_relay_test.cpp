/*
 * Tests the desktop's side of the relay, run_elevated_terminal, with the test playing the helper
 * frame by frame. The fixture wires two socket pairs, one for frames and one for the keyboard.
 * start() launches the relay on the runtime, the test then sends and receives frames, and result()
 * collects the outcome. The tests cover a full session, a large paste, the ways a session fails, a
 * cancel and a time-out.
 */
#include "vorlinth_elevation/desktop_relay.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <functional>
#include <future>
#include <thread>

#include "frame_end.hpp"
#include "terminal_support.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_elevation {
namespace {

using Outcome = std::expected<std::uint32_t, ElevationError>;
using namespace std::chrono_literals;
namespace local_testing = vorlinth_local::testing;

// Ends in 0, so the case below that puts a 1 there does change the token.
constexpr std::string_view kToken = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

// The desktop's relay on one end of a socket pair, the test as the helper on
// the other.
class DesktopRelayTest : public ::testing::Test {
protected:
    // The first pair joins the relay to the helper, the second the keyboard to the relay's input.
    // Each descriptor has its owner before the array is used again.
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        socket_.assign(asio::local::stream_protocol(), ends[0]);
        helper_.emplace(ends[1]);
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        keyboard_ = vorlinth_domain::UniqueFd(ends[0]);
        input_ = std::make_unique<local_testing::SocketInput>(runtime_.io().get_executor(), ends[1]);
    }

    // A fresh pair of sockets and keyboard for another run.
    void rewire() {
        // The old socket must be closed first, as asio refuses to assign a descriptor to one that
        // is open.
        socket_.close();
        helper_.reset();
        input_.reset();
        SetUp();
    }

    // Returns at once; the outcome arrives in running_. The relay borrows the fixture's members,
    // so a test has to take result() before they are replaced or destroyed.
    void start(vorlinth_ssh::TerminalSize size = {80, 24}, std::chrono::milliseconds hello_timeout = kHelloTimeout) {
        running_ = asio::co_spawn(runtime_.io(),
                                  run_elevated_terminal(socket_, kToken, spec_, size, *input_, output_, sizes_.second,
                                                        cancel_, hello_timeout),
                                  asio::use_future);
    }
    Outcome result() { return local_testing::result_of(running_); }

    // Declared first and so destroyed last: the socket and the input use its io context.
    vorlinth_ssh::Runtime runtime_;
    HelperSocket socket_{runtime_.io()};
    std::optional<testing::FrameEnd> helper_;
    vorlinth_domain::UniqueFd keyboard_;
    std::unique_ptr<local_testing::SocketInput> input_;
    local_testing::PrintedText printed_;
    local_testing::CollectingOutput output_{printed_};
    // The relay gets the receiver; a test changes the size through the sender.
    std::pair<vorlinth_ssh::TerminalSizeSender, vorlinth_ssh::TerminalSizeReceiver> sizes_ =
        vorlinth_ssh::make_terminal_size_watch({80, 24});
    vorlinth_ssh::CancellationToken cancel_;
    vorlinth_local::LocalTerminalSpec spec_{vorlinth_local::LocalShellProfile::Posix, "/root", false};
    std::future<Outcome> running_;
};

TEST_F(DesktopRelayTest, StartsTheHelperAndRelaysBothWaysUntilExit) {
    // Both values are outside the range on purpose: 0 columns must arrive as 1, and 70000 rows as
    // 65535.
    start({0, 70'000});
    helper_->send(HelperFrameKind::Hello, kToken);
    auto first = helper_->receive();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->is(HelperFrameKind::Start));
    EXPECT_EQ(parse_terminal_size_prefix(first->payload), (std::pair<std::uint16_t, std::uint16_t>{1, 65535}));
    EXPECT_EQ(testing::text_of(*first).substr(4),
              R"({"profile":"posix","workingDirectory":"/root","shellIntegration":false})");

    // An empty Output frame must not be taken for the end: the text after it still has to be
    // printed.
    helper_->send(HelperFrameKind::Output, "");
    helper_->send(HelperFrameKind::Output, "hello from the shell");
    EXPECT_TRUE(printed_.wait_for("hello from the shell"));
    local_testing::type_text(keyboard_, "typed");
    auto typed = helper_->receive();
    ASSERT_TRUE(typed);
    EXPECT_TRUE(typed->is(HelperFrameKind::Input));
    EXPECT_EQ(testing::text_of(*typed), "typed");
    // A later size is clamped like the first one, so 0 columns arrive as 1 again.
    sizes_.first.send({0, 30});
    auto resize = helper_->receive();
    ASSERT_TRUE(resize);
    EXPECT_TRUE(resize->is(HelperFrameKind::Resize));
    EXPECT_EQ(parse_terminal_size_prefix(resize->payload), (std::pair<std::uint16_t, std::uint16_t>{1, 30}));

    // The code does not fit a signed 32-bit number and must come through unchanged.
    helper_->send(HelperFrameKind::Exit, exit_code_payload(0xC000013A));
    EXPECT_EQ(result(), 0xC000013Au);
}

TEST_F(DesktopRelayTest, APasteLargerThanAFrameGoesInSeveralFrames) {
    start();
    helper_->send(HelperFrameKind::Hello, kToken);
    ASSERT_TRUE(helper_->receive());
    const std::string paste(150'000, 'p');
    // Typed from a second thread: a socket holds a limited amount, so the write may block until
    // the loop below has read frames.
    std::thread typist([&] { local_testing::type_text(keyboard_, paste); });
    std::string received;
    // Counts bytes, not frames, since where the paste is split is left open. What matters is that
    // no frame exceeds the limit and the order is kept.
    while (received.size() < paste.size()) {
        auto frame = helper_->receive();
        ASSERT_TRUE(frame);
        EXPECT_LE(frame->payload.size(), kMaxInputFramePayload);
        received += testing::text_of(*frame);
    }
    typist.join();
    EXPECT_EQ(received, paste);
    // No Exit frame was sent, so the session is still running and a cancel has to end it.
    cancel_.cancel();
    EXPECT_EQ(result().error().kind(), ElevationError::Kind::Cancelled);
}

// One way for the helper to behave, with the exact message the desktop must end with.
struct Ending {
    std::string_view name;
    std::function<void(testing::FrameEnd&)> helper;
    std::string_view message;
};

// The first four cases must give the same message, whether the token is too short, wrong, sent as
// another kind or not sent at all.
TEST_F(DesktopRelayTest, HowTheSessionEnds) {
    const std::string shorter(kToken.substr(1));
    std::string last_differs(kToken);
    last_differs.back() = '1';
    const Ending endings[] = {
        {"token one byte short", [&](testing::FrameEnd& h) { h.send(HelperFrameKind::Hello, shorter); },
         "elevated terminal host: the host did not prove itself"},
        {"token's last byte differs", [&](testing::FrameEnd& h) { h.send(HelperFrameKind::Hello, last_differs); },
         "elevated terminal host: the host did not prove itself"},
        {"output before hello", [](testing::FrameEnd& h) { h.send(HelperFrameKind::Output, kToken); },
         "elevated terminal host: the host did not prove itself"},
        {"closed before hello", [](testing::FrameEnd& h) { h.close(); },
         "elevated terminal host: the host did not prove itself"},
        {"closed before exit",
         [](testing::FrameEnd& h) {
             h.send(HelperFrameKind::Hello, kToken);
             // Waits for the Start frame, which shows that the Hello was accepted. The close then
             // falls into the running session.
             h.receive();
             h.close();
         },
         "elevated terminal host: the host closed the connection"},
        {"short exit",
         [](testing::FrameEnd& h) {
             h.send(HelperFrameKind::Hello, kToken);
             // The length is given because a plain literal would end at its first zero. Two bytes
             // are too few for an exit code, which takes four.
             h.send(HelperFrameKind::Exit, std::string_view("\0\0", 2));
         },
         "elevated terminal host: bad exit"},
        {"error frame",
         [](testing::FrameEnd& h) {
             h.send(HelperFrameKind::Hello, kToken);
             // A kind the desktop does not expect from a helper must be skipped, so that the Error
             // frame after it decides the outcome.
             h.send(HelperFrameKind::Resize, "dropped");
             // The byte ff is not valid UTF-8, so the message must show the replacement character
             // U+FFFD, encoded as EF BF BD.
             h.send(HelperFrameKind::Error, "local PTY failed: \xff");
         },
         "local PTY failed: \xEF\xBF\xBD"},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Needed for each case, as the one before has used up its sockets; the first pass replaces
        // the fixture's own pair.
        rewire();
        start();
        ending.helper(*helper_);
        auto ended = result();
        ASSERT_FALSE(ended);
        EXPECT_EQ(ended.error().message(), ending.message);
    }
}

TEST_F(DesktopRelayTest, ACancelEndsTheWaitForHello) {
    start();
    // May come before the relay has begun to wait or while it waits; the outcome must be Cancelled
    // in both cases.
    cancel_.cancel();
    auto ended = result();
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error().kind(), ElevationError::Kind::Cancelled);
}

TEST_F(DesktopRelayTest, AHelperThatNeverSaysHelloRunsOutOfTime) {
    // The helper's end stays open and silent, so the short time-out is what ends the wait. The
    // message is the same as for a wrong token.
    start({80, 24}, 200ms);
    auto ended = result();
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error().message(), "elevated terminal host: the host did not prove itself");
}

}  // namespace
}  // namespace vorlinth_elevation
