#include <algorithm>
#include <utility>

#include "service_support.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

bool vault_has_identity_named(const AppData& data, const Uuid& vault_id, std::string_view name, const Uuid* leave_out) {
    return std::any_of(data.identities.begin(), data.identities.end(), [&](const Identity& identity) {
        return identity.vault_id == vault_id && (leave_out == nullptr || identity.id != *leave_out) &&
               ascii_iequal(identity.name, name);
    });
}

VaultResult<Identity> find_identity_ref(const AppData& data, std::string_view reference) {
    const Identity* identity = service_support::find_by_reference(data.identities, reference);
    if (identity == nullptr) {
        return std::unexpected(service_support::not_found("identity"));
    }
    return *identity;
}

enum class VaultCheck { Required, Skipped };

// The steps every create shares, under the vault lock: the default vault, the
// vault check (the Windows Hello and issued-certificate creates skip it), the
// name's uniqueness before the constructor sees the name, then `build`
// (extra checks and the constructor) and the write.
template <typename Build>
VaultResult<Identity> create_identity(const vorlinth_storage::VaultHandle& handle, const std::string& name,
                                      VaultCheck vault_check, Build&& build) {
    const auto lock = VL_TRY(service_support::lock(handle));
    AppData data = VL_TRY(service_support::load(handle));
    const Vault vault = VL_TRY(service_support::ensure_default_vault(handle, data));
    if (vault_check == VaultCheck::Required) {
        VL_TRY_VOID(service_support::require_vault(data, vault.id));
    }
    if (vault_has_identity_named(data, vault.id, trim_ws(name), nullptr)) {
        return std::unexpected(VaultError::duplicate_identity(name));
    }
    Identity identity = VL_TRY(std::forward<Build>(build)(data, vault.id));
    VL_TRY_VOID(
        service_support::save_change(handle, std::move(data), vorlinth_storage::changes::insert_identity, identity));
    return identity;
}

}  // namespace

VaultResult<Identity> VaultService::find_identity(std::string_view reference) const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    return find_identity_ref(data, reference);
}

VaultResult<Identity> VaultService::create_password_identity(std::string name,
                                                             std::optional<std::string> username) const {
    return create_identity(handle_, name, VaultCheck::Required,
                           [&](const AppData&, const Uuid& vault_id) -> VaultResult<Identity> {
                               return VL_TRY(Identity::password(vault_id, name, std::move(username)));
                           });
}

VaultResult<Identity> VaultService::create_private_key_identity(std::string name, std::optional<std::string> username,
                                                                std::string private_key_path,
                                                                SshKeyMetadata key) const {
    return create_identity(handle_, name, VaultCheck::Required,
                           [&](const AppData&, const Uuid& vault_id) -> VaultResult<Identity> {
                               return VL_TRY(Identity::private_key(vault_id, name, std::move(username),
                                                                   std::move(private_key_path), std::move(key)));
                           });
}

VaultResult<Identity> VaultService::create_certificate_identity(std::string name, std::optional<std::string> username,
                                                                std::string key_path,
                                                                std::string certificate_path) const {
    return create_identity(handle_, name, VaultCheck::Required,
                           [&](const AppData&, const Uuid& vault_id) -> VaultResult<Identity> {
                               return VL_TRY(Identity::certificate(vault_id, name, std::move(username),
                                                                   std::move(key_path), std::move(certificate_path)));
                           });
}

VaultResult<Identity> VaultService::create_windows_hello_identity(std::string name, std::optional<std::string> username,
                                                                  std::string key_name, SshKeyMetadata key) const {
    return create_identity(
        handle_, name, VaultCheck::Skipped, [&](const AppData&, const Uuid& vault_id) -> VaultResult<Identity> {
            return VL_TRY(
                Identity::windows_hello(vault_id, name, std::move(username), std::move(key_name), std::move(key)));
        });
}

VaultResult<Identity> VaultService::create_agent_identity(std::string name, std::optional<std::string> username,
                                                          SshAgentBackend backend,
                                                          std::optional<std::string> key_fingerprint) const {
    return create_identity(
        handle_, name, VaultCheck::Required, [&](const AppData&, const Uuid& vault_id) -> VaultResult<Identity> {
            return VL_TRY(Identity::agent(vault_id, name, std::move(username), backend, std::move(key_fingerprint)));
        });
}

VaultResult<Identity> VaultService::create_vault_certificate_identity(std::string name,
                                                                      std::optional<std::string> username,
                                                                      VaultIssuer issuer) const {
    return create_identity(
        handle_, name, VaultCheck::Skipped, [&](const AppData& data, const Uuid& vault_id) -> VaultResult<Identity> {
            // The certified key must be an identity of the same vault that holds a key.
            const auto key_identity = std::find_if(data.identities.begin(), data.identities.end(), [&](const auto& i) {
                return i.id == issuer.key_identity_id && i.vault_id == vault_id;
            });
            if (key_identity == data.identities.end()) {
                return std::unexpected(service_support::not_found("identity"));
            }
            if (!key_identity->kind.template is<IdentityKind::PrivateKey>() &&
                !key_identity->kind.template is<IdentityKind::WindowsHello>()) {
                return std::unexpected(VaultError(ValidationError::Kind::InvalidIdentityProfile));
            }
            return VL_TRY(Identity::vault_certificate(vault_id, name, std::move(username), std::move(issuer)));
        });
}

VaultResult<Identity> VaultService::update_identity(std::string_view reference, std::string name,
                                                    std::optional<std::string> username) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    Identity identity = VL_TRY(find_identity_ref(data, reference));
    // The password constructor applies the name and user name rules that
    // every kind shares; only those two fields are taken from it.
    Identity checked = VL_TRY(Identity::password(identity.vault_id, std::move(name), std::move(username)));
    if (vault_has_identity_named(data, identity.vault_id, checked.name, &identity.id)) {
        return std::unexpected(VaultError::duplicate_identity(std::move(checked.name)));
    }
    identity.name = std::move(checked.name);
    identity.username = std::move(checked.username);
    VL_TRY_VOID(
        service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::update_identity, identity));
    return identity;
}

VaultResult<Identity> VaultService::delete_identity(std::string_view reference) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    Identity identity = VL_TRY(find_identity_ref(data, reference));
    VL_TRY_VOID(service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::delete_identity,
                                             identity.id));
    return identity;
}

}  // namespace vorlinth_vault_service
