#include "vorlinth_monitoring/collection_deadline.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "forced_command_host.hpp"
#include "probe_outputs.hpp"
#include "vorlinth_monitoring/linux_probe.hpp"

namespace vorlinth_monitoring {
namespace {

using std::chrono::steady_clock;

// A clock the test moves: a collection's deadline passes only when the test
// says so, however long the collection has been waiting. A deadline waits
// on a semaphore without permits, which pass() closes.
class TestClock {
public:
    DeadlineWait wait() {
        return [state = state_](steady_clock::duration duration) { return held(state, duration); };
    }
    // Lets every deadline asked for so far, and any asked for later, pass.
    void pass() { state_->passed.close(); }
    // Waits until `count` deadlines were asked for; their durations.
    std::vector<steady_clock::duration> asked(std::size_t count) {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state_->asked.size() >= count; });
        return state_->asked;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<steady_clock::duration> asked;
        vorlinth_sessions::Semaphore passed{0};
    };

    static asio::awaitable<void> held(std::shared_ptr<State> state, steady_clock::duration duration) {
        {
            std::lock_guard lock(state->mutex);
            state->asked.push_back(duration);
            state->changed.notify_all();
        }
        // Ends when the clock passes (Closed) or the collection ended first
        // (Cancelled): never with a permit.
        auto waiting = state->passed.acquire();
        co_await std::move(waiting);
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// An exclusive lock the test holds on a file: a probe that asks for the
// lock (flock -s) waits on the host until the test lets go.
class HostGate {
public:
    explicit HostGate(std::filesystem::path path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~HostGate() { open(); }
    bool holding() const { return fd_ >= 0; }
    void open() {
        if (fd_ < 0) return;
        ::close(fd_);
        fd_ = -1;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

class CollectionDeadline : public testing::ForcedCommandHost {
protected:
    void SetUp() override {
        ForcedCommandHost::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gate_ = std::make_unique<HostGate>(host_dir_ / "gate");
        ASSERT_TRUE(gate_->holding());
        const auto answer_file = host_dir_ / "linux.txt";
        test_support::write_file(answer_file, testing::fixture("linux-debian.txt"));
        answer("probe", "flock -s '" + gate_->path().string() + "' true; cat '" + answer_file.string() + "'\n");
    }

    std::future<std::expected<RawSnapshot, CollectError>> start(ProbeOs& os, DeadlineWait wait) {
        return asio::co_spawn(runtime_.io(),
                              collect_within_deadline(handle(), {}, os, limiter_, kCollectionDeadline, std::move(wait)),
                              asio::use_future);
    }

    std::unique_ptr<HostGate> gate_;
    TestClock clock_;
};

TEST_F(CollectionDeadline, TheFifthHostWaitsForAPermitAndTimesOutWithoutSendingAnything) {
    std::array<ProbeOs, 5> families;
    families.fill(ProbeOs::Linux);
    TestClock later;  // the first four hosts' deadlines, never passed
    std::vector<std::future<std::expected<RawSnapshot, CollectError>>> first_four;
    for (int i = 0; i < 4; ++i)
        first_four.push_back(start(families[i], later.wait()));
    ASSERT_TRUE(wait_for_commands(4));
    EXPECT_EQ(limiter_.available(), 0u);

    auto fifth = start(families[4], clock_.wait());
    EXPECT_EQ(clock_.asked(1), (std::vector<steady_clock::duration>{std::chrono::seconds(10)}));
    clock_.pass();
    const auto timed_out = fifth.get();
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error(), CollectError::TimedOut);

    gate_->open();
    for (auto& host : first_four) {
        const auto sample = host.get();
        ASSERT_TRUE(sample) << message(sample.error());
        EXPECT_EQ(sample->os_id, "debian");
    }
    EXPECT_EQ(commands().size(), 4u) << "the fifth host sent no command";
    EXPECT_EQ(limiter_.available(), kCollectionPermits);
}

TEST_F(CollectionDeadline, ACollectionDroppedMidCommandGivesItsPermitBack) {
    ProbeOs os = ProbeOs::Unknown;
    auto pending = start(os, clock_.wait());
    ASSERT_TRUE(wait_for_commands(2)) << "the kernel name, then the probe that waits";
    EXPECT_EQ(limiter_.available(), kCollectionPermits - 1);
    clock_.pass();
    const auto result = pending.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), CollectError::TimedOut);
    EXPECT_EQ(limiter_.available(), kCollectionPermits);
    EXPECT_EQ(os, ProbeOs::Linux) << "the family was found before the deadline";

    // The session outlives the abandoned channel; the next sample sends only the probe.
    gate_->open();
    TestClock unhurried;
    const auto next = start(os, unhurried.wait()).get();
    ASSERT_TRUE(next) << message(next.error());
    EXPECT_EQ(commands().size(), 3u);
}

TEST_F(CollectionDeadline, ACollectionThatEndsInTimeKeepsItsResult) {
    gate_->open();
    ProbeOs os = ProbeOs::Linux;
    // The real clock: ten seconds are far more than a loopback probe takes.
    const auto sample = wait(collect_within_deadline(handle(), {}, os, limiter_));
    ASSERT_TRUE(sample) << message(sample.error());
    EXPECT_EQ(sample->os_id, "debian");

    // A failure in time stays that failure.
    answer("probe", "exit 3\n");
    const auto failed = start(os, clock_.wait()).get();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), CollectError::Unsupported);
    EXPECT_EQ(limiter_.available(), kCollectionPermits);
}

}  // namespace
}  // namespace vorlinth_monitoring
