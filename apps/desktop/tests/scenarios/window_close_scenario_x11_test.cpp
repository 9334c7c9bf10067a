// The main window closed while a terminal is live, in the built program
// through X input alone: an extra workspace window opened from a saved
// configuration and a local terminal from the tools menu; the title bar's
// close button asks "앱을 끝내면 아래 연결이 모두 끊깁니다. 끝낼까요?" and
// "취소" keeps the program running, so does the window manager's close
// message (WM_DELETE_WINDOW, what Alt+F4 sends); "끝내기" then ends it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <optional>
#include <string>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "terminal_steps.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace window_close_scenario_x11_test {

namespace records = vorlinth_desktop_prefs::workspace;
using testing::restart_steps::changed_pixels;

constexpr char kConfiguration[] = "beside";

// One saved configuration whose space keeps an extra window of one empty
// area, in the screen's bottom-right corner clear of the main window's
// title bar and of the question's buttons.
records::Settings configuration_with_window() {
    return testing::workspace_steps::configuration_with_window(
        kConfiguration, testing::workspace_steps::extra_window_at({1000, 580}, {260, 200}),
        records::Screen::Kind::Vault);
}

// Where the steps click, read from headless windows of the program's size.
struct Places {
    testing::workspace_steps::SavedViewPlaces views;
    testing::terminal_steps::TerminalPlaces terminal;
    std::optional<ui_toolkit::Rect> close;
    testing::QuitQuestionPlaces question;
    bool found() const { return views.found() && terminal.found() && close && question.found(); }
};
Places places(const records::Settings& settings) {
    Places p;
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.terminal_layouts = settings;
    {
        testing::FrameWindow w(std::string("no data file"), 1180, prefs);
        p.views = testing::workspace_steps::saved_view_places(w, kConfiguration, false);
    }
    p.terminal = testing::terminal_steps::terminal_places();
    p.close = testing::restart_steps::close_button_place();
    p.question = testing::quit_question_places(1);
    return p;
}

// The program started on the configuration, its extra window opened from
// the menu bar's saved views, then a local terminal from the tools menu
// until its shell's prompt shows.
::testing::AssertionResult terminal_beside_an_extra_window(testing::ScenarioOnX& scenario, const Places& at,
                                                           const records::Settings& settings) {
    if (!testing::workspace_steps::start_with_member(scenario, "terminal_layouts", settings))
        return ::testing::AssertionFailure() << "the program starts\n" << scenario.log();
    auto& run = scenario.run;
    auto& probe = *run.probe;
    if (!testing::workspace_steps::choose_saved_view(scenario, at.views))
        return ::testing::AssertionFailure() << "the saved view is chosen";
    if (!testing::wait_until([&] {
            const auto extra = probe.find_window(workspace_window_title(1));
            return extra && probe.viewable(*extra);
        }))
        return ::testing::AssertionFailure() << "the configuration's extra window shows\n" << scenario.log();
    const auto plain = run.shot();
    if (!scenario.click_until(at.terminal.tools, [&](const ui_toolkit::Image& shot) {
            return changed_pixels(plain, shot, *at.terminal.local_terminal) > 200;
        }))
        return ::testing::AssertionFailure() << "the tools menu opens\n" << scenario.log();
    if (!scenario.click_until(at.terminal.local_terminal, testing::snippet_steps::terminal_shown))
        return ::testing::AssertionFailure() << "a local terminal opens\n" << scenario.log();
    if (!run.wait_for_shot(
            [](const ui_toolkit::Image& shot) { return testing::snippet_steps::terminal_text(shot) > 40; }))
        return ::testing::AssertionFailure() << "the shell's prompt shows\n" << scenario.log();
    scenario.shoot("terminal-live");
    return ::testing::AssertionSuccess();
}

// The question is on screen while the program runs: "취소" closes it, the
// program runs on with its extra window.
void cancel_the_question(testing::ScenarioOnX& scenario, const Places& at, const std::string& way) {
    auto& run = scenario.run;
    ASSERT_TRUE(testing::restart_steps::quit_question_shown(scenario, *at.question.quit))
        << way << " asks first instead of ending the program\n"
        << scenario.log();
    scenario.shoot(way + "-asked");
    (void)ui_toolkit::save_png(run.x->capture({0, 0, 1280, 800}), scenario.shots() / (way + "-screen-asked.png"));
    ASSERT_TRUE(scenario.click_until(at.question.cancel,
                                     [&](const ui_toolkit::Image&) {
                                         return !run.child->running() || !testing::restart_steps::quit_question_shown(
                                                                             scenario, *at.question.quit);
                                     }))
        << "\"취소\" closes the question\n"
        << scenario.log();
    EXPECT_TRUE(run.child->running()) << "the program runs on";
    EXPECT_TRUE(run.probe->find_window(workspace_window_title(1))) << "with its extra window";
    scenario.shoot(way + "-cancelled");
}

// A scenario of its own on the configuration, started up to the live
// terminal beside the extra window.
struct LiveTerminal {
    explicit LiveTerminal(std::string name) : scenario(std::move(name)) {}
    ::testing::AssertionResult start() {
        if (!at.found()) return ::testing::AssertionFailure() << "the places are found";
        return terminal_beside_an_extra_window(scenario, at, settings);
    }
    bool asked() { return testing::restart_steps::quit_question_shown(scenario, *at.question.quit); }

    const records::Settings settings = configuration_with_window();
    const Places at = places(settings);
    testing::ScenarioOnX scenario;
};

TEST(WindowCloseScenarioOnX11, TheTitleBarsCloseButtonAsksWhileATerminalIsLive) {
    LiveTerminal live("window-close-button");
    ASSERT_TRUE(live.start());
    auto& run = live.scenario.run;
    const Places& at = live.at;
    ASSERT_TRUE(run.x->click_until(static_cast<int>(at.close->center().x), static_cast<int>(at.close->center().y),
                                   [&] { return !run.child->running() || live.asked(); }));
    cancel_the_question(live.scenario, at, "close-button");
    if (HasFatalFailure()) return;
    // Asked once more, "끝내기" ends the program with success.
    ASSERT_TRUE(testing::restart_steps::close_by_button(live.scenario, *at.close, at.question.quit))
        << live.scenario.log();
}

TEST(WindowCloseScenarioOnX11, TheWindowManagersCloseAsksWhileATerminalIsLive) {
    LiveTerminal live("window-close-message");
    ASSERT_TRUE(live.start());
    auto& run = live.scenario.run;
    run.probe->send_delete(*run.window);
    ASSERT_TRUE(testing::wait_until([&] { return !run.child->running() || live.asked(); }));
    cancel_the_question(live.scenario, live.at, "window-manager");
    if (HasFatalFailure()) return;
    // Sent again, the message asks again; "끝내기" ends the program.
    run.probe->send_delete(*run.window);
    ASSERT_TRUE(testing::wait_until([&] { return live.asked(); }));
    const ui_toolkit::Rect& quit = *live.at.question.quit;
    ASSERT_TRUE(run.x->click_until(static_cast<int>(quit.center().x), static_cast<int>(quit.center().y),
                                   [&] { return !run.child->running(); }));
    const int status = run.child->stop();
    run.child.reset();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace window_close_scenario_x11_test
}  // namespace vorlinth_desktop
