#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "vorlinth_storage/recovery_notice.hpp"

namespace vorlinth_storage {

// The handle through which the data file is used: its path and a recovery
// slot that tells whether a load had to fall back to the backup. Cheap to
// copy; every copy shares the same slot. Building one touches nothing on disk.
class VaultHandle {
public:
    explicit VaultHandle(std::filesystem::path path)
        : path_(std::move(path)), slot_(std::make_shared<RecoverySlot>()) {}

    const std::filesystem::path& path() const { return path_; }

    // Hands out the last recovery notice once; the slot is empty afterwards.
    std::optional<VaultRecoveryNotice> take_recovery_notice() const {
        std::lock_guard lock(slot_->mutex);
        return std::exchange(slot_->notice, std::nullopt);
    }

    // Replaces any earlier notice: the last fall-back wins.
    void record_recovery_notice(VaultRecoveryNotice notice) const {
        std::lock_guard lock(slot_->mutex);
        slot_->notice = std::move(notice);
    }

private:
    struct RecoverySlot {
        std::mutex mutex;
        std::optional<VaultRecoveryNotice> notice;
    };
    std::filesystem::path path_;
    std::shared_ptr<RecoverySlot> slot_;
};

}  // namespace vorlinth_storage
