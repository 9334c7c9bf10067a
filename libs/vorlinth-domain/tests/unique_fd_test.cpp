/*
 * Checks when UniqueFd closes a descriptor and when it leaves it open, by asking the kernel about
 * real pipe ends. Each test keeps the raw numbers aside, hands them to owners and probes them
 * afterwards. A probe has to come before further descriptors are opened, because a closed number
 * can be given out again.
 */
#include "vorlinth_domain/unique_fd.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace vorlinth_domain {
namespace {

bool is_open(int fd) {
    // F_GETFD fails on a closed number and changes nothing on an open one.
    return ::fcntl(fd, F_GETFD) != -1;
}

std::array<int, 2> make_pipe() {
    std::array<int, 2> ends{};
    EXPECT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
    return ends;
}

TEST(UniqueFd, ClosesOnceOnDestructionMoveAndReset) {
    const auto [a, b] = make_pipe();
    {
        UniqueFd first(a);
        EXPECT_TRUE(first.valid());
        EXPECT_TRUE(static_cast<bool>(first));
        UniqueFd moved(std::move(first));
        EXPECT_FALSE(first.valid());
        EXPECT_EQ(moved.get(), a);

        UniqueFd other(b);
        other = std::move(moved);  // gives up b, takes a
        EXPECT_FALSE(is_open(b));
        EXPECT_TRUE(is_open(a));
    }
    EXPECT_FALSE(is_open(a));

    // This pipe may reuse the numbers of a and b, so their checks come first.
    const auto [c, d] = make_pipe();
    UniqueFd held(c);
    held.reset(d);
    EXPECT_FALSE(is_open(c));
    EXPECT_EQ(held.get(), d);
    held.reset();
    EXPECT_FALSE(held);
    EXPECT_FALSE(is_open(d));
}

TEST(UniqueFd, ReleaseHandsTheDescriptorOver) {
    const auto [a, b] = make_pipe();
    UniqueFd other(b);
    int taken = -1;
    {
        UniqueFd owner(a);
        taken = owner.release();
        EXPECT_EQ(owner.get(), -1);
    }
    EXPECT_EQ(taken, a);
    EXPECT_TRUE(is_open(a));
    // Takes the released descriptor back, so that it is closed when the test ends.
    UniqueFd new_owner(taken);
    EXPECT_FALSE(UniqueFd().valid());
}

}  // namespace
}  // namespace vorlinth_domain
