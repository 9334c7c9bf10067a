#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_sftp/cancel_flag.hpp"
#include "vorlinth_sftp/integrity.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

// Verification of whole folder trees and the one SHA-256 digest of a tree
// that it returns: folder names, file names and file digests relative to the
// root, so the same tree has the same digest wherever it lies and in
// whichever order a walk found it.
namespace vorlinth_sftp {

// 25 ASCII characters and one zero byte.
inline constexpr std::string_view TREE_DIGEST_TAG{"KESTRUNE-SFTP-TREE-SHA256\0", 26};
inline constexpr std::uint8_t TREE_FOLDER_RECORD = 0x44;
inline constexpr std::uint8_t TREE_FILE_RECORD = 0x46;

struct SortedTreeFile {
    std::string path;  // the relative path joined by "/"
    std::uint64_t size = 0;
    std::filesystem::path relative_path;
};

// Texts sorted bytewise (no case folding, no locale).
struct SortedTreeListing {
    std::vector<std::string> directories;
    std::vector<SortedTreeFile> files;
    std::uint64_t total_bytes = 0;
};

// InvalidPath for the first relative path relative_path_text refuses.
std::expected<SortedTreeListing, SftpError> sort_tree_entries(TreeListing listing);
// IntegrityTreeMismatch naming both roots and the first difference.
std::expected<void, SftpError> compare_tree_listings(std::string source_root, std::string destination_root,
                                                     const SortedTreeListing& source,
                                                     const SortedTreeListing& destination);

// The running tree digest: the tag, then one record per folder and file,
// each the record byte, the path's length (64-bit, big-endian), the path and
// for files the file's raw digest.
class TreeDigest {
public:
    // Takes the tag and one folder record per text.
    explicit TreeDigest(const std::vector<std::string>& directories);
    ~TreeDigest();
    TreeDigest(TreeDigest&&) noexcept;
    TreeDigest& operator=(TreeDigest&&) noexcept;

    void update(std::uint8_t record, std::string_view path, const std::optional<Sha256Digest>& file_digest);
    Sha256Digest finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A local tree against a remote one already resolved inside the session's
// root: both walked and compared before any content is read, then every
// file hashed on both sides (the source first), stopping at the first
// difference. The report carries the tree digest.
asio::awaitable<std::expected<IntegrityReport, SftpError>> verify_tree_integrity(
    const SftpRootSession& session, std::filesystem::path local_root, std::string remote_root, bool source_is_local,
    CancelFlag cancel, std::optional<VerificationSender> progress = std::nullopt);
// A remote tree against another on the same or another session; the roots
// are resolved here.
asio::awaitable<std::expected<IntegrityReport, SftpError>> verify_remote_tree_integrity(
    const SftpRootSession& source_session, std::string source_root, const SftpRootSession& destination_session,
    std::string destination_root, CancelFlag cancel, std::optional<VerificationSender> progress = std::nullopt);

}  // namespace vorlinth_sftp
