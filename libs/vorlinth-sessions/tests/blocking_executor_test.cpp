#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/use_future.hpp>
#include <future>
#include <string>

#include "thread_name.hpp"
#include "vorlinth_sessions/native_runtime.hpp"

namespace vorlinth_sessions {
namespace {

// Work handed to the blocking executor runs on a blocking thread of the
// runtime: the one worker stays free while it waits.
TEST(NativeRuntimeBlockingExecutor, WorkRunsOnABlockingThreadUntilShutdown) {
    auto runtime = build_native_runtime(1);
    ASSERT_TRUE(runtime);
    std::promise<void> release;
    std::promise<std::string> ran_on;
    asio::post(runtime->blocking_executor(), [released = release.get_future(), &ran_on]() mutable {
        released.wait();
        ran_on.set_value(testing::thread_name());
    });
    asio::co_spawn(
        runtime->executor(),
        [&release]() -> asio::awaitable<void> {
            release.set_value();
            co_return;
        },
        asio::use_future)
        .get();
    EXPECT_EQ(ran_on.get_future().get(), kNativeThreadName);

    runtime->shutdown();
    auto dropped = std::make_shared<bool>(true);
    asio::post(runtime->blocking_executor(), [dropped] { *dropped = false; });
    EXPECT_TRUE(*dropped);
    EXPECT_EQ(dropped.use_count(), 1);
}

}  // namespace
}  // namespace vorlinth_sessions
