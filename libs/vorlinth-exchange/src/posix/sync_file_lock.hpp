#pragma once

#include <filesystem>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_exchange/sync_envelope.hpp"

namespace vorlinth_exchange {

// The exclusive lock (flock) of a lock file, created with its folders when
// missing and never truncated or removed; waits without a time limit. The
// lock lasts while the descriptor is open.
SyncResult<vorlinth_domain::UniqueFd> lock_sync_file(const std::filesystem::path& path);

}  // namespace vorlinth_exchange
