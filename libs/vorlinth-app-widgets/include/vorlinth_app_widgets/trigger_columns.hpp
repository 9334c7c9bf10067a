#pragma once
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace vorlinth_app_widgets {

// The trigger table's stored column widths (name, when, target, actions):
// exactly four finite numbers, used as they are stored, however small or
// large; anything else means automatic widths.
std::optional<std::array<float, 4>> trigger_column_widths(std::span<const float> stored);

// The six columns of one frame for a pane `pane_width` wide: the enable box
// (32), name, when, target, actions and last run, each column's left edge
// measured from the table's left edge.
struct TriggerTableColumns {
    std::array<float, 5> width{};  // name, when, target, actions, last run
    std::array<float, 5> left{};
};
// What the rows show, for the automatic widths: the actions column as wide
// as the most icons a rule shows, the last-run column as wide as its longest
// text (the defaults are the widest: all five icons, 120 points), and what
// the name, when and target columns need for their longest texts (the
// caller measures all of them, each at least its header). The three share
// what the other two leave: each gets what it needs and the rest is shared
// 36:38:26. When there is not room for all, the name comes first: it gets
// what it needs while the when and target columns keep 72 points each (or
// less, what they need), never less than its 36 % share; of the other two
// the smaller need is met first, up to half of what is left, and the other
// takes the rest. So a rule's name is cut last, and not while other columns
// stand half empty.
struct TriggerColumnFit {
    float actions = 108;
    float last_run = 120;
    // None: the shares alone (36:38:26).
    std::optional<std::array<float, 3>> needs;
};
TriggerTableColumns trigger_table_columns(std::span<const float> stored, float pane_width,
                                          TriggerColumnFit fit = {});

// A drag of boundary 1..4 (after the name, when, target and actions columns)
// by dx: without four stored widths the ones in use are stored first, then
// only the column left of the boundary changes, kept within 56..1200.
void drag_trigger_column(std::vector<float>& stored, const TriggerTableColumns& in_use, int boundary, float dx);

}  // namespace vorlinth_app_widgets
