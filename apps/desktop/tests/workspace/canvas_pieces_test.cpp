// What the workspace tells a terminal: the size its worker is told, and
// whether it may take the keys.
#include "vorlinth_desktop/workspace/canvas_pieces.hpp"

#include <gtest/gtest.h>

#include "vorlinth_sessions/session_handle.hpp"

namespace vorlinth_desktop {
namespace {

// The comparison is with the size last published, not with the one the worker last took. The end
// of the test shows the difference.
TEST(CanvasPieces, ATerminalSizeIsPublishedOnlyWhenItChangesAndHasCells) {
    auto [handle, ends] = vorlinth_sessions::make_terminal_session();
    const auto first = ends.size.take();
    EXPECT_FALSE(publish_grid_size(handle.size, first.rows, first.columns)) << "the worker's own size";
    EXPECT_TRUE(publish_grid_size(handle.size, 30, 100));
    // The call takes rows before columns, while the struct lists columns first, so 30, 100 must
    // arrive as 100 columns by 30 rows.
    EXPECT_EQ(ends.size.take(), (vorlinth_ssh::TerminalSize{.columns = 100, .rows = 30}));
    struct Case {
        std::uint32_t rows;
        std::uint32_t columns;
        const char* what;
    };
    // Order matters: 30 by 100 comes last, so its refusal also shows that the two sizes without
    // cells were not recorded as the latest one.
    for (const Case& c : std::vector<Case>{{0, 100, "no rows"}, {30, 0, "no columns"}, {30, 100, "unchanged"}})
        EXPECT_FALSE(publish_grid_size(handle.size, c.rows, c.columns)) << c.what;
    EXPECT_TRUE(publish_grid_size(handle.size, 31, 100));
    EXPECT_TRUE(publish_grid_size(handle.size, 30, 100)) << "back to an earlier size is a change";
    // Two sizes were published since the last take, and only the newer one is handed over.
    EXPECT_EQ(ends.size.take(), (vorlinth_ssh::TerminalSize{.columns = 100, .rows = 30}));
}

TEST(CanvasPieces, ASessionInTwoAreasAcceptsInputOnlyFromTheFocusedOne) {
    TerminalWorkspace workspace;
    const auto shown = vorlinth_domain::Uuid::new_v4();
    const auto elsewhere = vorlinth_domain::Uuid::new_v4();
    workspace.slots[0] = shown;
    workspace.slots[3] = shown;
    workspace.focused_area = 3;
    EXPECT_TRUE(session_accepts_input(workspace, shown));
    EXPECT_TRUE(session_accepts_input(workspace, elsewhere)) << "in no area: its own tab";
    // Area 1 is empty, so the focus is on neither area 0 nor area 3 and the session gets no keys.
    workspace.focused_area = 1;
    EXPECT_FALSE(session_accepts_input(workspace, shown));
    workspace.focused_area = 0;
    EXPECT_TRUE(session_accepts_input(workspace, shown));
}

}  // namespace
}  // namespace vorlinth_desktop
