#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "vorlinth_domain/json/result.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_storage/recovery_notice.hpp"
#include "vorlinth_storage/storage_error.hpp"
#include "vorlinth_storage/vault_handle.hpp"
#include "vorlinth_storage/vault_lock.hpp"

namespace vorlinth_storage {

// The size limit of the data file, its backup and every serialised form.
inline constexpr std::uint64_t kVaultSizeLimit = std::uint64_t{1} << 30;

// The handle of the default data file, "vault.json" in the data folder (or
// where the legacy migration left it); `DataDirectoryUnavailable` when no data
// folder can be determined.
StorageResult<VaultHandle> vault_file_path();

// The exclusive lock of the handle's data file, waiting up to 5 seconds.
// Hold it from before a load until after the save of every change.
StorageResult<VaultLockGuard> acquire_vault_lock(const VaultHandle& handle);

// The whole data set. A data file that does not exist (and has no backup)
// gives the empty data set and creates nothing. Content that cannot be used
// (too large, not a data file, failing the load checks) is replaced from the
// backup when the backup is good: the damaged file is kept beside it as
// "<name>.corrupt-<uuid>" and a recovery notice goes into the handle's slot.
// A missing data file with a backup is restored the same way. I/O errors and
// a file from a newer schema are returned as they are. Whatever the load
// writes (a restore or a migrated file) it writes under the vault lock, after
// reading the file again under it. Temporary files that killed saves left
// beside the data file (held by no running save, and minutes old) are removed
// first, under the lock if it is free at once.
//
// A data file that is a symbolic link to an existing file is read and written
// through the link: the backup, the lock, the temporary files and the atomic
// replacement are all beside the target, and the link stays. A link to
// nothing is replaced by the first save, like a missing file.
StorageResult<vorlinth_domain::AppData> load_vault(const VaultHandle& handle);

// `load_vault` for a reader: the data set shared with the handle, which keeps
// it for the next load while the file stays unchanged, instead of a copy of
// it. A load of a changed file then parses it and copies nothing, and a load
// of an unchanged one only looks at the file. Nobody changes the shared data
// set; a caller that would change it takes `load_vault`'s own copy.
StorageResult<std::shared_ptr<const vorlinth_domain::AppData>> load_vault_shared(const VaultHandle& handle);

// Writes the data set: refuses what the next load would reject (the save
// check, then every load check), then makes the current file the backup (a
// hard link, or a copy where the folder takes none) and replaces the file
// atomically. The data set is serialised once. The caller holds the vault
// lock.
StorageResult<void> save_vault(const VaultHandle& handle, const vorlinth_domain::AppData& data);

// `save_vault`, then the same bytes replace the backup too, so removed data
// does not survive there.
StorageResult<void> save_vault_and_refresh_backup(const VaultHandle& handle, const vorlinth_domain::AppData& data);

// The same saves of a data set the caller gives up: it becomes the handle's
// kept data set as it is, where the saves above have to copy it.
StorageResult<void> save_vault(const VaultHandle& handle, vorlinth_domain::AppData&& data);
StorageResult<void> save_vault_and_refresh_backup(const VaultHandle& handle, vorlinth_domain::AppData&& data);

namespace detail {
class HostIndex;
}

// The data set for one operation: the handle's kept data set itself, lent
// rather than copied, when nothing else holds it (else a copy). It is only
// read; a change is made by the save that takes it (`save_with`,
// `save_host`). Dropped without a save, it goes back to the handle. While it
// is lent, other loads through the handle read the file again. Only a load
// makes one: its data set passed the load's checks, or the save check of the
// save that made it.
class BorrowedData {
public:
    BorrowedData(BorrowedData&& other) noexcept
        : handle_(other.handle_),
          data_(std::move(other.data_)),
          hosts_(std::move(other.hosts_)),
          saved_(std::exchange(other.saved_, true)) {}
    BorrowedData& operator=(BorrowedData&&) = delete;
    ~BorrowedData();

    operator const vorlinth_domain::AppData&() const { return data_; }
    const vorlinth_domain::AppData& operator*() const { return data_; }
    const vorlinth_domain::AppData* operator->() const { return &data_; }

    // Makes `change` on the data set and saves it (`save_vault` taking it).
    // A change refused with an error must leave the data set as it was.
    template <typename Change>
    StorageResult<void> save_with(Change&& change) && {
        if (auto changed = std::forward<Change>(change)(data_); !changed) return changed;
        saved_ = true;
        return save_vault(handle_, std::move(data_));
    }
    // The same with `save_vault_and_refresh_backup`.
    template <typename Change>
    StorageResult<void> save_refreshing_backup_with(Change&& change) && {
        if (auto changed = std::forward<Change>(change)(data_); !changed) return changed;
        saved_ = true;
        return save_vault_and_refresh_backup(handle_, std::move(data_));
    }

    // The host with `host`'s id replaced at `place` (where the caller found
    // it in this data set), or where a search finds it, and saved (`NotFound`
    // when no host has the id). Only the one host changes, so the save checks
    // only it (and the vaults) against the rules the rest of the data set
    // passed, and the index of the hosts' places stays with the data set. A
    // save the check refuses leaves the data set as it was.
    StorageResult<void> save_host(std::size_t place, vorlinth_domain::Host host) &&;

    // `save_with` for a change of the records beside the hosts (a tag, say):
    // the change sees the data set without its hosts, which it cannot
    // reach, so the save checks no host and the index of their places stays.
    // Hosts the change adds after all are added, and the save checked whole.
    StorageResult<void> save_beside_hosts(
        const std::function<StorageResult<void>(vorlinth_domain::AppData&)>& change) &&;

private:
    friend StorageResult<BorrowedData> load_vault_borrowed(const VaultHandle& handle);
    BorrowedData(VaultHandle handle, vorlinth_domain::AppData data, std::shared_ptr<const detail::HostIndex> hosts);

    VaultHandle handle_;
    vorlinth_domain::AppData data_;
    std::shared_ptr<const detail::HostIndex> hosts_;
    bool saved_ = false;
};

// `load_vault` for one operation that reads the data set, or changes it
// under the vault lock the caller holds, without copying it.
StorageResult<BorrowedData> load_vault_borrowed(const VaultHandle& handle);

// The place of the first host with this id in `data`, as a search of the
// hosts in stored order finds it; none when no host has it. For the data set
// the handle keeps (`load_vault_shared`'s) it is looked up in an index made
// once for that data set, else the hosts are searched.
std::optional<std::size_t> find_host_place(const VaultHandle& handle, const vorlinth_domain::AppData& data,
                                           const vorlinth_domain::Uuid& id);

// The data file's bytes: two-space indentation, no final newline.
vorlinth_domain::json::Result<std::string> to_pretty_json(const vorlinth_domain::AppData& data);

// The notice of the last fall-back to the backup, once.
std::optional<BackupRecovery> take_recovery(const VaultHandle& handle);

}  // namespace vorlinth_storage
