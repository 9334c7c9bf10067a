// Keys typed at once after the key that closes a layer go where the
// keyboard goes after the close, whole, on a busy machine: Settings opened
// by the header's gear, then one burst of Escape, a line and Return, with
// the program and four spinning threads on one processor. The line lost its
// start (or all of it) to the closing dialog's last frame, and the rest ran
// as another command. The same burst with Settings opened by its chord in
// it too. X input only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "scenario_on_x.hpp"
#include "terminal_steps.hpp"
#include "test_support/busy_processor.hpp"

namespace vorlinth_desktop {
namespace keys_after_close_scenario_x11_test {

using testing::terminal_steps::dialog_shown;
using testing::terminal_steps::file_text;

constexpr std::uint32_t kEscape = 0xff1b;
constexpr int kBusyLoops = 4;
constexpr int kRounds = 6;
// Long enough that a frame's worth of it is a part, not the whole.
constexpr std::string_view kTail = "abcdefghijklmnopqrstuvwxyz-0123456789";

// The header's gear, read from the same window drawn headless with a local
// terminal shown.
std::optional<ui_toolkit::Rect> gear_place() {
    std::vector<std::optional<vorlinth_sessions::TerminalWorkerEnds>> workers;
    return testing::headless_place(
        [&](testing::FrameWindow& w) {
            workers = testing::terminal_steps::add_local_sessions(*w.app, 1);
            w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
        },
        [](const testing::FrameWindow& w) { return w.button("설정 (Ctrl+,)"); });
}

// How often each tagged line is in the file, whole.
int runs_of(const std::filesystem::path& out, const std::string& line) {
    std::istringstream lines(file_text(out).value_or(""));
    int count = 0;
    for (std::string got; std::getline(lines, got);)
        count += got == line ? 1 : 0;
    return count;
}

TEST(KeysAfterCloseScenarioOnX11, ALineTypedInOneBurstWithTheEscapeThatClosesSettingsRunsWhole) {
    const auto menu = testing::terminal_steps::terminal_places();
    ASSERT_TRUE(menu.found());
    const auto gear = gear_place();
    ASSERT_TRUE(gear);
    testing::ScenarioOnX scenario("keys-after-close");
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, menu));
    auto& run = scenario.run;
    auto& x = *run.x;
    const std::filesystem::path out = run.home / "keys-after-close";
    const auto line_of = [&](const std::string& tag) { return "echo " + tag + "-" + std::string(kTail); };
    const auto ran = [&](const std::string& tag) {
        const std::string line = tag + "-" + std::string(kTail);
        return testing::wait_until([&] { return runs_of(out, line) > 0; }, std::chrono::seconds(60));
    };
    ASSERT_TRUE(x.type(line_of("ready") + " >> " + out.string() + "\n") && ran("ready"))
        << "the terminal has the keyboard\n"
        << scenario.log();

    test_support::BusyProcessor busy(kBusyLoops);
    ASSERT_TRUE(busy.pin(run.child->pid())) << "the program's threads on processor " << busy.processor();
    std::vector<std::string> lost;
    for (int n = 1; n <= kRounds; ++n) {
        const std::string tag = "E" + std::to_string(n);
        ASSERT_TRUE(scenario.click_until(gear, dialog_shown)) << "Settings opens\n" << scenario.log();
        if (n == 1) scenario.shoot("settings-open");
        // One burst: the keys reach the program together, and a busy frame
        // takes them in one batch.
        ASSERT_TRUE(x.key(kEscape) && x.type(line_of(tag) + " >> " + out.string() + "\n"));
        if (!ran(tag)) lost.push_back(tag);
        if (n == 1) scenario.shoot("after-escape");
        // A lost line's Return may have reached the dialog: shut it, so the
        // next round starts as a person's would.
        if (run.wait_for_shot(dialog_shown, std::chrono::seconds(2))) (void)x.key(kEscape);
    }
    // Opened by its chord and closed in the same burst.
    ASSERT_TRUE(x.chord(',') && x.key(kEscape) && x.type(line_of("chord") + " >> " + out.string() + "\n"));
    if (!ran("chord")) lost.push_back("chord");
    scenario.shoot("after-chord");
    std::string lines;
    for (const std::string& tag : lost)
        lines += " " + tag;
    EXPECT_TRUE(lost.empty()) << "lines that never ran whole:" << lines << "\nthe shell's file:\n"
                              << file_text(out).value_or("(none)") << "\n"
                              << scenario.log();
    for (int n = 1; n <= kRounds; ++n)
        EXPECT_LE(runs_of(out, "E" + std::to_string(n) + "-" + std::string(kTail)), 1) << "E" << n << " ran twice";
    EXPECT_FALSE(dialog_shown(run.shot())) << "Settings stays shut";
}

}  // namespace keys_after_close_scenario_x11_test
}  // namespace vorlinth_desktop
