#pragma once

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "vorlinth_desktop_prefs/prefs_error.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

namespace vorlinth_desktop {

// "ui.json" written by a thread of its own. Each save syncs the file and its
// backup to the disk, which a slow or busy disk makes take seconds; the window
// goes on drawing meanwhile. Only the latest record matters: one queued while
// another is written replaces any still waiting, so a burst of saves is
// written at most twice.
class PrefsWriter {
public:
    struct Outcome {
        // The number `queue` gave the record written.
        std::uint64_t save = 0;
        std::expected<void, vorlinth_desktop_prefs::PrefsError> result;
    };

    PrefsWriter() = default;
    // Writes what is still queued, then ends (the thread's stop).
    ~PrefsWriter() = default;
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // The record to write at `path` (none: no place for "ui.json" is known,
    // which the outcome tells). Its number, counted from 1.
    std::uint64_t queue(std::optional<std::filesystem::path> path, vorlinth_desktop_prefs::UiPrefs prefs);
    // Called on the writer's thread after each write, so that the window
    // takes in the outcome without waiting for input.
    void set_waker(std::function<void()> waker);
    // The outcomes of the writes ended since the last call, in order.
    std::vector<Outcome> take_outcomes();
    // The number of the last record queued.
    std::uint64_t last_queued() const;
    // Until nothing waits to be written or is being written.
    void wait();

private:
    struct Pending {
        std::uint64_t save = 0;
        std::optional<std::filesystem::path> path;
        vorlinth_desktop_prefs::UiPrefs prefs;
    };
    void run(std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<Pending> pending_;
    std::uint64_t queued_ = 0;
    bool writing_ = false;
    std::vector<Outcome> outcomes_;
    std::function<void()> waker_;
    // Last: it stops and joins before the state above it goes.
    std::jthread thread_;
};

}  // namespace vorlinth_desktop
