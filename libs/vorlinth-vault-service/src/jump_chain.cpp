#include <algorithm>
#include <ranges>

#include "service_support.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

// The checks of one hop, in the order that decides which error a chain with
// several faults reports. Returns the hop's host.
VaultResult<const Host*> check_hop(const AppData& data, const Uuid& vault_id, const std::optional<Uuid>& own_host_id,
                                   const std::vector<Uuid>& earlier, const Uuid& hop_id) {
    if (own_host_id && hop_id == *own_host_id) {
        return std::unexpected(VaultError(VaultError::Kind::SelfJumpHost));
    }
    const Host* hop = service_support::find_by_id(data.hosts, hop_id);
    if (hop == nullptr) {
        return std::unexpected(service_support::not_found("jump host"));
    }
    if (hop->vault_id != vault_id) {
        return std::unexpected(VaultError::cross_vault_jump_host(hop->name));
    }
    if (std::ranges::find(earlier, hop_id) != earlier.end()) {
        return std::unexpected(VaultError::duplicate_jump_host(hop->name));
    }
    return hop;
}

VaultResult<void> check_hop_count(std::size_t count) {
    if (count > vorlinth_domain::limits::kMaxJumpHosts) {
        return std::unexpected(VaultError::too_many_jump_hosts(count, vorlinth_domain::limits::kMaxJumpHosts));
    }
    return {};
}

}  // namespace

VaultResult<void> validate_jump_hosts(const AppData& data, const Uuid& vault_id, const std::optional<Uuid>& own_host_id,
                                      const std::vector<Uuid>& jump_host_ids) {
    VL_TRY_VOID(check_hop_count(jump_host_ids.size()));
    std::vector<Uuid> seen;
    for (const Uuid& hop_id : jump_host_ids) {
        VL_TRY(check_hop(data, vault_id, own_host_id, seen, hop_id));
        seen.push_back(hop_id);
    }
    return {};
}

VaultResult<std::vector<Host>> VaultService::resolve_jump_chain(std::string_view host) const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    const Host stored = VL_TRY(service_support::find_host_ref(data, host));
    Host target = VL_TRY(resolve_effective_host(data, stored));
    VL_TRY_VOID(check_hop_count(target.jump_host_ids.size()));

    // Each hop is used as a direct hop with its own effective settings; its
    // own jump chain is not followed.
    std::vector<Host> chain;
    std::vector<Uuid> seen;
    for (const Uuid& hop_id : target.jump_host_ids) {
        const Host* hop = VL_TRY(check_hop(data, target.vault_id, target.id, seen, hop_id));
        seen.push_back(hop_id);
        chain.push_back(VL_TRY(resolve_effective_host(data, *hop)));
    }
    chain.push_back(std::move(target));
    return chain;
}

VaultResult<std::optional<ProxyCredentialOwner>> VaultService::proxy_credential_owner(std::string_view host) const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    const Host stored = VL_TRY(service_support::find_host_ref(data, host));

    auto own_proxy = [&]() -> std::optional<ProxyCredentialOwner> {
        if (!stored.proxy) {
            return std::nullopt;
        }
        return ProxyCredentialOwner{ProxyCredentialOwner::HostOwner{stored.id}};
    };
    if (!stored.inherit_proxy) {
        return own_proxy();
    }
    // The same decision as the effective proxy: the nearest group whose mode
    // is not "inherit" decides.
    const auto chain = VL_TRY(walk_group_parents(data, stored.vault_id, stored.group_id));
    for (const Group* group : std::views::reverse(chain)) {
        switch (group->proxy_mode) {
            case GroupProxyMode::Inherit:
                continue;
            case GroupProxyMode::Proxy:
                return ProxyCredentialOwner{ProxyCredentialOwner::GroupOwner{group->id}};
            case GroupProxyMode::Direct:
                return std::nullopt;
        }
    }
    return own_proxy();
}

}  // namespace vorlinth_vault_service
