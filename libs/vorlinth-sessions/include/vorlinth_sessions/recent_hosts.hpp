#pragma once

#include <cstddef>
#include <vector>

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_sessions {

inline constexpr std::size_t recent_hosts_limit = 20;

// Puts the host at the front of the recently connected list, once, and keeps
// the newest twenty.
void remember_recent_host(std::vector<vorlinth_domain::Uuid>& recent, const vorlinth_domain::Uuid& host_id);

}  // namespace vorlinth_sessions
