#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "vorlinth_domain/uuid.hpp"

// Where tabs dragged along the tab row land among its blocks (a group's
// span or a single tab, each with its tabs).
namespace vorlinth_workspace {

struct TabRowBlock {
    // The horizontal extent of the block in the row.
    float start = 0;
    float end = 0;
    std::vector<vorlinth_domain::Uuid> ids;
};

struct TabDropOrder {
    // Every block's ids in order, with the dragged ones placed before the
    // insertion block (at the end when there is none).
    std::vector<vorlinth_domain::Uuid> order;
    // The first block whose centre lies right of the pointer; the number of
    // blocks when none does.
    std::size_t row = 0;
};

TabDropOrder tab_drop_order(std::span<const TabRowBlock> rows, std::span<const vorlinth_domain::Uuid> dragged,
                            float pointer_x);

}  // namespace vorlinth_workspace
