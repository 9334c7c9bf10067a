/*
 * Checks how a token made by `child()` is tied to its parent: a cancel goes down to all
 * descendants but not up or sideways, and the tie lasts as long as some copy of the child.
 */
#include <gtest/gtest.h>

#include <optional>

#include "vorlinth_ssh/cancellation.hpp"

namespace vorlinth_ssh {
namespace {

TEST(CancellationChild, FollowsItsParentButNeverLeadsIt) {
    CancellationToken session;
    auto transfer = session.child();
    auto other_transfer = session.child();
    auto chunk = transfer.child();

    transfer.cancel();
    EXPECT_TRUE(chunk.is_cancelled());
    EXPECT_FALSE(session.is_cancelled());
    EXPECT_FALSE(other_transfer.is_cancelled());

    session.cancel();
    EXPECT_TRUE(other_transfer.is_cancelled());
}

TEST(CancellationChild, OfACancelledParentStartsCancelled) {
    CancellationToken session;
    session.cancel();
    EXPECT_TRUE(session.child().is_cancelled());
}

TEST(CancellationChild, TheLinkLivesWithAnyCopyAndEndsWithTheLast) {
    CancellationToken session;
    std::optional<CancellationToken> first = session.child();
    const CancellationToken copy = *first;
    // The first child object is gone from here on, so `copy` alone has to keep the link to
    // `session`.
    first.reset();

    int heard = 0;
    auto registration = copy.on_cancel([&] { ++heard; });
    session.cancel();
    EXPECT_TRUE(copy.is_cancelled());
    EXPECT_EQ(heard, 1);
}

TEST(CancellationChild, ADroppedChildLeavesItsParentUsable) {
    CancellationToken session;
    // Each child is dropped at once, and the parent must still reach its own listener exactly
    // once.
    for (int i = 0; i < 1000; ++i)
        (void)session.child();
    int heard = 0;
    auto registration = session.on_cancel([&] { ++heard; });
    session.cancel();
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace vorlinth_ssh
