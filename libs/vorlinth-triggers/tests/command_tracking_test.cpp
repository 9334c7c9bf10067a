#include "vorlinth_triggers/command_tracking.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine_fixtures.hpp"

namespace vorlinth_triggers {
namespace {

using namespace std::chrono_literals;
using testing::at_seconds;
using testing::FakePromptScreen;

std::span<const std::byte> typed(std::string_view text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

std::optional<PendingCommand> capture_at(const FakePromptScreen& screen, std::string_view input = "\r",
                                         std::optional<PendingCommand> slot = std::nullopt) {
    capture_prompt_command(slot, typed(input), screen, at_seconds(10));
    return slot;
}

TEST(CapturePromptCommand, TakesWhatFollowsThePrompt) {
    const struct {
        std::string_view line;
        std::optional<std::string> command;
    } cases[] = {
        {"user@host:~$ make -j4", "make -j4"},
        {"root@box:/# systemctl restart nginx", "systemctl restart nginx"},
        {"C:\\Users\\me>dir /s", "dir /s"},
        {"D:\\a>b> echo hi", "b> echo hi"},
        {"PS C:\\work> Get-Process", "Get-Process"},
        {"% ls -la", "ls -la"},
        {"❯ cargo build", "cargo build"},
        {"➜  repo git:(main) git status", "repo git:(main) git status"},
        // "# " ends before "$ " here: the earliest mark wins.
        {"root# x$ y", "x$ y"},
        {"a$ b# c", "b# c"},
        {"❯ a$ b", "a$ b"},
        {"host# do$ it", "do$ it"},
        // No mark: the whole line.
        {"   plain words   ", "plain words"},
        // Enter at an empty prompt starts no command.
        {"user@host:~$ ", std::nullopt},
        {"C:\\Users>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        FakePromptScreen screen;
        screen.show_line(std::string(c.line));
        const auto pending = capture_at(screen);
        ASSERT_EQ(pending.has_value(), c.command.has_value()) << c.line;
        if (pending) {
            EXPECT_EQ(pending->text, *c.command) << c.line;
            EXPECT_EQ(pending->started, at_seconds(10));
        }
    }
}

TEST(CapturePromptCommand, ALongCommandKeepsItsFirst200Characters) {
    FakePromptScreen screen;
    std::string command;
    for (int i = 0; i < 250; ++i)
        command += i % 2 ? "a" : "가";
    screen.show_line("$ " + command);
    const auto pending = capture_at(screen);
    ASSERT_TRUE(pending);
    std::string first;
    for (int i = 0; i < 200; ++i)
        first += i % 2 ? "a" : "가";
    EXPECT_EQ(pending->text, first);
}

TEST(CapturePromptCommand, ALineWrappedOverRowsIsReadFromItsFirstRow) {
    FakePromptScreen screen;
    screen.rows = {"old output", "user@h:~$ echo aaaa", "bbbb", "cc"};
    screen.wraps = {false, true, true, false};
    screen.spot = {3, 2};
    const auto pending = capture_at(screen);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->text, "echo aaaabbbbcc");

    // At most 16 rows above the cursor's belong to it.
    FakePromptScreen tall;
    tall.rows.assign(20, "x");
    tall.rows[2] = "$ ";
    tall.wraps.assign(20, true);
    tall.spot = {19, 1};
    EXPECT_EQ(capture_at(tall)->text, std::string(17, 'x')) << "rows 3 to 19";
}

TEST(CapturePromptCommand, NothingOnTheAlternateScreenWithACommandPendingOrWithoutEnter) {
    FakePromptScreen screen;
    screen.show_line("$ vim notes");
    EXPECT_FALSE(capture_at(screen, "ls"));
    EXPECT_TRUE(capture_at(screen, "x\ry"));
    const PendingCommand earlier{.started = at_seconds(1), .text = "sleep 60"};
    EXPECT_EQ(capture_at(screen, "\r", earlier), earlier);
    screen.alternate = true;
    EXPECT_FALSE(capture_at(screen));
}

// One connected session with a command started at 10 s.
struct CommandRig {
    CommandRig() {
        session.state = ConnectionState::Connected;
        session.pending_command = &pending;
        session.screen = &screen;
        pending = PendingCommand{.started = at_seconds(10), .text = "make"};
        screen.show_line("user@host:~$ ");
    }
    std::optional<FinishedCommand> at(double seconds) { return detect_finished_commands(session, at_seconds(seconds)); }

    std::optional<PendingCommand> pending;
    FakePromptScreen screen;
    EngineSession session;
};

TEST(DetectFinishedCommands, FinishesAtThePrompt800MillisecondsAfterTheLastOutput) {
    for (const std::string_view prompt : {"user@host:~$ ", "root@host:/# ", "C:\\>", "[user@host ~]   ", "% ", "❯ "}) {
        CommandRig rig;
        rig.screen.show_line(std::string(prompt));
        rig.session.last_output = at_seconds(55);
        EXPECT_FALSE(rig.at(55.799)) << prompt;
        const auto finished = rig.at(55.8);
        ASSERT_TRUE(finished) << prompt;
        EXPECT_EQ(*finished, (FinishedCommand{.command = "make", .seconds = 45})) << "to the last output, not to now";
        EXPECT_FALSE(rig.pending);
    }
}

TEST(DetectFinishedCommands, StaysPendingWhileTheLineAsksForInputOrAFullScreenProgramRuns) {
    CommandRig rig;
    rig.session.last_output = at_seconds(12);
    rig.screen.show_line("Password: ");
    EXPECT_FALSE(rig.at(20));
    rig.screen.show_line("$ ");
    rig.screen.alternate = true;
    EXPECT_FALSE(rig.at(20));
    EXPECT_TRUE(rig.pending);
    rig.screen.alternate = false;
    EXPECT_TRUE(rig.at(20));
}

TEST(DetectFinishedCommands, NeedsOutputAfterTheEnter) {
    CommandRig rig;
    EXPECT_FALSE(rig.at(30)) << "no output at all";
    rig.session.last_output = at_seconds(10);
    EXPECT_FALSE(rig.at(30)) << "output from before the Enter";
    EXPECT_TRUE(rig.pending);
}

TEST(DetectFinishedCommands, ASessionThatIsNotConnectedDropsItsCommand) {
    for (const auto state : {ConnectionState::Connecting, ConnectionState::Disconnected, ConnectionState::Failed}) {
        CommandRig rig;
        rig.session.last_output = at_seconds(12);
        rig.session.state = state;
        EXPECT_FALSE(rig.at(20));
        EXPECT_FALSE(rig.pending);
    }
}

}  // namespace
}  // namespace vorlinth_triggers
