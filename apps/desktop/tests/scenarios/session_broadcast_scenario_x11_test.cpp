// The session broadcast started from the tab strip, in the built program
// through X input alone: two local terminals opened from the tools menu,
// the strip's "브로드캐스트" asking which sessions it will send to, and the
// question's "브로드캐스트" pressed as soon as the question shows. A line
// typed afterwards runs in both shells.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "connection_steps.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "snippet_steps.hpp"
#include "terminal_steps.hpp"

namespace vorlinth_desktop {
namespace session_broadcast_scenario_x11_test {

using testing::restart_steps::changed_pixels;

constexpr char kOutput[] = "broadcast.txt";

// Two live local terminals as the program has them once both are open, the
// second one's tab current.
void two_terminals(testing::FrameWindow& w, std::vector<testing::LiveSession>& kept) {
    for (int i = 0; i < 2; ++i) {
        kept.push_back(testing::live_session());
        kept.back().session.title = "로컬";
        kept.back().session.subtitle = "POSIX shell";
        w.app->session_registry.sessions.push_back(std::move(kept.back().session));
    }
    w.app->current_tab = DesktopTab{DesktopTab::Session{1}};
}

struct Places {
    testing::terminal_steps::TerminalPlaces terminal;
    // The tool strip's broadcast button, the question's own and the strip's
    // pill while the broadcast runs.
    std::optional<ui_toolkit::Rect> strip_button, confirm, pill;
    bool found() const { return terminal.found() && strip_button && confirm && pill; }
};
Places places() {
    Places p;
    p.terminal = testing::terminal_steps::terminal_places();
    std::vector<testing::LiveSession> kept;
    p.strip_button = testing::headless_place(
        [&](testing::FrameWindow& w) { two_terminals(w, kept); },
        [](const testing::FrameWindow& w) -> const ui_toolkit::AccessNode* {
            for (const auto& n : const_cast<testing::FrameWindow&>(w).last_output().access)
                if (n.role == ui_toolkit::AccessRole::Button && n.label.starts_with("브로드캐스트\n")) return &n;
            return nullptr;
        });
    p.confirm = testing::headless_place(
        [&](testing::FrameWindow& w) {
            two_terminals(w, kept);
            w.app->toggle_broadcast();
        },
        [](const testing::FrameWindow& w) { return w.button("브로드캐스트"); });
    p.pill = testing::headless_place(
        [&](testing::FrameWindow& w) {
            two_terminals(w, kept);
            auto& registry = w.app->session_registry;
            registry.selection_mode = true;
            registry.selected_sessions = {registry.sessions[0].session_id, registry.sessions[1].session_id};
        },
        [](const testing::FrameWindow& w) { return w.button("브로드캐스트 활성 (2대)"); });
    return p;
}

TEST(SessionBroadcastScenarioOnX11, TheQuestionsButtonPressedAtOnceStartsTheBroadcast) {
    const Places at = places();
    ASSERT_TRUE(at.found());
    testing::ScenarioOnX scenario("session-broadcast");
    auto& run = scenario.run;
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, at.terminal));
    // The second terminal: its tab comes beside the first.
    const auto one = run.shot();
    ASSERT_TRUE(scenario.click_until(
        at.terminal.tools,
        [&](const ui_toolkit::Image& shot) { return changed_pixels(one, shot, *at.terminal.local_terminal) > 200; }))
        << "the tools menu opens\n"
        << scenario.log();
    const ui_toolkit::Rect strip{{0, 52}, {600, 80}};
    ASSERT_TRUE(scenario.click_until(at.terminal.local_terminal,
                                     [&](const ui_toolkit::Image& shot) {
                                         return changed_pixels(one, shot, strip) > 100 &&
                                                testing::snippet_steps::terminal_text(shot) > 40;
                                     }))
        << "a second local terminal opens\n"
        << scenario.log();
    scenario.shoot("two-terminals");

    // The question's button pressed in the first picture that shows it.
    const auto asked = [&](const ui_toolkit::Image& shot) {
        return testing::connection_steps::blue_face(shot, *at.confirm);
    };
    ASSERT_TRUE(scenario.click_until(at.strip_button, asked)) << "the strip's broadcast asks first\n" << scenario.log();
    run.x->click(static_cast<int>(at.confirm->center().x), static_cast<int>(at.confirm->center().y));
    // The strip's pill says so in the accent's blue while it runs.
    const auto running = [&](const ui_toolkit::Image& shot) {
        const ui_toolkit::Rect& pill = *at.pill;
        return testing::pixels_where(shot, static_cast<int>(pill.min.x), static_cast<int>(pill.min.y),
                                     static_cast<int>(pill.max.x), static_cast<int>(pill.max.y),
                                     [](ui_toolkit::Color c) { return c.b > c.r + 60; }) > 30;
    };
    EXPECT_TRUE(run.wait_for_shot([&](const auto& shot) { return !asked(shot) && running(shot); }))
        << "the question goes and the strip says the broadcast runs\n"
        << scenario.log();
    scenario.shoot("answered");

    // Typed at once, as into the terminal the question came over: both
    // shells run the line.
    ASSERT_TRUE(run.x->type(std::string("echo $$ >> ~/") + kOutput + "\n"));
    const auto lines = [&] {
        const auto text = testing::snippet_steps::home_file(scenario, kOutput);
        return text ? std::count(text->begin(), text->end(), '\n') : 0;
    };
    const bool both = testing::wait_until([&] { return lines() >= 2; }, std::chrono::seconds(30));
    const std::string ran = testing::snippet_steps::home_file(scenario, kOutput).value_or("(none)");
    EXPECT_TRUE(both) << "both shells ran the line: " << ran << "\n" << scenario.log();
    if (both)
        EXPECT_NE(ran.substr(0, ran.find('\n')), ran.substr(ran.find('\n') + 1, ran.find('\n')))
            << "two shells of their own: " << ran;
    EXPECT_TRUE(running(run.shot())) << "the keys typed left the broadcast on";
    scenario.shoot("broadcast");
}

}  // namespace session_broadcast_scenario_x11_test
}  // namespace vorlinth_desktop
