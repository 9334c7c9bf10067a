#pragma once

#include <cstddef>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_storage/storage_error.hpp"

// The record-level changes of the entity writers, made on a data set in
// memory. A caller that has loaded the data under the vault lock for its own
// checks makes the change here and saves the data set it gives up
// (`save_vault` taking it), so that the file is read once per operation. A
// refused change (`NotFound`, `InUse`) leaves the data set as it was.
namespace vorlinth_storage::changes {

StorageResult<void> insert_vault(vorlinth_domain::AppData& data, vorlinth_domain::Vault vault);
StorageResult<void> insert_group(vorlinth_domain::AppData& data, vorlinth_domain::Group group);
StorageResult<void> insert_tag(vorlinth_domain::AppData& data, vorlinth_domain::Tag tag);
StorageResult<void> insert_host(vorlinth_domain::AppData& data, vorlinth_domain::Host host);
StorageResult<void> insert_identity(vorlinth_domain::AppData& data, vorlinth_domain::Identity identity);
StorageResult<void> insert_forward_rule(vorlinth_domain::AppData& data, vorlinth_domain::ForwardRule rule);
StorageResult<void> insert_snippet(vorlinth_domain::AppData& data, vorlinth_domain::Snippet snippet);

StorageResult<void> update_group(vorlinth_domain::AppData& data, vorlinth_domain::Group group);
StorageResult<void> update_host(vorlinth_domain::AppData& data, vorlinth_domain::Host host);
// `update_host` for a host found at `place` of the hosts a moment before:
// replaced there without a search while it still stands there.
StorageResult<void> update_host_at(vorlinth_domain::AppData& data, std::size_t place, vorlinth_domain::Host host);
StorageResult<void> update_identity(vorlinth_domain::AppData& data, vorlinth_domain::Identity identity);
StorageResult<void> update_forward_rule(vorlinth_domain::AppData& data, vorlinth_domain::ForwardRule rule);
StorageResult<void> update_snippet(vorlinth_domain::AppData& data, vorlinth_domain::Snippet snippet);

StorageResult<void> delete_group(vorlinth_domain::AppData& data, const vorlinth_domain::Uuid& group_id);
StorageResult<void> delete_host(vorlinth_domain::AppData& data, const vorlinth_domain::Uuid& host_id);
StorageResult<void> delete_identity(vorlinth_domain::AppData& data, const vorlinth_domain::Uuid& identity_id);
StorageResult<void> delete_forward_rule(vorlinth_domain::AppData& data, const vorlinth_domain::Uuid& rule_id);
StorageResult<void> delete_snippet(vorlinth_domain::AppData& data, const vorlinth_domain::Uuid& snippet_id);

}  // namespace vorlinth_storage::changes
