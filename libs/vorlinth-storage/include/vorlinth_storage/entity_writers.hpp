#pragma once

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_storage/storage_error.hpp"
#include "vorlinth_storage/vault_handle.hpp"

// Record-level changes of the data file. Each is one locked transaction: take
// the vault lock (5 s), load, make the one change, save, release. A refused
// change (`NotFound`, `InUse`) saves nothing. Apart from the reference checks
// of the deletes, the caller validates new and changed records beforehand;
// the save refuses data that the next load would reject.
namespace vorlinth_storage {

StorageResult<void> insert_vault(const VaultHandle& handle, vorlinth_domain::Vault vault);
StorageResult<void> insert_group(const VaultHandle& handle, vorlinth_domain::Group group);
StorageResult<void> insert_tag(const VaultHandle& handle, vorlinth_domain::Tag tag);
StorageResult<void> insert_host(const VaultHandle& handle, vorlinth_domain::Host host);
StorageResult<void> insert_identity(const VaultHandle& handle, vorlinth_domain::Identity identity);
StorageResult<void> insert_forward_rule(const VaultHandle& handle, vorlinth_domain::ForwardRule rule);
StorageResult<void> insert_snippet(const VaultHandle& handle, vorlinth_domain::Snippet snippet);

// Replace the first record with the same id, in place; `NotFound` when none.
StorageResult<void> update_group(const VaultHandle& handle, vorlinth_domain::Group group);
StorageResult<void> update_host(const VaultHandle& handle, vorlinth_domain::Host host);
StorageResult<void> update_identity(const VaultHandle& handle, vorlinth_domain::Identity identity);
StorageResult<void> update_forward_rule(const VaultHandle& handle, vorlinth_domain::ForwardRule rule);
StorageResult<void> update_snippet(const VaultHandle& handle, vorlinth_domain::Snippet snippet);

// `InUse` "group" while a host's group or a group's parent is the group.
StorageResult<void> delete_group(const VaultHandle& handle, const vorlinth_domain::Uuid& group_id);
// Removes every host with the id, its forward rules and recent entries, and
// the id from every jump list. Session logs stay.
StorageResult<void> delete_host(const VaultHandle& handle, const vorlinth_domain::Uuid& host_id);
// `InUse` "identity" while a group or host names it, as its identity or
// through a host's identity authentication.
StorageResult<void> delete_identity(const VaultHandle& handle, const vorlinth_domain::Uuid& identity_id);
StorageResult<void> delete_forward_rule(const VaultHandle& handle, const vorlinth_domain::Uuid& rule_id);
StorageResult<void> delete_snippet(const VaultHandle& handle, const vorlinth_domain::Uuid& snippet_id);

}  // namespace vorlinth_storage
