#pragma once

#include <chrono>
#include <filesystem>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_exchange/sync_envelope.hpp"

namespace vorlinth_exchange {

inline constexpr std::chrono::milliseconds kSyncLockRetryPause{25};
inline constexpr std::chrono::seconds kSyncLockTimeout{5};

// The exclusive lock (flock) of a lock file, created with its folders when
// missing and never truncated or removed. Tried every 25 ms for up to 5 s,
// as the data file's lock is; then `Io` saying that another program is
// syncing. The lock lasts while the descriptor is open.
SyncResult<vorlinth_domain::UniqueFd> lock_sync_file(const std::filesystem::path& path);

}  // namespace vorlinth_exchange
