#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "local_files.hpp"

namespace vorlinth_sftp::detail {

// Local file work started on the pool now and collected later, while the
// caller awaits something else (a round trip) meanwhile. Unlike run_blocking,
// a job that ends before it is collected only leaves its result behind: the
// caller is not woken for it, only by what it awaits besides. A started job
// must be collected before anything it could race with is done (its folder
// removed); it cannot be stopped.
template <class T>
class PoolJob {
public:
    // The job's result; waits for the job when it is still running.
    static asio::awaitable<T> collect(std::shared_ptr<PoolJob> self) {
        {
            std::unique_lock lock(self->mutex_);
            if (self->result_) {
                T result = std::move(*self->result_);
                self->result_.reset();
                co_return result;
            }
        }
        // A waiting caller's context is kept busy as run_blocking keeps it.
        auto initiate = [self](auto handler) {
            auto caller = asio::get_associated_executor(handler);
            asio::any_io_executor busy = asio::prefer(caller, asio::execution::outstanding_work.tracked);
            asio::any_io_executor resume_on = asio::prefer(caller, asio::execution::outstanding_work.untracked);
            auto resume = [handler = std::move(handler), busy = std::move(busy),
                           resume_on = std::move(resume_on)](T result) mutable {
                asio::post(resume_on, [handler = std::move(handler), busy = std::move(busy),
                                       result = std::move(result)]() mutable { std::move(handler)(std::move(result)); });
            };
            std::unique_lock lock(self->mutex_);
            if (!self->result_) {
                self->waiter_ = std::move(resume);
                return;
            }
            // It ended in between.
            T result = std::move(*self->result_);
            self->result_.reset();
            lock.unlock();
            resume(std::move(result));
        };
        co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(T)>(initiate, asio::use_awaitable);
    }

    // The pool's side.
    void finish(T result) {
        std::move_only_function<void(T)> waiter;
        {
            std::lock_guard lock(mutex_);
            if (!waiter_) {
                result_ = std::move(result);
                return;
            }
            waiter = std::move(waiter_);
        }
        waiter(std::move(result));
    }

private:
    std::mutex mutex_;
    std::optional<T> result_;
    std::move_only_function<void(T)> waiter_;
};

// Starts `work` (returning Local<T>) on the pool; a throwing job is Io
// "background task failed", as with run_blocking.
template <class Work>
auto start_pool_job(Work work) -> std::shared_ptr<PoolJob<decltype(work())>> {
    using Result = decltype(work());
    auto job = std::make_shared<PoolJob<Result>>();
    asio::post(local_file_pool(), [job, work = std::move(work)]() mutable { job->finish(run_guarded(work)); });
    return job;
}

}  // namespace vorlinth_sftp::detail
