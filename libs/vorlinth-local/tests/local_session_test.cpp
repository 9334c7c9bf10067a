#include "vorlinth_local/local_session.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <thread>

#include "terminal_support.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_local {
namespace {

using Kind = LocalTerminalError::Kind;
using Outcome = std::expected<std::uint32_t, LocalTerminalError>;
using namespace std::chrono_literals;

// Gone, or a zombie waiting for a parent that is not this test.
bool process_ended(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool wait_for_end(const std::string& pid) {
    for (int i = 0; i < 200; ++i) {
        if (process_ended(pid)) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// A POSIX shell in a session: a keyboard to type into, the printed text, a
// size source and the cancellation token.
class LocalSessionTest : public ::testing::Test {
protected:
    std::future<Outcome> start(bool refuse_output = false, SpawnedLocalShell* given = nullptr) {
        SpawnedLocalShell shell;
        if (given) {
            shell = std::move(*given);
        } else {
            auto launched = build_local_shell_command({LocalShellProfile::Posix, std::nullopt, false}, 80, 24);
            EXPECT_TRUE(launched) << launched.error().message();
            shell = std::move(*launched);
        }
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        keyboard_ = vorlinth_domain::UniqueFd(ends[0]);
        input_ = std::make_unique<testing::SocketInput>(runtime_.io().get_executor(), ends[1]);
        output_ = std::make_unique<testing::CollectingOutput>(printed_, refuse_output);
        return asio::co_spawn(runtime_.io(),
                              run_local_session(std::move(shell), *input_, *output_, sizes_.second, cancel_),
                              asio::use_future);
    }

    void type(std::string_view text) { testing::type_text(keyboard_, text); }

    // First, so that the shell is put back only after the runtime has stopped.
    test_support::ScopedEnv shell_{"SHELL", "/bin/sh"};
    vorlinth_ssh::Runtime runtime_;
    testing::PrintedText printed_;
    vorlinth_domain::UniqueFd keyboard_;
    std::unique_ptr<testing::SocketInput> input_;
    std::unique_ptr<testing::CollectingOutput> output_;
    std::pair<vorlinth_ssh::TerminalSizeSender, vorlinth_ssh::TerminalSizeReceiver> sizes_ =
        vorlinth_ssh::make_terminal_size_watch({80, 24});
    vorlinth_ssh::CancellationToken cancel_;
};

TEST_F(LocalSessionTest, AllOutputOfAShellThatPrintsAndExitsArrives) {
    test_support::TempDir dir;
    // Far more than the terminal holds: the shell can only finish once the
    // session has read most of it, and the rest is queued at its exit.
    test_support::write_file(dir / "burst", "#!/bin/sh\nhead -c 300000 /dev/zero | tr '\\0' x\nprintf END\nexit 5\n");
    std::filesystem::permissions(dir / "burst", std::filesystem::perms::owner_all);
    shell_.set((dir / "burst").string());
    auto running = start();
    auto result = testing::result_of(running);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, 5u);
    const auto text = printed_.snapshot();
    EXPECT_EQ(std::count(text.begin(), text.end(), 'x'), 300000);
    EXPECT_TRUE(text.ends_with("END")) << text.substr(text.size() > 40 ? text.size() - 40 : 0);
}

// Output read in several reads at once is handed on whole and in order:
// numbered lines, every one once, none out of place.
TEST_F(LocalSessionTest, AFloodOfNumberedLinesArrivesInOrder) {
    test_support::TempDir dir;
    test_support::write_file(dir / "flood", "#!/bin/sh\nseq 1 60000\nexit 0\n");
    std::filesystem::permissions(dir / "flood", std::filesystem::perms::owner_all);
    shell_.set((dir / "flood").string());
    auto running = start();
    auto result = testing::result_of(running);
    ASSERT_TRUE(result) << result.error().message();
    std::string expected;
    for (int i = 1; i <= 60000; ++i)
        expected += std::to_string(i) + "\r\n";
    const auto text = printed_.snapshot();
    ASSERT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected) << "the first difference is at byte "
                                  << std::distance(text.begin(),
                                                   std::mismatch(text.begin(), text.end(), expected.begin()).first);
}

// Bursts that end in a short tail and a pause: the reader takes each burst
// in batches and pauses between them while output streams; the tail after
// each burst must still arrive while the program runs on (not only at its
// exit), and every byte of the bursts once.
TEST_F(LocalSessionTest, TheTailOfEachBurstArrivesWhileTheProgramRunsOn) {
    test_support::TempDir dir;
    test_support::write_file(dir / "bursts",
                             "#!/bin/sh\nfor i in 1 2 3; do head -c 100000 /dev/zero | tr '\\0' x; printf \"<$i>\"; "
                             "sleep 0.2; done\nprintf DONE\nexec sleep 300\n");
    std::filesystem::permissions(dir / "bursts", std::filesystem::perms::owner_all);
    shell_.set((dir / "bursts").string());
    auto running = start();
    ASSERT_TRUE(printed_.wait_for("DONE")) << printed_.snapshot().size() << " bytes arrived";
    const auto text = printed_.snapshot();
    EXPECT_EQ(std::count(text.begin(), text.end(), 'x'), 300000);
    const auto first = text.find("<1>"), second = text.find("<2>"), third = text.find("<3>");
    ASSERT_NE(third, std::string::npos);
    EXPECT_TRUE(first < second && second < third);
    EXPECT_EQ(second - first, 100003u);
    EXPECT_EQ(third - second, 100003u);
    cancel_.cancel();
    auto result = testing::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "local terminal was cancelled");
}

TEST_F(LocalSessionTest, TheShellsExitCodeEndsTheSession) {
    auto running = start();
    type("exit 7\n");
    auto result = testing::result_of(running);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, 7u);
}

TEST_F(LocalSessionTest, TheEndOfInputClosesTheShellsInput) {
    auto running = start();
    type("echo in''put-seen\n");
    ASSERT_TRUE(printed_.wait_for("input-seen"));
    keyboard_.reset();
    auto result = testing::result_of(running);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(*result, 0u);
}

TEST_F(LocalSessionTest, CancellationEndsTheShellAndItsForegroundCommand) {
    auto running = start();
    type("echo shell=$$; sh -c 'echo child=$$; exec sleep 300'\n");
    const auto shell_pid = printed_.wait_for_match(std::regex("shell=([0-9]+)"));
    const auto child_pid = printed_.wait_for_match(std::regex("child=([0-9]+)"));
    ASSERT_FALSE(shell_pid.empty()) << printed_.snapshot();
    ASSERT_FALSE(child_pid.empty()) << printed_.snapshot();
    cancel_.cancel();
    auto result = testing::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "local terminal was cancelled");
    EXPECT_TRUE(process_ended(shell_pid));
    EXPECT_TRUE(wait_for_end(child_pid));
}

TEST_F(LocalSessionTest, NewSizesReachTheShellAndZeroEndsTheSession) {
    auto running = start();
    sizes_.first.send({100, 30});
    // The size is applied on the session's own time: ask until it shows.
    bool resized = false;
    for (int attempt = 0; attempt < 30 && !resized; ++attempt) {
        type("stty size\n");
        resized = printed_.wait_for("30 100", 1s);
    }
    EXPECT_TRUE(resized) << printed_.snapshot();

    type("echo shell=$$\n");
    const auto shell_pid = printed_.wait_for_match(std::regex("shell=([0-9]+)"));
    sizes_.first.send({0, 30});
    auto result = testing::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "local terminal dimensions must be between 1 and 65535");
    EXPECT_TRUE(process_ended(shell_pid));
}

TEST_F(LocalSessionTest, AnOutputThatTakesNothingIsAnIoError) {
    auto running = start(/*refuse_output=*/true);
    type("echo hello\n");
    auto result = testing::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Kind::Io);
    EXPECT_EQ(result.error().message(), "local terminal I/O failed: the terminal output took no bytes");
}

TEST_F(LocalSessionTest, HandlesTakenAlreadyAreRefused) {
    auto launched = build_local_shell_command({LocalShellProfile::Posix, std::nullopt, false}, 80, 24);
    ASSERT_TRUE(launched);
    launched->writer.reset();
    auto running = start(false, &*launched);
    auto result = testing::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "local PTY failed: PTY writer was already taken");
}

}  // namespace
}  // namespace vorlinth_local

namespace vorlinth_local {
namespace {

TEST_F(LocalSessionTest, InputAfterTheShellsInputBrokeEndsTheSession) {
    auto launched = build_local_shell_command({LocalShellProfile::Posix, std::nullopt, false}, 80, 24);
    ASSERT_TRUE(launched);
    // A way in that refuses every write.
    launched->writer = vorlinth_domain::UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    auto running = start(false, &*launched);
    // The first input breaks the way in; one after it ends the session.
    for (int i = 0; i < 300 && running.wait_for(100ms) != std::future_status::ready; ++i)
        type("x");
    auto result = testing::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "local PTY failed: PTY input channel closed");
}

}  // namespace
}  // namespace vorlinth_local
