// A probe that hangs on the host, against the loopback sshd without a
// forced command: each collection the deadline drops must leave no process
// of the probe running there. The channel's KILL ends it at once where
// sshd signals (a user's login); for root's logins, which OpenSSH does not
// signal, the probe's own limit on the host ends it fifteen seconds on.
#include <gtest/gtest.h>
#include <signal.h>

#include <asio/co_spawn.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "forced_command_host.hpp"
#include "vorlinth_monitoring/collection_deadline.hpp"

namespace vorlinth_monitoring {
namespace {

std::vector<pid_t> read_pids(const std::filesystem::path& file) {
    std::vector<pid_t> pids;
    std::ifstream in(file);
    for (pid_t pid = 0; in >> pid;)
        pids.push_back(pid);
    return pids;
}

// A deadline that passes once `count` df processes have started on the
// host (bounded), however long the probe took to get there.
asio::awaitable<void> until_df_runs(std::filesystem::path pids, std::size_t count) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (read_pids(pids).size() < count && std::chrono::steady_clock::now() < give_up) {
        timer.expires_after(std::chrono::milliseconds(20));
        co_await timer.async_wait(asio::use_awaitable);
    }
}

// The host's df waits for good (a mount that no longer answers): it notes
// its process id and becomes a long sleep, under the same id. The session
// is ForcedCommandHost's, to an sshd without its forced command.
class HangingDfHost : public testing::ForcedCommandHost {
protected:
    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        const auto dir = host_dir_.path();
        std::filesystem::create_directories(dir / "bin");
        test_support::write_file(dir / "bin" / "df",
                                 "#!/bin/sh\necho $$ >> '" + (dir / "df.pids").string() + "'\nexec sleep 300\n");
        std::filesystem::permissions(dir / "bin" / "df", std::filesystem::perms::owner_all);
        test_support::SshdOptions options;
        options.shell_environment = {"PATH=" + (dir / "bin").string() + ":/usr/bin:/bin"};
        sshd_ = std::make_unique<test_support::SshdServer>(options);
        connect_session();
    }
    void TearDown() override {
        // A failing run leaves no sleeper behind either.
        for (const pid_t pid : df_pids())
            ::kill(pid, SIGKILL);
        ForcedCommandHost::TearDown();
    }

    std::vector<pid_t> df_pids() const { return read_pids(host_dir_ / "df.pids"); }
    static bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }
    // Waits until none of the probe's df processes runs; false when some
    // still ran long after the probe's limit on the host.
    bool none_left() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::ranges::any_of(df_pids(), alive)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

TEST_F(HangingDfHost, ThreeTimedOutCollectionsLeaveNoProbeRunningOnTheHost) {
    ProbeOs os = ProbeOs::Linux;
    for (std::size_t round = 1; round <= 3; ++round) {
        const DeadlineWait deadline = [pids = host_dir_ / "df.pids", round](std::chrono::steady_clock::duration) {
            return until_df_runs(pids, round);
        };
        const auto result = wait(collect_within_deadline(handle(), {}, os, limiter_, kCollectionDeadline, deadline));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), CollectError::TimedOut);
        ASSERT_EQ(df_pids().size(), round) << "the probe reached df in round " << round;
    }
    EXPECT_TRUE(none_left()) << "the probe's df is still running on the host\n" << sshd_->log();
    EXPECT_EQ(limiter_.available(), kCollectionPermits);
}

}  // namespace
}  // namespace vorlinth_monitoring
