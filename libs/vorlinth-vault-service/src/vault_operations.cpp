#include <algorithm>

#include "service_support.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

// A vault other than `leave_out` already carries the name, ASCII letters
// compared regardless of case.
bool vault_name_taken(const AppData& data, std::string_view name, const Uuid* leave_out) {
    return std::ranges::any_of(data.vaults, [&](const Vault& vault) {
        return (leave_out == nullptr || vault.id != *leave_out) && ascii_iequal(vault.name, name);
    });
}

template <typename Record>
bool any_in_vault(const std::vector<Record>& records, const Uuid& vault_id) {
    return std::ranges::any_of(records, [&](const Record& record) { return record.vault_id == vault_id; });
}

bool vault_holds_records(const AppData& data, const Uuid& vault_id) {
    return any_in_vault(data.groups, vault_id) || any_in_vault(data.tags, vault_id) ||
           any_in_vault(data.hosts, vault_id) || any_in_vault(data.identities, vault_id) ||
           any_in_vault(data.snippet_packages, vault_id) || any_in_vault(data.snippets, vault_id) ||
           any_in_vault(data.session_logs, vault_id);
}

VaultResult<Vault*> find_vault_ref(AppData& data, std::string_view reference) {
    const auto id = service_support::reference_id(reference);
    for (Vault& vault : data.vaults) {
        if (service_support::reference_matches(id, reference, vault.id, vault.name)) {
            return &vault;
        }
    }
    return std::unexpected(VaultError(VaultError::Kind::VaultNotFound));
}

}  // namespace

VaultResult<VaultService> VaultService::vault_file_path() {
    auto handle = vorlinth_storage::vault_file_path();
    if (!handle) {
        return std::unexpected(VaultError(std::move(handle).error()));
    }
    return VaultService(std::move(*handle));
}

VaultResult<Vault> VaultService::ensure_personal_vault() const {
    // A data file that has a vault needs no change, and so neither the lock
    // nor a write: it stays readable where nothing can be written (a data
    // folder on a read-only disk, or another user's).
    // Looked at where the handle keeps it, not copied: the copy of a large
    // inventory would only be dropped again.
    {
        const auto loaded = VL_TRY(service_support::load_shared(handle_));
        const AppData& data = *loaded;
        if (!data.vaults.empty()) return data.vaults.front();
    }
    // Under the lock, so two programs starting together cannot both find no
    // vault and each add a "Personal".
    const auto guard = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    return service_support::ensure_default_vault(handle_, data);
}

// The uniqueness checks of these three run on the data read under the lock
// that their write holds, so two programs cannot both take one name.
VaultResult<Vault> VaultService::create_vault(std::string name) const {
    Vault vault = VL_TRY(service_support::checked(Vault::create(std::move(name))));
    const auto guard = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    if (vault_name_taken(data, vault.name, nullptr)) {
        return std::unexpected(VaultError::duplicate_vault(vault.name));
    }
    VL_TRY_VOID(service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::insert_vault, vault));
    return vault;
}

VaultResult<Vault> VaultService::rename_vault(std::string_view reference, std::string name) const {
    const auto guard = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    Vault* vault = VL_TRY(find_vault_ref(data, reference));
    const Vault named = VL_TRY(service_support::checked(Vault::create(std::move(name))));
    if (vault_name_taken(data, named.name, &vault->id)) {
        return std::unexpected(VaultError::duplicate_vault(named.name));
    }
    vault->name = named.name;
    const Vault renamed = *vault;
    VL_TRY_VOID(service_support::save(handle_, std::move(data)));
    return renamed;
}

VaultResult<void> VaultService::delete_vault(std::string_view reference) const {
    const auto guard = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const Uuid vault_id = VL_TRY(find_vault_ref(data, reference))->id;
    if (data.vaults.size() == 1) {
        return std::unexpected(VaultError(VaultError::Kind::LastVault));
    }
    if (vault_holds_records(data, vault_id)) {
        return std::unexpected(VaultError(StorageError::in_use("vault")));
    }
    std::erase_if(data.vaults, [&](const Vault& vault) { return vault.id == vault_id; });
    return service_support::save(handle_, std::move(data));
}

}  // namespace vorlinth_vault_service
