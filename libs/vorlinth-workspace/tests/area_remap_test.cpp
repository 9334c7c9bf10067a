// Splitting an area and moving the areas' contents to their new places.
#include "vorlinth_workspace/area_remap.hpp"

#include <gtest/gtest.h>

#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "workspace_test_ids.hpp"

namespace vorlinth_workspace {
namespace area_remap_test {

using testing::id;
using ws::Arrangement;
using ws::Pane;

// The position is the old area and the value its new one; areas not listed get no move. The list
// may not be longer than AreaMoves, as nothing checks the index.
AreaMoves moves_of(std::initializer_list<std::optional<std::uint8_t>> given) {
    AreaMoves moves{};
    std::size_t i = 0;
    for (const auto& m : given)
        moves[i++] = m;
    return moves;
}

// Every area moves to itself, hidden ones included, unlike a short moves_of list, which leaves the
// rest without a move.
AreaMoves identity() {
    AreaMoves moves{};
    for (std::uint8_t k = 0; k < ws::kAreaSlots; ++k)
        moves[k] = k;
    return moves;
}

// Written out by hand, so a new arrangement is tested only once it is added here.
constexpr Arrangement kEveryArrangement[] = {
    Arrangement::Single,   Arrangement::Columns,    Arrangement::Rows,      Arrangement::Grid,
    Arrangement::MainSide, Arrangement::Columns3,   Arrangement::Columns4,  Arrangement::CenterWide,
    Arrangement::MainSide3, Arrangement::Grid23,    Arrangement::Grid24,    Arrangement::Grid33};
constexpr SplitSide kEverySide[] = {SplitSide::None, SplitSide::Left, SplitSide::Right, SplitSide::Above,
                                    SplitSide::Below};

// Every arrangement, slot and side: the splits the grid knows by their
// result, every other one none.
TEST(AreaRemap, EveryArrangementSlotAndSide) {
    struct Split {
        Arrangement from;
        std::uint8_t slot;
        SplitSide side;
        AreaRemap remap;
    };
    const auto remap = [](Arrangement a, std::uint8_t new_area, AreaMoves moves) {
        return AreaRemap{.moves = moves, .arrangement = a, .new_area = new_area};
    };
    // Areas are numbered in reading order, so a split can renumber an area that was not itself
    // split. For Rows split at area 0 to the left, the new area is 0, the top content goes to 1,
    // and the bottom content moves from 1 to 2. In each split into a Grid one area is left with
    // neither old content nor the new area.
    const std::vector<Split> splits{
        {Arrangement::Single, 0, SplitSide::Left, remap(Arrangement::Columns, 0, moves_of({1}))},
        {Arrangement::Single, 0, SplitSide::Right, remap(Arrangement::Columns, 1, moves_of({0}))},
        {Arrangement::Single, 0, SplitSide::Above, remap(Arrangement::Rows, 0, moves_of({1}))},
        {Arrangement::Single, 0, SplitSide::Below, remap(Arrangement::Rows, 1, moves_of({0}))},
        {Arrangement::Columns, 0, SplitSide::Above, remap(Arrangement::Grid, 0, moves_of({2, 1}))},
        {Arrangement::Columns, 1, SplitSide::Above, remap(Arrangement::Grid, 1, moves_of({0, 3}))},
        {Arrangement::Columns, 0, SplitSide::Below, remap(Arrangement::Grid, 2, moves_of({0, 1}))},
        {Arrangement::Columns, 1, SplitSide::Below, remap(Arrangement::Grid, 3, moves_of({0, 1}))},
        {Arrangement::Rows, 0, SplitSide::Left, remap(Arrangement::Grid, 0, moves_of({1, 2}))},
        {Arrangement::Rows, 1, SplitSide::Left, remap(Arrangement::Grid, 2, moves_of({0, 3}))},
        {Arrangement::Rows, 0, SplitSide::Right, remap(Arrangement::Grid, 1, moves_of({0, 2}))},
        {Arrangement::Rows, 1, SplitSide::Right, remap(Arrangement::Grid, 3, moves_of({0, 2}))},
    };
    for (const Arrangement arrangement : kEveryArrangement) {
        const std::size_t visible = ws::area_count(arrangement);
        for (std::uint8_t slot = 0; slot < ws::kAreaSlots; ++slot) {
            for (const SplitSide side : kEverySide) {
                SCOPED_TRACE(::testing::Message() << "arrangement " << static_cast<int>(arrangement) << " slot "
                                                << int(slot) << " side " << static_cast<int>(side));
                // Starts as no result, which is what hidden slots and splits missing from the
                // table must give. SplitSide::None on a visible slot is no split: the arrangement
                // stays, nothing moves, and the slot itself is the target.
                std::optional<AreaRemap> expected;
                if (slot < visible && side == SplitSide::None)
                    expected = remap(arrangement, slot, identity());
                for (const Split& s : splits)
                    if (s.from == arrangement && s.slot == slot && s.side == side) expected = s.remap;
                // Compares whole optionals, so an unexpected split fails as well as a wrong one.
                EXPECT_EQ(split_area_remap(arrangement, slot, side), expected);
            }
        }
    }
}

// Passes the result of split_area_remap straight to rearrange_areas, to show that the two fit
// together. Session, pane and host of an area have to move as one; if one stayed behind, the area
// would show one thing and remember another.
TEST(AreaRemap, ASplitKeepsTheOldContentBesideTheNewArea) {
    ws::TabSlots slots{};
    ws::WorkspaceLayout layout;
    slots[0] = id(1);
    layout.panes[0] = Pane::host(id(5));
    layout.hosts[0] = id(5);
    const auto remap = split_area_remap(Arrangement::Single, 0, SplitSide::Left);
    ASSERT_TRUE(remap);
    ASSERT_TRUE(rearrange_areas(slots, layout, remap->arrangement, remap->moves, remap->new_area));
    EXPECT_EQ(layout.arrangement, Arrangement::Columns);
    EXPECT_EQ(slots[1], id(1)) << "the old content moves right";
    EXPECT_EQ(layout.panes[1], Pane::host(id(5)));
    EXPECT_EQ(layout.hosts[1], id(5));
    EXPECT_FALSE(slots[0]) << "the new area starts empty";
    EXPECT_EQ(layout.panes[0].kind, Pane::Kind::Empty);
    EXPECT_FALSE(layout.hosts[0]);
}

// A workspace of Columns whose hidden areas 2 and 3 were kept from an
// earlier grid: area 3 still holds a session, area 2 is empty.
struct HiddenFixture {
    ws::TabSlots slots{};
    ws::WorkspaceLayout layout;
    HiddenFixture() {
        layout.arrangement = Arrangement::Columns;
        // A stop set by hand, so that the tests can tell whether a rearrangement keeps or drops
        // it.
        layout.col_stops = {0.4f};
        slots[0] = id(1);
        slots[1] = id(2);
        slots[3] = id(4);
        layout.panes[3] = Pane{Pane::Kind::Local, {}};
    }
    // Works on the fixture's own members, so a test can compare them before and after the call.
    bool rearrange(Arrangement a, AreaMoves moves, std::uint8_t target) {
        return rearrange_areas(slots, layout, a, moves, target);
    }
};

TEST(AreaRemap, RefusalsChangeNothing) {
    struct Case {
        Arrangement arrangement;
        AreaMoves moves;
        std::uint8_t target;
        const char* what;
    };
    // Each case breaks one condition. In the second, area 3 becomes visible in the Grid but still
    // holds session 4, so using it as the target would lose that session. In the third, the move
    // of area 1 would land on the same session. In the last, 9 is one past the highest index, 8.
    for (const Case& c : std::vector<Case>{
             {Arrangement::Columns, identity(), 2, "the target is not visible in the new arrangement"},
             {Arrangement::Grid, moves_of({0, 1}), 3, "the target is hidden and still holds a session"},
             {Arrangement::Grid, moves_of({0, 3}), 1, "a move into a hidden area that holds a session"},
             {Arrangement::Grid, moves_of({0, 9}), 1, "a move past the ninth area"},
         }) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case, so a refusal that did change something cannot affect the
        // next one.
        HiddenFixture f;
        const ws::TabSlots slots = f.slots;
        const ws::WorkspaceLayout layout = f.layout;
        EXPECT_FALSE(f.rearrange(c.arrangement, c.moves, c.target));
        // Both halves are compared, since a refusal that came after the first writes would leave
        // them partly changed.
        EXPECT_EQ(f.slots, slots);
        EXPECT_TRUE(f.layout.eq(layout));
    }
}

TEST(AreaRemap, AMoveIntoAnEmptyHiddenAreaIsAllowedAndAnUnmovedAreaIsEmptied) {
    HiddenFixture f;
    // The left column's content goes down into hidden, empty area 2; the
    // right column has no move.
    ASSERT_TRUE(f.rearrange(Arrangement::Grid, moves_of({2, std::nullopt}), 0));
    EXPECT_EQ(f.layout.arrangement, Arrangement::Grid);
    EXPECT_EQ(f.slots[2], id(1));
    EXPECT_FALSE(f.slots[0]);
    // Area 1 was visible and has no move, so session 2 is gone from the slots. Area 3 has no move
    // either but was hidden, so session 4 stays and comes into view with the Grid.
    EXPECT_FALSE(f.slots[1]) << "a visible area without a move loses its content";
    EXPECT_EQ(f.slots[3], id(4)) << "hidden content nobody moved into stays";
    EXPECT_EQ(f.layout.panes[3].kind, Pane::Kind::Local);
    // The 0.4 belonged to the Columns arrangement and is not carried over into the Grid.
    EXPECT_TRUE(f.layout.col_stops.empty()) << "a new arrangement starts at its own stops";
}

// Swaps the two columns in place. The target is area 0, yet it ends up with session 2: a target is
// left empty only if no move leads into it.
TEST(AreaRemap, AnUnchangedArrangementKeepsItsCustomStops) {
    HiddenFixture f;
    ASSERT_TRUE(f.rearrange(Arrangement::Columns, moves_of({1, 0}), 0));
    EXPECT_EQ(f.slots[0], id(2));
    EXPECT_EQ(f.slots[1], id(1));
    EXPECT_EQ(f.layout.col_stops, (std::vector<float>{0.4f}));
}

}  // namespace area_remap_test
}  // namespace vorlinth_workspace
