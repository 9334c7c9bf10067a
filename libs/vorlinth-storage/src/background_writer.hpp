#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "data_file_write.hpp"
#include "parsed_copy.hpp"
#include "vorlinth_storage/background_saves.hpp"
#include "vorlinth_storage/vault_lock.hpp"

namespace vorlinth_storage::detail {

// The thread that writes one handle's background saves, in order.
class BackgroundWriter {
public:
    BackgroundWriter(std::filesystem::path data_path, std::shared_ptr<ParsedCopy> copy);
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // On the saving thread: takes the lock (again), makes the data set the
    // kept one ahead of the file and queues its write.
    // `hosts`, when given, is the index of the data set's hosts.
    StorageResult<void> queue(const vorlinth_domain::AppData& data, vorlinth_domain::AppData* given,
                              BackupRefresh backup, std::shared_ptr<const HostIndex> hosts = nullptr);
    void start();
    void wait();
    bool pending() const;
    std::uint64_t queued() const;
    std::vector<BackgroundSaveOutcome> take_outcomes();
    void set_waker(std::function<void()> waker);

private:
    struct Job {
        std::uint64_t save = 0;
        // The kept data set this save made.
        std::uint64_t number = 0;
        BackupRefresh backup = BackupRefresh::PreviousFile;
        VaultLockGuard guard;
    };

    void run(const std::stop_token& stop);
    void write_round(std::unique_lock<std::mutex>& lock);
    void finish(std::vector<Job>& jobs, const StorageResult<void>& result, std::optional<WrittenFileState> file);

    const std::filesystem::path data_path_;
    const std::shared_ptr<ParsedCopy> copy_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::chrono::steady_clock::time_point first_queued_;
    // The last save a start lets the writer write at once.
    std::uint64_t started_up_to_ = 0;
    bool writing_ = false;
    std::uint64_t saves_ = 0;
    std::vector<BackgroundSaveOutcome> outcomes_;
    // The error of the last failed write, for a later save built on it.
    std::optional<StorageError> last_failure_;
    std::function<void()> waker_;
    std::jthread thread_;
};

// Waits for every background writer of this process that writes the data
// file `target` (the file a data path stands for).
void wait_for_background_writers_of(const std::filesystem::path& target);

}  // namespace vorlinth_storage::detail
