#include "vorlinth_telnet/telnet_session.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <future>
#include <regex>
#include <string>

#include "terminal_support.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_telnet/telnet_negotiator.hpp"

namespace vorlinth_telnet {
namespace {

using Outcome = std::expected<void, TelnetError>;
using vorlinth_domain::UniqueFd;
using vorlinth_ssh::TerminalSize;
namespace testing_ = vorlinth_local::testing;

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

asio::awaitable<Outcome> connect_and_run(TelnetTarget target, TerminalSize size,
                                         vorlinth_ssh::TerminalSizeReceiver sizes, vorlinth_ssh::TerminalInput& input,
                                         vorlinth_ssh::TerminalOutput& output, vorlinth_ssh::CancellationToken cancel) {
    auto stream = co_await connect_telnet(target, static_cast<std::uint16_t>(size.columns),
                                          static_cast<std::uint16_t>(size.rows), cancel);
    if (!stream) co_return std::unexpected(std::move(stream).error());
    co_return co_await run_telnet_session(std::move(*stream), target.terminal_type, size, std::move(sizes), input,
                                          output, cancel);
}

// The connect's failure, none when it connected (a socket cannot be a
// future's value).
asio::awaitable<std::optional<TelnetError>> connect_failure(TelnetTarget target,
                                                            vorlinth_ssh::CancellationToken cancel) {
    auto stream = co_await connect_telnet(std::move(target), 80, 24, std::move(cancel));
    if (stream) co_return std::nullopt;
    co_return std::move(stream).error();
}

// A session against a server that the test plays or runs.
class TelnetSessionTest : public ::testing::Test {
protected:
    std::future<Outcome> start(std::uint16_t port, TerminalSize size = {80, 24}) {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        keyboard_ = UniqueFd(ends[0]);
        input_ = std::make_unique<testing_::SocketInput>(runtime_.io().get_executor(), ends[1]);
        output_ = std::make_unique<testing_::CollectingOutput>(printed_);
        auto [sender, receiver] = vorlinth_ssh::make_terminal_size_watch(size);
        sizes_ = std::make_unique<vorlinth_ssh::TerminalSizeSender>(std::move(sender));
        TelnetTarget target;
        target.host = "127.0.0.1";
        target.port = port;
        return asio::co_spawn(runtime_.io(),
                              connect_and_run(target, size, std::move(receiver), *input_, *output_, cancel_),
                              asio::use_future);
    }

    // Plays the server: accepts the session's connection.
    UniqueFd accept_session() { return UniqueFd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC)); }

    // Reads exactly `count` bytes (fewer when the client closes).
    static std::string read_exactly(const UniqueFd& fd, std::size_t count) {
        std::string seen;
        while (seen.size() < count) {
            char buffer[256];
            const auto n = ::read(fd.get(), buffer, std::min(sizeof buffer, count - seen.size()));
            if (n <= 0) break;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        return seen;
    }

    vorlinth_ssh::Runtime runtime_;
    test_support::LoopbackListener listening_ = test_support::listen_loopback();
    UniqueFd listener_{listening_.fd};
    testing_::PrintedText printed_;
    UniqueFd keyboard_;
    std::unique_ptr<testing_::SocketInput> input_;
    std::unique_ptr<testing_::CollectingOutput> output_;
    std::unique_ptr<vorlinth_ssh::TerminalSizeSender> sizes_;
    vorlinth_ssh::CancellationToken cancel_;
};

TEST_F(TelnetSessionTest, NegotiatesRelaysAndEndsOnCtrlRightBracket) {
    auto running = start(listening_.port);
    auto server = accept_session();
    ASSERT_GE(server.get(), 0);
    TelnetNegotiator offer;
    EXPECT_EQ(read_exactly(server, 21), telnet_initial_negotiation(offer));

    // A size change before the server enabled NAWS waits for its DO NAWS.
    sizes_->send({100, 40});
    testing_::type_text(
        server, bytes({255, 253, 31, 255, 253, 24, 255, 250, 24, 1, 255, 240, 255, 251, 1}) + "hi" + bytes({255, 255}));
    const std::string naws = telnet_naws_message(100, 40);
    const std::string type = bytes({255, 250, 24, 0}) + "xterm-256color" + bytes({255, 240});
    EXPECT_EQ(read_exactly(server, naws.size() + type.size()), naws + type);
    EXPECT_TRUE(printed_.wait_for("hi\xff"));

    sizes_->send({255, 30});
    const std::string wide = bytes({255, 250, 31, 0, 255, 255, 0, 30, 255, 240});
    EXPECT_EQ(read_exactly(server, wide.size()), wide);

    testing_::type_text(keyboard_,
                        "a\xff"
                        "b");
    EXPECT_EQ(read_exactly(server, 4),
              "a\xff\xff"
              "b");

    testing_::type_text(keyboard_, "x\x1dy");
    auto result = testing_::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), TelnetError::cancelled());
    EXPECT_EQ(read_exactly(server, 16), "");  // closed, and nothing of that chunk sent
    EXPECT_EQ(printed_.snapshot(), "hi\xff");
}

TEST_F(TelnetSessionTest, EndOfInputHalfClosesAndTheServerCloseEndsTheSession) {
    auto running = start(listening_.port);
    auto server = accept_session();
    ASSERT_GE(server.get(), 0);
    EXPECT_EQ(read_exactly(server, 21).size(), 21u);
    keyboard_.reset();
    EXPECT_EQ(read_exactly(server, 1), "");  // the client's sending half is shut
    testing_::type_text(server, "bye");
    server.reset();
    EXPECT_TRUE(testing_::result_of(running));
    EXPECT_EQ(printed_.snapshot(), "bye");
}

TEST_F(TelnetSessionTest, FailuresOfTheConnectionAndTheSize) {
    {
        // A bad size from the console ends the session.
        auto running = start(listening_.port);
        auto server = accept_session();
        sizes_->send({0, 30});
        auto result = testing_::result_of(running);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(),
                  "Telnet target is invalid: terminal dimensions must be between 1 and 65535");
    }
    {
        auto running = start(listening_.port, {0, 24});
        EXPECT_EQ(testing_::result_of(running).error().text(), "terminal dimensions must be non-zero");
    }
    {
        // A subnegotiation over the limit ends the session.
        auto running = start(listening_.port);
        auto server = accept_session();
        testing_::type_text(server, bytes({255, 250, 24}) + std::string(4097, 'x'));
        EXPECT_EQ(testing_::result_of(running).error(), TelnetError::subnegotiation_limit());
    }
    listener_.reset();
    {
        auto result = testing_::result_of(*std::make_unique<std::future<Outcome>>(start(listening_.port)));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), TelnetError::Kind::Network);
    }
    {
        cancel_.cancel();
        auto running = start(listening_.port);
        EXPECT_EQ(testing_::result_of(running).error(), TelnetError::cancelled());
    }
}

// A listener whose queue is full drops further connection attempts, so the
// connect can only end by its time limit.
TEST_F(TelnetSessionTest, ConnectEndsAtItsTimeLimit) {
    auto full = test_support::listen_loopback(0, 0);
    UniqueFd listening(full.fd);
    std::vector<UniqueFd> queued;
    for (int i = 0; i < 8; ++i)
        queued.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(full.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (auto& fd : queued)
        ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);

    TelnetTarget target;
    target.host = "127.0.0.1";
    target.port = full.port;
    target.connect_timeout = std::chrono::milliseconds(300);
    const auto begun = std::chrono::steady_clock::now();
    auto pending = asio::co_spawn(runtime_.io(), connect_failure(target, cancel_), asio::use_future);
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    auto failure = pending.get();
    if (!failure) GTEST_SKIP() << "this kernel accepted past a full queue";
    EXPECT_EQ(*failure, TelnetError::connect_timeout());
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(300));
}

// inetutils telnetd on a socket that socat hands it, running a shell in
// place of the login program: the terminal type and the window size reach
// the shell through the negotiation.
TEST_F(TelnetSessionTest, RealTelnetdSeesTheTerminalTypeAndFollowsResizes) {
    const auto telnetd = test_support::find_program("telnetd");
    if (!telnetd || !test_support::find_program("socat")) GTEST_SKIP() << "telnetd or socat is not installed";
    listener_.reset();
    const auto port = test_support::free_loopback_port();
    test_support::ChildProcess socat({"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                                      "EXEC:" + telnetd->string() + " -h -E /bin/sh,nofork"});
    ASSERT_TRUE(test_support::wait_for_port(port));
    auto running = start(port, {91, 27});
    testing_::type_text(keyboard_, "echo \"T=$TERM\"; stty size\n");
    EXPECT_TRUE(printed_.wait_for("T=xterm-256color")) << printed_.snapshot();
    EXPECT_TRUE(printed_.wait_for("27 91")) << printed_.snapshot();
    sizes_->send({132, 43});
    testing_::type_text(keyboard_, "stty size\n");
    EXPECT_TRUE(printed_.wait_for("43 132")) << printed_.snapshot();
    testing_::type_text(keyboard_, "exit\n");
    EXPECT_TRUE(testing_::result_of(running)) << printed_.snapshot();
}

// The same server with its own login program: the prompt arrives once the
// negotiation is done.
TEST_F(TelnetSessionTest, RealTelnetdShowsItsLoginPrompt) {
    const auto telnetd = test_support::find_program("telnetd");
    if (!telnetd || !test_support::find_program("socat")) GTEST_SKIP() << "telnetd or socat is not installed";
    listener_.reset();
    const auto port = test_support::free_loopback_port();
    test_support::ChildProcess socat({"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                                      "EXEC:" + telnetd->string() + " -h,nofork"});
    ASSERT_TRUE(test_support::wait_for_port(port));
    auto running = start(port);
    EXPECT_TRUE(printed_.wait_for("login: ")) << printed_.snapshot();
    testing_::type_text(keyboard_, "\x1d");
    EXPECT_EQ(testing_::result_of(running).error(), TelnetError::cancelled());
}

}  // namespace
}  // namespace vorlinth_telnet
