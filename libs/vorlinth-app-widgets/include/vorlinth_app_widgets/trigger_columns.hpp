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
// Automatic widths keep fixed shares whatever the rows hold: of what the
// box, the actions (108) and the last run (120) leave, at least 180, the
// name gets 36 %, the condition 38 % and the target 26 %; a cell that cuts
// its text shows it whole on hover.
TriggerTableColumns trigger_table_columns(std::span<const float> stored, float pane_width);

// A drag of boundary 1..4 (after the name, when, target and actions columns)
// by dx: without four stored widths the ones in use are stored first, then
// only the column left of the boundary changes, kept within 56..1200.
void drag_trigger_column(std::vector<float>& stored, const TriggerTableColumns& in_use, int boundary, float dx);

}  // namespace vorlinth_app_widgets
