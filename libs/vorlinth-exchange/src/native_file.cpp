#include "vorlinth_exchange/native_file.hpp"

#include <algorithm>

#include "vorlinth_exchange/exchange_files.hpp"
#include "vorlinth_exchange/sync_envelope.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

bool holds_inventory(const AppData& data) {
    return !data.vaults.empty() || !data.groups.empty() || !data.hosts.empty() || !data.identities.empty() ||
           !data.forwards.empty() || !data.snippet_packages.empty() || !data.snippets.empty();
}

// What belongs to this computer stays: recent hosts, session logs, their
// settings, and the vaults that those logs name.
void keep_local_records(AppData& imported, AppData& current) {
    imported.recent_hosts = std::move(current.recent_hosts);
    imported.session_log_settings = current.session_log_settings;
    imported.session_logs = std::move(current.session_logs);
    const auto holds = [](const std::vector<Vault>& vaults, const Uuid& id) {
        return std::any_of(vaults.begin(), vaults.end(), [&](const Vault& v) { return v.id == id; });
    };
    for (const Vault& vault : current.vaults) {
        const bool logged = std::any_of(imported.session_logs.begin(), imported.session_logs.end(),
                                        [&](const SessionLog& log) { return log.vault_id == vault.id; });
        if (logged && !holds(imported.vaults, vault.id)) imported.vaults.push_back(vault);
    }
}

}  // namespace

ExchangeResult<void> export_encrypted_vault(const vorlinth_vault_service::VaultService& service,
                                            const std::filesystem::path& destination, std::string_view passphrase,
                                            bool overwrite) {
    const AppData data = VL_TRY(vorlinth_storage::load_vault(service.handle()));
    const std::string bytes = VL_TRY(encrypt_vault_export(data, passphrase));
    return write_export_file(destination, bytes, overwrite);
}

ExchangeResult<void> import_encrypted_vault(const vorlinth_vault_service::VaultService& service,
                                            const std::filesystem::path& source, std::string_view passphrase,
                                            bool replace) {
    const std::string bytes = VL_TRY(read_exchange_bytes(source));
    AppData imported = VL_TRY(decrypt_vault_export(bytes, passphrase));
    const auto lock = VL_TRY(vorlinth_storage::acquire_vault_lock(service.handle()));
    AppData current = VL_TRY(vorlinth_storage::load_vault(service.handle()));
    if (!replace && holds_inventory(current)) return std::unexpected(ExchangeError::Kind::ReplaceRequired);
    keep_local_records(imported, current);
    VL_TRY_VOID(vorlinth_storage::save_vault(service.handle(), imported));
    return {};
}

}  // namespace vorlinth_exchange
