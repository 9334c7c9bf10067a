#pragma once

#include <filesystem>
#include <string_view>

#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/previews.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The native exchange file: the whole data file sealed with a passphrase in
// the sync envelope, to be imported on this or another computer.
namespace vorlinth_exchange {

// Reads the data file (no lock, no change), seals it and writes the file;
// `Sync` for a passphrase outside 12 to 1024 characters.
ExchangeResult<void> export_encrypted_vault(const vorlinth_vault_service::VaultService& service,
                                            const std::filesystem::path& destination, std::string_view passphrase,
                                            bool overwrite);

// Replaces the data file's inventory with the file's, keeping this
// computer's recent hosts, session logs and their settings (and the vaults
// those logs name). A data file that holds an inventory is replaced only with
// `replace`, else `ReplaceRequired`. Any failure leaves the data file as it was.
ExchangeResult<void> import_encrypted_vault(const vorlinth_vault_service::VaultService& service,
                                            const std::filesystem::path& source, std::string_view passphrase,
                                            bool replace);

}  // namespace vorlinth_exchange
