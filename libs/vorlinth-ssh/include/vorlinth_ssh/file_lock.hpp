#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

namespace vorlinth_ssh {

// The one lock of a path in this process. Every reader and writer of a
// known_hosts file and its observation history holds it for the whole
// read-modify-write. Paths compare as given (no canonicalisation). The lock
// lives as long as someone holds a handle to it.
std::shared_ptr<std::mutex> file_lock_for_path(const std::filesystem::path& path);

}  // namespace vorlinth_ssh
