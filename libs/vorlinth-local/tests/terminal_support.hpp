#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <regex>
#include <string>
#include <string_view>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_local::testing {

using vorlinth_domain::IoError;

// Everything a terminal printed, for a test thread to wait on.
struct PrintedText {
    std::mutex mutex;
    std::condition_variable grew;
    std::string text;

    bool wait_for(std::string_view needle, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex);
        return grew.wait_for(lock, timeout, [&] { return text.find(needle) != std::string::npos; });
    }
    // The first capture of the pattern, or empty after the time-out.
    std::string wait_for_match(const std::regex& pattern,
                               std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex);
        std::smatch found;
        std::string copy;
        grew.wait_for(lock, timeout, [&] {
            copy = text;
            return std::regex_search(copy, found, pattern);
        });
        return found.size() > 1 ? found[1].str() : std::string();
    }
    std::string snapshot() {
        std::lock_guard lock(mutex);
        return text;
    }
};

// Collects output; with `refuse` every write takes nothing.
class CollectingOutput final : public vorlinth_ssh::TerminalOutput {
public:
    explicit CollectingOutput(PrintedText& printed, bool refuse = false) : printed_(printed), refuse_(refuse) {}

    asio::awaitable<std::expected<std::size_t, IoError>> write_some(std::span<const std::byte> bytes) override {
        if (refuse_) co_return 0;
        {
            std::lock_guard lock(printed_.mutex);
            printed_.text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        printed_.grew.notify_all();
        co_return bytes.size();
    }

private:
    PrintedText& printed_;
    bool refuse_;
};

// Keyboard input read from one end of a socket pair; the test types into
// the other end and closes it to end the input.
class SocketInput final : public vorlinth_ssh::TerminalInput {
public:
    SocketInput(asio::any_io_executor executor, int fd) : stream_(executor, fd) {}

    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) override {
        std::error_code error;
        auto n = co_await stream_.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                                  asio::redirect_error(asio::use_awaitable, error));
        if (error == asio::error::eof) co_return 0;
        if (error) co_return std::unexpected(IoError::from_code(error));
        co_return n;
    }

private:
    asio::posix::stream_descriptor stream_;
};

// A session's result; a session that does not end fails the test at once
// (its tasks still use the test's objects, so the test cannot go on).
template <class T>
T result_of(std::future<T>& running) {
    if (running.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the session did not end";
        std::abort();
    }
    return running.get();
}

inline void type_text(const vorlinth_domain::UniqueFd& keyboard, std::string_view text) {
    while (!text.empty()) {
        const auto n = ::write(keyboard.get(), text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Reads a descriptor (a pty master, a serial port) until the text shows up or
// the time runs out; returns everything read.
inline std::string read_until(int fd, std::string_view needle,
                              std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (seen.find(needle) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EAGAIN) continue;
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen;
}

}  // namespace vorlinth_local::testing
