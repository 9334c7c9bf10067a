// The area grid as fractions: cells, the windows of the boundaries, equal
// panes and which area lets a session take typed input.
#include "vorlinth_workspace/area_cells.hpp"

#include <gtest/gtest.h>

#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "workspace_test_ids.hpp"

namespace vorlinth_workspace {
namespace {

using testing::id;
using ws::Arrangement;
using ws::Pane;

// The loop needs the enumerators to run without gaps from 0 to Grid33; one added after Grid33
// would not be covered.
TEST(AreaCells, EachArrangementGivesItsAreaCountOfCellsInReadingOrder) {
    for (std::uint8_t a = 0; a <= static_cast<std::uint8_t>(Arrangement::Grid33); ++a) {
        const auto arrangement = static_cast<Arrangement>(a);
        EXPECT_EQ(default_cells(arrangement).size(), ws::area_count(arrangement)) << int(a);
    }
    const auto grid = default_cells(Arrangement::Grid23);
    // Cells are left, top, right, bottom. With three columns, index 2 is the end of the top row
    // and index 3 starts the second row.
    EXPECT_EQ(grid[2], (FractionCell{2.0f / 3.0f, 0, 1, 0.5f}));
    EXPECT_EQ(grid[3], (FractionCell{0, 0.5f, 1.0f / 3.0f, 1}));
}

// The main area takes 0.6 of the width, and the three side bands split the height in thirds, so
// the last runs from 2/3 to 1.
TEST(AreaCells, MainSideArrangementsPutTheFullHeightMainAreaFirstThenTheSideBands) {
    const auto cells = default_cells(Arrangement::MainSide3);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], (FractionCell{0, 0, 0.6f, 1}));
    EXPECT_EQ(cells[1], (FractionCell{0.6f, 0, 1, 1.0f / 3.0f}));
    EXPECT_EQ(cells[3], (FractionCell{0.6f, 2.0f / 3.0f, 1, 1}));
}

// The fleet case carries an id that its slot lacks and must still match, while a monitor and a
// terminal of one host must not.
TEST(AreaCells, PanesWithAHostAreEqualOnlyForTheSameHostOtherKindsByKind) {
    const std::vector<Pane> slots{Pane::monitor(id(1)), {Pane::Kind::Fleet, {}}, Pane::host(id(3))};
    struct Case {
        Pane pane;
        bool found;
        const char* what;
    };
    for (const Case& c : std::vector<Case>{
             {Pane::monitor(id(1)), true, "the same host's monitor"},
             {Pane::monitor(id(2)), false, "another host's monitor"},
             {{Pane::Kind::Fleet, id(9)}, true, "a fleet table, whatever id it carries"},
             {Pane::host(id(1)), false, "a terminal area of the monitored host"},
             {{Pane::Kind::Hacker, {}}, false, "a kind no slot has"},
         })
        EXPECT_EQ(pane_in_slots(c.pane, slots), c.found) << c.what;
    EXPECT_FALSE(pane_in_slots({Pane::Kind::Fleet, {}}, std::vector<Pane>{}));
}

// A stop's window reaches from the stop before it to the one after, or to the edge 0 or 1. The
// first stop lies at 0.25 in a window from 0 to 0.5, hence the fraction 0.5.
TEST(AreaCells, AStopMovesOnlyBetweenItsNeighbours) {
    const std::vector<float> stops{0.25f, 0.5f, 0.75f};
    const auto windows = stop_windows(stops);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_FLOAT_EQ(windows[0].high, 0.5f);
    EXPECT_FLOAT_EQ(windows[0].fraction, 0.5f);
    EXPECT_FLOAT_EQ(windows[1].low, 0.25f);
    EXPECT_FLOAT_EQ(windows[1].high, 0.75f);
    EXPECT_FLOAT_EQ(windows[2].high, 1.0f);
    // The splitter keeps its fraction within 0.2 to 0.8: the middle stop
    // never reaches the first or the third.
    EXPECT_FLOAT_EQ(stop_at_fraction(windows[1], 0.2f), 0.35f);
    // The middle window is 0.5 wide and starts at 0.25, so 0.8 gives 0.25 + 0.8 × 0.5 = 0.65.
    EXPECT_FLOAT_EQ(stop_at_fraction(windows[1], 0.8f), 0.65f);
    const auto one = stop_windows(std::vector<float>{0.6f});
    EXPECT_FLOAT_EQ(one[0].fraction, 0.6f);
    EXPECT_FLOAT_EQ(stop_at_fraction(one[0], 0.3f), 0.3f);
}

// A session in no area accepts input whatever is focused. The last case puts the focus past the
// slots with a session that is in area 2, so the answer must be no.
TEST(AreaCells, ASessionShownInTwoAreasTakesInputOnlyWhileOneOfThemIsFocused) {
    ws::TabSlots slots{};
    slots[1] = id(7);
    slots[4] = id(7);
    slots[2] = id(8);
    struct Case {
        std::uint8_t focused;
        unsigned session;
        bool accepts;
        const char* what;
    };
    for (const Case& c : std::vector<Case>{{1, 7, true, "the first of its areas focused"},
                                           {4, 7, true, "the second of its areas focused"},
                                           {2, 7, false, "another session's area focused"},
                                           {0, 7, false, "an empty area focused"},
                                           {0, 9, true, "a session in no area"},
                                           {9, 8, false, "a focused index beyond the slots"}})
        EXPECT_EQ(slots_accept_input(slots, c.focused, id(c.session)), c.accepts) << c.what;
}

}  // namespace
}  // namespace vorlinth_workspace
