#include "vorlinth_ssh/extras/local_agent_connect.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "../auth/agent_fixture.hpp"
#include "test_support/temp_dir.hpp"

namespace vs = vorlinth_ssh;
using B = vs::SshAgentBackend;

namespace {

std::expected<vs::LocalAgentStream, vs::SshError> connect(vs::Runtime& runtime, B backend, vs::AgentEndpoints ends) {
    return asio::co_spawn(runtime.io(), vs::connect_local_agent(runtime, backend, std::move(ends)), asio::use_future)
        .get();
}

TEST(LocalAgentConnect, ReachesTheAgentOrNamesEveryFailure) {
    vs::Runtime runtime;
    test_support::TempDir dir;
    const auto missing = dir / "gone.sock";

    // "auto" with only Pageant answering: relayed to Pageant.
    vs::testing::SshAgentProcess pageant_stand_in;
    auto reached = connect(runtime, B::Auto, {missing, pageant_stand_in.socket()});
    ASSERT_TRUE(reached) << reached.error().message();
    const std::string list{"\0\0\0\1\x0b", 5};
    ASSERT_EQ(::send(reached->fd(), list.data(), list.size(), 0), 5);
    char header[5];
    EXPECT_EQ(::recv(reached->fd(), header, 5, MSG_WAITALL), 5);
    EXPECT_EQ(header[4], 12);  // identities answer

    auto openssh_only = connect(runtime, B::OpenSsh, {std::nullopt, pageant_stand_in.socket()});
    ASSERT_FALSE(openssh_only);
    EXPECT_EQ(openssh_only.error().kind, vs::SshErrorKind::AgentUnavailable);
    EXPECT_TRUE(openssh_only.error().message().find("OpenSSH agent") != std::string::npos)
        << openssh_only.error().message();

    auto neither = connect(runtime, B::Auto, {missing, std::nullopt});
    ASSERT_FALSE(neither);
    const auto text = neither.error().message();
    EXPECT_NE(text.find("automatic SSH agent"), std::string::npos) << text;
    EXPECT_NE(text.find("OpenSSH agent: "), std::string::npos) << text;
    EXPECT_NE(text.find(missing.string()), std::string::npos) << text;
    EXPECT_NE(text.find("; Pageant: "), std::string::npos) << text;
    EXPECT_NE(text.find("Pageant not found"), std::string::npos) << text;
}

}  // namespace
