// Folders no other local user can add a file to, and the PATH that keeps
// only those.
#include "vorlinth_triggers/private_folders.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vorlinth_triggers {

namespace {

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

}  // namespace

std::optional<std::string> shared_folder_problem(const std::filesystem::path& folder,
                                                 const std::filesystem::path& checked_below) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    if (error) return folder.string() + ": " + error.message();
    std::filesystem::path stop;
    if (!checked_below.empty()) stop = std::filesystem::weakly_canonical(checked_below, error);
    const uid_t self = ::geteuid();
    for (std::filesystem::path at = real;; at = at.parent_path()) {
        if (!stop.empty() && at == stop) return std::nullopt;
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) return at.string() + ": " + std::strerror(errno);
        if (!S_ISDIR(info.st_mode)) return at.string() + ": not a folder";
        if (info.st_uid != self && info.st_uid != 0) return at.string() + " belongs to another user";
        // The sticky bit does not help: anyone may still add a new entry.
        if ((info.st_mode & kOthersWrite) != 0) return at.string() + " can be written by other users";
        if (at == at.root_path()) return std::nullopt;
    }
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
