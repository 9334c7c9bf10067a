#include "vorlinth_sessions/native_runtime.hpp"

#include <pthread.h>

#include <algorithm>
#include <asio/execution/blocking.hpp>
#include <asio/execution/context.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace vorlinth_sessions {
namespace detail {

struct NativeThread {
    std::jthread thread;
    bool done = false;
};

// Shared by the runtime and its threads: a thread that is abandoned at
// shutdown keeps everything it may still touch alive until it returns.
struct NativeRuntimeCore {
    asio::io_context workers;
    asio::io_context blocking;
    asio::executor_work_guard<asio::io_context::executor_type> workers_busy{workers.get_executor()};
    asio::executor_work_guard<asio::io_context::executor_type> blocking_busy{blocking.get_executor()};

    std::mutex mutex;
    std::condition_variable thread_ended;
    std::vector<NativeThread> threads;  // workers first
    std::size_t worker_count = 0;
    std::size_t blocking_threads = 0;
    std::size_t blocking_jobs = 0;  // queued or running
    bool stopped = false;
};

namespace {

// A handler that throws leaves run(); the thread serves on.
void serve(asio::io_context& context) {
    while (!context.stopped()) {
        try {
            context.run();
        } catch (...) {
        }
    }
}

// Starts one named thread serving `context`. Call with the core's mutex held.
void start_thread(const std::shared_ptr<NativeRuntimeCore>& core, asio::io_context& context) {
    const std::size_t index = core->threads.size();
    core->threads.push_back(NativeThread{});
    try {
        core->threads.back().thread = std::jthread([core, &context, index] {
            ::pthread_setname_np(::pthread_self(), kNativeThreadName);
            serve(context);
            std::lock_guard lock(core->mutex);
            core->threads[index].done = true;
            core->thread_ended.notify_all();
        });
    } catch (...) {
        core->threads.pop_back();
        throw;
    }
}

// Queues a job for the blocking threads, starting one when every thread
// has a job already.
std::expected<void, SessionsError> spawn_blocking_job(const std::shared_ptr<NativeRuntimeCore>& core,
                                                      std::move_only_function<void()> job) {
    {
        std::lock_guard lock(core->mutex);
        if (core->stopped) return std::unexpected(SessionsError::of(SessionsError::Kind::RuntimeStopped));
        ++core->blocking_jobs;
        // Every job waiting or running has a thread of its own, up to the cap.
        if (core->blocking_jobs > core->blocking_threads && core->blocking_threads < kMaxBlockingThreads) {
            try {
                start_thread(core, core->blocking);
                ++core->blocking_threads;
            } catch (const std::system_error& error) {
                if (core->blocking_threads == 0) {
                    --core->blocking_jobs;
                    return std::unexpected(SessionsError::runtime_start(IoError::from_code(error.code())));
                }
                // The threads there are take the job in turn.
            }
        }
    }
    // The job holds the core by a plain pointer: the blocking thread that
    // runs it holds the core, and a job dropped unrun must not keep it alive.
    asio::post(core->blocking, [core = core.get(), job = std::move(job)]() mutable {
        try {
            job();
        } catch (...) {
        }
        std::lock_guard lock(core->mutex);
        --core->blocking_jobs;
    });
    return {};
}

// The blocking threads as an Asio executor: each work item is one blocking
// job. It holds the core weakly, since work it is given may hold it.
class BlockingJobExecutor {
public:
    explicit BlockingJobExecutor(const std::shared_ptr<NativeRuntimeCore>& core)
        : core_(core), context_(&core->blocking) {}

    template <class Function>
    void execute(Function&& function) const {
        if (auto core = core_.lock()) [[maybe_unused]]
            auto queued = spawn_blocking_job(core, std::decay_t<Function>(std::forward<Function>(function)));
    }
    asio::execution_context& query(asio::execution::context_t) const noexcept { return *context_; }
    static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept {
        return asio::execution::blocking.never;
    }
    BlockingJobExecutor require(asio::execution::blocking_t::never_t) const { return *this; }

    friend bool operator==(const BlockingJobExecutor& a, const BlockingJobExecutor& b) noexcept {
        return a.context_ == b.context_;
    }
    friend bool operator!=(const BlockingJobExecutor& a, const BlockingJobExecutor& b) noexcept { return !(a == b); }

private:
    std::weak_ptr<NativeRuntimeCore> core_;
    asio::io_context* context_;
};

}  // namespace
}  // namespace detail

std::size_t native_worker_count(std::optional<unsigned> processors) {
    if (!processors || *processors == 0) return 2;
    return std::clamp<std::size_t>(*processors, 2, 4);
}

std::expected<NativeRuntime, SessionsError> build_native_runtime(std::size_t workers) {
    auto core = std::make_shared<detail::NativeRuntimeCore>();
    NativeRuntime runtime(core);
    try {
        std::lock_guard lock(core->mutex);
        for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) {
            detail::start_thread(core, core->workers);
            ++core->worker_count;
        }
    } catch (const std::system_error& error) {
        // The runtime's end stops and joins the threads already started.
        return std::unexpected(SessionsError::runtime_start(IoError::from_code(error.code())));
    }
    return runtime;
}

NativeRuntime::NativeRuntime(NativeRuntime&&) noexcept = default;

NativeRuntime::~NativeRuntime() {
    shutdown();
}

std::size_t NativeRuntime::worker_count() const {
    std::lock_guard lock(core_->mutex);
    return core_->worker_count;
}

asio::any_io_executor NativeRuntime::executor() const {
    return core_->workers.get_executor();
}

std::expected<TaskHandle, SessionsError> NativeRuntime::spawn(asio::awaitable<void> task) const {
    {
        std::lock_guard lock(core_->mutex);
        if (core_->stopped) return std::unexpected(SessionsError::of(SessionsError::Kind::RuntimeStopped));
    }
    return spawn_task(core_->workers.get_executor(), std::move(task));
}

std::expected<void, SessionsError> NativeRuntime::spawn_blocking(std::move_only_function<void()> job) const {
    return detail::spawn_blocking_job(core_, std::move(job));
}

asio::any_io_executor NativeRuntime::blocking_executor() const {
    return detail::BlockingJobExecutor(core_);
}

NativeShutdown NativeRuntime::shutdown(std::chrono::milliseconds limit) {
    if (!core_) return {};
    auto& core = core_;
    std::unique_lock lock(core->mutex);
    if (core->stopped) return {};
    core->stopped = true;
    const auto begin = std::chrono::steady_clock::now();
    const auto all_done = [&] {
        return std::all_of(core->threads.begin(), core->threads.end(), [](const auto& entry) { return entry.done; });
    };
    // First the work already queued runs out: a dropped session's abort is
    // only posted, and a task stopped before it runs stays suspended on
    // whatever it awaited. When that is another thread's hand-off (an SSH
    // session's thread), the task is resumed later into a freed runtime.
    // Each thread returns on its own once nothing is left for it.
    core->workers_busy.reset();
    core->blocking_busy.reset();
    core->thread_ended.wait_until(lock, begin + limit / 2, all_done);
    core->workers.stop();
    core->blocking.stop();
    core->thread_ended.wait_until(lock, begin + limit, all_done);
    NativeShutdown outcome;
    std::vector<std::jthread> finished;
    for (auto& entry : core->threads) {
        if (entry.done) {
            finished.push_back(std::move(entry.thread));
        } else {
            entry.thread.detach();
            ++outcome.abandoned_threads;
        }
    }
    lock.unlock();
    // Joined without the lock: a thread takes it once more on its way out.
    for (auto& thread : finished)
        thread.join();
    return outcome;
}

void end_process_after_shutdown(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace vorlinth_sessions
