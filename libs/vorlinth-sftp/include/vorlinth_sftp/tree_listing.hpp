#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_sftp/cancel_flag.hpp"
#include "vorlinth_sftp/safety_limits.hpp"
#include "vorlinth_sftp/sftp_error.hpp"

// The complete listing of a folder tree that every recursive operation works
// from, the two walks that make one (local disk, remote session) and the
// fingerprint resumable directory transfers name their partial folder by.
namespace vorlinth_sftp {

class SftpRootSession;

// Folders plus files, the root not counted.
inline constexpr std::size_t TREE_ENTRY_LIMIT = MAX_TREE_ENTRIES;
// The deepest folder level whose contents are read; the root is level 0.
inline constexpr std::size_t TREE_DEPTH_LIMIT = MAX_TREE_DEPTH;

struct TreeFile {
    std::filesystem::path relative_path;
    // 0 in a remote walk when the server sent no size.
    std::uint64_t size = 0;
    // Local walk: nanoseconds since 1970 (none before 1970 or beyond 64 bits).
    // Remote walk: the server's seconds since 1970. Only ever compared with a
    // value from the same side.
    std::optional<std::uint64_t> modified;
};

// Relative paths are built one validated name per level from the empty
// path; both lists are in breadth-first discovery order.
struct TreeListing {
    std::vector<std::filesystem::path> directories;
    std::vector<TreeFile> files;
    std::uint64_t total_bytes = 0;
};

// The walks' bounds. Only tests lower them, to reach a limit on a small tree.
struct TreeLimits {
    std::size_t entries = TREE_ENTRY_LIMIT;
    std::size_t depth = TREE_DEPTH_LIMIT;
};

// Appends a folder; DirectoryEntryLimit (listing unchanged) when folders plus
// files already number `limit`.
std::expected<void, SftpError> push_tree_entry(TreeListing& listing, std::filesystem::path relative,
                                               std::size_t limit = TREE_ENTRY_LIMIT);
// Appends a file and adds its size: DirectoryEntryLimit as above, then
// DirectorySizeOverflow when the total leaves 64 bits (listing unchanged).
std::expected<void, SftpError> count_tree_entry(TreeListing& listing, std::filesystem::path relative,
                                                std::uint64_t size, std::optional<std::uint64_t> modified,
                                                std::size_t limit = TREE_ENTRY_LIMIT);

// Only plain folders and regular files with valid names are accepted, at most
// `limits.depth` levels deep and `limits.entries` entries; the flag is read
// before every folder and every entry. A walk only reads.
//
// The local root is used as given; its entries are handled in name byte
// order. The local file-system calls run on a blocking pool.
asio::awaitable<std::expected<TreeListing, SftpError>> walk_local_tree(std::filesystem::path root, CancelFlag cancel,
                                                                       TreeLimits limits = {});
// The remote root must already be resolved inside the session's root; its
// entries come in the listing's order (kind, then lower-cased name).
asio::awaitable<std::expected<TreeListing, SftpError>> walk_remote_tree(const SftpRootSession& session,
                                                                        std::string root, CancelFlag cancel,
                                                                        TreeLimits limits = {});

// 64-bit FNV-1a over the seed, every folder and every file with its size and
// time, so a resumed transfer reuses only a partial made from the same tree.
// ResumeMetadataUnavailable when a file has no time.
std::expected<std::uint64_t, SftpError> tree_resume_fingerprint(std::string_view seed, const TreeListing& listing);
// One step of the fingerprint: every component's bytes, each followed by
// 0xFF. InvalidPath for a root, drive, "." or ".." or a name not UTF-8.
std::expected<std::uint64_t, SftpError> hash_relative_path(std::uint64_t state, const std::filesystem::path& relative);

}  // namespace vorlinth_sftp
