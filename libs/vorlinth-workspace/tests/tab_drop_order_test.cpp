// Where tabs dragged along the tab row land among its blocks.
#include "vorlinth_workspace/tab_drop_order.hpp"

#include <gtest/gtest.h>

#include "workspace_test_ids.hpp"

namespace vorlinth_workspace {
namespace tab_drop_order_test {

using testing::id;

TEST(TabDropOrder, TheDraggedIdsGoBeforeTheFirstBlockWhoseCentreIsRightOfThePointer) {
    // A single tab over 0..100 (centre 50), a group of two over 100..300
    // (centre 200).
    const std::vector<TabRowBlock> rows{{0, 100, {id(1)}}, {100, 300, {id(2), id(3)}}};
    const std::vector<ws::Uuid> dragged{id(8), id(9)};
    struct Case {
        float x;
        std::vector<ws::Uuid> order;
        std::size_t row;
    };
    for (const Case& c : std::vector<Case>{
             {10, {id(8), id(9), id(1), id(2), id(3)}, 0},
             {50, {id(1), id(8), id(9), id(2), id(3)}, 1},  // on a centre is not right of it
             {120, {id(1), id(8), id(9), id(2), id(3)}, 1},
             {260, {id(1), id(2), id(3), id(8), id(9)}, 2},
         }) {
        const TabDropOrder got = tab_drop_order(rows, dragged, c.x);
        EXPECT_EQ(got.order, c.order) << c.x;
        EXPECT_EQ(got.row, c.row) << c.x;
    }
    const TabDropOrder alone = tab_drop_order({}, dragged, 5);
    EXPECT_EQ(alone.order, dragged);
    EXPECT_EQ(alone.row, 0u);
}

}  // namespace tab_drop_order_test
}  // namespace vorlinth_workspace
