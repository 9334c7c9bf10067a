#include <algorithm>
#include <tuple>

#include "service_support.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

VaultResult<std::vector<Vault>> VaultService::list_vaults() const {
    AppData data = VL_TRY(service_support::load(handle_));
    std::vector<std::pair<std::string, Vault>> keyed;
    keyed.reserve(data.vaults.size());
    for (Vault& vault : data.vaults) {
        std::string key = unicode_lower(vault.name);
        keyed.emplace_back(std::move(key), std::move(vault));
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
    AppData data = VL_TRY(service_support::load(handle_));
    return std::move(data.groups);
}

VaultResult<std::vector<Tag>> VaultService::list_tags() const {
    AppData data = VL_TRY(service_support::load(handle_));
    return std::move(data.tags);
}

VaultResult<std::vector<Identity>> VaultService::list_identities() const {
    AppData data = VL_TRY(service_support::load(handle_));
    return std::move(data.identities);
}

VaultResult<std::vector<ForwardRule>> VaultService::forward_rules_for_host(std::optional<Uuid> host_id) const {
    AppData data = VL_TRY(service_support::load(handle_));
    if (host_id) {
        std::erase_if(data.forwards, [&](const ForwardRule& rule) { return rule.host_id != *host_id; });
    }
    return std::move(data.forwards);
}

VaultResult<SessionLogSettings> VaultService::session_log_settings() const {
    const AppData data = VL_TRY(service_support::load(handle_));
    return data.session_log_settings;
}

}  // namespace vorlinth_vault_service
