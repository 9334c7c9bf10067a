// The column menu of the view popup: visibility, order and the defaults.
#include <optional>
#include <utility>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "view_widgets.hpp"
#include "vorlinth_desktop/monitoring/fleet/views/view_popup.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/fleet_view.hpp"

namespace vorlinth_desktop {

using vorlinth_desktop_prefs::Column;

// Row 0 is fixed in first place, so row 1 must not move up into it; row 2 is the first that can.
bool column_row_can_move_up(std::size_t index) {
    return index > 1;
}

// With 8 columns, rows 1 to 6 can move down and row 7 cannot. Adding to `index` instead of
// subtracting from `count` avoids unsigned wraparound when the list is empty.
bool column_row_can_move_down(std::size_t index, std::size_t count) {
    return index != 0 && index + 1 < count;
}

bool column_can_be_hidden(Column column) {
    return column != Column::Host && column != Column::Status;
}

// Edits the caller's list in place and saves nothing itself.
void column_settings_menu(std::vector<vorlinth_desktop_prefs::ColumnPref>& columns, ui_toolkit::Ui& ui,
                          const kestrune_ui_kit::WidgetTheme& theme) {
    // Swaps wait for the walk's end, so a click cannot move a row under it.
    std::optional<std::pair<std::size_t, std::size_t>> swap;
    // At least 240 points; the box column and two buttons need 290.
    const float width = std::max(290.0f, ui.available().width());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto& entry = columns[i];
        const ui_toolkit::Rect frame = ui.allocate({width, 30});
        kestrune_ui_kit::menu::record_fit(ui.ctx(), ui.layer(), frame);
        ui.painter().rect(frame.expand(-1), 4, theme.inset);
        // The id comes from the column, not its position, so a row keeps its id after a move.
        const auto salt = ui_toolkit::Id::from("fleet-column-row").with(static_cast<std::uint64_t>(entry.column));
        ui.child({{frame.min.x + 6, frame.min.y + 3}, {frame.max.x - 6, frame.max.y - 3}}, salt, [&](ui_toolkit::Ui& row) {
            row.set_horizontal(true);
            row.set_spacing(6);
            const bool hideable = column_can_be_hidden(entry.column);
            // The boxes share one column, so the move buttons line up.
            const ui_toolkit::Rect slot = row.allocate({112, 24});
            row.child(slot, salt.with("check"), [&](ui_toolkit::Ui& cell) {
                cell.set_enabled(hideable);
                // A column that cannot be hidden shows as checked whatever is stored, and its
                // stored flag is left untouched.
                bool visible = entry.visible || !hideable;
                kestrune_ui_kit::choice::checkbox(
                    cell, theme, visible,
                    vorlinth_i18n::translate_current(vorlinth_monitoring::column_caption(entry.column)));
                if (hideable) entry.visible = visible;
            });
            if (view_button(row, theme, vorlinth_i18n::translate_current("위로"), column_row_can_move_up(i)))
                swap = {i - 1, i};
            if (view_button(row, theme, vorlinth_i18n::translate_current("아래로"),
                            column_row_can_move_down(i, columns.size())))
                swap = {i, i + 1};
        });
    }
    // A click on "up" in row 3 stored {2, 3}, so those two entries trade places. At most one swap
    // is applied per pass.
    if (swap) std::swap(columns[swap->first], columns[swap->second]);
    ui.add_space(4);
    // Replaces the whole vector, visibility and order alike. This has to stay after the loop,
    // whose `entry` references would otherwise dangle.
    if (view_button(ui, theme, vorlinth_i18n::translate_current("기본값 복원"), true))
        columns = vorlinth_desktop_prefs::default_columns();
}

}  // namespace vorlinth_desktop
