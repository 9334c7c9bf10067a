/*
 * Builds short texts about a host's collection and system from its monitor and the open sessions,
 * with a dash where there is no monitor or no sample.
 */
#include "vorlinth_monitoring/fleet_detail.hpp"

#include <algorithm>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_monitoring {

std::string fleet_collection_connection_text(const MonitorHandle* monitor,
                                             std::span<const vorlinth_sessions::TerminalSession> sessions,
                                             vorlinth_i18n::UiLanguage language) {
    if (monitor == nullptr) return "—";
    // The monitor may outlast the session it collects through; a source no longer in the list
    // reads as an ended connection.
    const auto* source = vorlinth_sessions::find_session(sessions, monitor->source_session);
    if (source == nullptr) return std::string(vorlinth_i18n::translate(language, "연결 종료"));
    return source->title;
}

std::string fleet_last_update_text(const MonitorHandle* monitor) {
    if (monitor == nullptr) return "—";
    // One snapshot serves both the check and the reading, so the two cannot disagree about the
    // sample.
    const MonitorSnapshot snapshot = read_monitor_snapshot(*monitor);
    if (!snapshot.latest_sample) return "—";
    return format_clock(snapshot.latest_sample->wall_clock_ms);
}

std::string fleet_os_fact_text(std::string_view os, vorlinth_i18n::UiLanguage language) {
    if (os.empty()) return std::string(vorlinth_i18n::translate(language, "알 수 없음"));
    return std::string(os);
}

}  // namespace vorlinth_monitoring
