/*
 * Checks the transcript's byte buffer: how it grows, that it keeps the newest bytes once full, and
 * that it gives its memory back. The tests append numbered patterns and compare what take()
 * returns with the pattern expected at that offset.
 */
#include "vorlinth_sessions/transcript.hpp"

#include <gtest/gtest.h>

namespace vorlinth_sessions {
namespace {

std::vector<std::byte> counting_bytes(std::size_t size, std::size_t from = 0) {
    std::vector<std::byte> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // 251 is prime, so data displaced by a power of two, such as a buffer's capacity, does not
        // match the pattern.
        bytes[i] = static_cast<std::byte>((from + i) % 251);
    }
    return bytes;
}

TEST(Transcript, GrowsByPowersOfTwoAndTakesInOrder) {
    Transcript transcript;
    transcript.append(counting_bytes(3), true);
    EXPECT_EQ(transcript.capacity(), 4U);
    transcript.append(counting_bytes(3, 3), true);
    EXPECT_EQ(transcript.capacity(), 8U);
    transcript.append({}, true);
    // 3 + 3 bytes outgrow a capacity of 4, hence 8; the empty append changes nothing.
    EXPECT_EQ(transcript.take(), counting_bytes(6));
    EXPECT_EQ(transcript.size(), 0U);
    EXPECT_EQ(transcript.capacity(), 0U);
}

TEST(Transcript, KeepsTheNewestFourMebibytes) {
    const std::size_t chunk = 16 * 1024 + 3;  // not a divisor: wraps mid-chunk
    Transcript transcript;
    std::size_t written = 0;
    while (written < Transcript::limit + 5 * chunk) {
        transcript.append(counting_bytes(chunk, written), true);
        written += chunk;
    }
    EXPECT_EQ(transcript.capacity(), Transcript::limit);
    // The oldest byte kept is number written - limit.
    EXPECT_EQ(transcript.take(), counting_bytes(Transcript::limit, written - Transcript::limit));
}

TEST(Transcript, OversizedAppendKeepsItsTail) {
    Transcript transcript;
    transcript.append(counting_bytes(100), true);
    const std::size_t big = Transcript::limit + 1000;
    transcript.append(counting_bytes(big, 100), true);
    // 100 + limit + 1000 bytes went in, so the first 1100 are gone: all of the earlier append and
    // 1000 of this one.
    EXPECT_EQ(transcript.take(), counting_bytes(Transcript::limit, 1100));
}

TEST(Transcript, RecordingOffReleasesEverything) {
    Transcript transcript;
    transcript.append(counting_bytes(5000), true);
    // Drops the 5000 bytes already held as well as these 10.
    transcript.append(counting_bytes(10), false);
    EXPECT_EQ(transcript.size(), 0U);
    EXPECT_EQ(transcript.capacity(), 0U);
    EXPECT_TRUE(transcript.take().empty());
}

}  // namespace
}  // namespace vorlinth_sessions
