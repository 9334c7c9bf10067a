#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_monitoring/collect_error.hpp"

namespace vorlinth_monitoring {

// A host monitor's collection status, one byte. The codes 0 to 4 are the
// failures and carry the CollectError of the same byte value, so a status
// is a failure exactly when its code is below 5.
enum class MonitorStatus : std::uint8_t {
    FailedUnsupported = 0,
    FailedPermissionDenied = 1,
    FailedTimedOut = 2,
    FailedInvalidResponse = 3,
    FailedConnection = 4,
    Preparing = 5,
    Collecting = 6,
    Paused = 7,
    Stopped = 8,
    Disconnected = 9,
};

// Where a status byte is stored for a host that was never collected.
inline constexpr std::uint8_t kNoMonitorStatus = 0xFF;

constexpr MonitorStatus failed_with(CollectError error) { return static_cast<MonitorStatus>(error); }
constexpr bool is_failure(MonitorStatus status) { return static_cast<std::uint8_t>(status) < 5; }
// The failure's kind; none for a status that is not a failure.
std::optional<CollectError> failure_kind(MonitorStatus status);

// The status read back from its byte: none for 0xFF and any byte that is no
// code.
std::optional<MonitorStatus> monitor_status_of_byte(std::uint8_t byte);

// The Korean source text of a status ("수집 중"); no status reads as
// stopped ("중지").
std::string_view monitor_status_source_label(std::optional<MonitorStatus> status);
// The same, translated into `language`.
std::string_view monitor_status_label(vorlinth_i18n::UiLanguage language, std::optional<MonitorStatus> status);

// The palette entry a status is drawn in: 18 red for failures and
// Disconnected, 17 amber for Preparing and Paused, 16 green for Collecting,
// 10 muted for Stopped and for no status.
std::uint8_t monitor_status_palette_index(std::optional<MonitorStatus> status);

}  // namespace vorlinth_monitoring
