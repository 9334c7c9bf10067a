// The plans of drops on the area grid and how they are carried out.
#include "vorlinth_workspace/drop_plan.hpp"

#include <gtest/gtest.h>

#include "workspace_test_ids.hpp"

namespace vorlinth_workspace {
namespace {

using testing::id;
using ws::Arrangement;
using ws::Pane;

using DropMoves = std::array<std::optional<std::uint8_t>, ws::kAreaSlots>;

// Entry i names the area that the content of area i moves to, and entries not given stay empty.
// The list must not be longer than the number of area slots, as nothing checks the index.
DropMoves drop_moves(std::initializer_list<std::optional<std::uint8_t>> given) {
    DropMoves moves{};
    std::size_t i = 0;
    for (const auto& m : given)
        moves[i++] = m;
    return moves;
}

// Grid areas are numbered 0 and 1 in the top row, 2 and 3 in the bottom one. Dropping on the top
// of the right column gives the moves 0, 3: the left column stays in area 0, the right one goes
// down to area 3, and area 1 is freed for the drop.
TEST(DropPlan, TheTableOfCentresAndEdges) {
    struct Case {
        Arrangement arrangement;
        std::uint8_t target;
        DropZone zone;
        std::optional<DropPlan> plan;
        const char* what;
    };
    // Wrapping the plan in an optional lets a table row hold either an expected plan or nullopt
    // for a drop that is not possible.
    const auto plan = [](Arrangement a, std::uint8_t target, DropMoves moves) {
        return std::optional(DropPlan{.arrangement = a, .target = target, .moves = moves});
    };
    for (const Case& c : std::vector<Case>{
             {Arrangement::Grid, 2, DropZone::Centre, plan(Arrangement::Grid, 2, drop_moves({0, 1, 2, 3})), "centre"},
             {Arrangement::Single, 0, DropZone::Left, plan(Arrangement::Columns, 0, drop_moves({1})), "single left"},
             {Arrangement::Single, 0, DropZone::Right, plan(Arrangement::Columns, 1, drop_moves({0})), "single right"},
             {Arrangement::Single, 0, DropZone::Top, plan(Arrangement::Rows, 0, drop_moves({1})), "single top"},
             {Arrangement::Single, 0, DropZone::Bottom, plan(Arrangement::Rows, 1, drop_moves({0})), "single bottom"},
             {Arrangement::Columns, 1, DropZone::Top, plan(Arrangement::Grid, 1, drop_moves({0, 3})), "right column top"},
             {Arrangement::Columns, 0, DropZone::Bottom, plan(Arrangement::Grid, 2, drop_moves({0, 1})),
              "left column bottom"},
             {Arrangement::Rows, 1, DropZone::Left, plan(Arrangement::Grid, 2, drop_moves({0, 3})), "bottom row left"},
             {Arrangement::Rows, 0, DropZone::Right, plan(Arrangement::Grid, 1, drop_moves({0, 2})), "top row right"},
             {Arrangement::Columns, 0, DropZone::Left, std::nullopt, "Columns has no third column"},
             {Arrangement::Grid, 0, DropZone::Top, std::nullopt, "a grid's edges split nothing"},
             {Arrangement::Columns, 2, DropZone::Centre, std::nullopt, "a hidden target"},
         })
        EXPECT_EQ(drop_plan(c.arrangement, c.target, c.zone), c.plan) << c.what;
}

// Planning and applying are separate steps. For the right edge the plan maps area 0 to itself and
// targets area 1, so the tab and its pane stay put. Applying only makes room; putting the dropped
// thing into the target is left to the caller.
TEST(DropPlan, AnEdgeOfASingleAreaKeepsTheOldContentBesideTheDrop) {
    ws::TabSlots slots{};
    ws::WorkspaceLayout layout;
    slots[0] = id(1);
    layout.panes[0] = Pane::host(id(5));
    layout.hosts[0] = id(5);
    const auto plan = drop_plan(Arrangement::Single, 0, DropZone::Right);
    ASSERT_TRUE(plan);
    ASSERT_TRUE(apply_drop_plan(slots, layout, *plan));
    EXPECT_EQ(layout.arrangement, Arrangement::Columns);
    EXPECT_EQ(slots[0], id(1)) << "the old content on the left";
    EXPECT_EQ(layout.panes[0], Pane::host(id(5)));
    EXPECT_FALSE(slots[1]) << "the target is left for the drop";
}

// Columns shows areas 0 and 1, so the tab in slot 3 is out of sight but still remembered. An edge
// drop may bring such an area back into view but must not replace what it holds.
TEST(DropPlan, HiddenContentIsNeverOverwrittenByAnEdgeDrop) {
    ws::TabSlots slots{};
    ws::WorkspaceLayout layout;
    layout.arrangement = Arrangement::Columns;
    layout.col_stops = {0.5f};
    slots[0] = id(1);
    slots[3] = id(4);  // kept from an earlier grid
    const ws::TabSlots before = slots;
    // The right column's content would move down into area 3.
    const auto blocked = drop_plan(Arrangement::Columns, 1, DropZone::Top);
    // The planner is given just the arrangement, the target and the zone, so it returns a plan
    // even though slot 3 is taken. The conflict can first be found when the plan is applied to the
    // slots.
    ASSERT_TRUE(blocked);
    // Slot 1 holds no tab, yet its move into the occupied area 3 is refused all the same.
    EXPECT_FALSE(apply_drop_plan(slots, layout, *blocked));
    // A refusal has to come before the first change, since a partly applied plan would lose or
    // misplace tabs.
    EXPECT_EQ(slots, before);
    EXPECT_EQ(layout.arrangement, Arrangement::Columns) << "nothing changed";
    // The bottom of the left column targets area 2, which is free.
    const auto free = drop_plan(Arrangement::Columns, 0, DropZone::Bottom);
    // This plan keeps areas 0 and 1 where they are and targets area 2. Nothing moves into area 3,
    // so its tab survives and is visible again in the grid.
    ASSERT_TRUE(apply_drop_plan(slots, layout, *free));
    EXPECT_EQ(layout.arrangement, Arrangement::Grid);
    EXPECT_TRUE(layout.col_stops.empty()) << "a new arrangement starts at its own stops";
    EXPECT_EQ(slots[0], id(1));
    EXPECT_EQ(slots[3], id(4));
    // A target hidden by the new arrangement.
    EXPECT_FALSE(apply_drop_plan(slots, layout, {.arrangement = Arrangement::Columns, .target = 3}));
}

}  // namespace
}  // namespace vorlinth_workspace
