/*
 * Moves a host to the front of the recent list, without duplicates: [A, B, C] with C becomes [C,
 * A, B].
 */
#include "vorlinth_sessions/recent_hosts.hpp"

#include <algorithm>

namespace vorlinth_sessions {

void remember_recent_host(std::vector<vorlinth_domain::Uuid>& recent, const vorlinth_domain::Uuid& host_id) {
    std::erase(recent, host_id);
    recent.insert(recent.begin(), host_id);
    if (recent.size() > recent_hosts_limit) {
        recent.resize(recent_hosts_limit);
    }
}

}  // namespace vorlinth_sessions
