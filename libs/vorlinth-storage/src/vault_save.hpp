#pragma once

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_storage/storage_error.hpp"
#include "vorlinth_storage/vault_handle.hpp"

namespace vorlinth_storage::detail {

// `save_vault` for a data set the caller gives up: it becomes the handle's
// parsed copy as it is, where `save_vault` has to copy it.
StorageResult<void> save_vault_taking(const VaultHandle& handle, vorlinth_domain::AppData&& data);

}  // namespace vorlinth_storage::detail
