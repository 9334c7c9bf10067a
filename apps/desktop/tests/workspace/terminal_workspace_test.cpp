// The live workspace state: what it starts with, and which of its cells a
// space shares with its extra windows and with the other spaces.
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

namespace vorlinth_desktop {
namespace {

// Leaves the command empty, because the tests here tell bindings apart by their chord.
workspace_records::Binding binding(std::string chord) {
    return {.command = {}, .chord = std::move(chord)};
}

TEST(TerminalWorkspace, ANewStateRepairsItsSettingsAndStartsEveryItemAtItsFirstValue) {
    // Values a damaged preferences file could hold: a position and a height that are too large, a
    // width that is not a number, more tabs than are kept, and an active id that matches nothing.
    workspace_records::Settings settings;
    settings.current.x = 7.0f;
    // NaN compares false with both ends of a range, so a plain clamp can let it through. The width
    // is expected to become 900, while 20000 is cut to the upper limit of 8192.
    settings.current.size = {NAN, 20'000.0f};
    settings.saved.push_back({.id = Uuid::new_v4(), .name = "one", .layout = {}, .desktop = workspace_records::Desktop{}});
    for (int i = 0; i < 300; ++i)
        settings.saved[0].desktop->tabs.push_back({.id = Uuid::new_v4(), .content = {}, .group = {}});
    // A fresh random id, so it cannot match the one saved configuration pushed above.
    settings.active = Uuid::new_v4();
    settings.bindings = {binding("Ctrl+Alt+W")};

    // The state works on its own copy of the settings. The local ones stay unrepaired and serve
    // below as the reference for the bindings.
    const TerminalWorkspace state(settings);
    EXPECT_EQ(state.settings.current.x, 0.8f);
    EXPECT_EQ(state.settings.current.size, (std::array<float, 2>{900.0f, 8192.0f}));
    EXPECT_EQ(state.settings.saved[0].desktop->tabs.size(), workspace_records::kMaxTabs);
    EXPECT_FALSE(state.settings.active) << "no saved configuration has that id";
    EXPECT_EQ(state.settings.bindings, settings.bindings);

    EXPECT_TRUE(state.id.is_nil());
    EXPECT_EQ(state.slots, workspace_records::TabSlots{});
    EXPECT_EQ(state.focused_area, 0);
    EXPECT_FALSE(state.focus_request || state.fullscreen || state.toolbar_revealed || state.tool_panel_open ||
                 state.narrow_tool_panel_open || state.narrow_mode || state.naming_dialog_open || state.broadcast ||
                 state.windows_changed);
    EXPECT_FALSE(state.zoomed_area || state.area_move || state.remembered_placement || state.settings_page ||
                 state.naming_error || state.status_message || state.save_deadline);
    EXPECT_TRUE(state.windows.empty() && state.seen_connected.empty() && state.broadcast_targets.empty());
    // The origin is among the points because an empty rectangle at (0, 0) could still contain it
    // if its edges count as inside. The two far points lie in opposite directions.
    for (const ui_toolkit::Vec2 point : {ui_toolkit::Vec2{0, 0}, ui_toolkit::Vec2{-1e30f, 1e30f},
                                         ui_toolkit::Vec2{1e30f, -1e30f}, ui_toolkit::Vec2{500, 20}})
        EXPECT_FALSE(state.toolbar_rect.contains(point)) << "no pointer is over a toolbar never drawn";

    EXPECT_FALSE(*state.pause_all);
    EXPECT_EQ(state.shared->bindings, settings.bindings) << "the live list starts as a copy";
    EXPECT_EQ(state.shared->new_window_requests, 0u);
    EXPECT_TRUE(state.shared->placement_events.empty() && state.shared->session_notices.empty() &&
                state.shared->pane_notices.empty() && state.shared->open_window_ids.empty());

    // Built from the same settings, so the two states hold equal values. The checks below compare
    // the pointers, not what they point to, and so show that nothing is shared.
    const TerminalWorkspace other(settings);
    EXPECT_NE(other.pause_all, state.pause_all) << "a new state's cells are its own";
    EXPECT_NE(other.shared, state.shared);
}

TEST(TerminalWorkspace, WithToolPanelSetsOnlyTheOpenFlag) {
    for (const bool open : {true, false}) {
        const TerminalWorkspace state = TerminalWorkspace::with_tool_panel({}, open);
        EXPECT_EQ(state.tool_panel_open, open);
        EXPECT_FALSE(state.narrow_tool_panel_open);
        EXPECT_FALSE(state.tool_panel_before_fullscreen);
    }
}

// Two spaces, the selected (second) one with two extra windows.
struct TwoSpaces {
    // The order matters: the first space's id is read while it is the sole entry, and adding the
    // second one selects that instead. The windows opened afterwards therefore belong to the
    // second space, and the first is parked.
    TwoSpaces() {
        add_workspace(*app);
        other = app->desktop.spaces[0].id;
        add_workspace(*app);
        window = open_workspace_window(*app);
        second_window = open_workspace_window(*app);
    }
    // Shuts the app down while its members and the preferences folder still exist.
    ~TwoSpaces() { app->shutdown(); }

    // Looks the window up again on each call, in whichever state is current. While a step runs
    // inside as_window the current state is the window's own, so this must not be called there.
    TerminalWorkspace& window_state() { return app->workspace.find_window(window)->workspace; }
    TerminalWorkspace& second_window_state() { return app->workspace.find_window(second_window)->workspace; }
    // Runs `step` with the window's state current, as while the window draws.
    void as_window(const std::function<void()>& step) {
        // Moves the state out of its entry, which holds a moved-from state until the last line
        // puts it back.
        TerminalWorkspace own = std::move(window_state());
        std::swap(app->workspace, own);
        step();
        // The owner's state has to be current again before window_state() is called below, because
        // the list of windows that it searches belongs to the owner.
        std::swap(app->workspace, own);
        window_state() = std::move(own);
    }
    // at() throws if the space is not parked, so a wrong setup fails here and does not create an
    // empty state.
    TerminalWorkspace& other_space() { return app->parked_workspaces.at(other); }

    // Declared before the app, so it is destroyed after it and the folder outlives everything the
    // app does.
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    Uuid other;
    Uuid window;
    Uuid second_window;
};

// The window's state is moved out and back around the step, so what the step writes can reach the
// owner and the second window only through the cells they point to in common. The other space has
// a different shared cell but the same pause switch.
TEST(TerminalWorkspace, AWindowSharesItsOwnersCellsAndEverySpaceSharesOnlyThePauseSwitch) {
    TwoSpaces spaces;
    EXPECT_EQ(spaces.window_state().id, spaces.window);
    EXPECT_TRUE(spaces.window_state().settings.bindings.empty()) << "a window's settings start without bindings";

    // A binding registered while the window's state is current.
    spaces.as_window([&] {
        TerminalWorkspace& current = spaces.app->workspace;
        current.shared->bindings.push_back(binding("Ctrl+Alt+K"));
        // Slot 3 is a recognisable value that the owner has to read back unchanged.
        current.shared->session_notices.push_back({.session = Uuid::new_v4(), .workspace = current.id, .slot = 3});
        *current.pause_all = true;
    });

    ASSERT_EQ(spaces.app->workspace.shared->bindings.size(), 1u) << "the owner runs it";
    EXPECT_EQ(spaces.app->workspace.shared->bindings[0].chord, "Ctrl+Alt+K");
    ASSERT_EQ(spaces.second_window_state().shared->bindings.size(), 1u) << "and so does its other window";
    EXPECT_EQ(spaces.second_window_state().shared->bindings[0].chord, "Ctrl+Alt+K");
    ASSERT_EQ(spaces.app->workspace.shared->session_notices.size(), 1u) << "the owner's pass sees the notice";
    EXPECT_EQ(spaces.app->workspace.shared->session_notices[0].slot, 3);
    EXPECT_TRUE(spaces.other_space().shared->bindings.empty()) << "another space keeps its own bindings";
    EXPECT_TRUE(spaces.other_space().shared->session_notices.empty());

    EXPECT_TRUE(spaces.app->workspace.paused());
    EXPECT_TRUE(spaces.other_space().paused()) << "pausing anywhere pauses every space";
    EXPECT_FALSE(workspace_window_active(spaces.window_state()));
    EXPECT_FALSE(workspace_window_active(spaces.second_window_state())) << "and every window";

    // Unpaused from the other window, every space and window runs again.
    *spaces.second_window_state().pause_all = false;
    // The switch was cleared through the second window, yet the parked space and the first window
    // both see it, so there is a single flag behind all of these pointers.
    EXPECT_FALSE(spaces.other_space().paused());
    EXPECT_TRUE(workspace_window_active(spaces.window_state()));
}

}  // namespace
}  // namespace vorlinth_desktop
