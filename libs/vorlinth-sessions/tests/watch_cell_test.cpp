// The watch cell: several writers and readers, versions seen per reader,
// the end once every writer is gone.
#include "vorlinth_sessions/watch_cell.hpp"

#include <gtest/gtest.h>

#include <string>

#include "driven_context.hpp"

namespace vorlinth_sessions {
namespace {

using testing::DrivenContext;

TEST(WatchCell, EachReaderSeesANewerVersionFromAnyWriterOnce) {
    DrivenContext context;
    auto [writer, reader] = watch_cell<int>(1);
    auto second_writer = writer.clone();
    auto second_reader = reader.clone();
    EXPECT_FALSE(reader.has_unseen()) << "the value it was made with counts as seen";
    auto first = context.start(reader.changed());
    auto other = context.start(second_reader.changed());
    context.settle();
    EXPECT_FALSE(first->has_value());

    writer.send(2);
    second_writer.send(3);
    context.settle();
    ASSERT_TRUE(first->has_value());
    EXPECT_TRUE(**first);
    EXPECT_TRUE(other->has_value() && **other) << "every reader wakes";
    EXPECT_EQ(reader.current(), 3);
    EXPECT_FALSE(reader.has_unseen()) << "both writes are one wake";

    // A change that says it changed nothing advances no version.
    EXPECT_FALSE(second_writer.change([](int& value) { return value == 0; }));
    EXPECT_FALSE(reader.has_unseen());
    EXPECT_TRUE(second_writer.change([](int& value) { return ++value > 0; }));
    EXPECT_TRUE(reader.has_unseen());
    EXPECT_EQ(reader.take_with([](const int& value) { return value * 10; }), 40);
    EXPECT_FALSE(reader.has_unseen());
    EXPECT_TRUE(second_reader.has_unseen()) << "what one reader took is not taken for another";
    EXPECT_EQ(second_reader.read([](const int& value) { return value; }), 4);
    EXPECT_TRUE(second_reader.has_unseen()) << "a read marks nothing as seen";
}

TEST(WatchCell, TheCellClosesWithItsLastWriterAfterTheNewestValueIsSeen) {
    DrivenContext context;
    auto [writer, reader] = watch_cell<std::string>("Preparing");
    {
        auto second = writer.clone();
        { auto gone = std::move(writer); }
        EXPECT_FALSE(reader.closed()) << "a clone still writes";
        second.send("Stopped");
    }
    EXPECT_TRUE(reader.closed());
    auto last = context.start(reader.changed());
    context.settle();
    ASSERT_TRUE(last->has_value());
    EXPECT_TRUE(**last) << "the value written before the end still arrives";
    EXPECT_EQ(reader.current(), "Stopped");
    auto end = context.start(reader.changed());
    context.settle();
    ASSERT_TRUE(end->has_value());
    EXPECT_EQ(**end, std::unexpected(WatchEnd::Closed));
}

TEST(WatchCell, AWaitEndsStoppedWhenItsTokenFiresAndTheWriterSeesItsReadersGo) {
    DrivenContext context;
    auto [writer, reader] = watch_cell<int>(0);
    vorlinth_ssh::CancellationToken stop;
    auto waiting = context.start(reader.changed(stop));
    context.settle();
    EXPECT_FALSE(waiting->has_value());
    stop.cancel();
    context.settle();
    ASSERT_TRUE(waiting->has_value());
    EXPECT_EQ(**waiting, std::unexpected(WatchEnd::Stopped));

    EXPECT_TRUE(writer.has_reader());
    {
        auto clone = reader.clone();
        { auto gone = std::move(reader); }
        EXPECT_TRUE(writer.has_reader());
    }
    EXPECT_FALSE(writer.has_reader());
    writer.send(5);
    EXPECT_EQ(writer.current(), 5) << "writing with no reader left is harmless";
}

}  // namespace
}  // namespace vorlinth_sessions
