/*
 * Checks that `write_all_to_fd` delivers everything through a pipe and reports a failed write.
 */
#include "vorlinth_domain/fd_write.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <thread>

#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_domain {
namespace {

// A pipe takes 64 KiB at a time: a megabyte arrives through many short
// writes, whole and in order.
TEST(WriteAllToFd, GoesOnAfterShortWrites) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
    UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);
    std::string bytes(1 << 20, '\0');
    // The second term shifts the pattern, so lost or swapped blocks show: byte 0 is 0, byte 4096
    // is 1.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4093);
    std::string received;
    // Must read during the write, which would otherwise block on the full pipe.
    std::thread reader([&] {
        char chunk[4096];
        for (ssize_t got; (got = ::read(read_end.get(), chunk, sizeof chunk)) > 0;)
            received.append(chunk, static_cast<std::size_t>(got));
    });
    EXPECT_TRUE(write_all_to_fd(write_end.get(), bytes));
    // Ends the reader's loop; joining first would wait forever.
    write_end.reset();
    reader.join();
    EXPECT_EQ(received, bytes);
}

TEST(WriteAllToFd, TheFirstFailureIsItsError) {
    const auto failed = write_all_to_fd(-1, std::string_view("x"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, std::errc::bad_file_descriptor);
    // Nothing to write succeeds even on a bad descriptor.
    EXPECT_TRUE(write_all_to_fd(-1, std::string_view()));
}

}  // namespace
}  // namespace vorlinth_domain
