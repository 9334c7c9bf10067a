/*
 * Moves a whole vault to and from an encrypted export file. Export loads the stored data, encrypts
 * it with the passphrase and writes the result. Import reads and decrypts the file first, and only
 * then locks the vault, compares with the stored data and saves.
 */
#include "vorlinth_exchange/native_file.hpp"

#include "vorlinth_exchange/exchange_files.hpp"
#include "vorlinth_exchange/sync_envelope.hpp"
#include "vorlinth_exchange/sync_merge.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;

ExchangeResult<void> export_encrypted_vault(const vorlinth_vault_service::VaultService& service,
                                            const std::filesystem::path& destination, std::string_view passphrase,
                                            bool overwrite) {
    // Only read: the data set the handle keeps, shared rather than copied.
    const auto data = VL_TRY(vorlinth_storage::load_vault_shared(service.handle()));
    const std::string bytes = VL_TRY(encrypt_vault_export(*data, passphrase));
    return write_export_file(destination, bytes, overwrite);
}

ExchangeResult<void> import_encrypted_vault(const vorlinth_vault_service::VaultService& service,
                                            const std::filesystem::path& source, std::string_view passphrase,
                                            bool replace) {
    const std::string bytes = VL_TRY(read_exchange_bytes(source));
    AppData imported = VL_TRY(decrypt_vault_export(bytes, passphrase));
    // Taken after decryption, so a wrong passphrase fails without touching the vault. The lock is
    // held through the load, the check and the save, which belong together.
    const auto lock = VL_TRY(vorlinth_storage::acquire_vault_lock(service.handle()));
    AppData current = VL_TRY(vorlinth_storage::load_vault(service.handle()));
    // Without replace, existing synced records stop the import before anything is saved.
    if (!replace && holds_synced_records(current)) return std::unexpected(ExchangeError::Kind::ReplaceRequired);
    keep_local_records(imported, current);
    VL_TRY_VOID(vorlinth_storage::save_vault(service.handle(), imported));
    return {};
}

}  // namespace vorlinth_exchange
