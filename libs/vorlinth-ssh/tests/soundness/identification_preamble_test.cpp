#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "connect_support.hpp"
#include "support/loopback_relay.hpp"
#include "support/scripted_ssh_server.hpp"
#include "test_support/ports.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;

// Serves one connection: sends `lines` lines of text, then relays to the
// scripted server, whose identification follows them.
class PreambleRelay : public testing::LoopbackRelay {
public:
    PreambleRelay(std::uint16_t server_port, int lines) : LoopbackRelay(server_port, preamble(lines)) {}

private:
    static std::string preamble(int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "please wait while the service starts\r\n";
        return text;
    }
};

// The relay and the scripted server run in this process, so their sockets
// count too: the count settles once both have seen the connection end.
bool descriptors_return_to(std::size_t expected) {
    for (int i = 0; i < 2000; ++i) {
        if (testing::open_descriptors() == expected) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(IdentificationPreamble, UpTo1024LinesBeforeTheServersIdentificationAreSkipped) {
    testing::ScriptedSshServer server;
    test_support::TempDir dir;
    Runtime runtime;
    // The runtime's reactor and libssh open descriptors of their own at the
    // first connection and keep them; a count taken right after a connection
    // may still hold its sockets. So: one connection first, then count once
    // its sockets are gone.
    const auto sockets = testing::open_sockets();
    {
        PreambleRelay relay(server.port(), 0);
        auto connected =
            testing::connect(runtime, dir / "known_hosts", testing::target(relay.port()), HostKeyPolicy::AcceptNew);
        ASSERT_TRUE(connected) << connected.error().message();
        (*connected)->close();
    }
    for (int i = 0; i < 2000 && testing::open_sockets() != sockets; ++i)
        std::this_thread::sleep_for(10ms);
    const auto descriptors = testing::open_descriptors();
    for (const int lines : {0, 1024, 1025}) {
        {
            PreambleRelay relay(server.port(), lines);
            auto connected =
                testing::connect(runtime, dir / "known_hosts", testing::target(relay.port()), HostKeyPolicy::AcceptNew);
            if (lines <= 1024) {
                ASSERT_TRUE(connected) << lines << ": " << connected.error().message();
                (*connected)->close();
            } else {
                ASSERT_FALSE(connected) << lines;
                EXPECT_EQ(connected.error().message(),
                          "SSH connection failed: the server sent more than 1024 lines before its identification");
            }
        }
        EXPECT_TRUE(descriptors_return_to(descriptors))
            << lines << " lines: expected " << descriptors << " descriptors, have:\n"
            << testing::describe_open_descriptors();
    }
}

}  // namespace
}  // namespace vorlinth_ssh
