#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "vorlinth_ssh/io_error.hpp"

namespace vorlinth_ssh {

// Replaces the known_hosts file whole in one rename, keeping its
// permissions (0644, as an append would create it, for a new file). A
// symbolic link is kept: the file it leads to is replaced. Callers hold the
// file's lock (lock_known_hosts_file) around their read and this write.
std::expected<void, IoError> rewrite_known_hosts(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vorlinth_ssh
