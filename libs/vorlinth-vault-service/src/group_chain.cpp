#include <algorithm>
#include <unordered_set>

#include "service_support.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

VaultResult<std::vector<const Group*>> walk_group_parents(const AppData& data, const Uuid& vault_id,
                                                          const std::optional<Uuid>& group_id) {
    return walk_group_parents(std::span<const Group>(data.groups), vault_id, group_id);
}

VaultResult<std::vector<const Group*>> walk_group_parents(std::span<const Group> groups, const Uuid& vault_id,
                                                          const std::optional<Uuid>& group_id) {
    std::vector<const Group*> chain;
    if (!group_id) {
        return chain;
    }
    std::unordered_set<Uuid> visited;
    Uuid current = *group_id;
    while (true) {
        // The depth test comes first, so a seventeenth group fails on depth
        // even when it would also close a cycle.
        if (chain.size() == limits::kGroupMaxDepth) {
            return std::unexpected(VaultError(VaultError::Kind::GroupDepthExceeded));
        }
        if (!visited.insert(current).second) {
            return std::unexpected(VaultError(VaultError::Kind::GroupCycle));
        }
        const auto found = std::ranges::find(groups, current, &Group::id);
        const Group* group = found == groups.end() ? nullptr : &*found;
        if (group == nullptr) {
            return std::unexpected(VaultError(VaultError::Kind::GroupNotFound));
        }
        if (group->vault_id != vault_id) {
            return std::unexpected(VaultError(VaultError::Kind::CrossVaultGroup));
        }
        chain.push_back(group);
        if (!group->parent_id) {
            break;
        }
        current = *group->parent_id;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

}  // namespace vorlinth_vault_service
