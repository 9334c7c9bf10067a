// A host's monitor put into the area a split makes, on a real app state.
#include "vorlinth_desktop/workspace/area_rearrangement.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace area_rearrangement_test {

using vorlinth_workspace::SplitSide;
using workspace_records::Arrangement;
using workspace_records::Pane;

// Sets up a real app with one workspace and checks how a monitor enters the area made by a split.
// split_area_remap only works out the new arrangement, the moves and the new area's number;
// place_monitor_in_new_split applies them to the app or refuses. The tests prepare slots, zoom and
// layout directly, then compare the same state afterwards.
struct SplitApp {
    SplitApp() {
        ensure_workspace(*app);
        // Starts away from the workspace tab, so a switch to it can be seen.
        app->current_tab = DesktopTab{};
    }
    // Runs before any member is destroyed, so the app shuts down while the preferences folder
    // still exists.
    ~SplitApp() { app->shutdown(); }
    TerminalWorkspace& workspace() { return app->workspace; }
    // Declared before the app so that it is created first and removed last.
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
};

TEST(AreaRearrangement, AMonitorInANewSplitTakesTheNewAreaWithOneNoticeAndEndsTheZoom) {
    SplitApp w;
    const Uuid session = Uuid::new_v4();
    const Uuid host = Uuid::new_v4();
    w.workspace().slots[0] = session;
    w.workspace().zoomed_area = 0;
    // A stop left over from another arrangement, which the split has to clear.
    w.workspace().settings.current.col_stops = {0.3f};
    const auto remap = vorlinth_workspace::split_area_remap(Arrangement::Single, 0, SplitSide::Right);
    ASSERT_TRUE(remap);

    ASSERT_TRUE(place_monitor_in_new_split(*w.app, host, remap->arrangement, remap->moves, remap->new_area));
    const auto& layout = w.workspace().settings.current;
    EXPECT_EQ(layout.arrangement, Arrangement::Columns);
    EXPECT_EQ(w.workspace().slots[0], session) << "the old content on the left";
    // A monitor is no session: it is stored in the layout's panes, and its slot stays empty.
    EXPECT_FALSE(w.workspace().slots[1]);
    EXPECT_EQ(layout.panes[1], Pane::monitor(host));
    EXPECT_TRUE(layout.col_stops.empty());
    const auto& notices = w.workspace().shared->pane_notices;
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].pane, Pane::monitor(host));
    EXPECT_EQ(notices[0].slot, 1);
    EXPECT_EQ(notices[0].workspace, w.workspace().id);
    EXPECT_FALSE(w.workspace().zoomed_area);
    // Success also brings the workspace to the front.
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());
}

TEST(AreaRearrangement, ARefusedSplitChangesNothing) {
    SplitApp w;
    w.workspace().settings.current.arrangement = Arrangement::Columns;
    const Uuid hidden = Uuid::new_v4();
    // Columns shows areas 0 and 1 only, so a session in slot 3 is out of sight but still held.
    w.workspace().slots[3] = hidden;  // kept from an earlier grid
    w.workspace().zoomed_area = 1;
    const auto remap = vorlinth_workspace::split_area_remap(Arrangement::Columns, 1, SplitSide::Above);
    // The remap succeeds, as it knows only the arrangement and not the slots. The refusal comes
    // from the placing step, which has to notice the conflict before it changes anything.
    ASSERT_TRUE(remap);
    EXPECT_FALSE(place_monitor_in_new_split(*w.app, Uuid::new_v4(), remap->arrangement, remap->moves, remap->new_area))
        << "the right column would move down onto the hidden session";
    EXPECT_EQ(w.workspace().settings.current.arrangement, Arrangement::Columns);
    EXPECT_EQ(w.workspace().slots[3], hidden);
    EXPECT_TRUE(w.workspace().shared->pane_notices.empty());
    EXPECT_EQ(w.workspace().zoomed_area, 1);
    // The tab stays where it was as well.
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
}

}  // namespace area_rearrangement_test
}  // namespace vorlinth_desktop
