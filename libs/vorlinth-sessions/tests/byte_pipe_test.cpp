/*
 * Tests the in-memory byte pipe: its limited buffers, what each side sees once the other is
 * destroyed, and aborting a read. Operations are started on a driven context and move on when
 * settle() runs, so a result that is still empty afterwards means the operation is waiting. An end
 * is dropped by moving it into a scope that closes at once.
 */
#include "vorlinth_sessions/byte_pipe.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "driven_context.hpp"
#include "pipe_reading.hpp"
#include "vorlinth_sessions/task_handle.hpp"

namespace vorlinth_sessions {
namespace {

using testing::DrivenContext;
using Transferred = std::expected<std::size_t, vorlinth_ssh::IoError>;

// Only a view: the string has to outlive the write.
std::span<const std::byte> bytes_of(const std::string& text) {
    return std::as_bytes(std::span(text));
}

TEST(BytePipe, AFullDirectionMakesTheWriterWaitForTheReader) {
    DrivenContext context;
    auto [left, right] = make_byte_pipe(8);
    const std::string text = "0123456789abcdef";
    auto first = context.start(left->write_some(bytes_of(text)));
    context.settle();
    EXPECT_EQ(**first, Transferred(8)) << "a write takes what fits";

    auto second = context.start(left->write_some(bytes_of(text).subspan(8)));
    context.settle();
    EXPECT_FALSE(second->has_value());

    std::vector<std::byte> buffer(3);
    auto read = context.start(right->read_some(buffer));
    context.settle();
    EXPECT_EQ(**read, Transferred(3));
    // Reading 012 freed three bytes, so the waiting write put in 89a and the buffer now holds
    // 3456789a.
    ASSERT_TRUE(second->has_value());
    EXPECT_EQ(**second, Transferred(3));

    // The other direction has a buffer of its own.
    auto back = context.start(right->write_some(bytes_of(text)));
    context.settle();
    EXPECT_EQ(**back, Transferred(8));

    { auto gone = std::move(left); }
    auto rest = context.start(testing::read_to_end(*right));
    context.settle();
    EXPECT_EQ(**rest, "3456789a") << "what was buffered comes before the end";
}

TEST(BytePipe, WritingToAGoneReaderIsABrokenPipe) {
    DrivenContext context;
    auto [left, right] = make_byte_pipe(4);
    const std::string text = "abcde";
    // Fills all four bytes so that the next write has to wait.
    auto full = context.start(left->write_some(bytes_of(text).first(4)));
    auto waiting = context.start(left->write_some(bytes_of(text).subspan(4)));
    context.settle();
    ASSERT_FALSE(waiting->has_value());
    { auto gone = std::move(right); }
    context.settle();
    ASSERT_TRUE(waiting->has_value());
    ASSERT_FALSE(**waiting);
    EXPECT_EQ((*waiting)->error().code, std::error_code(EPIPE, std::system_category()));
}

TEST(BytePipe, AnAbortedReadEndsAtOnceAndLeavesThePipeUsable) {
    DrivenContext context;
    auto [left, right] = make_byte_pipe();
    std::optional<Transferred> result;
    std::vector<std::byte> buffer(4);
    // The lambda captures nothing and takes references as arguments: a coroutine does not keep its
    // closure alive, and this one is gone after the statement.
    auto task = spawn_task(
        context.io.get_executor(),
        [](BytePipeEnd& end, std::span<std::byte> into, std::optional<Transferred>& out) -> asio::awaitable<void> {
            out = co_await end.read_some(into);
        }(*right, buffer, result));
    context.settle();
    EXPECT_FALSE(task.is_finished());
    task.abort();
    // abort() only posts to the task's strand; the read ends when the context runs.
    context.settle();
    EXPECT_TRUE(task.is_finished());
    // The outer optional shows that the coroutine went on after the abort, and the inner value
    // that the read returned an error.
    ASSERT_TRUE(result && !*result);
    EXPECT_EQ(result->error().code, std::errc::operation_canceled);

    const std::string text = "ok";
    context.start(left->write_some(bytes_of(text)));
    auto read = context.start(right->read_some(buffer));
    context.settle();
    EXPECT_EQ(**read, Transferred(2));
}

}  // namespace
}  // namespace vorlinth_sessions
