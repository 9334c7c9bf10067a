#include "service_support.hpp"

#include <algorithm>

#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_vault_service::service_support {
using namespace vorlinth_domain;

VaultResult<AppData> load(const vorlinth_storage::VaultHandle& handle) {
    auto data = vorlinth_storage::load_vault(handle);
    if (!data) {
        return std::unexpected(VaultError(std::move(data).error()));
    }
    return std::move(*data);
}

VaultResult<vorlinth_storage::BorrowedData> load_borrowed(const vorlinth_storage::VaultHandle& handle) {
    auto data = vorlinth_storage::load_vault_borrowed(handle);
    if (!data) {
        return std::unexpected(VaultError(std::move(data).error()));
    }
    return std::move(*data);
}

VaultResult<std::shared_ptr<const AppData>> load_shared(const vorlinth_storage::VaultHandle& handle) {
    auto data = vorlinth_storage::load_vault_shared(handle);
    if (!data) {
        return std::unexpected(VaultError(std::move(data).error()));
    }
    return std::move(*data);
}

VaultResult<void> save(const vorlinth_storage::VaultHandle& handle, AppData&& data) {
    auto saved = vorlinth_storage::save_vault(handle, std::move(data));
    if (!saved) {
        return std::unexpected(VaultError(std::move(saved).error()));
    }
    return {};
}

VaultResult<vorlinth_storage::VaultLockGuard> lock(const vorlinth_storage::VaultHandle& handle) {
    auto guard = vorlinth_storage::acquire_vault_lock(handle);
    if (!guard) {
        return std::unexpected(VaultError(std::move(guard).error()));
    }
    return std::move(*guard);
}

VaultError not_found(std::string_view entity) {
    return VaultError(StorageError::not_found(entity));
}

std::optional<Uuid> reference_id(std::string_view reference) {
    auto id = Uuid::parse(reference);
    if (!id) {
        return std::nullopt;
    }
    return *id;
}

VaultResult<Host> find_host_ref(const AppData& data, std::string_view reference) {
    const Host* host = find_by_reference(data.hosts, reference);
    if (host == nullptr) {
        return std::unexpected(not_found("host"));
    }
    return *host;
}

VaultResult<Vault> ensure_default_vault(const vorlinth_storage::VaultHandle& handle, AppData& data) {
    if (!data.vaults.empty()) {
        return data.vaults.front();
    }
    auto vault = Vault::create("Personal");
    if (!vault) {
        return std::unexpected(VaultError(std::move(vault).error()));
    }
    VL_TRY_VOID(write(vorlinth_storage::insert_vault, handle, *vault));
    data.vaults.push_back(*vault);
    return std::move(*vault);
}

VaultResult<void> require_vault(const AppData& data, const Uuid& vault_id) {
    if (find_by_id(data.vaults, vault_id) == nullptr) {
        return VaultResult<void>(std::unexpect, VaultError::Kind::VaultNotFound);
    }
    return {};
}

VaultResult<std::vector<std::string>> check_registered_tags(const AppData& data, const Uuid& vault_id,
                                                            std::vector<std::string> names) {
    auto normalized = normalize_tag_names(std::move(names));
    if (!normalized) {
        return std::unexpected(VaultError(std::move(normalized).error()));
    }
    for (const std::string& name : *normalized) {
        const bool registered = std::ranges::any_of(
            data.tags, [&](const Tag& tag) { return tag.vault_id == vault_id && ascii_iequal(tag.name, name); });
        if (!registered) {
            return std::unexpected(VaultError::unknown_tag(name));
        }
    }
    return std::move(*normalized);
}

}  // namespace vorlinth_vault_service::service_support
