#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/serial_event.hpp"
#include "vorlinth_sessions/session_event.hpp"

namespace vorlinth_sessions::testing {

// The GUI's wake-up: every event a worker sends asks for a repaint, which
// wakes the test thread that takes the events.
class RepaintCounter final : public GuiContext {
public:
    void request_repaint() override {
        {
            std::lock_guard lock(mutex_);
            ++requests_;
        }
        changed_.notify_all();
    }
    // Until a request newer than `seen` (which it updates) or the limit.
    void wait_after(std::uint64_t& seen, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return requests_ != seen; });
        seen = requests_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t requests_ = 0;
};

// What a worker told its view, in order, as the view takes it: each event's
// name ("Connecting", "Connected", "Output" once for a run of output events,
// "Closed(3)" or "Closed", "Failed"), the output's text, and the failure.
// Output events are dropped once noted, which hands their permits back.
template <class Event>
class WorkerEventLog {
public:
    WorkerEventLog(QueueReceiver<Event> events, std::shared_ptr<RepaintCounter> gui)
        : events_(std::move(events)), gui_(std::move(gui)) {}

    // Takes events until `done` holds (true) or the limit passes (false).
    bool take_until(const std::function<bool(const WorkerEventLog&)>& done,
                    std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::uint64_t seen = 0;
        while (true) {
            while (auto event = events_.try_receive())
                std::visit([this](auto& e) { this->note(e); }, *event);
            if (done(*this)) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            gui_->wait_after(seen, std::chrono::seconds(1));
        }
    }
    bool take_until_output(std::string_view text) {
        return take_until([text](const auto& log) { return log.output.find(text) != std::string::npos; });
    }
    bool take_until_connected() {
        return take_until([](const auto& log) { return log.has("Connected") || log.ended(); });
    }
    bool take_to_end() {
        return take_until([](const auto& log) { return log.ended(); });
    }

    bool ended() const { return !names.empty() && (names.back().starts_with("Closed") || names.back() == "Failed"); }
    bool has(std::string_view name) const {
        for (const auto& n : names)
            if (n == name) return true;
        return false;
    }

    std::vector<std::string> names;
    std::string output;
    std::size_t largest_output = 0;
    std::optional<ConnectionFailure> failure;

private:
    void note_name(std::string name) {
        if (name == "Output" && !names.empty() && names.back() == "Output") return;
        names.push_back(std::move(name));
    }
    void note_output(const std::vector<std::byte>& bytes) {
        output.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        largest_output = std::max(largest_output, bytes.size());
        note_name("Output");
    }
    void note_failure(const ConnectionFailure& f) {
        failure = f;
        note_name("Failed");
    }

    void note(const session_events::Connecting&) { note_name("Connecting"); }
    void note(const session_events::Connected&) { note_name("Connected"); }
    void note(const session_events::PacedOutput& e) { note_output(e.bytes); }
    void note(const session_events::Output& e) { note_output(e.bytes); }
    void note(const session_events::Closed& e) { note_name("Closed(" + std::to_string(e.exit_status) + ")"); }
    void note(const session_events::Failed& e) { note_failure(e.failure); }
    template <class Other>
    void note(const Other&) {
        note_name("Other");
    }

    void note(const serial_events::Connecting&) { note_name("Connecting"); }
    void note(const serial_events::Connected&) { note_name("Connected"); }
    void note(const serial_events::Output& e) { note_output(e.bytes); }
    void note(const serial_events::Closed&) { note_name("Closed"); }
    void note(const serial_events::Failed& e) { note_failure(e.failure); }

    QueueReceiver<Event> events_;
    std::shared_ptr<RepaintCounter> gui_;
};

// Until every name exists in `folder` (a program creates them), or the limit.
inline bool wait_for_entries(const std::filesystem::path& folder, std::initializer_list<std::string_view> names,
                             std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto all_there = [&] {
        for (auto name : names)
            if (!std::filesystem::exists(std::filesystem::symlink_status(folder / name))) return false;
        return true;
    };
    vorlinth_domain::UniqueFd watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!watch.valid() || ::inotify_add_watch(watch.get(), folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!all_there()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{watch.get(), POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) > 0) {
            char drained[4096];
            while (::read(watch.get(), drained, sizeof drained) > 0) {
            }
        }
    }
    return true;
}

}  // namespace vorlinth_sessions::testing
