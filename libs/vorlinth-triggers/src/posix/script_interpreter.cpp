// Finding a script's interpreter the way its run will start it, and telling
// whether anyone but the system could change the file found.
#include "vorlinth_triggers/script_interpreter.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vorlinth_triggers {

namespace {

constexpr std::string_view kSystemPrefix = "/usr/";

// 0 for an executable regular file, else why not.
int interpreter_file_problem(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EACCES;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

std::expected<std::string, int> find_interpreter(const std::string& candidate,
                                                 const std::optional<std::string>& search_path) {
    if (candidate.find('/') != std::string::npos) {
        std::error_code ignored;
        auto absolute = std::filesystem::absolute(candidate, ignored);
        std::string path = absolute.empty() ? candidate : absolute.lexically_normal().string();
        if (const int problem = interpreter_file_problem(path); problem != 0) return std::unexpected(problem);
        return path;
    }
    std::string search;
    if (search_path) {
        search = *search_path;
    } else {
        char fallback[256] = {};
        if (::confstr(_CS_PATH, fallback, sizeof fallback) > 0) search = fallback;
    }
    std::string_view rest = search;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (folder.starts_with('/')) {
            std::string path(folder);
            if (!path.ends_with('/')) path.push_back('/');
            path += candidate;
            if (interpreter_file_problem(path) == 0) return path;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::unexpected(ENOENT);
}

bool only_root_writes(const struct stat& info) {
    return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool in_system_location(const std::filesystem::path& target) {
    if (!target.is_absolute() || !target.string().starts_with(kSystemPrefix)) return false;
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !only_root_writes(info)) return false;
    for (std::filesystem::path folder = target.parent_path();; folder = folder.parent_path()) {
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !only_root_writes(info)) return false;
        if (folder == folder.root_path()) return true;
    }
}

std::expected<ResolvedInterpreter, std::string> resolve_script_interpreter(
    std::span<const std::string> candidates, const std::optional<std::string>& search_path) {
    std::string last_error;
    for (const std::string& candidate : candidates) {
        auto found = find_interpreter(candidate, search_path);
        if (!found) {
            last_error = candidate + ": " + std::strerror(found.error());
            continue;
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::canonical(*found, error);
        if (error) {
            last_error = candidate + ": " + error.message();
            continue;
        }
        return ResolvedInterpreter{.path = *found, .target = target.string(), .system = in_system_location(target)};
    }
    return std::unexpected(std::move(last_error));
}

}  // namespace vorlinth_triggers
