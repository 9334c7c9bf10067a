/*
 * Checks how input travels from a session handle to its worker: a long paste is cut into chunks of
 * 16384 bytes, its chunks enter the queue together or not at all, and a refusal carries an error
 * kind and a text for the user. Each test holds both ends that make_terminal_session returns, so
 * it can push through the handle and then inspect worker.input itself. Only the last test runs
 * writers on other threads; elsewhere nothing else drains the queue, which keeps its size exact.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "driven_context.hpp"
#include "language_scope.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_handle.hpp"

namespace vorlinth_sessions {
namespace {

using Kind = SessionsError::Kind;

// The values repeat every 251 bytes, which does not divide a chunk's 16384, so chunks start on
// different values (the second on 16384 % 251 = 69) and a swapped or repeated one changes the
// joined bytes.
InputChunk bytes_counting(std::size_t length, unsigned start = 0) {
    InputChunk data(length);
    for (std::size_t i = 0; i < length; ++i)
        data[i] = static_cast<std::byte>((start + i) % 251);
    return data;
}

// Stops at the first empty receive instead of waiting, so everything expected has to be queued
// before the call.
std::vector<InputChunk> drain(QueueReceiver<InputChunk>& queue) {
    std::vector<InputChunk> chunks;
    while (auto chunk = queue.try_receive())
        chunks.push_back(std::move(*chunk));
    return chunks;
}

TEST(SessionInput, LongInputIsCutIntoWholeChunksInOrder) {
    auto [handle, worker] = make_terminal_session();
    const InputChunk paste = bytes_counting(40000);
    ASSERT_TRUE(queue_session_input(handle, paste));

    const auto chunks = drain(worker.input);
    ASSERT_EQ(chunks.size(), 3u);
    // 40000 = 2 * 16384 + 7232: two full chunks, and the rest unpadded.
    EXPECT_EQ(chunks[0].size(), 16384u);
    EXPECT_EQ(chunks[1].size(), 16384u);
    EXPECT_EQ(chunks[2].size(), 7232u);
    InputChunk joined;
    for (const auto& chunk : chunks)
        joined.insert(joined.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(joined, paste);
}

TEST(SessionInput, FourMebibytesFillTheQueueAndOneByteMoreIsTooLarge) {
    auto [handle, worker] = make_terminal_session();
    ASSERT_TRUE(queue_session_input(handle, {}));
    EXPECT_EQ(worker.input.size(), 0u) << "empty input queues nothing";
    // 4194304 / 16384 = 256 chunks, exactly the queue's room, so the largest allowed paste fits
    // only an empty queue.
    ASSERT_TRUE(queue_session_input(handle, InputChunk(4194304, std::byte{'a'})));
    EXPECT_EQ(worker.input.size(), 256u);

    // A fresh session with an empty queue: the refusal can then come only from the size, not from
    // missing room.
    auto [other, other_worker] = make_terminal_session();
    auto refused = queue_session_input(other, InputChunk(4194305, std::byte{'a'}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), SessionsError::input_too_large(4194305));
    EXPECT_EQ(refused.error().user_text(), "입력이 너무 큽니다. 4 MiB 이하로 나누어 붙여넣으세요.");
    EXPECT_EQ(other_worker.input.size(), 0u);
}

TEST(SessionInput, APasteThatDoesNotFitQueuesNothing) {
    auto [handle, worker] = make_terminal_session();
    ASSERT_TRUE(queue_session_input(handle, InputChunk{std::byte{'x'}}));
    // 255 slots are free; the paste needs 256.
    auto refused = queue_session_input(handle, InputChunk(4194304, std::byte{'a'}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), Kind::InputQueueFull);
    EXPECT_EQ(refused.error().user_text(),
              "입력 대기열이 가득 찼습니다. 입력을 보내지 않았으니 잠시 후 다시 시도하세요.");
    // The byte queued earlier is still there and no leading part of the paste follows it.
    const auto chunks = drain(worker.input);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0], InputChunk{std::byte{'x'}});
}

TEST(SessionInput, AnEndedWorkerOrACancelledSessionTakesNoInput) {
    const char* closed_text = "터미널 세션이 더는 입력을 받지 않습니다";
    {
        // Moving the receiver into an inner scope destroys it at that scope's end, while the
        // handle stays usable.
        auto [handle, worker] = make_terminal_session();
        { auto ended = std::move(worker.input); }
        auto refused = send_session_input(handle, InputChunk{std::byte{'x'}});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind(), Kind::InputClosed);
        EXPECT_EQ(refused.error().user_text(), closed_text);
    }
    {
        auto [handle, worker] = make_terminal_session();
        // The receiver is still alive here, so the cancelled token alone has to cause the refusal.
        handle.cancel.cancel();
        auto refused = send_session_input(handle, InputChunk{std::byte{'x'}});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().user_text(), closed_text);
        EXPECT_EQ(worker.input.size(), 0u);
    }
}

TEST(SessionInput, TheRefusalsReadInTheCurrentLanguage) {
    const testing::LanguageScope english(vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(SessionsError::input_too_large(5000000).user_text(),
              "The input is too large. Paste it in pieces of 4 MiB or less.");
    EXPECT_EQ(SessionsError::of(Kind::InputClosed).user_text(), "The terminal session no longer accepts input");
    EXPECT_EQ(SessionsError::of(Kind::RuntimeStopped).user_text(), "native runtime used after shutdown");
}

TEST(SessionInput, DroppingTheHandleEndsEverythingTheWorkerWaitsOn) {
    testing::DrivenContext context;
    auto [handle, worker] = make_terminal_session();
    ASSERT_TRUE(queue_session_input(handle, InputChunk{std::byte{'x'}}));
    // The wait starts before the handle goes, so that the drop has to wake a waiter that is
    // already suspended.
    auto size = context.start(worker.size.changed(vorlinth_ssh::CancellationToken()));
    context.settle();
    EXPECT_FALSE(size->has_value()) << "the size stays 120 x 36 until the view sends one";

    { auto session_closed = std::move(handle); }
    context.settle();
    EXPECT_TRUE(worker.cancel.is_cancelled());
    // The outer optional tells that the wait has ended, the inner one that it ended without a new
    // size.
    ASSERT_TRUE(size->has_value());
    EXPECT_EQ(**size, std::nullopt);
    // Cancelling does not discard queued input: the byte can still be read, and the queue counts
    // as finished once it is empty.
    EXPECT_EQ(worker.input.try_receive(), InputChunk{std::byte{'x'}});
    EXPECT_TRUE(worker.input.is_finished());
}

TEST(SessionInput, ConcurrentPastesNeverInterleave) {
    auto [handle, worker] = make_terminal_session();
    constexpr int kPastes = 40;
    constexpr std::size_t kPasteBytes = 3 * 16384 + 5;  // four chunks each
    // Two writers, each marking its chunks with its own byte; the reader
    // drains meanwhile so that both keep finding room.
    auto paste_from = [&](std::stop_token stop, std::byte mark) {
        // Only an accepted paste counts. A refused one left nothing behind, so it is sent again in
        // full.
        for (int sent = 0; sent < kPastes && !stop.stop_requested();) {
            if (queue_session_input(handle, InputChunk(kPasteBytes, mark)))
                ++sent;
            else
                std::this_thread::yield();
        }
    };
    // If an assertion below returns early, the jthread destructors request a stop and join;
    // without the stop check in the loop, a writer facing a full queue would retry forever.
    std::jthread first(paste_from, std::byte{'a'});
    std::jthread second(paste_from, std::byte{'b'});
    std::vector<InputChunk> chunks;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // 2 writers * 40 pastes * 4 chunks = 320, more than the 256 slots, so the writers depend on
    // this loop draining.
    while (chunks.size() < 2 * kPastes * 4) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << chunks.size() << " chunks arrived";
        if (auto chunk = worker.input.try_receive())
            chunks.push_back(std::move(*chunk));
        else
            std::this_thread::yield();
    }
    // Each group of four must carry one mark and have sizes 16384, 16384, 16384 and 5; a chunk of
    // the other writer in between would break the pattern.
    for (std::size_t i = 0; i < chunks.size(); i += 4) {
        for (std::size_t j = 0; j < 4; ++j) {
            ASSERT_EQ(chunks[i + j].front(), chunks[i].front()) << "paste " << i / 4 << " chunk " << j;
            ASSERT_EQ(chunks[i + j].size(), j < 3 ? 16384u : 5u);
        }
    }
}

}  // namespace
}  // namespace vorlinth_sessions
