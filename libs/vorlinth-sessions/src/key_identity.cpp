#include "vorlinth_sessions/key_identity.hpp"

#include "vorlinth_domain/text.hpp"
#include "vorlinth_secrets/accounts.hpp"

namespace vorlinth_sessions {

std::expected<vorlinth_domain::Identity, KeyIdentityError> register_key_identity(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    KeyIdentityRegistration key, const std::optional<vorlinth_ssh::SecretString>& passphrase) {
    const bool managed = key.managed_keys_dir.has_value();
    const auto discard_files = [&] {
        if (managed) (void)vorlinth_ssh::remove_managed_key_files(*key.managed_keys_dir, key.key_path);
    };
    auto metadata =
        vorlinth_domain::SshKeyMetadata::create(std::move(key.info.algorithm), std::move(key.info.fingerprint),
                                                std::move(key.info.public_key), key.info.encrypted, managed);
    if (!metadata) {
        discard_files();
        return std::unexpected(vorlinth_vault_service::VaultError(metadata.error()));
    }
    auto identity =
        vault.create_private_key_identity(std::move(key.name), std::move(key.username),
                                          vorlinth_domain::lossy_utf8(key.key_path.native()), std::move(*metadata));
    if (!identity) {
        discard_files();
        return std::unexpected(identity.error());
    }
    if (passphrase) {
        auto written =
            store.write_secret(vorlinth_secrets::identity_passphrase_account(identity->id), passphrase->view());
        if (!written) {
            (void)vault.delete_identity(identity->id.hyphenated());
            discard_files();
            return std::unexpected(written.error());
        }
    }
    return std::move(*identity);
}

}  // namespace vorlinth_sessions
