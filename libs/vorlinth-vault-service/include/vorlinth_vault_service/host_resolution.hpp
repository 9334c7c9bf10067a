#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_vault_service/domain_names.hpp"
#include "vorlinth_vault_service/vault_result.hpp"

// The pure computations behind host inheritance and jump chains. They read
// only the data they are given.
namespace vorlinth_vault_service {

// The group chain of `group_id` within `vault_id`, root first and the given
// group last; empty without a group. The pointers point into `data`. Fails
// with `GroupDepthExceeded` past 16 groups, `GroupCycle`, `GroupNotFound` or
// `CrossVaultGroup`.
VaultResult<std::vector<const Group*>> walk_group_parents(const AppData& data, const Uuid& vault_id,
                                                          const std::optional<Uuid>& group_id);
// The same among `groups` (a data set's groups, or a list of them).
VaultResult<std::vector<const Group*>> walk_group_parents(std::span<const Group> groups, const Uuid& vault_id,
                                                          const std::optional<Uuid>& group_id);

// The host as a connection sees it: every setting whose inherit flag is on
// taken from the nearest group that defines it, tags merged along the chain.
VaultResult<Host> resolve_effective_host(const AppData& data, const Host& host);

// `resolve_effective_host` for many hosts of one data set: each group chain
// is walked once, however many hosts share it. Keeps pointers into `data`.
class EffectiveHosts {
public:
    explicit EffectiveHosts(const AppData& data) : data_(data) {}
    VaultResult<Host> of(const Host& host);

private:
    const AppData& data_;
    std::map<std::pair<Uuid, std::optional<Uuid>>, VaultResult<std::vector<const Group*>>> chains_;
};

// At most 8 hops; none is the host itself, names no host, lies in another
// vault or repeats. The first failing hop in order decides the error.
VaultResult<void> validate_jump_hosts(const AppData& data, const Uuid& vault_id, const std::optional<Uuid>& own_host_id,
                                      const std::vector<Uuid>& jump_host_ids);

// The ids of the hosts that the references name (first stored match across
// all vaults), in the order given, checked as a chain of `vault_id`: more
// than 8 fail before any look-up; a reference naming no host gives
// `NotFound` "jump host".
VaultResult<std::vector<Uuid>> resolve_jump_host_references(const AppData& data, const Uuid& vault_id,
                                                            const std::optional<Uuid>& host_id,
                                                            const std::vector<std::string>& references);

}  // namespace vorlinth_vault_service
