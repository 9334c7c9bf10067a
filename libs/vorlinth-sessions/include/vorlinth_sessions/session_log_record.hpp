#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_vault_service/session_log_rules.hpp"

namespace vorlinth_sessions {

// One ended run of an SSH session, ready for the session logs; it owns the
// output the vault's batch append only reads.
struct SessionLogRecord {
    vorlinth_domain::Uuid host_id{};
    std::uint64_t started_at_ms = 0;
    std::uint64_t ended_at_ms = 0;
    std::optional<std::uint32_t> exit_code{};
    std::string reason{};
    std::string content{};

    vorlinth_vault_service::FinishedSession finished() const {
        return {.reason = reason,
                .exit_code = exit_code,
                .content = content,
                .host_id = host_id,
                .started_at_ms = started_at_ms,
                .ended_at_ms = ended_at_ms};
    }
};

}  // namespace vorlinth_sessions
