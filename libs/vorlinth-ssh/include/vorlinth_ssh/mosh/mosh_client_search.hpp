#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// The Mosh client program this system runs: Debian's `mosh-client`. There is
// no WSL client on this platform.
inline constexpr std::string_view kMoshClientName = "mosh-client";

// A local Mosh client: the canonical path of its executable.
struct MoshClient {
    std::filesystem::path path;
};

// The canonical form of `path` when it names an existing regular file;
// MoshClientUnavailable otherwise (a folder, a missing file, a broken link).
std::expected<std::filesystem::path, SshError> check_mosh_client_path(const std::filesystem::path& path);

// The first folder of `path_value` (a PATH value; none finds nothing) that
// holds `name` as a regular file, canonical. Empty and relative entries are
// skipped, so a program planted in the working folder is never picked.
std::optional<std::filesystem::path> find_executable_in_path(std::string_view name,
                                                             std::optional<std::string_view> path_value);

// An explicit path is final (checked, no search); otherwise `mosh-client`
// on this process's PATH; otherwise MoshClientUnavailable.
std::expected<MoshClient, SshError> find_mosh_client(const std::optional<std::filesystem::path>& explicit_path);

// The client's text for the log event that names it: its path.
std::string mosh_client_label(const MoshClient& client);

}  // namespace vorlinth_ssh
