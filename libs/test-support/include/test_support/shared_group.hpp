#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace test_support {

// Gives `path` (not through a link) a group that holds others than its
// owner, which this process may give its files: "nogroup" (65534) for root,
// else one of the process's supplementary groups (only a primary group can
// be a user's private group). False when the process has no such group: a
// test of a folder its group can write into then says why it skips, since
// the process's own group may be a private group of one, which grants no
// one else anything.
bool give_shared_group(const std::filesystem::path& path);

// Why such a test skips.
inline constexpr const char* kNoSharedGroup = "this process has no group but its own to give a folder";

// Whether root's group here is a private group of one: gid 0, root's
// primary group, named "root", listing no one but root, and no other
// account's primary group. Tests of a folder
// writable by its owner's private group use it, making no account or group
// of their own.
bool root_group_is_private();

// Why such a test skips.
inline constexpr const char* kNoPrivateRootGroup = "root's group here is no private group of one";

}  // namespace test_support
