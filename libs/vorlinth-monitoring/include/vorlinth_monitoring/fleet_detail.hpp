#pragma once

#include <span>
#include <string>
#include <string_view>

#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_monitoring/host_monitor.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// The fact texts of the fleet page's detail panel, decided without a window.
namespace vorlinth_monitoring {

// The title of the session the host's monitor collects over; "연결 종료"
// (translated) when that session is no longer open; "—" without a monitor.
std::string fleet_collection_connection_text(const MonitorHandle* monitor,
                                             std::span<const vorlinth_sessions::TerminalSession> sessions,
                                             vorlinth_i18n::UiLanguage language);

// The clock time of the monitor's latest sample, else "—".
std::string fleet_last_update_text(const MonitorHandle* monitor);

// The row's OS family, "알 수 없음" (translated) while it is unknown.
std::string fleet_os_fact_text(std::string_view os, vorlinth_i18n::UiLanguage language);

}  // namespace vorlinth_monitoring
