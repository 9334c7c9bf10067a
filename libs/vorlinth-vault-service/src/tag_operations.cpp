#include <algorithm>
#include <utility>

#include "service_support.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

VaultResult<Tag> create_tag_locked(const vorlinth_storage::VaultHandle& handle, const AppData& data,
                                   const Uuid& vault_id, std::string name) {
    VL_TRY_VOID(service_support::require_vault(data, vault_id));
    std::string trimmed = VL_TRY(validate_tag_name(std::move(name)));
    const bool taken = std::any_of(data.tags.begin(), data.tags.end(), [&](const Tag& tag) {
        return tag.vault_id == vault_id && ascii_iequal(tag.name, trimmed);
    });
    if (taken) {
        return std::unexpected(VaultError::duplicate_tag(std::move(trimmed)));
    }
    Tag tag = VL_TRY(Tag::create(vault_id, std::move(trimmed)));
    VL_TRY_VOID(service_support::write(vorlinth_storage::insert_tag, handle, tag));
    return tag;
}

}  // namespace

VaultResult<Tag> VaultService::create_tag(std::string name) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const Vault vault = VL_TRY(service_support::ensure_default_vault(handle_, data));
    return create_tag_locked(handle_, data, vault.id, std::move(name));
}

VaultResult<Tag> VaultService::create_tag_in_vault(const Uuid& vault_id, std::string name) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    const AppData data = VL_TRY(service_support::load(handle_));
    return create_tag_locked(handle_, data, vault_id, std::move(name));
}

}  // namespace vorlinth_vault_service
