// Folders no other local user can add a file to, files no other local user
// can change, and the PATH that keeps only those folders.
#include "vorlinth_triggers/private_folders.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "vorlinth_domain/guarded_open.hpp"

namespace vorlinth_triggers {

namespace {

// The problem a walk refused to go on with: the link, or why the path
// could not be walked, naming `path`.
std::string walk_problem(const std::filesystem::path& path, const vorlinth_domain::FileReadError& error) {
    if (const auto* link = error.get_if<vorlinth_domain::FileReadError::ForeignLink>())
        return link->link + " is a link that another user could have placed";
    if (error.not_regular_kind()) return path.string() + ": not a regular file";
    if (const auto* os = error.get_if<vorlinth_domain::FileReadError::Os>())
        return path.string() + ": " + std::strerror(os->error.code.value());
    return path.string() + ": " + error.message();
}

}  // namespace

std::expected<PrivateFolder, std::string> open_private_folder(const std::filesystem::path& folder,
                                                              const std::filesystem::path& checked_below,
                                                              bool make_missing) {
    // The sticky bit does not help: anyone may still add a new entry.
    const vorlinth_domain::WalkRules rules{.sticky = vorlinth_domain::StickyFolders::Share,
                                           .unjudged_from = checked_below,
                                           .make_last_folder = make_missing};
    auto opened = vorlinth_domain::open_folder_guarded(folder, rules);
    if (!opened) return std::unexpected(walk_problem(folder, opened.error()));
    if (opened->trust.problem) return std::unexpected(opened->trust.problem->message());
    return PrivateFolder{.fd = std::move(opened->fd), .real = std::move(opened->real)};
}

std::optional<std::string> shared_folder_problem(const std::filesystem::path& folder,
                                                 const std::filesystem::path& checked_below) {
    auto opened = open_private_folder(folder, checked_below, false);
    if (!opened) return std::move(opened).error();
    return std::nullopt;
}

std::optional<std::string> untrusted_file_problem(const std::filesystem::path& file) {
    // Here the sticky bit does help: in such a folder no one else can
    // rename or remove an entry that is not theirs.
    auto opened = vorlinth_domain::open_regular_file_guarded(file);
    if (!opened) return walk_problem(file, opened.error());
    if (opened->trust.problem) return opened->trust.problem->message();
    return std::nullopt;
}

std::string private_search_path(std::string_view path) {
    std::string kept;
    while (true) {
        const std::size_t colon = path.find(':');
        const std::string_view entry = path.substr(0, colon);
        if (entry.starts_with('/') && !shared_folder_problem(std::filesystem::path(entry))) {
            if (!kept.empty()) kept.push_back(':');
            kept += entry;
        }
        if (colon == std::string_view::npos) break;
        path.remove_prefix(colon + 1);
    }
    // An empty PATH would mean the working folder: the system's own instead.
    if (kept.empty()) {
        char fallback[256] = {};
        if (::confstr(_CS_PATH, fallback, sizeof fallback) > 0) kept = fallback;
    }
    return kept;
}

}  // namespace vorlinth_triggers
