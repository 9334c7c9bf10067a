#include "vorlinth_storage/vault_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "background_writer.hpp"
#include "data_file_target.hpp"
#include "data_file_write.hpp"
#include "file_times.hpp"
#include "host_index.hpp"
#include "kestrune_paths/app_dirs.hpp"
#include "kestrune_paths/data_home.hpp"
#include "parsed_copy.hpp"
#include "posix/fs_ops.hpp"
#include "posix/observed_read.hpp"
#include "stale_temp_files.hpp"
#include "storage_errors.hpp"
#include "vault_json.hpp"
#include "vorlinth_domain/file_refusal.hpp"
#include "vorlinth_domain/whole_data_validation.hpp"
#include "vorlinth_storage/companion_paths.hpp"
#include "vorlinth_storage/file_safety.hpp"
#include "vorlinth_storage/schema_migration.hpp"

namespace vorlinth_storage {
namespace {

using vorlinth_domain::AppData;

constexpr std::string_view kVaultEntity = "vault";
constexpr std::string_view kVaultBackupEntity = "vault backup";
// The mode of the data file and its backup: the owner's alone.
constexpr mode_t kStoredFileMode = 0600;

// What stands at a stored file's path: none when nothing does. Only ENOENT
// means missing; any other failure to look at the file is an I/O error, never
// taken for a first run (which would skip the backup). Anything but a
// regular file is refused: reading a pipe would wait for ever, and writing
// "beside" a device is no save.
StorageResult<std::optional<struct stat>> stored_file_state(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return std::unexpected(detail::not_regular_file(st.st_mode, path));
        return st;
    }
    if (errno == ENOENT) return std::nullopt;
    return std::unexpected(detail::io_error(errno, path));
}

// A data file its owner made read-only is theirs to keep as it is: a save
// would replace it by rename (which the file's own mode does not stop) and
// leave a writable file in its place. Judged by the owner's write bit, not
// by access(2), so that root is refused too and every user sees the same.
bool made_read_only(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

StorageResult<void> refuse_read_only(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && made_read_only(st))
        return std::unexpected(StorageError::read_only(file));
    return {};
}

StorageResult<std::string> serialize_capped(const AppData& data, const std::filesystem::path& file,
                                            std::uint64_t expected_size = 128) {
    // A little room over the expected size: a change mostly adds a record.
    const std::uint64_t room = std::min(expected_size + expected_size / 16 + 4096, kVaultSizeLimit);
    auto bytes = detail::write_app_data_pretty(data, static_cast<std::size_t>(room));
    if (!bytes) return std::unexpected(StorageError(std::move(bytes.error())));
    if (bytes->size() > kVaultSizeLimit) {
        return std::unexpected(detail::too_large(kVaultEntity, bytes->size(), kVaultSizeLimit, file));
    }
    return std::move(*bytes);
}

// The backup's bytes when it can stand in; none when it cannot be read. A
// backup someone else could have written is an error (`Untrusted`): it is
// neither restored nor passed over for an empty start, which would let the
// next saves replace what may be the user's last good data.
StorageResult<std::optional<std::string>> backup_bytes_to_restore(const std::filesystem::path& backup) {
    auto read = read_file_judged(backup, kVaultSizeLimit, kVaultBackupEntity);
    if (!read) return std::nullopt;
    if (read->trust.problem)
        return std::unexpected(StorageError::untrusted(std::move(*read->trust.problem)).with_file(backup));
    return std::move(read->bytes);
}

// The damaged (or missing) data file replaced from the backup. Nothing when
// the backup cannot be used; then the caller reports the data file's state.
StorageResult<std::optional<AppData>> restore_from_backup(const VaultHandle& handle, const std::filesystem::path& file,
                                                          bool data_missing) {
    const std::filesystem::path backup = backup_path(file);
    // Looked at before the read: the restore leaves the backup as it is.
    const auto backup_saved = detail::modification_time(backup);
    auto backup_bytes = backup_bytes_to_restore(backup);
    if (!backup_bytes) return std::unexpected(std::move(backup_bytes.error()));
    if (!*backup_bytes) return std::nullopt;
    auto migrated = parse_and_migrate_vault(**backup_bytes);
    if (!migrated) return std::nullopt;
    backup_bytes->reset();

    auto bytes = serialize_capped(migrated->data, file);
    if (!bytes) return std::unexpected(bytes.error());
    BackupRecovery notice{file, backup, {}};
    if (data_missing) {
        if (auto written = write_file_atomic(file, *bytes); !written) return std::unexpected(written.error());
    } else {
        auto set_aside = quarantine_corrupt_file(file, backup, *bytes);
        if (!set_aside) return std::unexpected(set_aside.error());
        notice = std::move(*set_aside);
    }
    notice.backup_saved = backup_saved;
    const AppData& restored = migrated->data;
    notice.restored = {restored.hosts.size(), restored.groups.size(), restored.identities.size(),
                       restored.snippets.size()};
    handle.record_recovery_notice(std::move(notice));
    return std::move(migrated->data);
}

// Whether a fall-back could succeed: the backup reads and passes the load;
// an error for one someone else could have written.
StorageResult<bool> backup_usable(const std::filesystem::path& file) {
    auto bytes = backup_bytes_to_restore(backup_path(file));
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return *bytes && parse_and_migrate_vault(**bytes).has_value();
}

// A loaded data set: the handle's kept one, shared and never changed here, or
// one of this load's own (a migrated, restored or missing file), which the
// caller may take without a copy.
struct Loaded {
    std::shared_ptr<const AppData> kept;
    AppData own;
};

Loaded own(AppData&& data) {
    return {nullptr, std::move(data)};
}

// The parsed copy of the handle, when the file provably still holds what it
// was made from (by its identity, else by its bytes read in pieces); else the
// file's bytes, read whole.
struct FreshRead {
    std::shared_ptr<const AppData> kept;
    StorageResult<detail::ObservedRead> read;
};

FreshRead read_or_reuse(const VaultHandle& handle, const std::filesystem::path& path) {
    detail::ParsedCopy& copy = handle.parsed_copy();
    if (auto now = detail::current_identity(path)) {
        if (auto kept = copy.if_unchanged(*now)) return {std::move(kept), {}};
    }
    if (auto kept = copy.if_file_holds_same_bytes(path)) return {std::move(kept), {}};
    return {nullptr, detail::read_file_observed(path, kVaultSizeLimit, kVaultEntity)};
}

// One pass of the load. When `may_write` is false and the load would have to
// write (restore or migrate), it gives nothing so that the caller can take the
// lock and run the pass again on a fresh read. A fall-back that cannot succeed
// is decided without the lock, so a failing load changes nothing on disk.
StorageResult<std::optional<Loaded>> load_pass(const VaultHandle& handle, const std::filesystem::path& path,
                                               bool may_write) {
    auto fresh = read_or_reuse(handle, path);
    if (fresh.kept) return Loaded{std::move(fresh.kept), {}};
    auto& read = fresh.read;
    std::optional<StorageError> failure;
    bool data_missing = false;
    if (!read) {
        failure = std::move(read.error());
        data_missing = detail::is_not_found(*failure);
        // A file we could not read may be perfectly good: never replace it.
        // Nor one that was not used because someone else could have
        // written it: it is not damaged, and may be the user's own.
        const bool kept = failure->kind() == StorageError::Kind::Io || failure->kind() == StorageError::Kind::Untrusted;
        if (!data_missing && kept) return std::unexpected(std::move(*failure));
    } else {
        auto migrated = parse_and_migrate_vault(read->bytes);
        // A settled identity proves the file unchanged on its own; only
        // without one must the next load compare the bytes.
        const bool proven = read->identity && read->settled;
        const auto made_from =
            proven ? detail::ParsedCopy::Bytes::unhashed(read->bytes) : detail::ParsedCopy::Bytes::of(read->bytes);
        read->bytes = detail::PageBuffer();
        if (migrated) {
            if (migrated->changed) {
                if (!may_write) return std::nullopt;
                // A read-only file is read in its new form and left as its
                // owner keeps it: the next load migrates it again.
                if (auto saved = save_vault(handle, migrated->data);
                    !saved && saved.error().kind() != StorageError::Kind::ReadOnly)
                    return std::unexpected(saved.error());
                return own(std::move(migrated->data));
            }
            // The handle keeps the data set itself: shared, not copied. The
            // index of its hosts is made with it, so that the first change of
            // a host (in a frame of the desktop) finds it at once.
            auto data = std::make_shared<AppData>(std::move(migrated->data));
            handle.parsed_copy().remember(made_from, read->identity, read->settled, data,
                                          std::make_shared<const detail::HostIndex>(data->hosts));
            return Loaded{std::move(data), {}};
        }
        // A newer build's file is never replaced by its older backup.
        if (migrated.error().kind() == StorageError::Kind::UnsupportedSchema) {
            return std::unexpected(std::move(migrated.error()).with_file(path));
        }
        failure = std::move(migrated.error()).with_file(path);
    }

    if (data_missing) {
        // A missing data file beside a backup is a lost file, not a first run:
        // starting empty would let the second save overwrite the good backup.
        auto backup = stored_file_state(backup_path(path));
        if (!backup) return std::unexpected(backup.error());
        if (!*backup) return own(AppData{});
        if (!may_write) {
            auto usable = backup_usable(path);
            if (!usable) return std::unexpected(std::move(usable.error()));
            if (!*usable) return own(AppData{});
        }
    } else if (!may_write) {
        auto usable = backup_usable(path);
        if (!usable) return std::unexpected(std::move(usable.error()));
        if (!*usable) return std::unexpected(std::move(*failure));
    }
    if (!may_write) return std::nullopt;
    auto restored = restore_from_backup(handle, path, data_missing);
    if (!restored) return std::unexpected(restored.error());
    if (*restored) return own(std::move(**restored));
    if (data_missing) return own(AppData{});
    return std::unexpected(std::move(*failure));
}

}  // namespace

namespace detail {

StorageResult<void> check_saved_data(const AppData& data, std::optional<std::span<const std::size_t>> changed_hosts) {
    if (auto checked = changed_hosts ? vorlinth_domain::validate_saved_hosts_change(data, *changed_hosts)
                                     : vorlinth_domain::validate_saved_data(data);
        !checked) {
        return std::unexpected(StorageError(checked.error()));
    }
    if (data.schema_version < 1 || data.schema_version > kSupportedSchemaVersion) {
        return std::unexpected(StorageError::unsupported_schema(data.schema_version, kSupportedSchemaVersion));
    }
    return {};
}

StorageResult<void> check_loadable_data(const AppData& data) {
    if (auto checked = vorlinth_domain::validate_data_records(data); !checked) {
        return std::unexpected(StorageError(checked.error()));
    }
    return {};
}

}  // namespace detail

StorageResult<VaultHandle> vault_file_path() {
    const kestrune_paths::AppDirs* dirs = kestrune_paths::shared_app_dirs();
    if (dirs == nullptr) return std::unexpected(StorageError::data_directory_unavailable());
    return VaultHandle(dirs->file_path(kestrune_paths::file_names::kVault));
}

StorageResult<VaultLockGuard> acquire_vault_lock(const VaultHandle& handle) {
    return lock_vault_file(handle.path(), kVaultLockTimeout);
}

namespace {

// A data file that is a link to something other than a regular file (a
// device, a pipe, a folder): its error names the data file and says where
// the link leads, not only the device it reached.
StorageError named_through_link(const std::filesystem::path& link, const std::filesystem::path& target,
                                StorageError error) {
    // Only a refusal of the target itself: a load that writes (a migration's
    // backup, say) can fail on another file in the same way.
    if (link == target || error.file() != target) return error;
    const auto* io = error.get_if<StorageError::Io>();
    if (io == nullptr) return error;
    std::optional<vorlinth_domain::FileKind> kind;
    if (io->error.text.empty() && io->error.code == std::errc::is_a_directory) {
        kind = vorlinth_domain::FileKind::Folder;
    } else if (const auto refusal = vorlinth_domain::file_refusal_of_text(io->error.text);
               refusal && refusal->reason == vorlinth_domain::FileRefusal::Reason::NotRegular &&
               !refusal->link_target) {
        kind = refusal->kind;
    }
    if (!kind) return error;
    return StorageError(vorlinth_domain::linked_refusal_error(target, *kind)).with_file(link);
}

StorageResult<Loaded> load(const VaultHandle& handle) {
    detail::ParsedCopy& copy = handle.parsed_copy();
    copy.note_load_on_this_thread();
    // Saves not yet written are the handle's latest data; the file is older.
    if (auto ahead = copy.if_ahead(); ahead.data) {
        return Loaded{std::move(ahead.data), {}};
    } else if (ahead.busy) {
        return std::unexpected(StorageError::locked());
    }
    const std::filesystem::path file = detail::data_file_target(handle.path());
    // A save reported done by a background writer may not be in the file
    // yet; its lock is held until it is. A handle that saves in the
    // background keeps its own saves, and other programs write at once.
    if (!handle.background_writer()) {
        detail::wait_for_background_writers_of(file);
        detail::wait_while_locked_elsewhere(handle.path(), kVaultLockTimeout);
    }
    detail::remove_stale_temp_files(file);
    auto unlocked = load_pass(handle, file, false);
    if (!unlocked) return std::unexpected(named_through_link(handle.path(), file, std::move(unlocked.error())));
    if (*unlocked) return std::move(**unlocked);

    // The load has to write. Under the lock the file is read again, so the
    // write builds on what another program may have saved in the meantime.
    auto guard = acquire_vault_lock(handle);
    if (!guard) return std::unexpected(guard.error());
    auto locked = load_pass(handle, file, true);
    if (!locked) return std::unexpected(named_through_link(handle.path(), file, std::move(locked.error())));
    return std::move(**locked);
}

}  // namespace

StorageResult<AppData> load_vault(const VaultHandle& handle) {
    auto loaded = load(handle);
    if (!loaded) return std::unexpected(loaded.error());
    if (loaded->kept) return AppData(*loaded->kept);
    return std::move(loaded->own);
}

StorageResult<std::shared_ptr<const AppData>> load_vault_shared(const VaultHandle& handle) {
    auto loaded = load(handle);
    if (!loaded) return std::unexpected(loaded.error());
    if (loaded->kept) return std::move(loaded->kept);
    return std::make_shared<const AppData>(std::move(loaded->own));
}

StorageResult<BorrowedData> load_vault_borrowed(const VaultHandle& handle) {
    auto loaded = load(handle);
    if (!loaded) return std::unexpected(loaded.error());
    if (loaded->kept) {
        auto lent = handle.parsed_copy().hand_over(std::move(loaded->kept));
        return BorrowedData(handle, std::move(lent.data), std::move(lent.hosts));
    }
    return BorrowedData(handle, std::move(loaded->own), nullptr);
}

std::optional<std::size_t> find_host_place(const VaultHandle& handle, const AppData& data,
                                           const vorlinth_domain::Uuid& id) {
    if (auto hosts = handle.parsed_copy().hosts_of(data)) return hosts->find(id);
    const auto found = std::find_if(data.hosts.begin(), data.hosts.end(),
                                    [&](const vorlinth_domain::Host& host) { return host.id == id; });
    if (found == data.hosts.end()) return std::nullopt;
    return static_cast<std::size_t>(found - data.hosts.begin());
}

BorrowedData::BorrowedData(VaultHandle handle, AppData data, std::shared_ptr<const detail::HostIndex> hosts)
    : handle_(std::move(handle)), data_(std::move(data)), hosts_(std::move(hosts)) {}

BorrowedData::~BorrowedData() {
    if (!saved_) handle_.parsed_copy().give_back(std::move(data_));
}

namespace {

// Serialised text goes to the temporary files in pieces of this size.
constexpr std::size_t kSavePiece = std::size_t{1} << 20;

// The new content of the data file, written beside it into temporary files
// (a second one receives the same bytes for the backup) as it is serialised,
// so that the text never sits whole in memory and is written once.
struct NewContent {
    std::vector<detail::TempFile> files;
    detail::ParsedCopy::Bytes bytes;
};

StorageResult<NewContent> write_new_content(const AppData& data, const std::filesystem::path& file, int copies) {
    NewContent content;
    detail::ParsedCopy::Fingerprint fingerprint;
    std::uint64_t size = 0;
    std::optional<StorageError> failure;
    const auto drain = [&](std::string& piece) {
        size += piece.size();
        // Past the limit only the size is still counted, for the message.
        if (!failure && size <= kVaultSizeLimit) {
            if (content.files.empty()) {
                const std::filesystem::path folder = containing_folder(file);
                if (auto made = detail::create_folders(folder); !made) failure = std::move(made.error());
                for (int i = 0; i < copies && !failure; ++i) {
                    auto temp = detail::TempFile::create(folder);
                    if (temp)
                        content.files.push_back(std::move(*temp));
                    else
                        failure = std::move(temp.error());
                }
            }
            for (const detail::TempFile& temp : content.files) {
                if (failure) break;
                if (!detail::write_all(temp.fd(), piece.data(), piece.size())) failure = detail::io_error(errno, file);
            }
            fingerprint.add(piece);
        }
        piece.clear();
    };
    auto written = detail::write_app_data_pretty(data, kSavePiece, drain);
    if (!written) return std::unexpected(StorageError(std::move(written.error())));
    if (size > kVaultSizeLimit) return std::unexpected(detail::too_large(kVaultEntity, size, kVaultSizeLimit, file));
    if (failure) return std::unexpected(std::move(*failure));
    content.bytes = fingerprint.bytes();
    return content;
}

// A file renamed into place a moment ago may be written again within the
// same tick of the file system's clock without its identity changing. Under
// the lock nobody else writes it, so the writer waits for the clock to pass
// the file's change time, at most this long, and looks again.
constexpr auto kSettleLimit = std::chrono::milliseconds(100);

bool time_before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::optional<detail::FileIdentity> settled_identity(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    const auto give_up = std::chrono::steady_clock::now() + kSettleLimit;
    for (;;) {
        timespec now{};
        if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return std::nullopt;
        if (time_before(st.st_ctim, now)) break;
        if (std::chrono::steady_clock::now() > give_up) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    struct stat again {};
    if (::stat(file.c_str(), &again) != 0) return std::nullopt;
    const auto identity = detail::FileIdentity::of(again);
    if (identity != detail::FileIdentity::of(st)) return std::nullopt;
    return identity;
}

}  // namespace

StorageResult<detail::WrittenFile> detail::write_data_file(const std::filesystem::path& file, const AppData& data,
                                                           BackupRefresh backup, bool settle) {
    auto previous = stored_file_state(file);
    if (!previous) return std::unexpected(previous.error());
    if (*previous && made_read_only(**previous)) return std::unexpected(StorageError::read_only(file));
    auto content = write_new_content(data, file, backup == BackupRefresh::SameBytes ? 2 : 1);
    if (!content) return std::unexpected(content.error());

    bool linked = false;
    if (*previous) {
        const auto on_disk = static_cast<std::uint64_t>((*previous)->st_size);
        if (on_disk > kVaultSizeLimit)
            return std::unexpected(detail::too_large(kVaultEntity, on_disk, kVaultSizeLimit, file));
        // The new files take the previous file's owner, or the save is
        // refused here, before the backup changes.
        for (const detail::TempFile& temp : content->files) {
            if (auto kept = detail::keep_owner(temp.fd(), **previous, file); !kept) return std::unexpected(kept.error());
        }
        // Saves replace the file and never write into it, so the previous
        // file itself can become the backup: no copy of its bytes.
        auto link = detail::link_atomic(file, backup_path(file));
        if (!link) return std::unexpected(link.error());
        linked = *link;
        if (!linked) {
            if (auto copied = copy_file_atomic(file, backup_path(file)); !copied)
                return std::unexpected(copied.error());
        }
    }
    if (auto written = content->files[0].commit(file); !written) return std::unexpected(written.error());
    if (backup == BackupRefresh::SameBytes) {
        if (auto written = content->files[1].commit(backup_path(file)); !written)
            return std::unexpected(written.error());
    } else if (linked && ((*previous)->st_mode & 07777) != kStoredFileMode) {
        // The previous file, now the backup alone, is as private as the data
        // file, whatever mode it was given while it was the data file.
        if (::chmod(backup_path(file).c_str(), kStoredFileMode) != 0)
            return std::unexpected(detail::io_error(errno, backup_path(file)));
    }
    WrittenFile written{content->bytes, std::nullopt, false};
    if (settle) {
        written.identity = settled_identity(file);
        written.settled = written.identity.has_value();
    }
    return written;
}

namespace {

// A save of a data set that had passed the checks that replaced only the
// hosts at `places` (none: it changed no host), and the index of the hosts'
// places, which such a change keeps.
struct HostsKept {
    std::vector<std::size_t> places;
    std::shared_ptr<const detail::HostIndex> hosts;
};

// Checks and serialises the data set once, straight into the new file, on
// the calling thread, or hands it to the handle's background writer. `given`,
// when there, is `data` itself, which the caller gives up.
StorageResult<void> write_vault(const VaultHandle& handle, const AppData& data, detail::BackupRefresh backup,
                                AppData* given = nullptr, const HostsKept* kept = nullptr) {
    const auto changed_hosts = kept ? std::optional(std::span<const std::size_t>(kept->places)) : std::nullopt;
    if (auto checked = detail::check_saved_data(data, changed_hosts); !checked) return checked;
    std::shared_ptr<const detail::HostIndex> hosts = kept ? kept->hosts : nullptr;
    if (auto writer = handle.background_writer()) {
        // Refused at once, as a save on the calling thread is, rather than
        // after the caller was told the change was taken (the writer checks
        // again when it writes).
        if (auto writable = refuse_read_only(detail::data_file_target(handle.path())); !writable) return writable;
        return writer->queue(data, given, backup, std::move(hosts));
    }
    // The load checks too: a file that the next load rejects would be rolled
    // back to the backup, and this save would be lost.
    if (auto checked = detail::check_loadable_data(data); !checked) return checked;
    // Whatever happens next, the file may no longer hold the kept copy.
    detail::ParsedCopy& copy = handle.parsed_copy();
    copy.forget();
    const std::filesystem::path file = detail::data_file_target(handle.path());
    auto written = detail::write_data_file(file, data, backup, false);
    if (!written) return std::unexpected(written.error());
    // Known only by its bytes: another program may write the file within the
    // clock tick of the rename, so the next load compares the bytes once.
    copy.remember(written->bytes, std::nullopt, false,
                  std::make_shared<AppData>(given != nullptr ? std::move(*given) : AppData(data)), std::move(hosts));
    return {};
}

}  // namespace

StorageResult<void> BorrowedData::save_host(std::size_t place, vorlinth_domain::Host host) && {
    if (place >= data_.hosts.size() || data_.hosts[place].id != host.id) {
        const auto found = std::find_if(data_.hosts.begin(), data_.hosts.end(),
                                        [&](const vorlinth_domain::Host& stored) { return stored.id == host.id; });
        place = static_cast<std::size_t>(found - data_.hosts.begin());
    }
    if (place >= data_.hosts.size()) return std::unexpected(StorageError::not_found("host"));
    // A host the check refuses is put back, and the data set goes back to
    // the handle as it was: a refused save costs no read of the file.
    vorlinth_domain::Host before = std::exchange(data_.hosts[place], std::move(host));
    const std::size_t changed[] = {place};
    if (auto checked = detail::check_saved_data(data_, changed); !checked) {
        data_.hosts[place] = std::move(before);
        return checked;
    }
    saved_ = true;
    const HostsKept kept{{place}, std::move(hosts_)};
    return write_vault(handle_, data_, detail::BackupRefresh::PreviousFile, &data_, &kept);
}

StorageResult<void> BorrowedData::save_beside_hosts(const std::function<StorageResult<void>(AppData&)>& change) && {
    // Set aside while the change runs, the hosts are out of its reach.
    std::vector<vorlinth_domain::Host> hosts = std::exchange(data_.hosts, {});
    auto changed = change(data_);
    std::vector<vorlinth_domain::Host> added = std::exchange(data_.hosts, std::move(hosts));
    if (!changed) return changed;
    saved_ = true;
    if (!added.empty()) {
        // Hosts the change made after all are added, and the save checked
        // whole.
        data_.hosts.insert(data_.hosts.end(), std::make_move_iterator(added.begin()),
                           std::make_move_iterator(added.end()));
        return save_vault(handle_, std::move(data_));
    }
    const HostsKept kept{{}, std::move(hosts_)};
    return write_vault(handle_, data_, detail::BackupRefresh::PreviousFile, &data_, &kept);
}

StorageResult<void> save_vault(const VaultHandle& handle, const AppData& data) {
    return write_vault(handle, data, detail::BackupRefresh::PreviousFile);
}

StorageResult<void> save_vault_and_refresh_backup(const VaultHandle& handle, const AppData& data) {
    return write_vault(handle, data, detail::BackupRefresh::SameBytes);
}

StorageResult<void> save_vault(const VaultHandle& handle, AppData&& data) {
    return write_vault(handle, data, detail::BackupRefresh::PreviousFile, &data);
}

StorageResult<void> save_vault_and_refresh_backup(const VaultHandle& handle, AppData&& data) {
    return write_vault(handle, data, detail::BackupRefresh::SameBytes, &data);
}

vorlinth_domain::json::Result<std::string> to_pretty_json(const AppData& data) {
    return detail::write_app_data_pretty(data);
}

std::optional<BackupRecovery> take_recovery(const VaultHandle& handle) {
    return handle.take_recovery_notice();
}

}  // namespace vorlinth_storage
