#pragma once

#include <cstddef>

#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/previews.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// Committing a reviewed preview to the data file: under the data file's lock,
// one load and one save; a failure before the save changes nothing. A
// candidate whose name a stored host already has (ASCII case ignored, any
// vault) fails the whole apply with `ReplaceRequired` unless `skip_existing`
// drops it; stored hosts are never replaced. The candidates' tags take the
// spelling of the target vault's registered tags (ASCII case ignored), and
// tags not yet registered there are registered.
namespace vorlinth_exchange {

struct HostImportCounts {
    std::size_t hosts_added = 0;
    std::size_t groups_created = 0;
};

struct RecordImportCounts {
    std::size_t hosts_added = 0;
    std::size_t identities_added = 0;
};

// Imported folder groups join the stored group of the same vault, parent and
// name (ASCII case ignored) where there is one.
ExchangeResult<HostImportCounts> apply_host_import(const vorlinth_vault_service::VaultService& service,
                                                   ImportPreview preview, bool skip_existing);

// A jump host skipped because it is already stored is linked to the stored
// host; identities that no remaining candidate uses are left out.
ExchangeResult<RecordImportCounts> apply_import_records(const vorlinth_vault_service::VaultService& service,
                                                        OpenSshImportPreview preview, bool skip_existing);

// Adds a vault "Personal" with this id when the data has none with it.
void default_personal_vault(AppData& data, const Uuid& vault_id);

}  // namespace vorlinth_exchange
