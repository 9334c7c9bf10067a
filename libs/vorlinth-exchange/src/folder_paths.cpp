/*
 * Turns group trees into escaped path strings, and imported path strings back into groups. Going
 * out, group_path climbs from a group to its root by recursion, and group_path_map runs it for
 * each group. Coming in, ensure_import_group_path walks a path from the top down, and the
 * FolderIndex that the caller passes in lets later paths reuse groups made by earlier ones.
 */
#include "vorlinth_exchange/folder_paths.hpp"

#include <algorithm>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/field_rules.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;

// The backslash is escaped as well as the separator; otherwise a name ending in a backslash would
// swallow the separator after it. With '/' as separator, the name a/b becomes a\/b.
std::string escape_path_segment(std::string_view name, char separator) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '\\' || c == separator) out += '\\';
        out += c;
    }
    return out;
}

std::optional<std::string> group_path(const Uuid& id, const std::vector<Group>& groups,
                                      std::unordered_set<Uuid>& visited) {
    // A failed insert means the parent links form a loop, which ends the climb with no path. One
    // unknown or looping ancestor therefore leaves the whole path absent.
    if (groups.empty() || !visited.insert(id).second) return std::nullopt;
    std::optional<std::string> path;
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.id == id; });
    if (found != groups.end()) {
        std::string name = escape_path_segment(found->name, '/');
        if (!found->parent_id) {
            path = std::move(name);
        } else if (auto parent = group_path(*found->parent_id, groups, visited)) {
            path = *parent + "/" + name;
        }
    }
    visited.erase(id);
    return path;
}

std::unordered_map<Uuid, std::string> group_path_map(const std::vector<Group>& groups) {
    std::unordered_map<Uuid, std::string> paths;
    for (const Group& group : groups) {
        std::unordered_set<Uuid> visited;
        if (auto path = group_path(group.id, groups, visited)) paths.emplace(group.id, std::move(*path));
    }
    return paths;
}

std::optional<Uuid> ensure_import_group_path(std::string_view path, const Uuid& vault_id, std::vector<Group>& groups,
                                             FolderIndex& index) {
    const auto names = split_escaped_list(path, '/');
    if (!names || names->empty() || names->size() > kFolderDepthLimit) return std::nullopt;
    std::optional<Uuid> parent;
    std::string key;
    for (const std::string& name : *names) {
        // Imported text never carries control characters, group names included.
        if (!is_valid_utf8(name) || has_control(name)) return std::nullopt;
        if (!key.empty()) key += '/';
        // Escaped, so a name holding "/" never meets a deeper level's key.
        key += escape_path_segment(ascii_lower(name), '/');
        // After "Prod/Web", the path "PROD/Db" finds the key "prod", keeps the first spelling of
        // that group and adds only "Db" below it.
        if (const auto known = index.find(key); known != index.end()) {
            parent = known->second;
            continue;
        }
        auto group = Group::create(vault_id, name);
        if (!group) return std::nullopt;
        group->parent_id = parent;
        index.emplace(key, group->id);
        parent = group->id;
        groups.push_back(std::move(*group));
    }
    return parent;
}

}  // namespace vorlinth_exchange
