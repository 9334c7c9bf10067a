/*
 * Checks how a raw libssh failure becomes the error class and message a user sees. The first test
 * feeds a table of texts straight to the classifier. The second plays libssh's part by calling its
 * log callback by hand, then passes the text the watch kept to the classifier along with a fresh
 * session. Neither needs a server or a connection.
 */
#include <gtest/gtest.h>

#include <libssh/callbacks.h>

#include <cerrno>
#include <thread>

#include "algorithm_failure_watch.hpp"
#include "libssh_handles.hpp"
#include "session_thread.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {
namespace {

// libssh words a failure with errno 0 as "...: Success"; the message must
// name a cause instead.
TEST(FailureText, ALibsshFailureWithoutACauseGetsOne) {
    struct Case {
        std::string text;
        const char* disconnect;
        bool closed;
        int socket_error;
        ProtocolErrorClass error_class;
        std::string message;
    };
    // "Socket error: Success" with socket error 0 keeps its prefix and only "Success" gives way;
    // with ECONNRESET (104 on Linux) the system's own text replaces the whole. An empty text falls
    // back on the closed flag, and a disconnect text such as "bye" fills an empty one.
    const Case cases[] = {
        {"Socket error: Success", nullptr, false, 0, ProtocolErrorClass::Disconnect,
         "SSH connection failed: Socket error: the connection was closed"},
        {"Success", nullptr, true, 0, ProtocolErrorClass::Disconnect,
         "SSH connection failed: the connection was closed"},
        {"Socket error: Success", nullptr, false, ECONNRESET, ProtocolErrorClass::Io,
         "SSH connection failed: Connection reset by peer (os error 104)"},
        {"", nullptr, true, 0, ProtocolErrorClass::Disconnect, "SSH connection failed: connection closed"},
        {"", nullptr, false, 0, ProtocolErrorClass::Other, "SSH connection failed: SSH protocol failure"},
        {"Socket error: disconnected", nullptr, true, 0, ProtocolErrorClass::Disconnect,
         "SSH connection failed: Socket error: disconnected"},
        {"", "bye", true, 0, ProtocolErrorClass::Disconnect, "SSH connection failed: bye"},
    };
    for (const auto& c : cases) {
        auto error = detail::classify_failure_text(c.text, c.disconnect, c.closed, c.socket_error);
        EXPECT_EQ(error.error_class, c.error_class) << c.text;
        EXPECT_EQ(SshError::connection(error).message(), c.message) << c.text;
    }
}

// libssh replaces a key-exchange mismatch's text with the socket error that
// follows it in the same poll; the text its log callback saw wins.
TEST(FailureText, AnAlgorithmFailureSeenOnTheThreadOutlivesTheTextThatReplacedIt) {
    const std::string mismatch = "kex error : no match for method kex algos: server [diffie-hellman-group14-sha1], "
                                 "client [curve25519-sha256]";
    // The log line repeats the function name in front; the watch must strip it, since the text is
    // later compared with the bare mismatch.
    const std::string line = "ssh_kex_select_methods: " + mismatch;
    detail::AlgorithmFailureWatch watch;
    // Fetched while the watch exists, because the calls below must reach the callback that feeds
    // it.
    const auto log = ssh_get_log_callback();
    ASSERT_NE(log, nullptr);

    // Right level and right text, but on another thread, so it must not count here.
    std::thread elsewhere([&] { log(SSH_LOG_WARN, "ssh_kex_select_methods", line.c_str(), nullptr); });
    elsewhere.join();
    // Right thread and text, but a more verbose level than a warning; the next call has the level
    // but no algorithm failure.
    log(SSH_LOG_PROTOCOL, "ssh_kex_select_methods", line.c_str(), nullptr);
    log(SSH_LOG_WARN, "ssh_socket_exception_callback", "ssh_socket_exception_callback: Socket error: Success",
        nullptr);
    EXPECT_EQ(watch.text(), "") << "only this thread's algorithm failures at warning level count";

    log(SSH_LOG_WARN, "ssh_kex_select_methods", line.c_str(), nullptr);
    // A second failure must not replace the first one kept.
    log(SSH_LOG_WARN, "ssh_kex_select_methods", "ssh_kex_select_methods: kex error : no match for method later",
        nullptr);
    EXPECT_EQ(watch.text(), mismatch);

    {
        // A nested watch collects for its own lifetime and leaves the outer one's text alone.
        detail::AlgorithmFailureWatch inner;
        log(SSH_LOG_WARN, "f", "f: unknown algorithm x", nullptr);
        EXPECT_EQ(inner.text(), "unknown algorithm x");
    }
    EXPECT_EQ(watch.text(), mismatch);

    // A new session carries no error of its own, so the Algorithm class can come only from the
    // text passed in; the last check confirms this by leaving it out.
    const detail::OwnedSession session(ssh_new());
    ASSERT_TRUE(session);
    const auto error = detail::classify_failure(session.get(), watch.text());
    EXPECT_EQ(error.error_class, ProtocolErrorClass::Algorithm);
    EXPECT_EQ(SshError::connection(error).message(), "SSH connection failed: " + mismatch);
    EXPECT_NE(detail::classify_failure(session.get()).error_class, ProtocolErrorClass::Algorithm);
}

}  // namespace
}  // namespace vorlinth_ssh
