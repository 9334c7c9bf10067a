// A line typed right after the page was changed with the mouse reaches the
// shell of the terminal shown: after the terminal's tab is clicked (coming
// back from the vault), after Settings, opened by the header's gear, is
// closed with Escape, and after the tab strip's broadcast question is closed
// so. The keyboard stayed on the tab or button clicked last: the line was
// lost, and its Return pressed that button again (Settings came back). X
// input only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "page_shown.hpp"
#include "scenario_on_x.hpp"
#include "snippet_steps.hpp"
#include "terminal_steps.hpp"

namespace vorlinth_desktop {
namespace tab_focus_scenario_x11_test {

using testing::snippet_steps::terminal_shown;
using testing::terminal_steps::dialog_shown;
using testing::terminal_steps::file_text;

constexpr std::uint32_t kEscape = 0xff1b;

// Light text on the terminal's page, clear of the rail and of the tooltips
// of the header's and the strip's buttons.
int terminal_text(const ui_toolkit::Image& shot) {
    return testing::pixels_where(shot, 0, 90, 760, 690, [](ui_toolkit::Color c) { return c.r + c.g + c.b > 500; });
}

// A tab's icon, title and close button in `place`, dark on the light strip.
// Not a change against an earlier shot: the first tab settling its title
// moves the strip's "+" through the place too.
bool tab_drawn(const ui_toolkit::Image& shot, const ui_toolkit::Rect& place) {
    return testing::pixels_where(shot, static_cast<int>(place.min.x), static_cast<int>(place.min.y),
                                 static_cast<int>(place.max.x), static_cast<int>(place.max.y),
                                 [](ui_toolkit::Color c) { return c.r + c.g + c.b < 300; }) > 300;
}

// The tools menu's light card over the terminal's page, below the strip: a
// shot with it counts its text as the terminal's.
bool menu_shown(const ui_toolkit::Image& shot) {
    return testing::pixels_where(shot, 430, 100, 700, 230, [](ui_toolkit::Color c) { return c.r + c.g + c.b > 600; }) >
           2000;
}

// Where the vault's tab, the first of two local terminals' tabs, the
// header's gear and the strip's broadcast button lie, read from the same
// window drawn headless with two connected local sessions, the second shown.
struct TabFocusPlaces {
    std::optional<ui_toolkit::Rect> vault_tab, first_terminal_tab, second_terminal_tab, gear, broadcast;
    bool found() const { return vault_tab && first_terminal_tab && second_terminal_tab && gear && broadcast; }
};

TabFocusPlaces tab_focus_places() {
    testing::HeadlessPage page("vorlinth-tab-focus-places");
    auto& app = *page.window.app;
    const auto workers = testing::terminal_steps::add_local_sessions(app, 2);
    const std::string title = testing::terminal_steps::local_terminal_title();
    app.current_tab = DesktopTab{DesktopTab::Session{1}};
    page.settle();
    TabFocusPlaces p;
    p.vault_tab = page.place(ui_toolkit::AccessRole::ListItem, "볼트");
    p.gear = page.place(ui_toolkit::AccessRole::Button, "설정 (Ctrl+,)");
    std::vector<ui_toolkit::Rect> terminal_tabs;
    for (const auto& n : page.window.last_output().access) {
        if (n.label.starts_with(title) && n.rect.max.y < 100) terminal_tabs.push_back(n.rect);
        if (n.label.starts_with("브로드캐스트\n")) p.broadcast = n.rect;
    }
    EXPECT_EQ(terminal_tabs.size(), 2u);
    if (terminal_tabs.size() == 2) {
        p.first_terminal_tab = terminal_tabs[0];
        p.second_terminal_tab = terminal_tabs[1];
    }
    EXPECT_TRUE(p.broadcast);
    return p;
}

TEST(TabFocusScenarioOnX11, TypingAfterATabClickOrAClosedDialogReachesTheShell) {
    const auto menu = testing::terminal_steps::terminal_places();
    ASSERT_TRUE(menu.found());
    const auto places = tab_focus_places();
    ASSERT_TRUE(places.found());
    testing::ScenarioOnX scenario("tab-focus");
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, menu));
    auto& run = scenario.run;
    auto& x = *run.x;
    // A second terminal, for the broadcast button (it wants two).
    const auto one_tab = run.shot();
    ASSERT_TRUE(scenario.click_until(menu.tools, [&](const ui_toolkit::Image& shot) {
        return testing::restart_steps::changed_pixels(one_tab, shot, *menu.local_terminal) > 200;
    })) << scenario.log();
    ASSERT_TRUE(scenario.click_until(menu.local_terminal,
                                     [&](const ui_toolkit::Image& shot) {
                                         return tab_drawn(shot, *places.second_terminal_tab) && !menu_shown(shot);
                                     }))
        << "a second terminal's tab\n"
        << scenario.log();

    // Typed as a person types, the keys arriving while nothing else moves;
    // the shell writes the file only when the whole line and its Return
    // reached it, and the terminal shown echoes it (not one behind it).
    const auto line_runs = [&](const std::string& name) {
        const std::filesystem::path out = run.home / ("tab-focus-" + name);
        const int text_before = terminal_text(run.shot());
        if (!x.type("echo ok > " + out.string() + "\n")) return false;
        return testing::wait_until([&] { return file_text(out) == "ok\n"; }, std::chrono::seconds(30)) &&
               run.wait_for_shot([&](const ui_toolkit::Image& s) { return terminal_text(s) > text_before + 200; });
    };
    ASSERT_TRUE(line_runs("opened")) << "the new terminal has the keyboard\n" << scenario.log();

    ASSERT_TRUE(scenario.click_until(places.vault_tab, [](const ui_toolkit::Image& s) { return !terminal_shown(s); }));
    ASSERT_TRUE(scenario.click_until(places.first_terminal_tab, terminal_shown));
    scenario.shoot("tab-clicked");
    EXPECT_TRUE(line_runs("after-tab-click")) << "a line typed after the tab's click\n" << scenario.log();

    const auto dialog_closed_then_line_runs = [&](const std::optional<ui_toolkit::Rect>& opener,
                                                  const std::string& name) {
        if (!scenario.click_until(opener, dialog_shown)) return ::testing::AssertionFailure() << "the dialog opens";
        scenario.shoot(name + "-open");
        if (!x.key(kEscape) || !run.wait_for_shot([](const ui_toolkit::Image& s) { return !dialog_shown(s); }))
            return ::testing::AssertionFailure() << "Escape closes it";
        scenario.shoot(name + "-closed");
        if (!line_runs(name)) return ::testing::AssertionFailure() << "a line typed after it closed runs";
        // Its Return went to the shell, not to the button that opened it.
        if (dialog_shown(run.shot())) return ::testing::AssertionFailure() << "the dialog came back";
        return ::testing::AssertionSuccess();
    };
    // After a lost line its Return may have opened the dialog again: shut,
    // and the terminal clicked, the next step starts as a person's would.
    const auto start_over = [&] {
        if (dialog_shown(run.shot())) {
            (void)x.key(kEscape);
            (void)run.wait_for_shot([](const ui_toolkit::Image& s) { return !dialog_shown(s); });
        }
        x.click(400, 600);
    };
    const auto settings = dialog_closed_then_line_runs(places.gear, "settings");
    EXPECT_TRUE(settings) << scenario.log();
    if (!settings) start_over();
    EXPECT_TRUE(dialog_closed_then_line_runs(places.broadcast, "broadcast")) << scenario.log();
    scenario.shoot("typed-after-dialogs");
}

}  // namespace tab_focus_scenario_x11_test
}  // namespace vorlinth_desktop
