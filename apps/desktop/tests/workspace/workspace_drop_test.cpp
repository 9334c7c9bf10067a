// Drops of sessions and hosts on the area grid, and area moves by header.
#include "vorlinth_desktop/workspace/workspace_drop.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_workspace::SplitSide;
using workspace_records::Arrangement;
using workspace_records::Pane;

// Halves of this body measure 500 or 350 points, well over the 120-point minimum, so a refusal in
// a test that uses it has some other cause than size.
constexpr ui_toolkit::Rect kDropBody{{0, 0}, {1000, 700}};

struct DropApp {
    // Shutdown runs while both members are alive. The app is then destroyed before the preferences
    // folder, since members go in reverse order of declaration.
    ~DropApp() { app->shutdown(); }
    // The active workspace always sits in this one member of the app. Workspaces that are switched
    // away from are found in parked_workspaces under their space id.
    TerminalWorkspace& current() { return app->workspace; }
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
};

TEST(WorkspaceDrop, ZonesAreTheOuterFifthsLeftAndRightFirst) {
    // The point is given as fractions of the area, x first, with y growing downwards. (0.1, 0.1)
    // lies in the left and the top band at once, and x decides, so the answer is Left. (0.9, 0.9)
    // is Right for the same reason.
    EXPECT_EQ(drop_zone(0.1f, 0.1f), SplitSide::Left);
    EXPECT_EQ(drop_zone(0.9f, 0.9f), SplitSide::Right);
    EXPECT_EQ(drop_zone(0.5f, 0.1f), SplitSide::Above);
    EXPECT_EQ(drop_zone(0.5f, 0.9f), SplitSide::Below);
    EXPECT_EQ(drop_zone(0.5f, 0.5f), SplitSide::None);
    EXPECT_EQ(drop_zone(0.23f, 0.77f), SplitSide::None) << "the bounds belong to the centre";
}

TEST(WorkspaceDrop, AnOccupiedCentreIsRefused) {
    DropApp w;
    TerminalWorkspace& state = w.current();
    state.settings.current.arrangement = Arrangement::Grid;
    // Each of the four areas is occupied in a different way: area 0 by a session in its slot
    // alone, the others by a pane kind alone. The check therefore has to look at slots and panes
    // both.
    state.slots[0] = Uuid::new_v4();
    state.settings.current.panes[1] = {Pane::Kind::Fleet, {}};
    state.settings.current.panes[2] = Pane::monitor(Uuid::new_v4());
    state.settings.current.panes[3] = {Pane::Kind::Hacker, {}};
    // A dragged item carries either a session or a host, and the other field stays empty.
    const DraggedItem tab{.session = Uuid::new_v4(), .host = {}};
    for (std::uint8_t area = 0; area < 4; ++area)
        EXPECT_FALSE(allowed_drop(state, kDropBody, area, SplitSide::None, tab)) << int(area);
    // The same drop is accepted once area 3 is cleared, which shows that its pane was the only
    // obstacle. The two refusals below start from this accepted state.
    state.settings.current.panes[3] = {};
    EXPECT_TRUE(allowed_drop(state, kDropBody, 3, SplitSide::None, tab));
    state.settings.current.enabled = false;
    EXPECT_FALSE(allowed_drop(state, kDropBody, 3, SplitSide::None, tab)) << "an inactive workspace takes nothing";
    // Switched on again so that the pause is the only reason left for the next refusal.
    state.settings.current.enabled = true;
    *state.pause_all = true;
    EXPECT_FALSE(allowed_drop(state, kDropBody, 3, SplitSide::None, tab)) << "nor a paused one";
}

TEST(WorkspaceDrop, TheRightEdgeOfASingleAreaGivesColumnsWithTheSessionRight) {
    DropApp w;
    TerminalWorkspace& state = w.current();
    const Uuid old = Uuid::new_v4();
    const Uuid dropped = Uuid::new_v4();
    state.slots[0] = old;
    state.settings.current.panes[0] = {Pane::Kind::Local, {}};
    const DraggedItem tab{.session = dropped, .host = {}};
    // allowed_drop only decides and returns a plan, empty when the drop is refused. Nothing in the
    // workspace changes until carry_out_drop is given that plan together with the same dragged
    // item.
    const auto plan = allowed_drop(state, kDropBody, 0, SplitSide::Right, tab);
    ASSERT_TRUE(plan);
    ASSERT_TRUE(carry_out_drop(*w.app, *plan, tab));
    EXPECT_EQ(state.settings.current.arrangement, Arrangement::Columns);
    EXPECT_EQ(state.slots[0], old);
    EXPECT_EQ(state.slots[1], dropped);
    EXPECT_EQ(state.settings.current.panes[1].kind, Pane::Kind::Local) << "a session not in the list shows as local";
}

TEST(WorkspaceDrop, ADropLeavingAnAreaUnder120PointsIsRefused) {
    DropApp w;
    TerminalWorkspace& state = w.current();
    const DraggedItem tab{.session = Uuid::new_v4(), .host = {}};
    // The limit applies to the areas as they would be after the split: 230 / 2 = 115 is refused,
    // while 260 / 2 = 130 on the next line passes.
    EXPECT_FALSE(allowed_drop(state, {{0, 0}, {230, 700}}, 0, SplitSide::Right, tab)) << "two columns of 115";
    EXPECT_TRUE(allowed_drop(state, {{0, 0}, {260, 700}}, 0, SplitSide::Right, tab));
    EXPECT_FALSE(allowed_drop(state, {{0, 0}, {1000, 230}}, 0, SplitSide::Below, tab)) << "two rows of 115";
    // The body that was too low for two rows still takes a centre drop, because nothing is split
    // and the area keeps its full 230 points.
    EXPECT_TRUE(allowed_drop(state, {{0, 0}, {1000, 230}}, 0, SplitSide::None, tab));
}

TEST(WorkspaceDrop, ASessionShownHereIsRefusedEverywhereOneElsewhereLeavesThere) {
    DropApp w;
    add_workspace(*w.app);
    // The id is taken now because the second add_workspace parks this space, and the check at the
    // end finds it again by id.
    const Uuid other_space = w.app->desktop.spaces[0].id;
    const Uuid here = Uuid::new_v4();
    const Uuid there = Uuid::new_v4();
    w.app->workspace.slots[0] = there;
    add_workspace(*w.app);
    TerminalWorkspace& state = w.current();
    state.settings.current.arrangement = Arrangement::Columns;
    // Columns show areas 0 and 1 only, so the search for a session already here must cover all
    // slots and not just the visible ones.
    state.slots[5] = here;  // hidden, still this workspace's
    for (const SplitSide zone : {SplitSide::None, SplitSide::Above, SplitSide::Below})
        for (std::uint8_t area = 0; area < 2; ++area)
            EXPECT_FALSE(allowed_drop(state, kDropBody, area, zone, {.session = here, .host = {}}));
    const DraggedItem tab{.session = there, .host = {}};
    const auto plan = allowed_drop(state, kDropBody, 1, SplitSide::None, tab);
    ASSERT_TRUE(plan);
    ASSERT_TRUE(carry_out_drop(*w.app, *plan, tab));
    EXPECT_EQ(state.slots[1], there);
    // at() throws for an unknown id, so this also requires that the emptied space is still parked.
    EXPECT_FALSE(w.app->parked_workspaces.at(other_space).slots[0]) << "it left the other space";
    EXPECT_EQ(state.slots[5], here) << "this window's areas are kept";
}

TEST(WorkspaceDrop, AHiddenAreaHoldingContentBlocksAnEdgeDropIntoIt) {
    DropApp w;
    TerminalWorkspace& state = w.current();
    state.settings.current.arrangement = Arrangement::Columns;
    state.slots[0] = Uuid::new_v4();
    state.slots[1] = Uuid::new_v4();
    const DraggedItem tab{.session = Uuid::new_v4(), .host = {}};
    // The bottom of the right column makes hidden slot 3 the target; its
    // top moves the column's content down into slot 3.
    ASSERT_TRUE(allowed_drop(state, kDropBody, 1, SplitSide::Below, tab));
    // With slot 3 taken, a drop below would land on its session, and a drop above would push the
    // session of slot 1 onto it. Both must be refused, or a hidden session would be lost from its
    // slot.
    state.slots[3] = Uuid::new_v4();
    EXPECT_FALSE(allowed_drop(state, kDropBody, 1, SplitSide::Below, tab));
    EXPECT_FALSE(allowed_drop(state, kDropBody, 1, SplitSide::Above, tab));
    state.slots[3].reset();
    state.settings.current.panes[3] = {Pane::Kind::Hacker, {}};
    EXPECT_FALSE(allowed_drop(state, kDropBody, 1, SplitSide::Above, tab)) << "a pane counts as content";
    // Only the slot that the split needs is examined: slot 2 is empty, so the pane in slot 3 does
    // not matter here.
    EXPECT_TRUE(allowed_drop(state, kDropBody, 0, SplitSide::Above, tab)) << "the left column moves into slot 2";
}

TEST(WorkspaceDrop, AHostsDashboardIsDroppedOnceAndTakesTheArea) {
    DropApp w;
    TerminalWorkspace& state = w.current();
    const Uuid host = Uuid::new_v4();
    const DraggedItem dragged{.session = {}, .host = host};
    const auto plan = allowed_drop(state, kDropBody, 0, SplitSide::Left, dragged);
    ASSERT_TRUE(plan);
    ASSERT_TRUE(carry_out_drop(*w.app, *plan, dragged));
    EXPECT_EQ(state.settings.current.arrangement, Arrangement::Columns);
    EXPECT_EQ(state.settings.current.panes[0], Pane::monitor(host));
    // Area 1 is empty and would take another item, so the refusal comes from the dashboard already
    // in area 0.
    EXPECT_FALSE(allowed_drop(state, kDropBody, 1, SplitSide::None, dragged)) << "one dashboard per host";
}

TEST(WorkspaceDrop, AnAreaMoveSwapsOnlyOverAnotherArea) {
    DropApp w;
    TerminalWorkspace& state = w.current();
    state.settings.current.arrangement = Arrangement::Columns;
    const Uuid session = Uuid::new_v4();
    const Uuid host = Uuid::new_v4();
    // What an area shows is spread over parallel arrays: slots, panes, hosts and scenes. Both
    // areas get distinct values in them, so a swap that forgets one array shows up below.
    state.slots[0] = session;
    state.settings.current.panes[0] = Pane::host(host);
    state.settings.current.hosts[0] = host;
    state.settings.current.panes[1] = {Pane::Kind::Hacker, {}};
    state.settings.current.scenes[1] = workspace_records::SceneKind{1};
    const auto before_panes = state.settings.current.panes;
    // Release area 0 is the source itself, and the empty optional stands for a release over no
    // area. Both must end the move without a swap.
    for (const std::optional<std::uint8_t> release : {std::optional<std::uint8_t>(0), std::optional<std::uint8_t>()}) {
        state.area_move = 0;
        finish_area_move(state, release);
        EXPECT_FALSE(state.area_move);
        EXPECT_EQ(state.settings.current.panes, before_panes) << "over the source, outside or Escape";
        EXPECT_EQ(state.slots[0], session);
    }
    // The move has to be started again, since finish_area_move clears area_move whatever the
    // outcome.
    state.area_move = 0;
    finish_area_move(state, 1);
    EXPECT_EQ(state.slots[1], session);
    // Empty values are swapped too: area 1 had no session and no host, so area 0 must end without
    // them and not keep a copy.
    EXPECT_FALSE(state.slots[0]);
    EXPECT_EQ(state.settings.current.panes[1], Pane::host(host));
    EXPECT_EQ(state.settings.current.hosts[1], host);
    EXPECT_FALSE(state.settings.current.hosts[0]);
    EXPECT_EQ(state.settings.current.panes[0].kind, Pane::Kind::Hacker);
    EXPECT_EQ(state.settings.current.scenes[0], workspace_records::SceneKind{1});
    // The focus goes with the moved content to its new area.
    EXPECT_EQ(state.focused_area, 1);
}

}  // namespace
}  // namespace vorlinth_desktop
