/*
 * Starts coroutines and blocking jobs on real runtimes and checks their threads, their results and
 * how a shutdown treats them. CountDown latches make tasks meet or signal that they run, so the
 * checks rest on threads known to be busy and not on sleeps. Futures carry results back to the
 * test's thread, while tasks given to spawn are followed through latches, flags and the shutdown's
 * outcome. The last test runs itself again in a second process, because its body ends the process
 * it runs in.
 */
#include "vorlinth_sessions/native_runtime.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <asio/redirect_error.hpp>
#include <asio/co_spawn.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "count_down.hpp"
#include "test_support/rerun.hpp"
#include "thread_name.hpp"

namespace vorlinth_sessions {
namespace {

using namespace std::chrono_literals;
using testing::thread_name;

TEST(NativeRuntime, WorkerCountFollowsTheProcessorsWithinTwoToFour) {
    // One processor is raised to 2 workers and eight are cut to 4; a count of zero or none at all
    // gives the lower bound, 2.
    const struct {
        std::optional<unsigned> processors;
        std::size_t workers;
    } cases[] = {{1, 2}, {2, 2}, {3, 3}, {4, 4}, {8, 4}, {0, 2}, {std::nullopt, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(native_worker_count(c.processors), c.workers) << c.processors.value_or(0);
}

TEST(NativeRuntime, EveryThreadIsNamedVorlinthNative) {
    auto runtime = build_native_runtime();
    ASSERT_TRUE(runtime) << runtime.error().debug();
    const std::size_t workers = runtime->worker_count();
    EXPECT_EQ(workers, native_worker_count(available_parallelism()));

    // Each task holds its thread until all have started, so every worker
    // runs one.
    testing::CountDown all_started(static_cast<int>(workers));
    std::mutex mutex;
    // The threads share one name, so the id in the pair is what keeps an entry for each of them.
    std::set<std::pair<std::thread::id, std::string>> seen;
    std::vector<std::future<void>> done;
    for (std::size_t i = 0; i < workers; ++i) {
        done.push_back(asio::co_spawn(
            runtime->executor(),
            [&]() -> asio::awaitable<void> {
                // This blocks the thread on purpose: a coroutine that suspended here would free
                // its worker to run a second task, and fewer threads would be seen.
                all_started.arrive_and_wait();
                std::lock_guard lock(mutex);
                seen.emplace(std::this_thread::get_id(), thread_name());
                co_return;
            },
            asio::use_future));
    }
    // Once every future is ready no task writes to the set any more, so it is read below without
    // the mutex.
    for (auto& task : done)
        ASSERT_EQ(task.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(seen.size(), workers);
    for (const auto& [id, name] : seen)
        EXPECT_EQ(name, "vorlinth-native");

    auto blocking =
        asio::co_spawn(runtime->executor(), runtime->run_blocking([] { return thread_name(); }), asio::use_future);
    ASSERT_EQ(blocking.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(blocking.get(), "vorlinth-native");
}

TEST(NativeRuntime, BlockingJobsGetAThreadEachWhileTheyWait) {
    auto runtime = build_native_runtime(2);
    ASSERT_TRUE(runtime);
    // Each job waits for the other: both finish only on two threads at once.
    testing::CountDown both(2);
    auto meet = [&both] {
        both.arrive_and_wait();
        return 1;
    };
    // Both jobs are started before either is waited for; waiting for the first alone would leave
    // it without its partner.
    auto first = asio::co_spawn(runtime->executor(), runtime->run_blocking(meet), asio::use_future);
    auto second = asio::co_spawn(runtime->executor(), runtime->run_blocking(meet), asio::use_future);
    ASSERT_EQ(first.wait_for(60s), std::future_status::ready);
    ASSERT_EQ(second.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(first.get(), 1);

    // An exception thrown in the job comes back as an error value inside the result, so get()
    // itself does not throw.
    auto failed = asio::co_spawn(
        runtime->executor(), runtime->run_blocking([]() -> int { throw std::runtime_error("x"); }), asio::use_future);
    ASSERT_EQ(failed.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(failed.get().error().kind(), SessionsError::Kind::RuntimeStopped);
}

TEST(NativeRuntime, NothingStartsAfterShutdown) {
    auto runtime = build_native_runtime(2);
    ASSERT_TRUE(runtime);
    EXPECT_EQ(runtime->shutdown().abandoned_threads, 0u);
    // The refusal is a value returned by spawn, which the caller has to check.
    auto task = runtime->spawn([]() -> asio::awaitable<void> { co_return; }());
    ASSERT_FALSE(task);
    EXPECT_EQ(task.error().message(), "native runtime used after shutdown");
    EXPECT_EQ(runtime->spawn_blocking([] {}).error().kind(), SessionsError::Kind::RuntimeStopped);
}

// A session dropped just before the runtime ends only posts its task's
// abort. The task must still reach its end inside the shutdown: left
// suspended, whatever it awaited on another thread (an SSH session's hand-off)
// would resume it into the freed runtime later.
TEST(NativeRuntime, ATaskAbortedJustBeforeShutdownReachesItsEnd) {
    // How the abort and the shutdown interleave depends on thread timing, so a single round could
    // pass by luck.
    for (int round = 0; round < 20; ++round) {
        auto runtime = build_native_runtime(2);
        ASSERT_TRUE(runtime);
        testing::CountDown waiting(1);
        std::atomic<bool> reached_end = false;
        // The latch, the flag and the executor are parameters, not captures: the closure is gone
        // after this statement, while parameters live in the coroutine's frame.
        auto task = runtime->spawn([](testing::CountDown& waiting, std::atomic<bool>& reached_end,
                                      asio::any_io_executor executor) -> asio::awaitable<void> {
            asio::steady_timer forever(executor, std::chrono::hours(1));
            // The abort below waits for this signal, so it meets a task whose body has begun and
            // not one still queued.
            waiting.count_down();
            std::error_code aborted;
            // The cancelled wait is turned into an error code, so the body goes on to set the
            // flag; an exception would skip that line.
            co_await forever.async_wait(asio::redirect_error(asio::use_awaitable, aborted));
            reached_end = true;
        }(waiting, reached_end, runtime->executor()));
        ASSERT_TRUE(task);
        waiting.wait();
        task->abort();
        EXPECT_EQ(runtime->shutdown(std::chrono::seconds(120)).abandoned_threads, 0u);
        ASSERT_TRUE(reached_end) << "round " << round;
        EXPECT_TRUE(task->is_finished());
    }
}

// A blocked task holds its thread past the shutdown's limit: the runtime
// gives up on it after about 500 ms, and the process ends without exit
// handlers or static destructors, which the blocked threads would meet if
// they woke up while the process unwinds (an exit handler here wakes them).
int wake_at_exit = -1;

TEST(NativeRuntime, ShutdownAbandonsABlockedTaskAndTheProcessEndsWithoutRacingIt) {
    // The parent only judges the second process by its exit code and output; the code after this
    // branch runs in that process.
    if (!test_support::in_rerun()) {
        const auto result = test_support::rerun_current_test({}, 60s);
        ASSERT_FALSE(result.timed_out) << result.out << result.err;
        EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
        std::smatch found;
        ASSERT_TRUE(std::regex_search(result.out, found, std::regex(R"(shutdown took (\d+) ms, (\d+) abandoned)")))
            << result.out << result.err;
        const long elapsed = std::stol(found[1]);
        EXPECT_GE(elapsed, 500) << "running tasks get their 500 ms";
        EXPECT_LT(elapsed, 5000);
        EXPECT_EQ(found[2], "2") << "the worker and the blocking thread";
        EXPECT_EQ(result.err.find("exit handler ran"), std::string::npos) << result.err;
        return;
    }
    // Nothing is written to the pipe before exit handlers run, so both reads block throughout the
    // shutdown.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    wake_at_exit = fds[1];
    // atexit takes a plain function without captures, hence the global descriptor. Two bytes are
    // written, one for each blocked reader.
    std::atexit([] {
        [[maybe_unused]] auto written = ::write(wake_at_exit, "xx", 2);
        std::fputs("exit handler ran\n", stderr);
    });
    auto runtime = build_native_runtime(2);
    ASSERT_TRUE(runtime);
    testing::CountDown started(2);
    // The descriptor is copied into the job, while the latch is only touched before the read
    // begins.
    auto block = [&started, fd = fds[0]] {
        started.count_down();
        char byte;
        [[maybe_unused]] auto read = ::read(fd, &byte, 1);
    };
    ASSERT_TRUE(runtime->spawn([](auto hold) -> asio::awaitable<void> {
        hold();
        co_return;
    }(block)));
    ASSERT_TRUE(runtime->spawn_blocking(block));
    // Both threads must be held before the shutdown starts, or the count of 2 would not be
    // certain.
    started.wait();

    const auto begin = std::chrono::steady_clock::now();
    const auto outcome = runtime->shutdown();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    // The parent's regular expression matches this text, so the two must change together.
    std::printf("shutdown took %lld ms, %zu abandoned\n", static_cast<long long>(elapsed.count()),
                outcome.abandoned_threads);
    // Returning from the test instead would lead to a normal exit, whose handler prints the text
    // the parent must not find.
    end_process_after_shutdown(0);
}

}  // namespace
}  // namespace vorlinth_sessions
