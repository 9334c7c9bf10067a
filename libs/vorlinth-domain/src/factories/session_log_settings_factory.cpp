/*
 * Builds session log settings only when the retention days and the entry count both lie between 1
 * and their limits.
 */
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/records/vault_records.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;

std::expected<SessionLogSettings, ValidationError> SessionLogSettings::create(bool enabled,
                                                                              std::uint16_t retention_days,
                                                                              std::uint16_t max_entries) {
    // Both limits are inclusive and 0 is refused. The ranges hold even when enabled is false, and
    // retention is reported first if both are wrong.
    if (retention_days < 1 || retention_days > limits::kSessionLogRetentionMaxDays) {
        return std::unexpected(ValidationError(Kind::InvalidSessionLogRetention));
    }
    if (max_entries < 1 || max_entries > limits::kSessionLogMaxEntries) {
        return std::unexpected(ValidationError(Kind::InvalidSessionLogLimit));
    }
    SessionLogSettings settings;
    settings.enabled = enabled;
    settings.retention_days = retention_days;
    settings.max_entries = max_entries;
    return settings;
}

}  // namespace vorlinth_domain
