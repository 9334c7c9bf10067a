#pragma once

#include <expected>
#include <filesystem>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_ssh {

// "<known_hosts>.lock", the companion file whose advisory lock every program
// of this product takes before it changes a known_hosts file.
std::filesystem::path known_hosts_lock_path(const std::filesystem::path& known_hosts);

// Takes the exclusive advisory lock (flock) of the companion lock file,
// creating it and its folder when missing (the lock file is never truncated
// or removed), and waits for another holder without a time limit: holders
// keep it only for one read and one rename. The process's own file_lock_for_path
// orders the threads of one process; this one orders the processes, so a
// desktop session and vorlinth_cli never interleave their changes. The lock
// lasts while the descriptor is open. Failures are FileAccess.
std::expected<vorlinth_domain::UniqueFd, KnownHostsError> lock_known_hosts_file(
    const std::filesystem::path& known_hosts);

}  // namespace vorlinth_ssh
