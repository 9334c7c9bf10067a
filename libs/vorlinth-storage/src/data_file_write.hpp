#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

#include "parsed_copy.hpp"
#include "posix/observed_read.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_storage/storage_error.hpp"

// The steps of a save of the data file that the saves on the calling thread
// and the background writer share.
namespace vorlinth_storage::detail {

// Whether the backup receives only the previous file, or the new bytes too.
enum class BackupRefresh { PreviousFile, SameBytes };

// The save check: the tmux rule on every host, every vault and the schema.
// Cheap enough for every save on the calling thread. With `changed_hosts`,
// the data set passed it before and only the hosts at those places were
// replaced since (none: no host changed): those alone are checked of the
// hosts.
StorageResult<void> check_saved_data(const vorlinth_domain::AppData& data,
                                     std::optional<std::span<const std::size_t>> changed_hosts = std::nullopt);

// The load checks, so that no save writes a file that the next load would
// reject and roll back to the backup.
StorageResult<void> check_loadable_data(const vorlinth_domain::AppData& data);

// What a write left in the file: its bytes and, when the writer waited for
// it (`settle`), the file's identity seen after the file system's clock had
// moved past the write, so that any later write changes it.
struct WrittenFile {
    ParsedCopy::Bytes bytes;
    std::optional<FileIdentity> identity;
    bool settled = false;
};

// Serialises the data set into a temporary file beside `file` (the data
// file's target), makes the current file the backup and renames the new one
// over it; the caller holds the vault lock and has checked the data.
StorageResult<WrittenFile> write_data_file(const std::filesystem::path& file, const vorlinth_domain::AppData& data,
                                           BackupRefresh backup, bool settle);

}  // namespace vorlinth_storage::detail
