#pragma once

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <string_view>
#include <utility>

#include "connect_support.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/channels/terminal_channel.hpp"

namespace vorlinth_ssh::testing {

// Everything the terminal printed, for a test thread to wait on.
struct PrintedText {
    std::mutex mutex;
    std::condition_variable grew;
    std::string text;
    std::string matched;
    // Of the text: the bytes taken at once, and the bytes of those that
    // were taken on a thread other than a session's.
    std::size_t taken_at_once = 0;
    std::size_t taken_elsewhere = 0;

    bool wait_for(std::string_view needle, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex);
        return grew.wait_for(lock, timeout, [&] { return text.find(needle) != std::string::npos; });
    }
    // Until `ready(text)` holds.
    template <class Ready>
    bool wait_until(Ready ready, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex);
        return grew.wait_for(lock, timeout, [&] { return ready(std::as_const(text)); });
    }
    bool wait_for_match(const std::regex& pattern, std::smatch& found,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex);
        return grew.wait_for(lock, timeout, [&] {
            // `found` points into the text: keep a copy that later output leaves alone.
            matched = text;
            return std::regex_search(matched, found, pattern);
        });
    }
    std::string snapshot() {
        std::lock_guard lock(mutex);
        return text;
    }
};

// Collects output, taking at most `per_write` bytes a call; with `refuse`
// every write takes nothing. It takes up to `at_once` bytes at once (none
// by default), and `at_once` again after each write_some.
class CollectingOutput final : public TerminalOutput {
public:
    CollectingOutput(std::shared_ptr<PrintedText> printed, std::size_t per_write, bool refuse = false,
                     std::size_t at_once = 0)
        : printed_(std::move(printed)), per_write_(per_write), refuse_(refuse), at_once_(at_once), left_(at_once) {}

    asio::awaitable<std::expected<std::size_t, IoError>> write_some(std::span<const std::byte> bytes) override {
        left_ = at_once_;
        if (refuse_) co_return 0;
        co_return print(bytes.first(std::min(bytes.size(), per_write_)), false);
    }

    std::size_t write_at_once(std::span<const std::byte> bytes) override {
        const auto n = std::min(bytes.size(), left_);
        left_ -= n;
        return n == 0 ? 0 : print(bytes.first(n), true);
    }

private:
    std::size_t print(std::span<const std::byte> bytes, bool at_once) {
        {
            std::lock_guard lock(printed_->mutex);
            printed_->text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            if (at_once) {
                printed_->taken_at_once += bytes.size();
                char thread[16] = {};
                ::pthread_getname_np(::pthread_self(), thread, sizeof thread);
                if (std::string_view(thread) != "vorlinth-hop") printed_->taken_elsewhere += bytes.size();
            }
        }
        printed_->grew.notify_all();
        return bytes.size();
    }

    std::shared_ptr<PrintedText> printed_;
    std::size_t per_write_;
    bool refuse_;
    std::size_t at_once_;
    std::size_t left_;
};

// Reads the terminal's input from one end of a socket pair; the test types
// into the other end.
class SocketInput final : public TerminalInput {
public:
    SocketInput(asio::any_io_executor executor, int fd) : stream_(executor, fd) {}

    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) override {
        std::error_code error;
        auto n = co_await stream_.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                                  asio::redirect_error(asio::use_awaitable, error));
        if (error == asio::error::eof) co_return 0;
        if (error) co_return std::unexpected(IoError::custom(std::errc::io_error, error.message()));
        co_return n;
    }

private:
    asio::posix::stream_descriptor stream_;
};

// An sshd on loopback, one logged-in session, and the caller's side of one
// terminal: a keyboard to type into, the printed text and a size source.
class TerminalTest : public ::testing::Test {
protected:
    virtual test_support::SshdOptions sshd_options() const { return with_config(); }

    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        start_server(sshd_options());
    }

    void TearDown() override { disconnect(); }

    void start_server(const test_support::SshdOptions& options) {
        disconnect();
        sshd_ = std::make_unique<test_support::SshdServer>(options);
        auto target_options = target(sshd_->port());
        target_options.host.username = sshd_->user();
        auto connected = connect(runtime_, dir_ / "known_hosts", target_options, HostKeyPolicy::AcceptNew);
        ASSERT_TRUE(connected) << connected.error().message();
        hop_ = std::move(*connected);
        LoginMethod login{LoginMethod::PrivateKey{sshd_->user_key_path(), std::nullopt}};
        auto logged_in =
            asio::co_spawn(runtime_.io(), authenticate_session(*hop_, sshd_->user(), login, AgentEndpoints{}),
                           asio::use_future)
                .get();
        ASSERT_TRUE(logged_in) << logged_in.error().message();
    }

    void disconnect() {
        if (keyboard_ >= 0) ::close(keyboard_);
        keyboard_ = -1;
        if (hop_) hop_->close();
        hop_.reset();
    }

    TerminalSessionRef session() const { return TerminalSessionRef::of(*hop_, std::chrono::seconds(10)); }

    struct Settings {
        vorlinth_domain::SshSessionMode mode{};
        std::vector<vorlinth_domain::EnvironmentVariable> environment;
        bool escape_disabled = true;
        std::size_t per_write = 16 * 1024;
        bool refuse_output = false;
        std::size_t at_once = 0;
        std::unique_ptr<TerminalInput> input;  // default: the keyboard socket
    };

    using Result = std::expected<std::uint32_t, SshError>;

    // The fixture's server with one more configuration line. (The fixture's
    // own environment keeps the interactive test shells from writing the
    // account's shell history.)
    static test_support::SshdOptions with_config(std::string line = {}) {
        test_support::SshdOptions options;
        if (!line.empty()) options.extra_config.push_back(std::move(line));
        return options;
    }

    // Starts a terminal of 120 x 36 on the runtime; the test types with
    // type() and reads printed_.
    std::future<Result> start(Settings settings) {
        printed_ = std::make_shared<PrintedText>();
        auto [sender, receiver] = make_terminal_size_watch({120, 36});
        resize_ = std::make_unique<TerminalSizeSender>(std::move(sender));
        if (!settings.input) {
            int fds[2];
            EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
            if (keyboard_ >= 0) ::close(keyboard_);
            keyboard_ = fds[0];
            settings.input = std::make_unique<SocketInput>(runtime_.io().get_executor(), fds[1]);
        }
        auto output =
            std::make_unique<CollectingOutput>(printed_, settings.per_write, settings.refuse_output, settings.at_once);
        return asio::co_spawn(runtime_.io(),
                              open_terminal_channel(session(), settings.mode, host_id_, std::move(settings.environment),
                                                    {120, 36}, settings.escape_disabled, std::move(settings.input),
                                                    std::move(output), std::move(receiver), cancel_),
                              asio::use_future);
    }

    // A terminal that already ended has closed its end: that fails the test
    // here, where a SIGPIPE would end the whole test program.
    void type(std::string_view text) const {
        ASSERT_EQ(::send(keyboard_, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()))
            << std::strerror(errno);
    }
    void end_input() const { ::shutdown(keyboard_, SHUT_WR); }

    static Result finish(std::future<Result>& pending, std::chrono::seconds limit = std::chrono::seconds(30)) {
        if (pending.wait_for(limit) != std::future_status::ready) {
            ADD_FAILURE() << "the terminal did not end";
            return std::unexpected(SshError::of(SshErrorKind::Cancelled, "test gave up"));
        }
        return pending.get();
    }

    std::unique_ptr<test_support::SshdServer> sshd_;
    Runtime runtime_;
    test_support::TempDir dir_;
    std::unique_ptr<HopSession> hop_;
    vorlinth_domain::Uuid host_id_ = vorlinth_domain::Uuid::new_v4();
    CancellationToken cancel_;
    std::shared_ptr<PrintedText> printed_;
    std::unique_ptr<TerminalSizeSender> resize_;
    int keyboard_ = -1;
};

}  // namespace vorlinth_ssh::testing
