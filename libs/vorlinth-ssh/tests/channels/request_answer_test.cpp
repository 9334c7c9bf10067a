#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "support/scripted_session.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh {
namespace {

class RequestAnsweredWithTheClose : public testing::ScriptedSessionTest {
protected:
    RequestAnsweredWithTheClose() : ScriptedSessionTest(options()) {}

    static testing::ScriptedServerOptions options() {
        testing::ScriptedServerOptions options;
        options.exec_ends_at_once = true;
        return options;
    }
};

// The reply to "exec" comes in the same read as the channel's close: the
// close must not hide the reply that came before it. Whether the session
// thread reads them while it sleeps or inside the request's own step depends
// on timing, so the command runs several times.
TEST_F(RequestAnsweredWithTheClose, TheCommandStillCounts) {
    for (int i = 0; i < 20; ++i) {
        auto result = asio::co_spawn(runtime_.io(),
                                     run_remote_command(SshCommandHandle::of(*hop_, std::chrono::seconds(10)), "true",
                                                        64, CancellationToken{}),
                                     asio::use_future)
                          .get();
        ASSERT_TRUE(result) << i << ": " << result.error().message();
        EXPECT_EQ(result->stdout_bytes, "");
        EXPECT_EQ(result->exit_status, 0u);
    }
    EXPECT_FALSE(hop_->is_closed());
}

}  // namespace
}  // namespace vorlinth_ssh
