#include <gtest/gtest.h>

#include <cerrno>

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

}  // namespace
}  // namespace vorlinth_ssh
