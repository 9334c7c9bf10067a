// Folders no other local user can add a file to, files no other local user
// can change, and the PATH that keeps only those folders.
#include "vorlinth_triggers/private_folders.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace vorlinth_triggers {

namespace {

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

// Whether a sticky folder that others can write into still counts as theirs
// to change.
enum class StickyFolders : std::uint8_t { Shared, Guarded };

bool ours(const struct stat& info) {
    return info.st_uid == ::geteuid() || info.st_uid == 0;
}

// The walk from the real folder `at` up to the root (or to `stop`, which is
// not looked at).
std::optional<std::string> folder_chain_problem(std::filesystem::path at, const std::filesystem::path& stop,
                                                StickyFolders sticky) {
    for (;; at = at.parent_path()) {
        if (!stop.empty() && at == stop) return std::nullopt;
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) return at.string() + ": " + std::strerror(errno);
        if (!S_ISDIR(info.st_mode)) return at.string() + ": not a folder";
        if (!ours(info)) return at.string() + " belongs to another user";
        const bool guarded = sticky == StickyFolders::Guarded && (info.st_mode & S_ISVTX) != 0;
        if ((info.st_mode & kOthersWrite) != 0 && !guarded) return at.string() + " can be written by other users";
        if (at == at.root_path()) return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> shared_folder_problem(const std::filesystem::path& folder,
                                                 const std::filesystem::path& checked_below) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    if (error) return folder.string() + ": " + error.message();
    std::filesystem::path stop;
    if (!checked_below.empty()) stop = std::filesystem::weakly_canonical(checked_below, error);
    // The sticky bit does not help: anyone may still add a new entry.
    return folder_chain_problem(real, stop, StickyFolders::Shared);
}

std::optional<std::string> untrusted_file_problem(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error) return file.string() + ": " + error.message();
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0) return real.string() + ": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return real.string() + ": not a regular file";
    if (!ours(info)) return real.string() + " belongs to another user";
    if ((info.st_mode & kOthersWrite) != 0) return real.string() + " can be written by other users";
    // Here the sticky bit does help: in such a folder no one else can
    // rename or remove an entry that is not theirs, and every entry on the
    // way is this user's or root's.
    return folder_chain_problem(real.parent_path(), {}, StickyFolders::Guarded);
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
