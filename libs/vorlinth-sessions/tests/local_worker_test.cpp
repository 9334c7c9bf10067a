// The local terminal worker in local mode: a shell of this process on a
// pseudo terminal, driven through the session's handle and events.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "local_worker_harness.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_local/local_terminal_error.hpp"

namespace vorlinth_sessions {
namespace {

using Names = std::vector<std::string>;
using vorlinth_local::LocalShellProfile;
using vorlinth_local::LocalTerminalSpec;

const LocalTerminalSpec kPosixShellSpec{LocalShellProfile::Posix, std::nullopt, false};

// $SHELL is a script of the test's while the returned guard lives: the worker
// starts it as the POSIX shell.
[[nodiscard]] test_support::ScopedEnv use_shell_script(const test_support::TempDir& dir, const std::string& body) {
    const auto path = dir.path() / "shell";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return test_support::ScopedEnv("SHELL", path.string());
}

TEST(LocalTerminalWorker, AShellThatPrintsAndExitsReportsItsOutputAndCode) {
    // Asking for an administrator shell in a process that is elevated already
    // gives the same plain local shell, without the helper.
    for (const bool elevated : {false, true}) {
        SCOPED_TRACE(elevated);
        test_support::TempDir dir;
        const auto shell = use_shell_script(dir, "printf hi; exit 3");
        testing::LocalWorkerHarness worker;
        worker.start(kPosixShellSpec, elevated, testing::unused_elevation(true));
        ASSERT_TRUE(worker.log->take_to_end());
        EXPECT_EQ(worker.log->names, (Names{"Connecting", "Connected", "Output", "Closed(3)"}));
        EXPECT_EQ(worker.log->output, "hi");
    }
}

TEST(LocalTerminalWorker, KeysAndSizesReachTheShellAndACancelClosesWithZero) {
    const test_support::ScopedEnv shell("SHELL", "/bin/sh");
    testing::LocalWorkerHarness worker;
    worker.start(kPosixShellSpec, false, testing::unused_elevation(false));
    worker.type("echo sum=$((6*7))\n");
    ASSERT_TRUE(worker.log->take_until_output("sum=42")) << worker.log->output;

    // The size goes by its own way, which may come after keys typed at the
    // same moment: asked again until the shell reports it.
    worker.handle->size.send({100, 30});
    bool resized = false;
    for (int attempt = 0; attempt < 20 && !resized; ++attempt) {
        worker.type("stty size\n");
        resized = worker.log->take_until([](const auto& log) { return log.output.find("30 100") != std::string::npos; },
                                         std::chrono::seconds(3));
    }
    EXPECT_TRUE(resized) << worker.log->output;

    worker.handle->cancel.cancel();
    ASSERT_TRUE(worker.log->take_to_end());
    EXPECT_EQ(worker.log->names, (Names{"Connecting", "Connected", "Output", "Closed(0)"}));
    const auto bytes = std::as_bytes(std::span(std::string_view("late\n")));
    EXPECT_FALSE(send_session_input(*worker.handle, InputChunk(bytes.begin(), bytes.end())));
}

TEST(LocalTerminalWorker, AShellThatCannotStartFailsWithoutConnecting) {
    testing::LocalWorkerHarness worker;
    worker.start({LocalShellProfile::Posix, "/nonexistent/folder", false}, false, testing::unused_elevation(false));
    ASSERT_TRUE(worker.log->take_to_end());
    EXPECT_EQ(worker.log->names, (Names{"Connecting", "Failed"}));
    const auto error =
        vorlinth_local::LocalTerminalError::of(vorlinth_local::LocalTerminalError::Kind::InvalidWorkingDirectory);
    const auto& failure = *worker.log->failure;
    EXPECT_EQ(failure.message, error.message());
    EXPECT_EQ(failure.user_text, vorlinth_i18n::user_error_text(error));
    EXPECT_EQ(failure.detail.rfind(error.message() + "\n", 0), 0u) << failure.detail;
    EXPECT_FALSE(failure.retryable);
    EXPECT_FALSE(failure.needs_decision);
}

}  // namespace
}  // namespace vorlinth_sessions
