#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// File steps that the fatal-error paths can take: system calls on paths in
// buffers the caller owns, nothing allocated, errors as errno values.
namespace kestrune_crash_report::raw_files {

// The length of the folder part of `path` (up to its last "/"), or -1 when
// it has none. "/x" has the folder "/", length 1.
long parent_length(const char* path);

// Creates the folder `path` and every missing parent (mode 0700). The buffer
// is changed while it works and restored. 0 or an errno value.
int make_folders(char* path);

// Writes `bytes` to a new temporary file ".crash-<pid>-<nanoseconds>.tmp"
// beside `target` (never following a link there), flushes it to the device,
// and renames it over `target`, so a reader sees the old file or the new one
// whole. The temporary file never stays behind. `temp` must hold the target
// path plus 64 bytes. 0, EINVAL for a target without a folder, or the errno
// value of the first failing step.
int write_file_atomic(const char* target, std::string_view bytes, char* temp, std::size_t temp_capacity);

}  // namespace kestrune_crash_report::raw_files

// Bounded reading of files that come back from disk (outside input).
namespace kestrune_crash_report::bounded_read {

struct ReadBack {
    std::string bytes;
    // Bytes of the file past `limit`, not read.
    std::uint64_t unread = 0;
};

// Reads at most `limit` bytes of a regular file; a pipe, device or folder
// there is EINVAL, a link ELOOP unless `follow_links`. Never blocks on a
// pipe. 0 or an errno value.
int read_regular_file(const std::string& path, std::size_t limit, bool follow_links, ReadBack& out);

}  // namespace kestrune_crash_report::bounded_read
