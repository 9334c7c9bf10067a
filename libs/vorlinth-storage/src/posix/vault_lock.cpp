#include "vorlinth_storage/vault_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "data_file_target.hpp"
#include "posix/fs_ops.hpp"
#include "posix/lock_wait.hpp"
#include "storage_errors.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_storage/companion_paths.hpp"

namespace vorlinth_storage {
namespace detail {

// One lock held by one thread. The open lock file lives here rather than in
// the outermost guard, so the lock stays held until the thread's last guard
// for this file is gone, whatever order the guards are released in.
struct LockEntry {
    std::thread::id owner;
    std::string key;
    vorlinth_domain::UniqueFd fd;
    unsigned depth = 0;
};

namespace {

std::mutex& registry_mutex() {
    static std::mutex m;
    return m;
}

// Live locks by (thread, lock path). An entry leaves the map when its depth
// reaches zero.
std::map<std::pair<std::thread::id, std::string>, std::shared_ptr<LockEntry>>& registry() {
    static std::map<std::pair<std::thread::id, std::string>, std::shared_ptr<LockEntry>> entries;
    return entries;
}

// The owner a new lock file takes: the data file's, else its folder's.
std::optional<struct stat> lock_owner(const std::filesystem::path& data_file) {
    struct stat st {};
    if (::stat(data_file.c_str(), &st) == 0 || ::stat(containing_folder(data_file).c_str(), &st) == 0) return st;
    return std::nullopt;
}

// One lock file has one key however its path is written and whether it exists
// yet. The path is made absolute first: weakly_canonical leaves a relative
// path of which nothing exists as it is, so a bare "t.json.lock" would be keyed
// "t.json.lock" until the file is made and absolute after, and the thread's
// nested take would wait on its own lock until it timed out.
std::string lock_key(const std::filesystem::path& lock_file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(lock_file, ec);
    if (ec) absolute = lock_file;
    std::filesystem::path key = std::filesystem::weakly_canonical(absolute, ec);
    if (ec) key = absolute.lexically_normal();
    return key.native();
}

}  // namespace

std::expected<vorlinth_domain::UniqueFd, StorageError> open_lock_file(const std::filesystem::path& file,
                                                                      const std::filesystem::path& data_file) {
    // O_CLOEXEC keeps the lock from leaking into programs we start (ssh,
    // scripts): an inherited descriptor would hold the lock after we free it.
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
    for (;;) {
        vorlinth_domain::UniqueFd fd(::open(file.c_str(), kFlags));
        if (fd.valid()) return fd;
        if (errno != ENOENT) return std::unexpected(io_error(errno, file));
        fd = vorlinth_domain::UniqueFd(::open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST) continue;  // another program made it meanwhile
            // It is the folder that takes no new file (read-only, or not
            // the user's): the error names it, as a refused temporary file
            // does.
            return std::unexpected(io_error(errno, containing_folder(file)));
        }
        // Made by root for a user's data file, it must still open for the
        // user, whose saves would otherwise all fail on it.
        if (const auto owner = lock_owner(data_file)) {
            struct stat made {};
            const bool foreign =
                ::fstat(fd.get(), &made) == 0 && (made.st_uid != owner->st_uid || made.st_gid != owner->st_gid);
            // Only root can, and a lock file of root's still locks.
            if (foreign && ::fchown(fd.get(), owner->st_uid, owner->st_gid) != 0) {
            }
        }
        return fd;
    }
}

}  // namespace detail

std::expected<VaultLockGuard, StorageError> lock_vault_file(const std::filesystem::path& data_path,
                                                            std::chrono::milliseconds timeout) {
    const std::filesystem::path file = lock_path(detail::data_file_target(data_path));
    if (auto made = detail::create_folders(containing_folder(file)); !made) return std::unexpected(made.error());
    const std::string key = detail::lock_key(file);
    const auto slot = std::make_pair(std::this_thread::get_id(), key);
    {
        std::lock_guard lock(detail::registry_mutex());
        auto found = detail::registry().find(slot);
        if (found != detail::registry().end()) {
            ++found->second->depth;
            return VaultLockGuard(found->second);
        }
    }

    auto opened = detail::open_lock_file(file, detail::data_file_target(data_path));
    if (!opened) return std::unexpected(opened.error());
    vorlinth_domain::UniqueFd fd = std::move(*opened);

    // flock locks belong to the open file, so a second thread of this process
    // with its own descriptor is refused just like another process.
    auto held = detail::take_file_lock(std::move(fd), std::chrono::steady_clock::now() + timeout);
    if (!held) return std::unexpected(StorageError::locked());

    auto entry = std::make_shared<detail::LockEntry>();
    entry->owner = slot.first;
    entry->key = key;
    entry->fd = std::move(*held);
    entry->depth = 1;
    std::lock_guard lock(detail::registry_mutex());
    detail::registry()[slot] = entry;
    return VaultLockGuard(std::move(entry));
}

void detail::wait_while_locked_elsewhere(const std::filesystem::path& data_path, std::chrono::milliseconds timeout) {
    const std::filesystem::path file = lock_path(detail::data_file_target(data_path));
    const auto slot = std::make_pair(std::this_thread::get_id(), detail::lock_key(file));
    {
        std::lock_guard lock(detail::registry_mutex());
        if (detail::registry().contains(slot)) return;
    }
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW;
    vorlinth_domain::UniqueFd fd(::open(file.c_str(), O_RDWR | kFlags));
    if (!fd.valid() && errno == EACCES) fd = vorlinth_domain::UniqueFd(::open(file.c_str(), O_RDONLY | kFlags));
    if (!fd.valid()) return;
    auto held = detail::take_file_lock(std::move(fd), std::chrono::steady_clock::now() + timeout);
    if (held) ::flock(held->get(), LOCK_UN);
}

VaultLockGuard::VaultLockGuard(VaultLockGuard&& other) noexcept : entry_(std::move(other.entry_)) {}

VaultLockGuard::~VaultLockGuard() {
    if (!entry_) return;
    std::lock_guard lock(detail::registry_mutex());
    if (entry_->depth > 0) --entry_->depth;
    if (entry_->depth == 0) {
        detail::registry().erase({entry_->owner, entry_->key});
        ::flock(entry_->fd.get(), LOCK_UN);
        entry_->fd.reset();
    }
}

}  // namespace vorlinth_storage
