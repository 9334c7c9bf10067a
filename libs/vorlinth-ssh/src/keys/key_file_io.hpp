#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "vorlinth_ssh/keys/managed_key_error.hpp"

namespace vorlinth_ssh::key_files {

// The whole content of a key file chosen by the user, following symbolic
// links; refused when it is not a regular file or exceeds `limit` bytes.
std::expected<std::string, ManagedKeyError> read_key_file(const std::filesystem::path& path, std::uint64_t limit);

// Whether anything (even a dangling symbolic link) is at `path`.
bool entry_exists(const std::filesystem::path& path);

// Creates `folder` and its missing ancestors, each readable by the owner only.
std::expected<void, ManagedKeyError> create_private_folders(const std::filesystem::path& folder);

}  // namespace vorlinth_ssh::key_files
