#include "service_support.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

VaultResult<VaultService> VaultService::vault_file_path() {
    auto handle = vorlinth_storage::vault_file_path();
    if (!handle) {
        return std::unexpected(VaultError(std::move(handle).error()));
    }
    return VaultService(std::move(*handle));
}

VaultResult<Vault> VaultService::ensure_personal_vault() const {
    // Under the lock, so two programs starting together cannot both find no
    // vault and each add a "Personal".
    const auto guard = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    return service_support::ensure_default_vault(handle_, data);
}

}  // namespace vorlinth_vault_service
