// A session detached into a window of its own comes back to the main
// window, in the built program through X input alone: on a profile of two
// spaces whose second keeps a closed extra window that showed the session,
// the tab's "새 창으로 분리" (from the hosts page) opens the session's window,
// and its "메인 창으로 돌아가기" closes it and shows the session's page in the
// main window, not another space, without opening that extra window.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_windows.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace detached_session_scenario_x11_test {

namespace records = vorlinth_desktop_prefs::workspace;
using testing::FrameWindow;
using testing::restart_steps::saved_prefs;

// The selected first space, empty; a second one whose extra window, closed
// now, showed a local terminal's remembered tab; the hosts page on show.
struct Profile {
    records::Desktop desktop;
    Uuid tab = Uuid::new_v4();
};
Profile two_spaces_with_a_closed_window() {
    Profile p;
    const records::Window extra = testing::workspace_steps::extra_window_at({700, 420}, {400, 300});
    records::Space first{
        .id = Uuid::new_v4(), .name = "작업 공간 1", .color = 0, .layout = {}, .tabs = {}, .windows = {}};
    records::Space other{.id = Uuid::new_v4(), .name = "다른 곳", .color = 1, .layout = {}, .tabs = {}, .windows = {}};
    other.layout.windows.push_back(extra);
    records::SpaceWindow shown{.id = extra.id, .tabs = {}};
    shown.tabs[0] = p.tab;
    other.windows.push_back(shown);
    p.desktop.spaces = {first, other};
    p.desktop.tabs.push_back(
        {.id = p.tab, .content = {.kind = records::TerminalRef::Kind::Local, .id = {}}, .group = {}});
    p.desktop.selected = {.kind = records::Screen::Kind::Vault, .id = {}};
    return p;
}

// Where the steps click, from the same profile drawn headless and walked
// through the same way; the back button's place is inside the session's
// own window.
struct Places {
    std::optional<ui_toolkit::Rect> tab, detach_row, back;
    std::string window_title;
    bool found() const { return tab && detach_row && back && !window_title.empty(); }
};
Places places(const records::Desktop& desktop) {
    Places p;
    testing::workspace_steps::ProfileWindow profile(desktop);
    FrameWindow& w = profile.w;
    for (const auto& n : w.last_output().access)
        if (n.label == "로컬 · 실행 대기" && n.rect.max.y <= 90) p.tab = n.rect;
    if (!p.tab) return p;
    profile.right_click(p.tab->center());
    const auto* detach = w.node(ui_toolkit::AccessRole::MenuItem, "새 창으로 분리");
    if (!detach) return p;
    p.detach_row = detach->rect;
    w.click(detach);
    profile.settle();
    const auto& sessions = w.app->session_registry.sessions;
    if (sessions.empty() || !sessions[0].detached) return p;
    p.window_title =
        session_window_options(*w.app, 0, kestrune_ui_kit::current_palette(w.platform().context()).bg_app).title;
    const auto window = w.platform().window_of(session_window_id(sessions[0].session_id));
    if (!window) return p;
    for (const auto& n : w.platform().last_output(*window)->access)
        if (n.label == "메인 창으로 돌아가기") p.back = n.rect;
    return p;
}

// The session's terminal shows on its page in the main window: dark where
// the hosts page and the workspace are light (the rail and the card of the
// ended session aside).
bool terminal_on_page(const ui_toolkit::Image& shot) {
    const int dark = testing::pixels_where(shot, 100, 150, 700, 550,
                                           [](ui_toolkit::Color c) { return c.r < 70 && c.g < 70 && c.b < 90; });
    return dark > 600 * 400 * 3 / 4;
}

TEST(DetachedSessionScenarioOnX11, TheWayBackShowsTheSessionInTheMainWindowNotAnotherSpace) {
    const Profile profile = two_spaces_with_a_closed_window();
    const Places at = places(profile.desktop);
    ASSERT_TRUE(at.found()) << at.window_title;
    testing::ScenarioOnX scenario("detached-session");
    ASSERT_TRUE(testing::workspace_steps::start_with_member(scenario, "desktop_tabs", profile.desktop))
        << scenario.log();
    auto& run = scenario.run;
    auto& probe = *run.probe;
    scenario.shoot("hosts-page");

    // The tab's menu and its "새 창으로 분리": the session's own window.
    ASSERT_TRUE(testing::workspace_steps::context_menu_until(scenario, at.tab->center(), *at.detach_row))
        << "the tab's menu opens\n"
        << scenario.log();
    scenario.shoot("tab-menu");
    std::optional<std::uint32_t> detached;
    ASSERT_TRUE(scenario.click_until(at.detach_row,
                                     [&](const ui_toolkit::Image&) {
                                         detached = probe.find_window(at.window_title);
                                         return detached && probe.viewable(*detached);
                                     }))
        << "the session's window opens\n"
        << scenario.log();
    std::optional<test_support::X11Probe::Geometry> where;
    ASSERT_TRUE(testing::wait_until([&] { return (where = probe.geometry(*detached)) && where->width > 400; }));
    (void)ui_toolkit::save_png(run.x->capture({0, 0, 1280, 800}), scenario.shots() / "screen-detached.png");

    // Its "메인 창으로 돌아가기": the window goes, the main window shows the
    // session's page on the space it was on.
    const int bx = where->x + static_cast<int>(at.back->center().x),
              by = where->y + static_cast<int>(at.back->center().y);
    ASSERT_TRUE(run.x->click_until(bx, by, [&] { return !probe.find_window(at.window_title); }))
        << "the session's window closes\n"
        << scenario.log();
    const auto on_page = [&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->desktop_tabs.selected ==
                            records::Screen{.kind = records::Screen::Kind::Terminal, .id = profile.tab};
    };
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return on_page() && terminal_on_page(shot); }))
        << "the session's page shows in the main window, not another space\n"
        << test_support::read_file(run.home / "ui.json");
    scenario.shoot("back-in-main-window");
    (void)ui_toolkit::save_png(run.x->capture({0, 0, 1280, 800}), scenario.shots() / "screen-back.png");
    EXPECT_FALSE(probe.find_window(workspace_window_title(1))) << "no extra window opened for the session";
}

}  // namespace detached_session_scenario_x11_test
}  // namespace vorlinth_desktop
