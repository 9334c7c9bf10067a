// Keys a full-screen program needs in a local terminal of the built program:
// F10 (htop's and mc's Quit) reaches the program as ESC [21~, as the
// terminal's key table has it, and does not open the menu bar; an Alt tap
// still opens the menu bar on the terminal's tab. X input only.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "snippet_steps.hpp"
#include "terminal_steps.hpp"

namespace vorlinth_desktop {
namespace terminal_keys_scenario_x11_test {

using testing::terminal_steps::file_text;
using testing::restart_steps::changed_pixels;
using testing::snippet_steps::terminal_text;

constexpr std::uint32_t kF10 = 0xffc7;   // XK_F10
constexpr std::uint32_t kAltL = 0xffe9;  // XK_Alt_L
constexpr std::uint32_t kEscape = 0xff1b;

TEST(TerminalKeysScenarioOnX11, F10ReachesTheProgramAndAnAltTapStillOpensTheMenuBar) {
    const auto places = testing::terminal_steps::terminal_places();
    ASSERT_TRUE(places.found());
    testing::ScenarioOnX scenario("terminal-keys");
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, places));
    auto& run = scenario.run;
    auto& x = *run.x;

    // cat -v writes what it reads as text; Return ends the line, Ctrl+D the
    // input. The keys go on through the terminal only while it keeps the
    // keyboard, which a menu bar opened by F10 would take.
    const ui_toolkit::Rect bar = places.first_title->expand(4);
    const std::filesystem::path out = run.home / "f10-read-by-cat";
    ASSERT_TRUE(x.type("cat -v > " + out.string() + "\n"));
    const auto before = run.shot();
    ASSERT_TRUE(x.key(kF10));
    ASSERT_TRUE(x.type("\n"));
    ASSERT_TRUE(x.chord('d'));
    std::optional<std::string> read;
    ASSERT_TRUE(testing::wait_until([&] { return (read = file_text(out)) == "^[[21~\n"; }, std::chrono::seconds(60)))
        << "cat read: " << read.value_or("<nothing>") << "\n"
        << scenario.log();
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return terminal_text(shot) > terminal_text(before) + 50;
    })) << "the terminal echoes the key";
    scenario.shoot("f10-typed");
    EXPECT_EQ(changed_pixels(before, run.shot(), bar), 0) << "the menu bar's first title is not highlighted";

    // An Alt tap spans frames, as a person's does: Alt held while the
    // pointer passes over the second title and back (the program draws its
    // hover and takes it away, pointer moves being no other input), then
    // let go.
    const ui_toolkit::Rect hovered = places.second_title->expand(2);
    const auto pointer = run.place.width / 3;
    ASSERT_TRUE(x.hold_key(kAltL, true));
    x.move(static_cast<int>(places.second_title->center().x), static_cast<int>(places.second_title->center().y));
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(before, shot, hovered) > 20;
    })) << "the hover shows with Alt held";
    x.move(pointer, run.place.height / 2);
    EXPECT_TRUE(
        run.wait_for_shot([&](const ui_toolkit::Image& shot) { return changed_pixels(before, shot, hovered) == 0; }));
    ASSERT_TRUE(x.hold_key(kAltL, false));
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(before, shot, bar) > 20;
    })) << "an Alt tap highlights the menu bar's first title\n"
        << scenario.log();
    scenario.shoot("alt-tapped");
    ASSERT_TRUE(x.key(kEscape));
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(before, shot, bar) == 0;
    })) << "Escape ends the menu bar's keyboard mode\n"
        << scenario.log();
}

}  // namespace terminal_keys_scenario_x11_test
}  // namespace vorlinth_desktop
