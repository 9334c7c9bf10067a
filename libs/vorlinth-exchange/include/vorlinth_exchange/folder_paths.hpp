#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vorlinth_domain/records.hpp"

// Folder paths: group names from the top down, joined by "/", with "\/" and
// "\\" inside a name; 1 to 16 names.
namespace vorlinth_exchange {

inline constexpr std::size_t kFolderDepthLimit = 16;

// The groups one import run has created, by the lower-cased names of every
// level down to them joined by "/". Shared by all rows of the run.
using FolderIndex = std::unordered_map<std::string, vorlinth_domain::Uuid>;

// A backslash before every backslash and every `separator`.
std::string escape_path_segment(std::string_view name, char separator);

// The path of a group from its top-level ancestor down; none for an unknown
// id or a parent chain that runs in a circle.
std::optional<std::string> group_path(const vorlinth_domain::Uuid& id,
                                      const std::vector<vorlinth_domain::Group>& groups,
                                      std::unordered_set<vorlinth_domain::Uuid>& visited);

// The path of every group that has one.
std::unordered_map<vorlinth_domain::Uuid, std::string> group_path_map(
    const std::vector<vorlinth_domain::Group>& groups);

// The group of the path's last level, creating (and appending to `groups`
// and `index`) every level the run has not made yet; none for a bad path.
std::optional<vorlinth_domain::Uuid> ensure_import_group_path(std::string_view path,
                                                              const vorlinth_domain::Uuid& vault_id,
                                                              std::vector<vorlinth_domain::Group>& groups,
                                                              FolderIndex& index);

}  // namespace vorlinth_exchange
