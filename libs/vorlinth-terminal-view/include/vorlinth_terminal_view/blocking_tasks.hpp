#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlinth_terminal_view {

// Where work that blocks (the system font scan) runs, off the GUI thread.
// The session runtime's blocking pool is meant to serve here; until it
// exists, `ThreadPerTask` does.
class BlockingTasks {
public:
    virtual ~BlockingTasks() = default;
    // False when the job could not be started (no thread, a full queue); it
    // then never runs.
    virtual bool spawn_blocking(std::function<void()> job) = 0;
};

// Runs each job on a thread of its own, named `name` (at most 15 bytes on
// Linux); waits for them all when it goes away.
class ThreadPerTask final : public BlockingTasks {
public:
    explicit ThreadPerTask(std::string name = "vorlinth-block");
    ~ThreadPerTask() override;
    ThreadPerTask(const ThreadPerTask&) = delete;
    ThreadPerTask& operator=(const ThreadPerTask&) = delete;

    bool spawn_blocking(std::function<void()> job) override;

private:
    std::string name_;
    std::mutex mutex_{};
    std::vector<std::jthread> threads_{};
};

}  // namespace vorlinth_terminal_view
