#include <algorithm>

#include "service_support.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

VaultResult<Host> VaultService::find_host_by_reference(std::string_view host) const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    return service_support::find_host_ref(data, host);
}

VaultResult<std::vector<RecentHost>> VaultService::list_recent_hosts() const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    return loaded->recent_hosts;
}

VaultResult<void> VaultService::record_recent_host(const Uuid& host_id, std::uint64_t connected_at_ms,
                                                   RecentConnectionProtocol protocol) const {
    // Under the lock from load to save, so two programs recording at once
    // both keep their entries.
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    if (service_support::find_by_id(data.hosts, host_id) == nullptr) {
        return std::unexpected(service_support::not_found("host"));
    }
    std::erase_if(data.recent_hosts, [&](const RecentHost& entry) { return entry.host_id == host_id; });
    data.recent_hosts.insert(data.recent_hosts.begin(), RecentHost{host_id, connected_at_ms, protocol});
    VL_TRY_VOID(vorlinth_storage::save_vault(handle_, std::move(data)));
    return {};
}

}  // namespace vorlinth_vault_service
