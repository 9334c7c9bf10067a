/*
 * Translates a MonitorStatus into a failure kind, a label or a palette index, and a stored byte
 * back into a status. Several of these conversions rest on the numeric values of the enum.
 */
#include "vorlinth_monitoring/monitor_status.hpp"

#include <array>

#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_monitoring {

std::optional<CollectError> failure_kind(MonitorStatus status) {
    // The cast below relies on failure statuses and CollectError sharing numbers, so other
    // statuses must leave here.
    if (!is_failure(status)) return std::nullopt;
    return static_cast<CollectError>(status);
}

std::optional<MonitorStatus> monitor_status_of_byte(std::uint8_t byte) {
    // Disconnected serves as the highest valid value; a status numbered above it would be refused.
    if (byte > static_cast<std::uint8_t>(MonitorStatus::Disconnected)) return std::nullopt;
    return static_cast<MonitorStatus>(byte);
}

std::string_view monitor_status_source_label(std::optional<MonitorStatus> status) {
    // Indexed by the status's number, so the order must follow the enum.
    static constexpr std::array<std::string_view, 10> labels{
        "지원되지 않는 서버", "권한 부족", "응답 시간 초과", "잘못된 수집 응답", "연결 오류",
        "서버 확인 중",       "수집 중",   "일시정지",       "중지",             "연결 종료",
    };
    if (!status) return "중지";
    return labels[static_cast<std::uint8_t>(*status)];
}

std::string_view monitor_status_label(vorlinth_i18n::UiLanguage language, std::optional<MonitorStatus> status) {
    return vorlinth_i18n::translate(language, monitor_status_source_label(status));
}

std::uint8_t monitor_status_palette_index(std::optional<MonitorStatus> status) {
    if (!status) return 10;
    switch (*status) {
        case MonitorStatus::Preparing:
        case MonitorStatus::Paused:
            return 17;
        case MonitorStatus::Collecting:
            return 16;
        case MonitorStatus::Stopped:
            return 10;
        // Takes the failures and Disconnected alike.
        default:
            return 18;
    }
}

}  // namespace vorlinth_monitoring
