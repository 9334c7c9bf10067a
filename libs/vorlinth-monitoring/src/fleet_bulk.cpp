/*
 * Decides, for one host at a time, whether a bulk action applies, which word to show for it and
 * what the caller has to send. A missing connection is checked before the action. Nothing is sent
 * here: the effect only names the step.
 */
#include "vorlinth_monitoring/fleet_bulk.hpp"

#include <string>

namespace vorlinth_monitoring {

BulkOutcome bulk_outcome(BulkAction action, const BulkHostState& host) {
    if (!host.connected) return {false, "연결 없음", BulkEffect::None};
    switch (action) {
        case BulkAction::Pause:
            if (!host.monitor_running) return {false, "미수집", BulkEffect::None};
            return {true, "일시정지", BulkEffect::SendPause};
        case BulkAction::Stop:
            if (!host.monitor_running) return {false, "미수집", BulkEffect::None};
            return {true, "중지", BulkEffect::SendStop};
        case BulkAction::Start:
            break;
    }
    if (host.monitor_running) {
        // A running monitor takes a start only when paused or failed; one with no status yet
        // counts as collecting and is left alone.
        const bool resumable = host.status && (*host.status == MonitorStatus::Paused || is_failure(*host.status));
        if (resumable) return {true, "계속", BulkEffect::SendRun};
        return {false, "수집 중", BulkEffect::None};
    }
    if (host.source_found) return {true, "수집 시작", BulkEffect::StartMonitor};
    if (host.usable_ssh_session) return {false, "수집 연결 선택", BulkEffect::None};
    return {false, "지원되지 않는 서버", BulkEffect::None};
}

std::string bulk_results_header(std::string_view applied_word, std::size_t applied, std::size_t all) {
    return std::string(applied_word) + ": " + std::to_string(applied) + " / " + std::to_string(all);
}

}  // namespace vorlinth_monitoring
