// "ui.json" written off the window's thread.
#include "vorlinth_desktop/app/prefs_writer.hpp"

#include <utility>

#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {

std::uint64_t PrefsWriter::queue(std::optional<std::filesystem::path> path, vorlinth_desktop_prefs::UiPrefs prefs) {
    std::uint64_t save = 0;
    {
        std::lock_guard lock(mutex_);
        save = ++queued_;
        pending_ = Pending{save, std::move(path), std::move(prefs)};
        // Started on the first save: most runs of the program save something,
        // but a test's app that never does has no thread to stop.
        if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
    }
    changed_.notify_all();
    return save;
}

void PrefsWriter::set_waker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}

std::vector<PrefsWriter::Outcome> PrefsWriter::take_outcomes() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
}

std::uint64_t PrefsWriter::last_queued() const {
    std::lock_guard lock(mutex_);
    return queued_;
}

void PrefsWriter::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

void PrefsWriter::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A stop still writes what waits: the last change before the program
        // ends is not lost.
        changed_.wait(lock, stop, [this] { return pending_.has_value(); });
        if (!pending_) return;
        Pending next = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        lock.unlock();
        Outcome outcome{.save = next.save, .result = {}};
        if (next.path)
            outcome.result = vorlinth_desktop_prefs::save_ui_prefs_at(*next.path, next.prefs);
        else
            outcome.result = std::unexpected(vorlinth_desktop_prefs::PrefsError::PathUnavailable{});
        lock.lock();
        writing_ = false;
        outcomes_.push_back(std::move(outcome));
        const auto waker = waker_;
        lock.unlock();
        changed_.notify_all();
        if (waker) waker();
        lock.lock();
    }
}

}  // namespace vorlinth_desktop
