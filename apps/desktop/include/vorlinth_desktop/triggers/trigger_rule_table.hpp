#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/triggers/trigger_page.hpp"
#include "vorlinth_triggers/condition.hpp"
#include "vorlinth_triggers/trigger.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The second line of the rule table's "언제" column: the pattern (with the
// regex word), the seconds, the rounded threshold, the OS; empty for the
// kinds that have nothing to say.
std::string condition_summary(const vorlinth_triggers::Condition& condition);
// "{0}초 계속" below a minute or off whole minutes, else "{0}분 계속".
std::string sustain_label(std::uint32_t seconds);

// The icons of the actions column `width` points wide, in order (bell,
// music, terminal, code, send) for the actions the rule has, as many as fit
// whole.
std::vector<vorlinth_app_widgets::AppIcon> rule_action_icons(const vorlinth_triggers::Actions& actions, float width);

// One line of a table cell's text cut with "…"; a cell under 8 points
// shows nothing. The rule table's and the history's cells share it.
void paint_trigger_cell_text(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, float x, float y, float width,
                             std::string_view text, ui_toolkit::TextFormat font, ui_toolkit::Color color);
// The monospace face at `size`, for times and counts.
ui_toolkit::TextFormat trigger_mono_font(float size);

// The rule table: one row per rule in list order with its enable box and
// five summary columns, the header's boundaries dragged to resize them.
// Changes only the rules' `enabled`, the selection and the stored widths.
void show_rule_table(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors);

}  // namespace vorlinth_desktop
