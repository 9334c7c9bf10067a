// The extra windows' steps of the placement pass on monitor lists the test
// makes up: active toggles, windows opened on a monitor or by count, one
// active workspace per monitor, the list the next pass and the menus read,
// and the choice a monitor menu makes from it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/workspace/monitor_menus.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::PixelRect;
using StepsPoint = std::array<std::int32_t, 2>;

// The tests feed made-up requests and monitor rectangles into the placement pass and then read
// back what it left in the windows and in the shared state. A pass takes the waiting toggles and
// window requests, leaves one active window on a monitor, and publishes the window list that the
// next pass and the menus read. That order matters: a request is judged by the list of the pass
// before, while the list published afterwards already shows which windows were switched off. Two
// helpers, the monitor centre and the menu choice, are also tested directly on plain values.
constexpr PixelRect kStepsLeft{0, 0, 1920, 1080};
// It starts where the left monitor ends, at x 1920, so no point lies on both. Its centre is 1920 +
// 2560 / 2 = 3200 across and 1440 / 2 = 720 down, the point the tests expect for a window opened
// here.
constexpr PixelRect kStepsRight{1920, 0, 2560, 1440};
const std::vector<PixelRect> kStepsMonitors{kStepsLeft, kStepsRight};

// The destructor shuts the app down while the members still exist. Members are then destroyed in
// reverse order, so the prefs folder, declared before the app, is made first and outlives it.
struct StepsApp {
    ~StepsApp() { app->shutdown(); }
    TerminalWorkspace& current() { return app->workspace; }
    WorkspaceShared& shared() { return *app->workspace.shared; }
    // The index counts the extra windows only; the main window's layout is reached through
    // current(). An index past the end throws from at(), which fails the test. Ask again after a
    // pass instead of keeping the reference, since a pass can add windows.
    workspace_records::WorkspaceLayout& layout_of(std::size_t n) {
        return app->workspace.windows.at(n).workspace.settings.current;
    }
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
};

TEST(WorkspaceWindowSteps, TwoRequestsForOneMonitorInAFrameOpenTwoWindowsAndTheSecondIsSwitchedOff) {
    StepsApp w;
    // No pass has run yet, so the published list names no workspace on the right monitor and both
    // requests are granted. A check against the windows opened earlier in the same pass would
    // leave only one.
    w.shared().monitor_open_requests = {kStepsRight, kStepsRight};
    auto_place_session(*w.app, kStepsMonitors);

    ASSERT_EQ(w.current().windows.size(), 2u) << "the list tested is the previous pass's";
    EXPECT_TRUE(w.shared().monitor_open_requests.empty());
    for (std::size_t n = 0; n < 2; ++n) {
        // Both windows carry the monitor's centre as their point, which is why the step that keeps
        // one active window sees them as a clash.
        EXPECT_EQ(w.layout_of(n).monitor, (StepsPoint{3200, 720})) << n;
        EXPECT_EQ(w.current().windows[n].window.placement.centre, (kestrune_ui_kit::PixelPoint{3200, 720})) << n;
        EXPECT_FALSE(w.current().windows[n].window.placement.position) << "no position: the monitor decides";
        EXPECT_EQ(w.current().windows[n].window.normal_size, (std::array<float, 2>{1000, 700}));
    }
    EXPECT_TRUE(w.layout_of(0).enabled);
    EXPECT_FALSE(w.layout_of(1).enabled) << "both points lie on one monitor";
    EXPECT_FALSE(workspace_window_active(w.current().windows[1].workspace));

    // The list now names both: a third request for that monitor opens nothing.
    ASSERT_EQ(w.shared().window_list.size(), 3u);
    EXPECT_EQ(w.shared().window_list[0].workspace, Uuid{});
    EXPECT_EQ(w.shared().window_list[1].workspace, w.current().windows[0].id);
    // The list already has the second window as inactive, so it is published after the step that
    // switches windows off.
    EXPECT_FALSE(w.shared().window_list[2].active);
    EXPECT_EQ(w.shared().open_window_ids, w.current().window_ids());
    // The first rectangle equals neither monitor, but it spans 3000 to 3400 by 600 to 1000, and
    // the point (3200, 720) of both open windows lies in it. A request is thus turned down by
    // where the listed points lie and not by an equal rectangle, and a switched off window's entry
    // stays in the list like any other.
    w.shared().monitor_open_requests = {PixelRect{3000, 600, 400, 400}, kStepsLeft};
    auto_place_session(*w.app, kStepsMonitors);
    ASSERT_EQ(w.current().windows.size(), 3u) << "only the left monitor had no workspace";
    EXPECT_EQ(w.layout_of(2).monitor, (StepsPoint{960, 540}));
    EXPECT_TRUE(w.layout_of(2).enabled) << "the main window's workspace has no monitor";
}

TEST(WorkspaceWindowSteps, OneActiveWorkspacePerMonitorTheCurrentOneFirstAndOnlyEqualPointsWithoutMonitors) {
    struct Case {
        // The monitor point of the main window's workspace, while the list below holds the points
        // of the extra windows in the order they are opened.
        std::optional<StepsPoint> current;
        std::vector<std::optional<StepsPoint>> windows;
        std::vector<PixelRect> monitors;
        // What is expected of the extra windows only, by index; the main workspace is expected to
        // stay enabled in every case.
        std::vector<bool> enabled;
        const char* what;
    };
    // With monitors, two points clash when one monitor holds both: (100, 100) and (200, 200) are
    // both on the left one, so the later window goes off. Without monitors only equal points
    // clash. The main workspace holds no monitor against the others, so in the first case the
    // window at (100, 100) stays on beside it.
    const std::vector<Case> cases = {
        {StepsPoint{960, 540}, {StepsPoint{100, 100}, StepsPoint{3000, 700}}, kStepsMonitors, {true, true},
         "the current workspace's monitor switches no window beside it off"},
        {StepsPoint{960, 540}, {StepsPoint{100, 100}, StepsPoint{200, 200}}, kStepsMonitors, {true, false},
         "two windows on that monitor still keep one"},
        {std::nullopt, {StepsPoint{100, 100}, StepsPoint{200, 200}, StepsPoint{3000, 700}}, kStepsMonitors, {true, false, true},
         "the first window on a monitor keeps it"},
        {std::nullopt, {StepsPoint{100, 100}, StepsPoint{200, 200}}, {}, {true, true}, "no monitors: different points stay"},
        {std::nullopt, {StepsPoint{100, 100}, StepsPoint{100, 100}}, {}, {true, false}, "no monitors: equal points"},
        {std::nullopt, {std::nullopt, std::nullopt}, kStepsMonitors, {true, true}, "no monitor point: never switched off"},
        {StepsPoint{-500, 0}, {StepsPoint{100, 100}}, kStepsMonitors, {true}, "a current point on no monitor"},
    };
    for (const Case& c : cases) {
        // A new app for each case, since the step only shows its effect in the enabled flags and
        // those would carry over.
        StepsApp w;
        w.current().settings.current.monitor = c.current;
        for (const auto& point : c.windows) {
            open_workspace_window(*w.app);
            // The point is written over whatever opening the window stored, so the table alone
            // decides where the windows lie.
            w.current().windows.back().workspace.settings.current.monitor = point;
        }
        // The step is called by itself, without the rest of the pass, so no request or toggle can
        // change the windows first.
        keep_one_active_window_per_monitor(*w.app, c.monitors);
        EXPECT_TRUE(w.current().settings.current.enabled) << c.what << ": the current one is never switched off";
        for (std::size_t n = 0; n < c.enabled.size(); ++n)
            EXPECT_EQ(w.layout_of(n).enabled, c.enabled[n]) << c.what << ", window " << n + 1;
    }
}

TEST(WorkspaceWindowSteps, ActiveTogglesReachTheirWorkspaceInOrderAndAnUnknownIdIsIgnored) {
    StepsApp w;
    const Uuid first = open_workspace_window(*w.app);
    const Uuid second = open_workspace_window(*w.app);
    // The toggles are applied front to back. The first window is switched off and then on again,
    // so it ends enabled; in reverse order it would end disabled. The made-up id in the middle
    // must neither stop the ones after it nor open a window.
    w.shared().active_toggles = {{.workspace = second, .active = false},
                                 {.workspace = Uuid{}, .active = false},
                                 {.workspace = Uuid::new_v4(), .active = false},
                                 {.workspace = first, .active = false},
                                 {.workspace = first, .active = true}};
    auto_place_session(*w.app, kStepsMonitors);
    EXPECT_TRUE(w.shared().active_toggles.empty());
    EXPECT_FALSE(w.current().settings.current.enabled) << "the nil id is the main window's";
    EXPECT_TRUE(w.layout_of(0).enabled) << "the later toggle wins";
    EXPECT_FALSE(w.layout_of(1).enabled);
    EXPECT_EQ(w.current().windows.size(), 2u);
}

TEST(WorkspaceWindowSteps, TheNewWindowCounterOpensThatManyDefaultWindowsOnce) {
    StepsApp w;
    w.shared().new_window_requests = 2;
    // No monitor list is given here; windows asked for by count need none.
    auto_place_session(*w.app);
    ASSERT_EQ(w.current().windows.size(), 2u);
    // The counter has to return to zero in the pass that serves it, or the next pass would open
    // two more windows.
    EXPECT_EQ(w.shared().new_window_requests, 0u);
    EXPECT_TRUE(w.current().windows_changed);
    for (std::size_t n = 0; n < 2; ++n) {
        const WorkspaceWindow& opened = w.current().windows[n];
        EXPECT_FALSE(opened.id.is_nil());
        // The window and its workspace go by one id, so the ids in the published list and in a
        // toggle name both.
        EXPECT_EQ(opened.workspace.id, opened.id);
        EXPECT_EQ(opened.workspace.settings.current.arrangement, workspace_records::Arrangement::Single);
        EXPECT_FALSE(opened.workspace.settings.current.monitor) << "no placement, no monitor";
        EXPECT_FALSE(opened.workspace.fullscreen);
        EXPECT_TRUE(opened.restore_pending) << "placed on its first frame";
        // The extra window points at the same shared state as the main one. That is how a request
        // or toggle made in any of the windows reaches the one pass.
        EXPECT_EQ(opened.workspace.shared, w.current().shared);
    }
    EXPECT_EQ(w.shared().open_window_ids, w.current().window_ids()) << "published after the windows opened";
    auto_place_session(*w.app);
    EXPECT_EQ(w.current().windows.size(), 2u);
}

TEST(WorkspaceWindowSteps, AMonitorCentreRoundsHalvesTowardZero) {
    EXPECT_EQ(monitor_centre({0, 0, 1921, 1081}), (StepsPoint{960, 540}));
    // The size is halved first, dropping the half pixel, and then added to the origin: 1921 / 2
    // gives 960, and -1921 + 960 = -961. Halving the sum of both edges instead would give -1921 /
    // 2 = -960 in integer division.
    EXPECT_EQ(monitor_centre({-1921, -1081, 1921, 1081}), (StepsPoint{-961, -541}));
    EXPECT_EQ(monitor_centre({-1920, 0, 1920, 1080}), (StepsPoint{-960, 540}));
}

TEST(WorkspaceWindowSteps, AMonitorMenuChoiceFocusesAnotherWorkspaceOnThatMonitorAndOtherwiseMoves) {
    const Uuid here = Uuid::new_v4();
    const Uuid beside = Uuid::new_v4();
    // The main window is alone on the left monitor, and the two extra windows share the right one,
    // the second of them inactive.
    const std::vector<WorkspaceWindowEntry> list = {{.monitor = StepsPoint{960, 540}, .workspace = Uuid{}, .active = true},
                                                    {.monitor = StepsPoint{3200, 720}, .workspace = here, .active = true},
                                                    {.monitor = StepsPoint{3300, 800}, .workspace = beside, .active = false}};
    struct Case {
        // The workspace whose menu is open. It is left out of the search, so a window never gets
        // itself as the one to focus.
        Uuid current;
        PixelRect monitor;
        MonitorMenuChoice expected;
        const char* what;
    };
    // A focus on the nil id means the main window and differs from no focus at all. In the fourth
    // case the monitor lies below the left one and holds no listed point, so the window moves to
    // its centre: 1920 / 2 = 960 and 1080 + 540 = 1620. In the last case the only workspace there
    // is the one asking, which also counts as none.
    const std::vector<Case> cases = {
        {here, kStepsLeft, {.focus = Uuid{}, .move_to = std::nullopt}, "the main window sits there"},
        {here, kStepsRight, {.focus = beside, .move_to = std::nullopt}, "another window sits there, inactive or not"},
        {beside, kStepsRight, {.focus = here, .move_to = std::nullopt}, "the first other one"},
        {Uuid{}, PixelRect{0, 1080, 1920, 1080}, {.focus = std::nullopt, .move_to = StepsPoint{960, 1620}},
         "no workspace there: the window moves"},
        {Uuid{}, kStepsLeft, {.focus = std::nullopt, .move_to = StepsPoint{960, 540}}, "its own monitor: stays there"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(monitor_menu_choice(list, c.current, c.monitor), c.expected) << c.what;
    // The number is shown as it is passed, and the size is the monitor's width and height without
    // its origin.
    EXPECT_EQ(monitor_menu_label(2, kStepsRight), "모니터 2 · 2560 × 1440");
}

}  // namespace
}  // namespace vorlinth_desktop
