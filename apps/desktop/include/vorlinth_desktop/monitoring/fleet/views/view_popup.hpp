#pragma once

#include <cstddef>
#include <vector>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_monitoring/monitoring_state.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The column menu's rules: nothing moves above the first row (Host), so
// "위로" needs an index above 1 and "아래로" an index above 0 with a row
// after it; Host and Status cannot be hidden.
bool column_row_can_move_up(std::size_t index);
bool column_row_can_move_down(std::size_t index, std::size_t count);
bool column_can_be_hidden(vorlinth_desktop_prefs::Column column);

// The content of the fleet toolbar's view popup: the presentation is
// normalised, the view bar drawn, and any change of the view state written
// to the preferences in this frame (opening and closing it untouched
// writes nothing).
void view_popup(DesktopApp& app, ui_toolkit::Ui& ui);

// The layout choices, the detail button, the column menu, the grouping
// switch, the saved views menu and the active view's name.
void view_bar(vorlinth_monitoring::MonitoringState& monitoring, ui_toolkit::Ui& ui,
              const kestrune_ui_kit::WidgetTheme& theme);

// The saved views, the working views and the save, rename and delete
// entries; `current` is the snapshot of this frame. Whether an entry acted
// (the caller closes the menu then).
bool saved_views_menu(vorlinth_monitoring::MonitoringState& monitoring, ui_toolkit::Ui& ui,
                      const kestrune_ui_kit::WidgetTheme& theme, const vorlinth_desktop_prefs::ViewSnapshot& current);

// One row per column with its check box and the two move buttons, then
// "기본값 복원"; a move asked for is made after the rows (one per frame).
void column_settings_menu(std::vector<vorlinth_desktop_prefs::ColumnPref>& columns, ui_toolkit::Ui& ui,
                          const kestrune_ui_kit::WidgetTheme& theme);

// The naming row: "보기 이름", the field, "저장" and "취소". Only the
// buttons act; Enter in the field does not submit.
void view_name_row(vorlinth_monitoring::MonitoringState& monitoring, ui_toolkit::Ui& ui,
                   const kestrune_ui_kit::WidgetTheme& theme);

// The naming row as the fleet page shows it while it is open, its message
// under it in red, and the preferences written in the frame that changed
// the views.
void fleet_naming_row(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
