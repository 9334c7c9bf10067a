// The kept painting threads run every share of a job once, whichever thread
// takes it, also while another painting thread hands them a job of its own
// (that one then runs its shares itself).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "qt/painting_threads.hpp"

namespace ui_toolkit::qt {
namespace {

TEST(UiToolkitPaintingThreads, EveryShareRunsOnceAlsoWhenTwoPaintersShareAtOnce) {
    EXPECT_GE(painting_threads(), 1);
    EXPECT_LE(painting_threads(), 4);
    constexpr int kShares = 97;
    constexpr int kJobs = 200;
    const auto jobs = [&](std::vector<std::atomic<int>>& runs) {
        for (int job = 0; job < kJobs; ++job)
            share_painting(kShares, [&](int share) { runs[static_cast<std::size_t>(share)].fetch_add(1); });
    };
    std::vector<std::atomic<int>> first(kShares), second(kShares);
    std::thread other([&] { jobs(second); });
    jobs(first);
    other.join();
    for (int share = 0; share < kShares; ++share) {
        EXPECT_EQ(first[static_cast<std::size_t>(share)].load(), kJobs) << share;
        EXPECT_EQ(second[static_cast<std::size_t>(share)].load(), kJobs) << share;
    }
    // A job of no share or one runs on the caller alone.
    int ran = 0;
    share_painting(0, [&](int) { ++ran; });
    share_painting(1, [&](int share) { ran += share == 0; });
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace ui_toolkit::qt
