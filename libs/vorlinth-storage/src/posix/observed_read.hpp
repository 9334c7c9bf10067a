#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "posix/page_buffer.hpp"
#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_storage::detail {

// What tells one state of a file from another without reading it: the file
// (device and inode), its size, and its modification and change times to the
// nanosecond. A save replaces the file (a new inode) and a write in place
// moves the change time, which no program can set back.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_s = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_s = 0;
    std::int64_t changed_ns = 0;

    static FileIdentity of(const struct stat& st);
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at `path` now (links followed); none when it
// cannot be looked at.
std::optional<FileIdentity> current_identity(const std::filesystem::path& path);

// A whole file read as `read_file_limited` reads it, with what proves later
// that the file still holds these bytes.
struct ObservedRead {
    PageBuffer bytes;
    // Set when the file looked the same before and after the read.
    std::optional<FileIdentity> identity;
    // Whether the file's last change came before the read began, by the same
    // clock the file system stamps changes with. Only then does every later
    // write move the change time: a write within the same clock tick as the
    // last one could leave all of the identity as it was.
    bool settled = false;
};

// Reads the file as `read_file_limited` does, and looks at it before and after.
// Only a regular file is read, and the open never waits (a named pipe
// without a writer would hold the reader for ever).
std::expected<ObservedRead, StorageError> read_file_observed(const std::filesystem::path& path, std::uint64_t limit,
                                                             std::string_view entity);

// What a read in pieces saw of a file; `identity` and `settled` as in
// `ObservedRead`.
struct ObservedPieces {
    std::uint64_t size = 0;
    std::optional<FileIdentity> identity;
    bool settled = false;
};

// Reads a file of `expected_size` bytes through a small buffer, handing each
// piece to `take`, and looks at it before and after: for comparing a file with
// known bytes without holding it whole. A file of any other size is not read
// (its size is returned, with no identity).
std::expected<ObservedPieces, StorageError> read_file_in_pieces_observed(
    const std::filesystem::path& path, std::uint64_t expected_size, const std::function<void(std::string_view)>& take);

}  // namespace vorlinth_storage::detail
