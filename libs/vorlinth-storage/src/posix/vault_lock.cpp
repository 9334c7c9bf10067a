#include "vorlinth_storage/vault_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <map>
#include <mutex>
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

std::string lock_key(const std::filesystem::path& lock_file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::weakly_canonical(lock_file, ec);
    if (ec) absolute = std::filesystem::absolute(lock_file, ec).lexically_normal();
    return absolute.native();
}

}  // namespace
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

    // O_CLOEXEC keeps the lock from leaking into programs we start (ssh,
    // scripts): an inherited descriptor would hold the lock after we free it.
    vorlinth_domain::UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) return std::unexpected(detail::io_error(errno));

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
