#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_storage/recovery_notice.hpp"
#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_storage {

// Reads a whole file through the programs' one reader
// (`vorlinth_domain::read_regular_file`): anything but a regular file (a
// named pipe, a device, a folder) is refused at once with `Io` naming what
// stands there, and a file longer than `limit` bytes with `FileTooLarge`
// naming `entity`, before it is read when its size shows it; no more than
// limit + 1 bytes are ever read, so a file that grows during the read is
// caught too. `entity` must be a string literal.
std::expected<std::string, StorageError> read_file_limited(const std::filesystem::path& path, std::uint64_t limit,
                                                           std::string_view entity);

// A file read as `read_file_limited` reads it, for one whose content decides
// what the program does as this user: opened by the walk that judges who
// could have changed it (`vorlinth_domain::read_regular_file_judged`), and
// handed back with that judgement, made on what was opened and read. A link
// on the way that another user could have placed is not followed: `Io`
// naming the file and the link.
struct JudgedFile {
    std::string bytes;
    vorlinth_domain::FileTrust trust;
};
std::expected<JudgedFile, StorageError> read_file_judged(const std::filesystem::path& path, std::uint64_t limit,
                                                         std::string_view entity);

// Replaces `path` with `bytes` so that a reader sees either the old file or
// the whole new one: a private temporary file in the same folder is written,
// flushed to the device and renamed over the target, and the folder is flushed
// after the rename. Missing folders are created (mode 0700). On failure the
// temporary file is removed and the target keeps its old content.
std::expected<void, StorageError> write_file_atomic(const std::filesystem::path& path, std::string_view bytes);
// The same, giving the new file the permission bits `mode` (0644, or the
// replaced file's own) instead of the private default.
std::expected<void, StorageError> write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                                                    unsigned mode);

// As `write_file_atomic`, but the rename never replaces: when `path` exists
// (or appears meanwhile) the call fails with `Io` holding "file exists",
// the existing file keeps its content and the temporary file is removed.
std::expected<void, StorageError> write_new_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Streams `source` into a temporary file beside `destination` and renames it
// over the destination, with the same guarantees as `write_file_atomic`.
std::expected<void, StorageError> copy_file_atomic(const std::filesystem::path& source,
                                                   const std::filesystem::path& destination);

// Sets a damaged file aside under "<name>.corrupt-<uuid>" and puts
// `replacement` in its place. The damaged path never stands empty: the damaged
// bytes are linked (or copied) to the new name first, and the replacement then
// renames over the old path. If the replacement cannot be written, the damaged
// file stays where it was and no quarantine copy is left. `backup` is only
// recorded in the result.
std::expected<BackupRecovery, StorageError> quarantine_corrupt_file(const std::filesystem::path& damaged,
                                                                    const std::filesystem::path& backup,
                                                                    std::string_view replacement);

}  // namespace vorlinth_storage
