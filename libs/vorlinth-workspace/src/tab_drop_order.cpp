/*
 * Finds the insertion block from the pointer, then joins the ids in one pass. With blocks 0 to 100
 * and 100 to 200, a pointer at 120 gives row 1.
 */
#include "vorlinth_workspace/tab_drop_order.hpp"

namespace vorlinth_workspace {

TabDropOrder tab_drop_order(std::span<const TabRowBlock> rows, std::span<const vorlinth_domain::Uuid> dragged,
                            float pointer_x) {
    TabDropOrder out{.order = {}, .row = rows.size()};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if ((rows[i].start + rows[i].end) / 2 > pointer_x) {
            out.row = i;
            break;
        }
    }
    // Runs one step past the last block so that dragged ids can also land at the end.
    for (std::size_t i = 0; i <= rows.size(); ++i) {
        if (i == out.row) out.order.insert(out.order.end(), dragged.begin(), dragged.end());
        if (i < rows.size()) out.order.insert(out.order.end(), rows[i].ids.begin(), rows[i].ids.end());
    }
    return out;
}

}  // namespace vorlinth_workspace
