#include <algorithm>
#include <tuple>

#include "service_support.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

// The listings read the data set where the handle keeps it (shared, so a
// save being written meanwhile costs no copy either) and copy only
// what they return: a copy of the whole set would copy every host.

VaultResult<std::vector<Vault>> VaultService::list_vaults() const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    std::vector<std::pair<std::string, Vault>> keyed;
    keyed.reserve(data.vaults.size());
    for (const Vault& vault : data.vaults) {
        std::string key = unicode_lower(vault.name);
        keyed.emplace_back(std::move(key), vault);
    }
    std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.id) < std::tie(b.first, b.second.id);
    });
    std::vector<Vault> vaults;
    vaults.reserve(keyed.size());
    for (auto& entry : keyed) {
        vaults.push_back(std::move(entry.second));
    }
    return vaults;
}

VaultResult<std::vector<Group>> VaultService::list_groups() const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    return loaded->groups;
}

VaultResult<std::vector<Tag>> VaultService::list_tags() const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    return loaded->tags;
}

VaultResult<std::vector<Identity>> VaultService::list_identities() const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    return loaded->identities;
}

VaultResult<std::vector<ForwardRule>> VaultService::forward_rules_for_host(std::optional<Uuid> host_id) const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    std::vector<ForwardRule> rules;
    for (const ForwardRule& rule : loaded->forwards) {
        if (!host_id || rule.host_id == *host_id) rules.push_back(rule);
    }
    return rules;
}

VaultResult<SessionLogSettings> VaultService::session_log_settings() const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    return loaded->session_log_settings;
}

}  // namespace vorlinth_vault_service
