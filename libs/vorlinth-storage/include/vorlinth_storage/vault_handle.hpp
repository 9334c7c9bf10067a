#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "vorlinth_storage/recovery_notice.hpp"

namespace vorlinth_storage {

namespace detail {
class BackgroundWriter;
class ParsedCopy;
}

// The handle through which the data file is used: its path, a recovery slot
// that tells whether a load had to fall back to the backup, and the data set
// last read or written, reused while the file has provably not changed.
// Cheap to copy; every copy shares the same slot and data set. Building one
// touches nothing on disk.
class VaultHandle {
public:
    explicit VaultHandle(std::filesystem::path path);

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

    detail::ParsedCopy& parsed_copy() const { return *parsed_; }
    const std::shared_ptr<detail::ParsedCopy>& shared_parsed_copy() const { return parsed_; }

    // The writer of the handle's background saves (see `background_saves.hpp`);
    // null while the handle saves on the calling thread.
    std::shared_ptr<detail::BackgroundWriter> background_writer() const {
        std::lock_guard lock(writer_->mutex);
        return writer_->writer;
    }
    // Installs the writer once; later calls keep the first.
    void install_background_writer(const std::function<std::shared_ptr<detail::BackgroundWriter>()>& make) const {
        std::lock_guard lock(writer_->mutex);
        if (!writer_->writer) writer_->writer = make();
    }

private:
    struct RecoverySlot {
        std::mutex mutex;
        std::optional<VaultRecoveryNotice> notice;
    };
    std::filesystem::path path_;
    std::shared_ptr<RecoverySlot> slot_;
    std::shared_ptr<detail::ParsedCopy> parsed_;
    struct WriterSlot {
        std::mutex mutex;
        std::shared_ptr<detail::BackgroundWriter> writer;
    };
    std::shared_ptr<WriterSlot> writer_;
};

}  // namespace vorlinth_storage
