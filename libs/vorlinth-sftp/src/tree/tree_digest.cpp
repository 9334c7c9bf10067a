/*
 * Condenses a tree into one SHA-256 digest, and prepares and compares listings so that two trees
 * can be checked against each other. The digest takes a tag, then the folder records, then
 * whatever records the caller adds, so its value depends on their order. Sorting by path text
 * gives both sides the same order however their entries were listed, and the comparison relies on
 * that because it works by position.
 */
#include "vorlinth_sftp/tree_digest.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "../integrity/sha256.hpp"
#include "vorlinth_sftp/remote_paths.hpp"

namespace vorlinth_sftp {

struct TreeDigest::State {
    detail::Sha256 hash;
};

// Folders are hashed in the order given, ahead of any record added later, so both sides must pass
// them in the same order.
TreeDigest::TreeDigest(const std::vector<std::string>& directories) : state_(std::make_unique<State>()) {
    state_->hash.update(TREE_DIGEST_TAG);
    for (const auto& folder : directories)
        update(TREE_FOLDER_RECORD, folder, std::nullopt);
}

// The destructor and moves are defined here because unique_ptr needs the complete State to delete
// it.
TreeDigest::~TreeDigest() = default;
TreeDigest::TreeDigest(TreeDigest&&) noexcept = default;
TreeDigest& TreeDigest::operator=(TreeDigest&&) noexcept = default;

// Each record is a type byte, the path length as 8 bytes with the highest first, the path, and the
// file digest if there is one. The length marks where the path ends, so neighbouring records
// cannot run together. A length of 300 (0x012C) puts 0x01 in head[7] and 0x2C in head[8], the same
// on any host.
void TreeDigest::update(std::uint8_t record, std::string_view path, const std::optional<Sha256Digest>& file_digest) {
    std::array<std::uint8_t, 9> head{record};
    const std::uint64_t length = path.size();
    for (int i = 0; i < 8; ++i)
        head[1 + i] = static_cast<std::uint8_t>(length >> (8 * (7 - i)));
    state_->hash.update(head);
    state_->hash.update(path);
    if (file_digest) state_->hash.update(*file_digest);
}

Sha256Digest TreeDigest::finish() {
    return state_->hash.finish();
}

// Fails on the first path that has no text form. The listing is taken by value, so its file paths
// can be moved into the result once their text is made.
std::expected<SortedTreeListing, SftpError> sort_tree_entries(TreeListing listing) {
    SortedTreeListing sorted;
    sorted.total_bytes = listing.total_bytes;
    for (const auto& folder : listing.directories) {
        auto text = relative_path_text(folder);
        if (!text) return std::unexpected(text.error());
        sorted.directories.push_back(std::move(*text));
    }
    for (auto& file : listing.files) {
        auto text = relative_path_text(file.relative_path);
        if (!text) return std::unexpected(text.error());
        sorted.files.push_back({std::move(*text), file.size, std::move(file.relative_path)});
    }
    // std::string compares its chars as unsigned bytes (char_traits<char>).
    std::stable_sort(sorted.directories.begin(), sorted.directories.end());
    // Byte order is not folder order: "a-b" comes before "a/b", since '-' is 0x2D and '/' is 0x2F.
    std::stable_sort(sorted.files.begin(), sorted.files.end(),
                     [](const SortedTreeFile& a, const SortedTreeFile& b) { return a.path < b.path; });
    return sorted;
}

// Expects both listings sorted. Only paths and sizes are compared, not contents, and only the
// first difference is reported.
std::expected<void, SftpError> compare_tree_listings(std::string source_root, std::string destination_root,
                                                     const SortedTreeListing& source,
                                                     const SortedTreeListing& destination) {
    std::string detail;
    if (source.directories != destination.directories) {
        detail = "directory entries differ";
    } else if (source.files.size() != destination.files.size()) {
        detail = fmt::format("file count differs ({} versus {})", source.files.size(), destination.files.size());
    } else {
        // The counts are equal here, so one index stays in range for both lists.
        for (std::size_t i = 0; i < source.files.size(); ++i) {
            const auto& s = source.files[i];
            const auto& d = destination.files[i];
            if (s.path != d.path || s.size != d.size) {
                detail = fmt::format("file entry differs ({}: {} bytes versus {}: {} bytes)", s.path, s.size, d.path,
                                     d.size);
                break;
            }
        }
    }
    // Every mismatch above sets a text, so an empty one means the listings agree.
    if (detail.empty()) return {};
    return std::unexpected(
        SftpError::integrity_tree_mismatch(std::move(source_root), std::move(destination_root), std::move(detail)));
}

}  // namespace vorlinth_sftp
