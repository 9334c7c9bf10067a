#include "run/managed_key_identity.hpp"

#include "vorlinth_domain/text.hpp"
#include "vorlinth_secrets/accounts.hpp"

namespace vorlinth_cli {

std::expected<vorlinth_domain::Identity, CommandError> register_managed_key_identity(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const std::filesystem::path& keys_dir, ManagedKeyRegistration key,
    const std::optional<vorlinth_ssh::SecretString>& passphrase) {
    const auto discard_files = [&] { (void)vorlinth_ssh::remove_managed_key_files(keys_dir, key.key_path); };
    auto metadata =
        vorlinth_domain::SshKeyMetadata::create(std::move(key.info.algorithm), std::move(key.info.fingerprint),
                                                std::move(key.info.public_key), key.info.encrypted, true);
    if (!metadata) {
        discard_files();
        return std::unexpected(CommandError(vorlinth_vault_service::VaultError(metadata.error())));
    }
    auto identity =
        vault.create_private_key_identity(std::move(key.name), std::move(key.username),
                                          vorlinth_domain::lossy_utf8(key.key_path.native()), std::move(*metadata));
    if (!identity) {
        discard_files();
        return std::unexpected(CommandError(identity.error()));
    }
    if (passphrase) {
        auto written =
            store.write_secret(vorlinth_secrets::identity_passphrase_account(identity->id), passphrase->view());
        if (!written) {
            (void)vault.delete_identity(identity->id.hyphenated());
            discard_files();
            return std::unexpected(CommandError(written.error().message()));
        }
    }
    return std::move(*identity);
}

}  // namespace vorlinth_cli
