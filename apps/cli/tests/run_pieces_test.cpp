#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include "run/exit_status.hpp"
#include "run/interrupt_watch.hpp"

namespace {

TEST(CliExitStatus, SessionCodesOutsideEightBitsNeverReadAsSuccess) {
    const std::pair<std::int64_t, int> cases[] = {
        {0, 0}, {1, 1}, {3, 3}, {255, 255}, {256, 1}, {512, 1}, {-1, 1}, {-255, 1}, {4294967296, 1},
    };
    for (const auto& [code, status] : cases)
        EXPECT_EQ(vorlinth_cli::session_exit_status(code), status) << code;
}

TEST(CliExitStatus, SignalledShellGives128PlusTheSignal) {
    for (int signal : {SIGHUP, SIGKILL, SIGTERM}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(signal, SIG_DFL);
            ::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(vorlinth_cli::shell_exit_status(status), 128 + signal);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(7);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(vorlinth_cli::shell_exit_status(status), 7);
}

TEST(CliInterrupt, FirstInterruptIsAnEvent) {
    asio::io_context context;
    int stops = 0;
    vorlinth_cli::InterruptWatch watch(context, [&] {
        ++stops;
        context.stop();
    });
    ::raise(SIGINT);
    context.run();
    EXPECT_EQ(stops, 1);
}

TEST(CliInterruptDeathTest, SecondInterruptDuringTheStopEndsWith130) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            asio::io_context context;
            // The stop hangs: it never finishes, so only the second interrupt ends it.
            vorlinth_cli::InterruptWatch watch(context, [] { ::raise(SIGINT); });
            ::raise(SIGINT);
            context.run();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(130), "");
}

}  // namespace
