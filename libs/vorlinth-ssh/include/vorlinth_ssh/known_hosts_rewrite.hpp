#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "vorlinth_ssh/io_error.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_ssh {

// Replaces the known_hosts file whole in one rename, keeping its
// permissions (0644, as an append would create it, for a new file). A
// symbolic link is kept: the file it leads to is replaced. Callers hold the
// file's lock (lock_known_hosts_file) around their read and this write.
std::expected<void, IoError> rewrite_known_hosts(const std::filesystem::path& path, std::string_view bytes);

// Removes the one entry whose record id (`known_host_record_id`) is `id`,
// under the file's lock, keeping every other byte of the file. The id names
// a line number and its text, so a list read before another writer added
// lines above the entry, or changed it, no longer matches: that is NotFound
// ("stale or no longer exists") and the file stays as it is. Read and write
// failures are FileAccess.
std::expected<void, KnownHostsError> remove_known_host_entry(const std::filesystem::path& path, std::string_view id);

}  // namespace vorlinth_ssh
