#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_storage/entity_changes.hpp"
#include "vorlinth_storage/vault_lock.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// Plumbing shared by the operations of the vault service.
namespace vorlinth_vault_service::service_support {
using namespace vorlinth_domain;

// --- Reading and locking -------------------------------------------------

// The whole data set as last saved; a storage failure becomes `Storage`.
VaultResult<AppData> load(const vorlinth_storage::VaultHandle& handle);

// The vault lock for one change. Take it before the first load and keep it
// until after the write: then the checks and the write see the same data, and
// an edit saved meanwhile by the other program is neither lost nor bypasses
// a uniqueness check. The lock is re-entrant per thread, so the storage
// writers called under it take it again at once.
VaultResult<vorlinth_storage::VaultLockGuard> lock(const vorlinth_storage::VaultHandle& handle);

// Runs one storage writer and turns its failure into `Storage`.
template <typename Writer, typename... Args>
VaultResult<void> write(Writer&& writer, const vorlinth_storage::VaultHandle& handle, Args&&... args) {
    auto written = std::forward<Writer>(writer)(handle, std::forward<Args>(args)...);
    if (!written) {
        return std::unexpected(VaultError(std::move(written).error()));
    }
    return {};
}

// Saves data loaded and changed under the held vault lock; the caller gives
// the data up, and it becomes the handle's kept data set without a copy.
VaultResult<void> save(const vorlinth_storage::VaultHandle& handle, AppData&& data);

// Makes one of storage's record changes (`vorlinth_storage::changes`) on data
// loaded under the held vault lock and saves that data, which the caller
// gives up: the operation reads the file once, for its checks and its write.
template <typename Change, typename... Args>
VaultResult<void> save_change(const vorlinth_storage::VaultHandle& handle, AppData&& data, Change&& change,
                              Args&&... args) {
    auto changed = std::forward<Change>(change)(data, std::forward<Args>(args)...);
    if (!changed) {
        return std::unexpected(VaultError(std::move(changed).error()));
    }
    return save(handle, std::move(data));
}

// The data set for one operation without a copy where the handle's kept one
// can be lent (see `vorlinth_storage::BorrowedData`). Read only: a change is
// made by `save_change` under the held vault lock.
VaultResult<vorlinth_storage::BorrowedData> load_borrowed(const vorlinth_storage::VaultHandle& handle);

// The data set shared with the handle, for checks that run while other
// threads may read it too (see `vorlinth_storage::load_vault_shared`).
VaultResult<std::shared_ptr<const AppData>> load_shared(const vorlinth_storage::VaultHandle& handle);

// `save_change` for data loaded by `load_borrowed` (through whose handle
// it saves).
template <typename Change, typename... Args>
VaultResult<void> save_change(const vorlinth_storage::VaultHandle&, vorlinth_storage::BorrowedData&& loaded,
                              Change&& change, Args&&... args) {
    auto saved =
        std::move(loaded).save_with([&](AppData& data) { return std::forward<Change>(change)(data, args...); });
    if (!saved) {
        return std::unexpected(VaultError(std::move(saved).error()));
    }
    return {};
}

// A lower layer's result with its error (validation, workspace, storage)
// carried as the service's.
template <typename T, typename E>
VaultResult<T> checked(std::expected<T, E> value) {
    if (!value) {
        return std::unexpected(VaultError(std::move(value).error()));
    }
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(*value);
    }
}

// `Storage` holding `NotFound` for `entity` (a static text such as "host").
VaultError not_found(std::string_view entity);

// --- Reference texts -------------------------------------------------------

// The id a reference text names when it is a UUID in any accepted form.
std::optional<Uuid> reference_id(std::string_view reference);

// True when `reference` names a record with this id and name: its id (parsed
// once by the caller through `reference_id`) or its name, with only the ASCII
// letters compared regardless of case. The text is not trimmed.
inline bool reference_matches(const std::optional<Uuid>& id, std::string_view reference, const Uuid& record_id,
                              std::string_view record_name) {
    return (id && *id == record_id) || ascii_iequal(record_name, reference);
}

// The first record in stored order that the reference text names, across all
// vaults; null when none does. `Record` has `id` and `name`.
template <typename Record>
const Record* find_by_reference(const std::vector<Record>& records, std::string_view reference) {
    const auto id = reference_id(reference);
    for (const Record& record : records) {
        if (reference_matches(id, reference, record.id, record.name)) {
            return &record;
        }
    }
    return nullptr;
}

// The first record in stored order with this id; null when none. Ids that a
// caller passes as ids are looked up this way only, so a record named like
// another record's id can never stand in for it.
template <typename Record>
const Record* find_by_id(const std::vector<Record>& records, const Uuid& id) {
    for (const Record& record : records) {
        if (record.id == id) {
            return &record;
        }
    }
    return nullptr;
}

// The host a reference names, or `NotFound` "host".
VaultResult<Host> find_host_ref(const AppData& data, std::string_view reference);

// --- Vaults ------------------------------------------------------------------

// The default vault of data loaded under the vault lock: the first vault, or
// a new vault "Personal" stored (and appended to `data`) when there is none.
VaultResult<Vault> ensure_default_vault(const vorlinth_storage::VaultHandle& handle, AppData& data);

// `VaultNotFound` unless the vault is among the loaded vaults.
VaultResult<void> require_vault(const AppData& data, const Uuid& vault_id);

// --- Tags --------------------------------------------------------------------

// The tag list normalised (at most 32 valid names, later repeats ignoring
// ASCII case dropped), each name registered as a tag of the vault (ASCII
// case ignored), else `UnknownTag` with the first name that is not. The
// caller's spelling is kept.
VaultResult<std::vector<std::string>> check_registered_tags(const AppData& data, const Uuid& vault_id,
                                                            std::vector<std::string> names);

}  // namespace vorlinth_vault_service::service_support
