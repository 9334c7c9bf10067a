#pragma once

#include <chrono>
#include <optional>

#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_storage::detail {

// Takes the exclusive lock (flock) of the open lock file `fd`, waiting in the
// kernel until `deadline` at the latest: the moment the holder frees it, the
// first waiter in line gets it. Gives the descriptor back holding the lock, or
// nothing (with the descriptor closed) when the deadline passed first.
std::optional<vorlinth_domain::UniqueFd> take_file_lock(vorlinth_domain::UniqueFd fd,
                                                        std::chrono::steady_clock::time_point deadline);

}  // namespace vorlinth_storage::detail
