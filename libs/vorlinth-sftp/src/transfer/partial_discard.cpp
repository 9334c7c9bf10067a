/*
 * Finds and deletes the partials that one resume token left beside a destination, on the server or
 * on the local disk, and counts entries and bytes. Both paths list the destination's parent
 * folder, select names by the token's marker, check that the entry has the expected kind, measure
 * it and then remove it. The first error ends the run: partials removed before it stay removed,
 * and the error carries no count of them. Finding no match is a success.
 */
#include "vorlinth_sftp/partial_discard.hpp"

#include <fmt/format.h>

#include <string_view>
#include <system_error>
#include <vector>

#include "../file_type_bits.hpp"
#include "../folder_entries.hpp"
#include "vorlinth_sftp/remote_paths.hpp"
#include "vorlinth_sftp/remote_tree_removal.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

namespace vorlinth_sftp {

namespace {

namespace fs = std::filesystem;

// The part of a partial's name that the token fixes. The destination's name
// before it may have been shortened, so only this part and the suffix
// decide; the random token makes a stray match practically impossible.
std::string token_marker(std::string_view operation, const ResumeToken& token) {
    // The operation is part of the marker, so ".kestrune-upload-" never matches inside
    // ".kestrune-directory-upload-", and file and folder partials stay apart under one token.
    return fmt::format(".kestrune-{}-{}-", operation, token.hyphenated());
}

// Whatever stands between marker and ending is ignored, so partials made for another size, time or
// fingerprint of the source match too.
bool is_partial_of(std::string_view name, std::string_view marker) {
    return name.find(marker) != std::string_view::npos && name.ends_with(".part");
}

SftpError invalid_partial(std::string path) {
    return SftpError::of(SftpErrorKind::InvalidResumePartial, std::move(path));
}

SftpError local_io(const std::error_code& code) {
    return SftpError::from_io(IoError::from_code(code));
}

// Sums the regular files below `root`; links add nothing, and linked folders are not entered by
// default.
std::expected<std::uint64_t, SftpError> local_tree_bytes(const fs::path& root) {
    std::uint64_t bytes = 0;
    std::error_code code;
    for (fs::recursive_directory_iterator it(root, code), end; !code && it != end; it.increment(code)) {
        if (it->is_regular_file(code) && !it->is_symlink(code)) bytes += it->file_size(code);
        // Leave before the loop's increment, which would overwrite `code` and lose this error.
        if (code) break;
    }
    if (code) return std::unexpected(local_io(code));
    return bytes;
}

}  // namespace

asio::awaitable<std::expected<DiscardOutcome, SftpError>> discard_upload_partials(const SftpRootSession& session,
                                                                                  std::string destination,
                                                                                  ResumeToken token, bool recursive) {
    auto target = co_await session.resolve_destination(std::move(destination));
    if (!target) co_return std::unexpected(target.error());
    auto split = split_remote_parent(*target);
    if (!split) co_return std::unexpected(split.error());
    auto names = co_await detail::read_folder(session.client(), split->parent);
    if (!names) co_return std::unexpected(std::move(names.error()));
    const std::string marker = token_marker(recursive ? "directory-upload" : "upload", token);
    DiscardOutcome outcome;
    for (const auto& entry : *names) {
        if (!is_partial_of(entry.filename, marker)) continue;
        if (auto valid = validate_entry_name(entry.filename); !valid) co_return std::unexpected(valid.error());
        std::string path = join_remote_entry_path(split->parent, entry.filename);
        // Absent permissions count as 0, so an entry of unknown type is refused instead of
        // removed.
        const auto type = entry.attributes.permissions.value_or(0) & kFileTypeBits;
        if (type != (recursive ? kFolderType : kRegularFileType))
            co_return std::unexpected(invalid_partial(std::move(path)));
        // An absent size only lowers the reported total; the removal goes ahead.
        std::uint64_t bytes = entry.attributes.size.value_or(0);
        if (recursive) {
            // The tree must be measured before it is removed. The fresh flag is shared with
            // nobody, so the caller cannot cancel this walk.
            auto tree = co_await walk_remote_tree(session, path, CancelFlag{});
            if (!tree) co_return std::unexpected(tree.error());
            bytes = tree->total_bytes;
        }
        auto removed = co_await remove_remote_tree(session, std::move(path));
        if (!removed) co_return std::unexpected(removed.error());
        ++outcome.removed;
        outcome.bytes += bytes;
    }
    co_return outcome;
}

// Runs directly on the calling thread and blocks it until all matches are handled.
std::expected<DiscardOutcome, SftpError> discard_download_partials(const fs::path& destination,
                                                                   const ResumeToken& token, bool recursive) {
    if (auto valid = require_valid_path(destination); !valid) return std::unexpected(valid.error());
    fs::path folder = destination.parent_path();
    // A bare name such as "a.bin" has an empty parent, which means the current folder.
    if (folder.empty()) folder = ".";
    const std::string marker = token_marker(recursive ? "directory-download" : "download", token);
    DiscardOutcome outcome;
    std::error_code code;
    // Matches are collected first, so that nothing is deleted from the folder while it is being
    // iterated.
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        // Local partial names start with a dot, unlike the remote ones.
        if (name.starts_with('.') && is_partial_of(name, marker)) matches.push_back(it->path());
    }
    if (code) return std::unexpected(local_io(code));
    for (const auto& path : matches) {
        // Looks at the entry itself, so a link to a file or folder of the right kind is still
        // refused.
        const auto status = fs::symlink_status(path, code);
        if (code) return std::unexpected(local_io(code));
        const bool expected_kind =
            recursive ? status.type() == fs::file_type::directory : status.type() == fs::file_type::regular;
        if (!expected_kind) return std::unexpected(invalid_partial(path.string()));
        auto bytes =
            recursive ? local_tree_bytes(path) : std::expected<std::uint64_t, SftpError>(fs::file_size(path, code));
        // A failed file_size reports through `code` and a failed tree walk through `bytes`, so
        // both are checked before anything is deleted.
        if (code) return std::unexpected(local_io(code));
        if (!bytes) return std::unexpected(bytes.error());
        fs::remove_all(path, code);
        if (code) return std::unexpected(local_io(code));
        ++outcome.removed;
        outcome.bytes += *bytes;
    }
    return outcome;
}

}  // namespace vorlinth_sftp
