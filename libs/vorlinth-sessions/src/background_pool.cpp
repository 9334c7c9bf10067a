#include "vorlinth_sessions/background_pool.hpp"

#include <cxxabi.h>
#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>

namespace vorlinth_sessions {
namespace detail {

struct BackgroundPoolState {
    std::mutex mutex;
    std::condition_variable job_ready;
    std::deque<BackgroundJob> jobs;
    bool sender_alive = true;
    std::size_t live_threads = 0;
};

}  // namespace detail

namespace {

using vorlinth_domain::IoError;

void run_job(BackgroundJob& job) {
    try {
        job();
    } catch (abi::__forced_unwind&) {
        throw;  // the thread is being ended; that must go on
    } catch (...) {
    }
}

void serve(const std::shared_ptr<detail::BackgroundPoolState>& state) {
    // Counts the thread out however it ends.
    struct Leaving {
        detail::BackgroundPoolState& state;
        ~Leaving() {
            std::lock_guard lock(state.mutex);
            --state.live_threads;
        }
    } leaving{*state};
    while (true) {
        BackgroundJob job;
        {
            std::unique_lock lock(state->mutex);
            state->job_ready.wait(lock, [&] { return !state->jobs.empty() || !state->sender_alive; });
            if (state->jobs.empty()) return;
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
        }
        run_job(job);
    }
}

void let_threads_end(detail::BackgroundPoolState& state) {
    std::lock_guard lock(state.mutex);
    state.sender_alive = false;
    state.job_ready.notify_all();
}

}  // namespace

std::expected<BackgroundPool, IoError> start_background_pool(const std::string& name, std::size_t threads) {
    auto state = std::make_shared<detail::BackgroundPoolState>();
    for (std::size_t index = 0; index < threads; ++index) {
        const std::string thread_name = name + "-" + std::to_string(index);
        try {
            {
                std::lock_guard lock(state->mutex);
                ++state->live_threads;
            }
            std::thread([state, thread_name] {
                ::pthread_setname_np(::pthread_self(), thread_name.substr(0, 15).c_str());
                serve(state);
            }).detach();
        } catch (const std::system_error& error) {
            {
                std::lock_guard lock(state->mutex);
                --state->live_threads;
            }
            let_threads_end(*state);
            return std::unexpected(IoError::from_code(error.code()));
        }
    }
    return BackgroundPool(std::move(state));
}

BackgroundPool::~BackgroundPool() {
    if (state_) let_threads_end(*state_);
}

std::expected<void, IoError> BackgroundPool::try_submit(BackgroundJob job) const {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->live_threads == 0)
            return std::unexpected(IoError::custom(std::errc::broken_pipe, "background workers stopped"));
        if (state_->jobs.size() >= kBackgroundQueueJobs)
            return std::unexpected(IoError::custom(std::errc::operation_would_block, "background queue is full"));
        state_->jobs.push_back(std::move(job));
    }
    state_->job_ready.notify_one();
    return {};
}

std::expected<void, IoError> submit_background_job(BackgroundPoolSlot& slot, const std::string& name,
                                                   std::size_t threads, BackgroundJob job) {
    std::call_once(slot.started_, [&] {
        auto started = start_background_pool(name, threads);
        if (started) {
            slot.pool_ = std::move(*started);
        } else {
            slot.pool_ = started.error().message();
        }
    });
    if (const auto* failure = std::get_if<std::string>(&slot.pool_))
        return std::unexpected(IoError::custom(std::errc::io_error, *failure));
    return std::get<BackgroundPool>(slot.pool_).try_submit(std::move(job));
}

namespace {

// Never destroyed: the pools' threads may still run jobs while the process
// ends.
BackgroundPoolSlot& io_pool_slot() {
    static auto* slot = new BackgroundPoolSlot();
    return *slot;
}

BackgroundPoolSlot& cpu_pool_slot() {
    static auto* slot = new BackgroundPoolSlot();
    return *slot;
}

}  // namespace

std::expected<void, IoError> submit_io_job(BackgroundJob job) {
    return submit_background_job(io_pool_slot(), "vorlinth-io", 2, std::move(job));
}

std::expected<void, IoError> submit_cpu_job(BackgroundJob job) {
    return submit_background_job(cpu_pool_slot(), "vorlinth-cpu", 1, std::move(job));
}

}  // namespace vorlinth_sessions
