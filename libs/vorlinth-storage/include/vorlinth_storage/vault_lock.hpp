#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>

#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_storage {

namespace detail {
struct LockEntry;
}

// Proof that the calling thread holds the exclusive lock of one data file.
// The lock is re-entrant per (thread, lock file): a thread that already holds
// it gets a further guard at once, and the lock is freed when the last of the
// thread's guards for that file goes away. Release a guard on the thread that
// took it.
class VaultLockGuard {
public:
    VaultLockGuard(VaultLockGuard&& other) noexcept;
    VaultLockGuard& operator=(VaultLockGuard&&) = delete;
    VaultLockGuard(const VaultLockGuard&) = delete;
    VaultLockGuard& operator=(const VaultLockGuard&) = delete;
    ~VaultLockGuard();

private:
    friend std::expected<VaultLockGuard, StorageError> lock_vault_file(const std::filesystem::path&,
                                                                       std::chrono::milliseconds);
    explicit VaultLockGuard(std::shared_ptr<detail::LockEntry> entry) : entry_(std::move(entry)) {}
    std::shared_ptr<detail::LockEntry> entry_;
};

// The time a writer waits for another program to finish.
inline constexpr std::chrono::milliseconds kVaultLockTimeout{5000};

// Takes the lock of the data file at `data_path` (an exclusive lock on its
// "<name>.lock" companion, which is created when missing and never deleted;
// for a data file that is a symbolic link, beside the link's target).
// Tries at once, then waits in line until `timeout` has passed; then `Locked`.
// A waiter gets the lock as soon as it is freed, before its holder can come
// back for it.
// `Io` when the lock file cannot be created or opened.
std::expected<VaultLockGuard, StorageError> lock_vault_file(const std::filesystem::path& data_path,
                                                            std::chrono::milliseconds timeout = kVaultLockTimeout);

namespace detail {
// Waits, up to `timeout`, until nobody else holds the lock of the data file
// at `data_path`, without taking it for longer than a moment and without
// making the lock file: a reader's wait for a writer that has reported its
// save before writing it. Returns at once when the calling thread holds the
// lock, when no lock file exists, and at the time-out.
void wait_while_locked_elsewhere(const std::filesystem::path& data_path, std::chrono::milliseconds timeout);
}  // namespace detail

}  // namespace vorlinth_storage
