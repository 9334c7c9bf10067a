/*
 * Collects a tree's folders and files under a shared entry limit, and turns a finished listing
 * into a 64-bit FNV-1a fingerprint for resuming. Additions are checked before anything is stored,
 * so a refused entry leaves the listing as it was. The fingerprint threads one running state
 * through the seed, the folders and then the files, so a different listing order gives a different
 * value.
 */
#include "vorlinth_sftp/tree_listing.hpp"

#include <limits>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_sftp {

namespace {

constexpr std::uint64_t FNV_OFFSET_BASIS = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;
// This byte never occurs in valid UTF-8, so it cannot be part of an accepted name: the components
// "ab", "c" and "a", "bc" hash differently.
constexpr std::uint8_t FIELD_END = 0xFF;

// The cast keeps bytes from 0x80 up from being sign-extended into the upper state bits where char
// is signed. The product wraps modulo 2^64, as FNV expects.
std::uint64_t feed(std::uint64_t state, std::string_view bytes) {
    for (const char c : bytes)
        state = (state ^ static_cast<std::uint8_t>(c)) * FNV_PRIME;
    return state;
}

std::uint64_t feed_byte(std::uint64_t state, std::uint8_t byte) {
    return (state ^ byte) * FNV_PRIME;
}

// Feeds the lowest byte first on any host: 258 (0x0102) goes in as 2, 1 and six zeros.
std::uint64_t feed_u64(std::uint64_t state, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        state = feed_byte(state, static_cast<std::uint8_t>(value >> (8 * i)));
    return state;
}

// Runs before an entry is added, hence >=: with a limit of 3, the third entry fits and the fourth
// is refused. Folders and files count together.
std::expected<void, SftpError> check_room(const TreeListing& listing, std::size_t limit) {
    if (listing.directories.size() + listing.files.size() >= limit) {
        return std::unexpected(SftpError::of(SftpErrorKind::DirectoryEntryLimit));
    }
    return {};
}

}  // namespace

std::expected<void, SftpError> push_tree_entry(TreeListing& listing, std::filesystem::path relative,
                                               std::size_t limit) {
    if (auto room = check_room(listing, limit); !room) return room;
    listing.directories.push_back(std::move(relative));
    return {};
}

std::expected<void, SftpError> count_tree_entry(TreeListing& listing, std::filesystem::path relative,
                                                std::uint64_t size, std::optional<std::uint64_t> modified,
                                                std::size_t limit) {
    if (auto room = check_room(listing, limit); !room) return room;
    // Compares against the room left because the sum itself could wrap: with 5 bytes left, a size
    // of 5 passes and 6 is refused.
    if (size > std::numeric_limits<std::uint64_t>::max() - listing.total_bytes) {
        return std::unexpected(SftpError::of(SftpErrorKind::DirectorySizeOverflow));
    }
    listing.files.push_back(TreeFile{std::move(relative), size, modified});
    listing.total_bytes += size;
    return {};
}

// Returns the state advanced by each component and its end byte. Rooted paths, "." and ".." are
// refused, and so is "a/", whose trailing slash yields an empty last component. An empty path has
// no components and returns the state unchanged.
std::expected<std::uint64_t, SftpError> hash_relative_path(std::uint64_t state, const std::filesystem::path& relative) {
    const auto refused = [&](PathRule rule) {
        return std::unexpected(SftpError::invalid_path(vorlinth_domain::lossy_utf8(relative.native()), rule));
    };
    if (relative.has_root_name() || relative.has_root_directory()) return refused(PathRule::NotPlainRelative);
    for (const auto& component : relative) {
        const std::string& name = component.native();
        if (name.empty() || name == "." || name == "..") return refused(PathRule::NotPlainRelative);
        if (!vorlinth_domain::is_valid_utf8(name)) return refused(PathRule::NotUtf8);
        state = feed_byte(feed(state, name), FIELD_END);
    }
    return state;
}

std::expected<std::uint64_t, SftpError> tree_resume_fingerprint(std::string_view seed, const TreeListing& listing) {
    std::uint64_t state = feed_byte(feed(FNV_OFFSET_BASIS, seed), FIELD_END);
    for (const auto& folder : listing.directories) {
        // The 'D' here and the 'F' below keep a folder and a file of the same name apart.
        auto hashed = hash_relative_path(feed_byte(feed_byte(state, 'D'), FIELD_END), folder);
        if (!hashed) return hashed;
        state = *hashed;
    }
    for (const auto& file : listing.files) {
        // Without a time, an edit that keeps the size would leave the fingerprint unchanged, so
        // the whole listing is refused.
        if (!file.modified) {
            return std::unexpected(SftpError::of(SftpErrorKind::ResumeMetadataUnavailable,
                                                 vorlinth_domain::lossy_utf8(file.relative_path.native())));
        }
        auto hashed = hash_relative_path(feed_byte(feed_byte(state, 'F'), FIELD_END), file.relative_path);
        if (!hashed) return hashed;
        // Read from the inside out: size, end byte, time, end byte. Both numbers always take 8
        // bytes, so an 0xFF inside them cannot shift a field.
        state = feed_byte(feed_u64(feed_byte(feed_u64(*hashed, file.size), FIELD_END), *file.modified), FIELD_END);
    }
    return state;
}

}  // namespace vorlinth_sftp
