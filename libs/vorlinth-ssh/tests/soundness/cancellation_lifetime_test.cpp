#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;

// An owner whose callback uses the owner itself, as a session's wake does.
struct Owner {
    std::atomic<bool> started{false};
    int wakes = 0;
    CancellationToken::Registration registration;
};

TEST(CancellationLifetime, AnOwnerGoneWhileItsCallbackRunsIsNeverTouchedAfterwards) {
    for (int round = 0; round < 200; ++round) {
        CancellationToken token;
        auto owner = std::make_unique<Owner>();
        Owner* raw = owner.get();
        owner->registration = token.on_cancel([raw] {
            raw->started = true;
            // Still running when the other thread lets the owner go.
            std::this_thread::sleep_for(200us);
            ++raw->wakes;
        });
        std::thread canceller([token] { token.cancel(); });
        while (!raw->started)
            std::this_thread::yield();
        owner.reset();  // must wait for the callback that is running
        canceller.join();
    }
}

TEST(CancellationLifetime, CallbacksRunOnceAndLateOnesAtOnce) {
    CancellationToken token;
    int runs = 0;
    auto first = token.on_cancel([&] { ++runs; });
    auto dropped = token.on_cancel([&] { runs += 100; });
    dropped = {};
    token.cancel();
    token.cancel();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(token.is_cancelled());
    auto late = token.on_cancel([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    // A callback may drop its own registration while it runs.
    CancellationToken other;
    auto self = std::make_unique<CancellationToken::Registration>();
    *self = other.on_cancel([&] { self.reset(); });
    other.cancel();
    EXPECT_EQ(self, nullptr);
}

}  // namespace
}  // namespace vorlinth_ssh
