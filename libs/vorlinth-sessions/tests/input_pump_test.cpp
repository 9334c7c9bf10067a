#include "vorlinth_sessions/input_pump.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driven_context.hpp"
#include "pipe_reading.hpp"
#include "vorlinth_sessions/byte_pipe.hpp"
#include "vorlinth_sessions/task_handle.hpp"

namespace vorlinth_sessions {
namespace {

using testing::DrivenContext;

InputChunk chunk_of(const std::string& text) {
    const auto bytes = std::as_bytes(std::span(text));
    return InputChunk(bytes.begin(), bytes.end());
}

// A session whose worker runs the pump into a small pipe.
struct PumpFixture {
    explicit PumpFixture(std::size_t pipe_bytes) {
        auto [session, ends] = make_terminal_session();
        handle.emplace(std::move(session));
        auto [pump_end, transport_end] = make_byte_pipe(pipe_bytes);
        transport = std::move(transport_end);
        pump = spawn_task(context.io.get_executor(),
                          run_terminal_input_pump(std::move(pump_end), ends.cancel, std::move(ends.input)));
    }

    DrivenContext context;
    std::optional<TerminalSessionHandle> handle;
    std::unique_ptr<BytePipeEnd> transport;
    TaskHandle pump;
};

TEST(InputPump, ChunksLargerThanThePipeGoInPartsAndInOrder) {
    PumpFixture fixture(8);
    for (const char* text : {"first chunk, longer than the pipe;", "second;", "third chunk also spills over."})
        ASSERT_TRUE(send_session_input(*fixture.handle, chunk_of(text)));
    auto read = fixture.context.start(testing::read_to_end(*fixture.transport));
    fixture.context.settle();
    EXPECT_FALSE(read->has_value());

    fixture.handle.reset();
    fixture.context.settle();
    ASSERT_TRUE(read->has_value());
    // The session ended while the pump waited for the next chunk: what was
    // queued before still went through, whole.
    EXPECT_EQ(**read, "first chunk, longer than the pipe;second;third chunk also spills over.");
    EXPECT_TRUE(fixture.pump.is_finished());
}

TEST(InputPump, ClosingTheSessionEndsAWaitingPumpAtOnce) {
    PumpFixture fixture(64);
    fixture.context.settle();
    EXPECT_FALSE(fixture.pump.is_finished());
    fixture.handle->cancel.cancel();
    fixture.context.settle();
    EXPECT_TRUE(fixture.pump.is_finished());

    auto refused = queue_session_input(*fixture.handle, chunk_of("late"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), SessionsError::Kind::InputClosed) << "the pump's end of the queue is gone";
    auto read = fixture.context.start(testing::read_to_end(*fixture.transport));
    fixture.context.settle();
    EXPECT_EQ(**read, "") << "the transport reads the end of its input";
}

TEST(InputPump, AWriteIntoAFullPipeIgnoresTheTokenButNotAnAbort) {
    PumpFixture fixture(4);
    ASSERT_TRUE(send_session_input(*fixture.handle, chunk_of("more than four")));
    fixture.context.settle();
    fixture.handle->cancel.cancel();
    fixture.context.settle();
    EXPECT_FALSE(fixture.pump.is_finished()) << "a chunk goes out whole";

    fixture.pump.abort();
    fixture.context.settle();
    EXPECT_TRUE(fixture.pump.is_finished());
}

TEST(InputPump, AFailedWriteEndsThePumpAndTheSessionsInput) {
    PumpFixture fixture(64);
    fixture.transport.reset();
    ASSERT_TRUE(send_session_input(*fixture.handle, chunk_of("lost")));
    fixture.context.settle();
    EXPECT_TRUE(fixture.pump.is_finished());
    auto refused = send_session_input(*fixture.handle, chunk_of("next"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().user_text(), "터미널 세션이 더는 입력을 받지 않습니다");
}

}  // namespace
}  // namespace vorlinth_sessions
