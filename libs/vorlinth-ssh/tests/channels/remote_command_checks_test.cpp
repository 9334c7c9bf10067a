#include <gtest/gtest.h>

#include <limits>

#include "vorlinth_ssh/channels/remote_command.hpp"

namespace vorlinth_ssh {
namespace {

TEST(RemoteCommandChecks, RefusesBlankCommandsNulBytesAndLimitsOutOfRange) {
    const CancellationToken live;
    struct Case {
        std::string command;
        std::size_t limit;
        bool accepted;
    };
    const Case cases[] = {
        {"true", 1, true},
        {" leading space", 1024 * 1024, true},
        {"   ", 10, false},
        {"\u3000\t\n", 10, false},  // Unicode white space only
        {std::string("ls\0rm", 5), 10, false},
        {"true", 0, false},
        {"true", 1024 * 1024 + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " / " + std::to_string(c.limit));
        auto checked = check_remote_command(live, c.command, c.limit);
        EXPECT_EQ(checked.has_value(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(checked.error().kind, SshErrorKind::InvalidRemoteCommand);
        }
    }

    CancellationToken fired;
    fired.cancel();
    auto cancelled = check_remote_command(fired, "   ", 0);
    ASSERT_FALSE(cancelled.has_value());
    EXPECT_EQ(cancelled.error().kind, SshErrorKind::Cancelled);
}

TEST(RemoteCommandChecks, OutputLimitCountsBothStreamsAndNeverWraps) {
    std::string out;
    std::string err;
    ASSERT_TRUE(append_bounded_output(out, "12345", err.size(), 10).has_value());
    ASSERT_TRUE(append_bounded_output(err, "abcde", out.size(), 10).has_value());
    auto over = append_bounded_output(out, "6", err.size(), 10);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().message(), "remote command output exceeded its configured safety limit");
    EXPECT_EQ(out, "12345");

    // A length near the top of the range must not wrap around into a small sum.
    std::string buffer = "x";
    EXPECT_FALSE(append_bounded_output(buffer, "y", std::numeric_limits<std::size_t>::max(), 10).has_value());
    EXPECT_EQ(buffer, "x");
}

}  // namespace
}  // namespace vorlinth_ssh
