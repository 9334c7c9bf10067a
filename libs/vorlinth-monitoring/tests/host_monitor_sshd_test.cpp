// A host monitor's two tasks against a scripted host on the loopback sshd:
// start, pause, run, retry, stop, the session's end and the samples' expiry.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "forced_command_host.hpp"
#include "vorlinth_monitoring/host_monitor.hpp"

namespace vorlinth_monitoring {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Counts repaints and remembers every status seen at one.
class WatchedGui : public vorlinth_sessions::GuiContext {
public:
    void request_repaint() override {
        std::lock_guard lock(mutex_);
        // Reads the monitor while holding the mutex, so the handle cannot be swapped out halfway.
        // Repaints that come before watch() are not recorded.
        if (handle_) statuses_.push_back(read_monitor_status(*handle_));
        changed_.notify_all();
    }
    // Once watch(nullptr) returns, no repaint is still reading the old handle and no later one
    // will, as both sides take the same mutex. Call it before destroying a handle whose tasks may
    // still ask for a repaint.
    void watch(const MonitorHandle* handle) {
        std::lock_guard lock(mutex_);
        handle_ = handle;
    }
    std::vector<MonitorStatus> statuses() {
        std::lock_guard lock(mutex_);
        return statuses_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const MonitorHandle* handle_ = nullptr;
    std::vector<MonitorStatus> statuses_;
};

class HostMonitorOverSsh : public testing::ForcedCommandHost {
protected:
    void SetUp() override {
        ForcedCommandHost::SetUp();
        // A skip or a failed assertion in the base only returns from the function it happened in,
        // so this has to stop by itself before it sets up a host that is not there.
        if (IsSkipped() || HasFatalFailure()) return;
        // Fixes the kernel name, so the collector takes the host for Linux. Tests that give no
        // probe answer then run the real probe command on this machine.
        answer("uname", "echo Linux\n");
    }
    void TearDown() override {
        // The order matters: the GUI lets go of the handle, then the monitor ends, and only then
        // does the base close the session the monitor's commands run over.
        if (gui_) gui_->watch(nullptr);
        monitor_.reset();
        ForcedCommandHost::TearDown();
    }

    // Timings a test doesn't name keep the defaults of MonitorTimings. The watch begins after the
    // spawn, so the first repaints may go unrecorded.
    void start(MonitorTimings timings) {
        auto spawned = spawn_host_monitor(*runtime_, handle(), session_, limiter_, gui_, std::move(timings));
        ASSERT_TRUE(spawned);
        monitor_ = std::move(*spawned);
        gui_->watch(monitor_.get());
    }
    // Waits for a condition on the monitor's state; false when it took far
    // longer than it ever should.
    bool eventually(const std::function<bool(const MonitorSnapshot&)>& holds) const {
        const auto deadline = std::chrono::steady_clock::now() + seconds(60);
        // This polls, so a state that lasts less than a few milliseconds can be missed. Wait for
        // states that stay or for counts that have been reached.
        while (!holds(read_monitor_snapshot(*monitor_))) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(milliseconds(5));
        }
        return true;
    }
    bool status_is(MonitorStatus status) const {
        return eventually([&](const MonitorSnapshot& s) { return s.collection_status == status; });
    }
    bool samples_reach(std::size_t count) const {
        return eventually([&](const MonitorSnapshot& s) { return s.recent_samples.size() >= count; });
    }
    bool collector_ends() const {
        return eventually([&](const MonitorSnapshot&) { return !monitor_->running(); });
    }
    // Without the file the wrapper runs the received command itself. It looks for the file on each
    // command, so the change takes effect from the next collection.
    void real_probe() { std::filesystem::remove(host_dir_ / "probe.sh"); }

    // Hides the base's member of the same name: the monitor's tasks run on this runtime, while
    // login and wait() use the base's.
    std::optional<vorlinth_sessions::NativeRuntime> runtime_ = vorlinth_sessions::build_native_runtime(2).value();
    std::shared_ptr<WatchedGui> gui_ = std::make_shared<WatchedGui>();
    vorlinth_ssh::CancellationToken session_;
    std::unique_ptr<MonitorHandle> monitor_;
    // A rest longer than any test: a second collection comes only when a
    // command cuts it short.
    static constexpr auto kLongRest = std::chrono::hours(1);
};

TEST_F(HostMonitorOverSsh, PreparingCollectingPauseRunRetryAndStop) {
    answer("probe", "sleep 60\n");
    start({.rest = kLongRest});
    // The wrapper logs a command before it runs it, so two lines mean the probe has been started
    // and not that it has answered.
    ASSERT_TRUE(wait_for_commands(2)) << "the kernel name, then the probe that hangs";
    EXPECT_EQ(read_monitor_status(*monitor_), MonitorStatus::Preparing);

    // Pause abandons the slow collection at once, without a failure.
    ASSERT_TRUE(monitor_->commands.has_reader());
    EXPECT_TRUE(send_monitor_command(*monitor_, MonitorCommand::Pause));
    ASSERT_TRUE(status_is(MonitorStatus::Paused));
    // All permits are back, so the abandoned collection returned its own and can't hold up later
    // ones.
    EXPECT_EQ(limiter_.available(), kCollectionPermits);
    EXPECT_FALSE(read_latest_raw_snapshot(*monitor_));

    // Run after the pause collects at once; its sample is a baseline.
    real_probe();
    send_monitor_command(*monitor_, MonitorCommand::Run);
    ASSERT_TRUE(samples_reach(1));
    auto snapshot = read_monitor_snapshot(*monitor_);
    EXPECT_EQ(snapshot.collection_status, MonitorStatus::Collecting);
    // A baseline sample has no earlier one to compare with. The pause makes the collector start
    // over.
    EXPECT_TRUE(snapshot.latest_sample->baseline);
    EXPECT_EQ(snapshot.latest_sample->raw_snapshot.os, "linux");
    EXPECT_EQ(snapshot.recent_samples.back(), snapshot.latest_sample);

    // A retry in the hour-long rest collects again at once, fresh again.
    send_monitor_command(*monitor_, MonitorCommand::Run);
    ASSERT_TRUE(samples_reach(2));
    EXPECT_TRUE(read_latest_raw_snapshot(*monitor_)->baseline);

    send_monitor_command(*monitor_, MonitorCommand::Stop);
    ASSERT_TRUE(collector_ends());
    EXPECT_EQ(read_monitor_status(*monitor_), MonitorStatus::Stopped);
    EXPECT_FALSE(monitor_->commands.has_reader());
    EXPECT_FALSE(send_monitor_command(*monitor_, MonitorCommand::Run)) << "commands to an ended task are dropped";
    // Checks the statuses recorded at repaints, since a failure shown for a moment between two
    // steps would not be seen in the final state.
    for (MonitorStatus seen : gui_->statuses())
        EXPECT_FALSE(is_failure(seen)) << static_cast<int>(seen);
    EXPECT_EQ(read_monitor_snapshot(*monitor_).recent_samples.size(), 2u) << "the samples stay after Stop";
}

TEST_F(HostMonitorOverSsh, SamplesFollowEachOtherAndAFailureKeepsTheLastOne) {
    start({.rest = milliseconds(50)});
    ASSERT_TRUE(samples_reach(2));
    EXPECT_FALSE(read_latest_raw_snapshot(*monitor_)->baseline) << "the second sample compares with the first";
    // CPU usage comes from the difference between two readings of the counters, so it first
    // appears in the second sample.
    EXPECT_TRUE(read_latest_raw_snapshot(*monitor_)->cpu_percent.has_value());

    // Replaces the real probe while the monitor runs; the next collection, at most a short rest
    // away, meets the refusal.
    answer("probe", "echo 'cat: /proc/stat: Permission denied' >&2; exit 1\n");
    ASSERT_TRUE(status_is(MonitorStatus::FailedPermissionDenied));
    const auto kept = read_monitor_snapshot(*monitor_);
    EXPECT_TRUE(kept.latest_sample);
    EXPECT_FALSE(kept.recent_samples.empty());
}

TEST_F(HostMonitorOverSsh, ACollectionPastItsDeadlineFailsAsTimedOut) {
    answer("probe", "sleep 60\n");
    // The probe would take 60 seconds against a deadline of 0.3. The long rest keeps a further
    // collection from replacing the failure status before it is seen.
    start({.deadline = milliseconds(300), .rest = kLongRest});
    ASSERT_TRUE(status_is(MonitorStatus::FailedTimedOut));
    EXPECT_EQ(limiter_.available(), kCollectionPermits);
}

TEST_F(HostMonitorOverSsh, ClosingTheSessionEndsDisconnectedWhilePausedOrCollecting) {
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "collecting");
        // A cancelled token stays cancelled, so the second round needs a new one or its monitor
        // would end at once.
        session_ = {};
        answer("probe", "sleep 60\n");
        start({.rest = kLongRest});
        if (paused) {
            send_monitor_command(*monitor_, MonitorCommand::Pause);
            ASSERT_TRUE(status_is(MonitorStatus::Paused));
        } else {
            ASSERT_TRUE(wait_for_commands(1));
        }
        session_.cancel();
        ASSERT_TRUE(collector_ends());
        EXPECT_EQ(read_monitor_status(*monitor_), MonitorStatus::Disconnected);
        // Nothing collected, so the expiry task has nothing to wait for.
        EXPECT_TRUE(eventually([&](const MonitorSnapshot&) { return monitor_->expiry_task.is_finished(); }));
        monitor_.reset();
        gui_->watch(nullptr);
        // The log would otherwise still hold the first round's commands, and wait_for_commands(1)
        // would return before the second round had sent any.
        std::filesystem::remove(host_dir_ / "commands.log");
    }
}

TEST_F(HostMonitorOverSsh, AfterStopTheSamplesAgeOutOneByOneAndTheExpiryTaskEnds) {
    start({.rest = milliseconds(100), .max_age = seconds(2)});
    ASSERT_TRUE(samples_reach(3));
    send_monitor_command(*monitor_, MonitorCommand::Stop);
    ASSERT_TRUE(collector_ends());
    auto left = read_monitor_snapshot(*monitor_);
    ASSERT_FALSE(left.recent_samples.empty());
    const SharedSample latest = left.latest_sample;
    // Each sample leaves once it is max_age old, the oldest first.
    std::size_t size = left.recent_samples.size();
    while (size > 0) {
        // Several samples may leave between two looks, so the loop waits for any shrinking and not
        // for a loss of exactly one.
        ASSERT_TRUE(eventually([&](const MonitorSnapshot& s) { return s.recent_samples.size() < size; }));
        const auto now_left = read_monitor_snapshot(*monitor_);
        const auto now = MonitorClock::now();
        for (const auto& sample : now_left.recent_samples)
            EXPECT_EQ(std::ranges::count(left.recent_samples, sample), 1);
        // The size fell, so at least the front of the previous snapshot has gone, and it must have
        // reached max_age by then. The time is read after the snapshot, so it can't be too early
        // for this check.
        EXPECT_GE(now - left.recent_samples.front()->taken_at, seconds(2));
        left = now_left;
        size = left.recent_samples.size();
    }
    EXPECT_TRUE(eventually([&](const MonitorSnapshot&) { return monitor_->expiry_task.is_finished(); }));
    const auto last = read_monitor_snapshot(*monitor_);
    EXPECT_EQ(last.latest_sample, latest) << "the latest sample outlives the queue";
    EXPECT_EQ(last.collection_status, MonitorStatus::Stopped);
}

TEST_F(HostMonitorOverSsh, DroppingTheHandleEndsBothTasks) {
    start({.rest = kLongRest});
    ASSERT_TRUE(samples_reach(1));
    // Copies taken before the reset, as they are the only way to follow the tasks and the token
    // once the handle is gone.
    const auto collector = monitor_->collector_task;
    const auto expiry = monitor_->expiry_task;
    const auto token = monitor_->collector_token;
    gui_->watch(nullptr);
    monitor_.reset();
    EXPECT_TRUE(token.is_cancelled());
    EXPECT_FALSE(session_.is_cancelled()) << "the session is left alone";
    // A loop of its own, because eventually() reads through monitor_, which is null by now.
    const auto deadline = std::chrono::steady_clock::now() + seconds(60);
    while (!(collector.is_finished() && expiry.is_finished()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_TRUE(collector.is_finished());
    EXPECT_TRUE(expiry.is_finished());
}

}  // namespace
}  // namespace vorlinth_monitoring
