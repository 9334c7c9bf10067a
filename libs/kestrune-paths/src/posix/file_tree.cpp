#include "kestrune_paths/file_tree.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace kestrune_paths {
namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

PathError error_at(std::error_code code, const std::filesystem::path& failing, const std::filesystem::path& asked) {
    return PathError{code, failing == asked ? std::filesystem::path() : failing};
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool is_dot_entry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

std::expected<void, PathError> copy_entry(const std::filesystem::path& from, const std::filesystem::path& to,
                                          const std::filesystem::path& asked) {
    if (!is_real_dir(from)) {
        std::error_code ec;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec);
        if (ec) return std::unexpected(error_at(ec, from, asked));
        return {};
    }
    if (::mkdir(to.c_str(), 0700) != 0) return std::unexpected(error_at(last_error(), to, asked));
    DirHandle dir(::opendir(from.c_str()));
    if (!dir) return std::unexpected(error_at(last_error(), from, asked));
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) return std::unexpected(error_at(last_error(), from, asked));
            return {};
        }
        if (is_dot_entry(entry->d_name)) continue;
        if (auto copied = copy_entry(from / entry->d_name, to / entry->d_name, asked); !copied) return copied;
    }
}

}  // namespace

std::expected<bool, PathError> entry_exists(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return true;
    if (errno == ENOENT) return false;
    return std::unexpected(PathError{last_error(), {}});
}

bool is_real_dir(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::expected<void, PathError> create_private_dirs(const std::filesystem::path& path) {
    std::filesystem::path current;
    for (const auto& part : path) {
        current /= part;
        if (part == current.root_path() || part == current.root_name() || part == current.root_directory()) continue;
        if (::mkdir(current.c_str(), 0700) == 0) continue;
        const std::error_code code = last_error();
        struct stat st {};
        // An existing folder (or a link to one) is as good as a new one.
        if (code.value() == EEXIST && ::stat(current.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        return std::unexpected(error_at(code, current, path));
    }
    return {};
}

bool is_empty_dir(const std::filesystem::path& path) {
    DirHandle dir(::opendir(path.c_str()));
    if (!dir) return false;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) return errno == 0;
        if (!is_dot_entry(entry->d_name)) return false;
    }
}

std::expected<void, PathError> remove_path(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec) return std::unexpected(PathError{ec, {}});
    return {};
}

std::expected<void, PathError> copy_tree(const std::filesystem::path& from, const std::filesystem::path& to) {
    return copy_entry(from, to, from);
}

bool remove_empty_tree(const std::filesystem::path& path) {
    if (!is_real_dir(path)) return false;
    bool all_removed = true;
    {
        DirHandle dir(::opendir(path.c_str()));
        if (!dir) return false;
        while (true) {
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (entry == nullptr) {
                if (errno != 0) all_removed = false;
                break;
            }
            if (is_dot_entry(entry->d_name)) continue;
            // Any entry that is not a real folder (a file, a link) keeps this folder.
            if (!remove_empty_tree(path / entry->d_name)) all_removed = false;
        }
    }
    return all_removed && ::rmdir(path.c_str()) == 0;
}

}  // namespace kestrune_paths
