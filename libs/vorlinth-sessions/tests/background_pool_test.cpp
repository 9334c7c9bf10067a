/*
 * Tests the background pools: how many jobs may wait, what a throwing job does to its thread, and
 * which threads run the jobs. The first two tests use a slot of their own with a chosen thread
 * count, while the last goes through submit_io_job and submit_cpu_job, which take no slot and
 * serve the whole process. Gates and countdowns hold jobs at known points, so the order of events
 * is not left to timing.
 */
#include "vorlinth_sessions/background_pool.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "count_down.hpp"
#include "test_support/gate.hpp"
#include "thread_name.hpp"

namespace vorlinth_sessions {
namespace {

using namespace std::chrono_literals;
using testing::thread_name;

// The names of this process's threads that start with `prefix`.
std::multiset<std::string> threads_named(const std::string& prefix) {
    // A multiset, so two threads with the same name would both show up.
    std::multiset<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // A thread may exit while the directory is being read; its name then can't be read and is
        // skipped.
        if (std::getline(comm, name) && name.starts_with(prefix)) names.insert(name);
    }
    return names;
}

TEST(BackgroundPool, JobsBeyondThe32WaitingAreRefusedAtOnce) {
    BackgroundPoolSlot slot;
    test_support::Gate gate;
    gate.hold();
    testing::CountDown both_busy(2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(submit_background_job(slot, "test-io", 2, [&] {
            both_busy.count_down();
            gate.pass();
        }));
    }
    // Both threads must have picked up their jobs, or one of these would still take up a place
    // among the 32 waiting.
    both_busy.wait();

    testing::CountDown queued_ran(32);
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(submit_background_job(slot, "test-io", 2, [&] { queued_ran.count_down(); })) << "job " << i;
    bool refused_ran = false;
    auto refused = submit_background_job(slot, "test-io", 2, [&] { refused_ran = true; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "background queue is full");
    EXPECT_EQ(refused.error().code, std::errc::operation_would_block);

    gate.release();
    // Once all 32 have run, the queue has room and the next job is accepted again.
    queued_ran.wait();
    std::promise<void> after;
    ASSERT_TRUE(submit_background_job(slot, "test-io", 2, [&] { after.set_value(); }));
    ASSERT_EQ(after.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_FALSE(refused_ran) << "a refused job never runs";
}

TEST(BackgroundPool, AFailingJobLeavesItsThreadServing) {
    BackgroundPoolSlot slot;
    ASSERT_TRUE(submit_background_job(slot, "test-one", 1, [] { throw std::runtime_error("job failed"); }));
    std::promise<std::string> next;
    // The pool has one thread, so this job comes after the one that threw, and the name shows that
    // it ran on thread 0.
    ASSERT_TRUE(submit_background_job(slot, "test-one", 1, [&] { next.set_value(thread_name()); }));
    auto ran = next.get_future();
    ASSERT_EQ(ran.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(ran.get(), "test-one-0");
}

TEST(BackgroundPool, ThePoolsOfTheProcessStartOnceWithTheirNames) {
    testing::CountDown both(2);
    std::mutex mutex;
    std::set<std::string> io_names;
    for (int i = 0; i < 2; ++i) {
        // Each job holds its thread until the other has started too.
        ASSERT_TRUE(submit_io_job([&] {
            {
                std::lock_guard lock(mutex);
                io_names.insert(thread_name());
            }
            // The name is stored before arriving, so both names are in the set once both.wait()
            // returns.
            both.arrive_and_wait();
        }));
    }
    both.wait();
    // Each job is waited for before the next is submitted, so a pool that started a thread per job
    // would show extra names below.
    for (int i = 0; i < 5; ++i) {
        std::promise<void> done;
        ASSERT_TRUE(submit_io_job([&] { done.set_value(); }));
        ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
    }
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(io_names, (std::set<std::string>{"vorlinth-io-0", "vorlinth-io-1"}));
    }
    EXPECT_EQ(threads_named("vorlinth-io"), (std::multiset<std::string>{"vorlinth-io-0", "vorlinth-io-1"}))
        << "later jobs reuse the threads";

    // The CPU pool's one thread runs jobs one after the other.
    test_support::Gate gate;
    gate.hold();
    std::mutex order_mutex;
    std::vector<std::string> order;
    auto note = [&](std::string step) {
        std::lock_guard lock(order_mutex);
        order.push_back(std::move(step));
    };
    std::promise<void> first_started;
    std::promise<void> second_done;
    ASSERT_TRUE(submit_cpu_job([&] {
        note("first " + thread_name());
        first_started.set_value();
        // Holding the thread until both jobs are submitted would give a second thread, if there
        // were one, the chance to note "second" too early.
        gate.pass();
        note("first done");
    }));
    ASSERT_TRUE(submit_cpu_job([&] {
        note("second");
        second_done.set_value();
    }));
    first_started.get_future().wait();
    gate.release();
    ASSERT_EQ(second_done.get_future().wait_for(60s), std::future_status::ready);
    // Read without the mutex: the last note is made before second_done is set.
    EXPECT_EQ(order, (std::vector<std::string>{"first vorlinth-cpu-0", "first done", "second"}));
}

}  // namespace
}  // namespace vorlinth_sessions
