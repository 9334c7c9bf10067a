#include "background_writer.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <utility>

#include "data_file_target.hpp"

namespace vorlinth_storage::detail {
namespace {

using vorlinth_domain::AppData;

// The writers of this process by the file they write, so that a load through
// another handle can wait for them.
struct WriterRegistry {
    std::mutex mutex;
    std::multimap<std::string, BackgroundWriter*> writers;
};

WriterRegistry& writer_registry() {
    static WriterRegistry writers;
    return writers;
}

// The identity's times in the clock `std::filesystem::last_write_time`
// reads, so that a watch comparing those finds the same state.
WrittenFileState written_file_state(const FileIdentity& identity) {
    using namespace std::chrono;
    const sys_time<nanoseconds> modified(seconds(identity.modified_s) + nanoseconds(identity.modified_ns));
    return {.modified = file_clock::from_sys(modified),
            .device = identity.device,
            .inode = identity.inode,
            .size = identity.size};
}

std::string writer_file_key(const std::filesystem::path& target) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(target, error);
    if (error) absolute = target;
    return absolute.lexically_normal().native();
}

}  // namespace

BackgroundWriter::BackgroundWriter(std::filesystem::path data_path, std::shared_ptr<ParsedCopy> copy)
    : data_path_(std::move(data_path)), copy_(std::move(copy)) {
    {
        std::lock_guard lock(writer_registry().mutex);
        writer_registry().writers.emplace(writer_file_key(data_file_target(data_path_)), this);
    }
    thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(writer_registry().mutex);
        auto& writers = writer_registry().writers;
        for (auto it = writers.begin(); it != writers.end(); ++it) {
            if (it->second == this) {
                writers.erase(it);
                break;
            }
        }
    }
    // Nothing queued is dropped: the program's exit waits for its saves.
    wait();
    {
        // Asked under the lock the writer checks it with: asked between its
        // look and its sleep, the wake-up would come before the sleep and the
        // join below would wait for ever.
        std::lock_guard lock(mutex_);
        thread_.request_stop();
    }
    changed_.notify_all();
    thread_.join();
}

StorageResult<void> BackgroundWriter::queue(const AppData& data, AppData* given, BackupRefresh backup,
                                            std::shared_ptr<const HostIndex> hosts) {
    // Mostly taken again at once: the caller holds the lock for its change.
    auto guard = lock_vault_file(data_path_);
    if (!guard) return std::unexpected(guard.error());
    // Built on saves whose write failed since it was loaded: those are gone,
    // and this one would bring them back unasked.
    std::lock_guard lock(mutex_);
    if (copy_->loaded_before_a_failed_write()) return std::unexpected(last_failure_.value_or(StorageError::locked()));
    auto kept = std::make_shared<AppData>(given != nullptr ? std::move(*given) : AppData(data));
    const std::uint64_t number = copy_->remember_ahead(std::move(kept), std::move(hosts));
    if (jobs_.empty()) first_queued_ = std::chrono::steady_clock::now();
    jobs_.push_back(Job{++saves_, number, backup, std::move(*guard)});
    changed_.notify_all();
    return {};
}

void BackgroundWriter::start() {
    std::lock_guard lock(mutex_);
    started_up_to_ = saves_;
    changed_.notify_all();
}

void BackgroundWriter::wait() {
    std::unique_lock lock(mutex_);
    started_up_to_ = saves_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return jobs_.empty() && !writing_; });
}

bool BackgroundWriter::pending() const {
    std::lock_guard lock(mutex_);
    return !jobs_.empty() || writing_;
}

std::uint64_t BackgroundWriter::queued() const {
    std::lock_guard lock(mutex_);
    return saves_;
}

std::vector<BackgroundSaveOutcome> BackgroundWriter::take_outcomes() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
}

void BackgroundWriter::set_waker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}

void BackgroundWriter::run(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (jobs_.empty()) {
            changed_.wait(lock, [&] { return stop.stop_requested() || !jobs_.empty(); });
            continue;
        }
        // A start covers the saves queued before it, never a later one: a
        // frame's start with nothing queued would otherwise send the next
        // frame's first save to the writer alone, and the writer, holding
        // that data set while it writes, would make the frame's next change
        // copy it whole.
        const auto started = [&] { return !jobs_.empty() && jobs_.front().save <= started_up_to_; };
        if (!started()) {
            changed_.wait_until(lock, first_queued_ + kBackgroundSaveDelay,
                                [&] { return stop.stop_requested() || jobs_.empty() || started(); });
            if (jobs_.empty()) continue;
            if (!started() && std::chrono::steady_clock::now() < first_queued_ + kBackgroundSaveDelay) continue;
        }
        write_round(lock);
    }
}

void BackgroundWriter::write_round(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    lock.unlock();
    // The latest data set; while a change has it out, its save (or its
    // return) comes first.
    auto latest = copy_->wait_to_write();
    lock.lock();
    std::vector<Job> jobs;
    while (!jobs_.empty() && (!latest || jobs_.front().number <= latest->number)) {
        jobs.push_back(std::move(jobs_.front()));
        jobs_.pop_front();
    }
    if (!jobs_.empty()) first_queued_ = std::chrono::steady_clock::now();
    lock.unlock();

    StorageResult<void> result;
    std::optional<WrittenFileState> state;
    if (!latest) {
        // Nothing ahead of the file any more: a failed write took it.
        result = std::unexpected(StorageError::locked());
    } else {
        const bool refresh = std::any_of(jobs.begin(), jobs.end(),
                                         [](const Job& job) { return job.backup == BackupRefresh::SameBytes; });
        result = check_loadable_data(*latest->data);
        if (result) {
            // While the data set is held for the write anyway: the next
            // change of a host finds it through this index.
            copy_->index_hosts(latest->number, latest->data);
            const std::filesystem::path file = data_file_target(data_path_);
            auto written = write_data_file(file, *latest->data,
                                           refresh ? BackupRefresh::SameBytes : BackupRefresh::PreviousFile, true);
            if (written) {
                if (written->settled) state = written_file_state(*written->identity);
                copy_->written(latest->number, written->bytes, written->identity, written->settled);
            } else {
                result = std::unexpected(written.error());
            }
        }
        latest.reset();
    }
    if (!result) {
        // Every save queued since was made on top of the lost ones, and so
        // is any data set loaded before now.
        lock.lock();
        while (!jobs_.empty()) {
            jobs.push_back(std::move(jobs_.front()));
            jobs_.pop_front();
        }
        last_failure_ = result.error();
        copy_->write_failed();
        lock.unlock();
    }
    finish(jobs, result, state);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
}

void BackgroundWriter::finish(std::vector<Job>& jobs, const StorageResult<void>& result,
                              std::optional<WrittenFileState> file) {
    std::function<void()> waker;
    {
        std::lock_guard lock(mutex_);
        for (const Job& job : jobs)
            outcomes_.push_back({job.save, result, result ? file : std::nullopt});
        waker = waker_;
    }
    // The lock is freed only now, with the file written.
    jobs.clear();
    if (waker) waker();
}

void wait_for_background_writers_of(const std::filesystem::path& target) {
    const std::string key = writer_file_key(target);
    std::lock_guard lock(writer_registry().mutex);
    auto [first, last] = writer_registry().writers.equal_range(key);
    // Waited for under the registry's mutex, so that none goes away meanwhile;
    // a writer never takes that mutex while it writes.
    for (auto it = first; it != last; ++it)
        it->second->wait();
}

}  // namespace vorlinth_storage::detail
