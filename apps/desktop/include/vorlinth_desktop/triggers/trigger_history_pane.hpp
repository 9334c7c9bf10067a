#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/triggers/trigger_page.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/history.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// Whether a history row's name, terminal or summary, lower-cased, holds
// `needle` (already trimmed and lower-cased); an empty one matches every row.
bool history_row_matches(std::string_view needle, const vorlinth_triggers::HistoryEntry& entry);

// The entries the full history lists, newest first (by recording, not by
// their times): of the chosen rule, failed ones only when asked, and with
// the trimmed, lower-cased search in the name, terminal or summary.
std::vector<const vorlinth_triggers::HistoryEntry*> filter_trigger_history(
    std::span<const vorlinth_triggers::HistoryEntry> entries, std::string_view query,
    const std::optional<vorlinth_domain::Uuid>& rule, bool failures_only);

// "모든 기록 지우기": the first press arms it for 4 seconds, a press while
// armed clears the history, the recent runs and the last runs. Returns
// whether it cleared.
bool press_clear_all_history(vorlinth_triggers::TriggerState& state, const vorlinth_triggers::TriggerClock& clock);
bool clear_all_history_armed(const vorlinth_triggers::TriggerState& state, const vorlinth_triggers::TriggerClock& clock);

// The page's bottom strip: the recent runs of this program run, the switch
// to the full history and "기록 지우기".
void show_history_log_pane(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors);
// The saved history in the rule table's place.
void show_full_history_pane(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors);

}  // namespace vorlinth_desktop
