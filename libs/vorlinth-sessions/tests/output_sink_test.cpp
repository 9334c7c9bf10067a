/*
 * Drives a terminal output sink and the receiving end of its event channel on one context that
 * runs when settled, and checks how bytes become events, how permits bound the unconsumed ones and
 * when the GUI is asked to repaint. Each test builds its own SinkFixture, starts a write as a
 * coroutine, settles the context and then looks at the result, the free permits and the repaint
 * count. A permit travels with its event and comes back when the event is destroyed, not when it
 * is taken off the channel. That is why the tests keep taken events in a vector and clear it on
 * purpose.
 */
#include "vorlinth_sessions/output_sink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <system_error>
#include <vector>

#include "driven_context.hpp"

namespace vorlinth_sessions {
namespace {

using testing::DrivenContext;
using Written = std::expected<std::size_t, vorlinth_ssh::IoError>;

struct CountingGui final : GuiContext {
    void request_repaint() override { ++repaints; }
    std::atomic<int> repaints = 0;
};

// A worker's sink and the session's side of its events.
struct SinkFixture {
    // The sink gets the sending end and the fixture keeps the receiver, so the test plays the
    // session. The default initialisers of gui and cancel have run before this body, so both are
    // ready to be handed to the sink.
    SinkFixture() {
        auto [sender, receiver] = session_event_channel();
        events.emplace(std::move(receiver));
        sink = new_terminal_output_sink(std::move(sender), gui, cancel);
    }

    // Moves out whatever is queued now, without waiting. The returned vector then owns the events
    // and with them their permits, so the caller decides when those are released.
    std::vector<session_events::PacedOutput> take_events() {
        std::vector<session_events::PacedOutput> taken;
        while (auto event = events->try_receive())
            taken.push_back(std::move(std::get<session_events::PacedOutput>(*event)));
        return taken;
    }

    std::shared_ptr<CountingGui> gui = std::make_shared<CountingGui>();
    vorlinth_ssh::CancellationToken cancel;
    // Optional so that a test can destroy the receiver with reset(), which is how a closed view is
    // played.
    std::optional<SessionEventReceiver> events;
    std::unique_ptr<TerminalOutputSink> sink;
    // Declared last and so destroyed first, while the sink, the token and the channel that started
    // writes refer to are still alive.
    DrivenContext context;
};

TEST(OutputSink, WritesGoOutIn16KiBEventsWithOnePermitEach) {
    SinkFixture fixture;
    std::vector<std::byte> output(100000);
    // 16384 is not a multiple of 253, so the blocks start at different values (0, 192, 131, ...)
    // and a swapped or repeated block shows up in the joined bytes.
    for (std::size_t i = 0; i < output.size(); ++i)
        output[i] = static_cast<std::byte>(i % 253);

    std::vector<std::size_t> taken;
    std::span<const std::byte> rest(output);
    // One write takes at most one event's worth and reports how much, so the caller has to go on
    // with the rest. Six full blocks make 98304 bytes and leave 1696 for the seventh.
    while (!rest.empty()) {
        auto written = fixture.context.start(fixture.sink->write_some(rest));
        fixture.context.settle();
        // Two layers are checked: the outer value says that the coroutine finished, the inner one
        // that the write succeeded.
        ASSERT_TRUE(written->has_value() && **written);
        taken.push_back(***written);
        rest = rest.subspan(***written);
    }
    EXPECT_EQ(taken, (std::vector<std::size_t>{16384, 16384, 16384, 16384, 16384, 16384, 1696}));
    // Permits count events, not bytes: the last event of 1696 bytes costs as much as a full one.
    EXPECT_EQ(fixture.sink->permits().available(), 256u - 7u);
    EXPECT_EQ(fixture.gui->repaints, 1) << "the events sent behind an untaken one ask for no repaint";

    auto events = fixture.take_events();
    std::vector<std::byte> joined;
    for (const auto& event : events)
        joined.insert(joined.end(), event.bytes.begin(), event.bytes.end());
    EXPECT_EQ(joined, output);
    events.clear();
    EXPECT_EQ(fixture.sink->permits().available(), 256u) << "dropping the events gives the permits back";
}

// The GUI takes a session's events until none is left, so only the first
// event of each run it has not taken yet needs to wake it: once it took them
// all, the next one asks again, however the GUI took them.
TEST(OutputSink, AnEventIntoAnEmptyQueueAsksForARepaint) {
    SinkFixture fixture;
    const std::vector<std::byte> one{std::byte{'x'}};
    const auto write = [&] {
        auto written = fixture.context.start(fixture.sink->write_some(one));
        fixture.context.settle();
        ASSERT_TRUE(written->has_value() && **written);
    };
    write();
    write();
    write();
    EXPECT_EQ(fixture.gui->repaints, 1);
    // One taken, two still waiting: the GUI is still on its way.
    ASSERT_TRUE(fixture.events->try_receive());
    // This value joins the two still queued, so the queue was not empty and no repaint is asked
    // for.
    write();
    EXPECT_EQ(fixture.gui->repaints, 1);
    EXPECT_EQ(fixture.take_events().size(), 3u);
    // The drain just before left the queue empty, which makes this event the first of a new run.
    write();
    EXPECT_EQ(fixture.gui->repaints, 2);
}

TEST(OutputSink, The257thUnconsumedEventWaitsUntilOneIsDropped) {
    SinkFixture fixture;
    const std::vector<std::byte> one{std::byte{'x'}};
    // Uses up all 256 permits with one-byte events, none of which is taken, so each of these
    // writes finishes without waiting.
    for (int i = 0; i < 256; ++i) {
        auto written = fixture.context.start(fixture.sink->write_some(one));
        fixture.context.settle();
        ASSERT_TRUE(written->has_value()) << "write " << i;
    }
    auto waiting = fixture.context.start(fixture.sink->write_some(one));
    fixture.context.settle();
    EXPECT_FALSE(waiting->has_value());

    auto events = fixture.take_events();
    ASSERT_EQ(events.size(), 256u);
    fixture.context.settle();
    EXPECT_FALSE(waiting->has_value()) << "taking events off the channel is not consuming them";
    // Destroying a single event frees a single permit, which is enough to let the waiting write
    // finish.
    events.pop_back();
    fixture.context.settle();
    ASSERT_TRUE(waiting->has_value());
    EXPECT_EQ(**waiting, Written(1));
}

TEST(OutputSink, EachWayTheSessionGoesAwayHasItsOwnFailure) {
    const std::vector<std::byte> one{std::byte{'x'}};
    // The ways to end a session are lambdas without captures, so they convert to plain function
    // pointers and get the fixture as an argument.
    struct Case {
        const char* name;
        void (*end)(SinkFixture&);
        std::errc kind;
        const char* text;
    };
    const Case cases[] = {
        {"token cancelled", [](SinkFixture& f) { f.cancel.cancel(); }, std::errc::connection_aborted,
         "terminal cancelled"},
        {"permits closed", [](SinkFixture& f) { f.sink->permits().close(); }, std::errc::broken_pipe,
         "terminal queue closed"},
        {"view closed", [](SinkFixture& f) { f.events.reset(); }, std::errc::broken_pipe, "terminal view closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SinkFixture fixture;
        // The session ends before the write starts, so the write has to notice it by itself and
        // finish with an error instead of waiting.
        c.end(fixture);
        auto written = fixture.context.start(fixture.sink->write_some(one));
        fixture.context.settle();
        ASSERT_TRUE(written->has_value());
        ASSERT_FALSE(**written);
        EXPECT_EQ((*written)->error().code, std::make_error_code(c.kind));
        EXPECT_EQ((*written)->error().message(), c.text);
        // This also holds where the permits were closed: closing them leaves their count at 256.
        EXPECT_EQ(fixture.sink->permits().available(), 256u) << "no permit is kept by a failed write";
        EXPECT_EQ(fixture.gui->repaints, 0);
    }
}

TEST(OutputSink, AWriteWaitingForAPermitEndsWhenTheSessionIsCancelled) {
    SinkFixture fixture;
    const std::vector<std::byte> one{std::byte{'x'}};
    for (int i = 0; i < 256; ++i)
        fixture.context.start(fixture.sink->write_some(one));
    auto waiting = fixture.context.start(fixture.sink->write_some(one));
    fixture.context.settle();
    ASSERT_FALSE(waiting->has_value());

    // No event is dropped here, so no permit comes free and only the token can end the wait.
    fixture.cancel.cancel();
    fixture.context.settle();
    ASSERT_TRUE(waiting->has_value());
    ASSERT_FALSE(**waiting);
    EXPECT_EQ((*waiting)->error().message(), "terminal cancelled");
}

// An SSH channel's output handed over on its session's thread: as many
// 16 KiB events as there are free permits, and nothing more, so the permits
// still hold the output back.
TEST(OutputSink, AtOnceItTakesWhatTheFreePermitsCarry) {
    SinkFixture fixture;
    const std::vector<std::byte> one{std::byte{'x'}};
    // 250 one-byte events leave 6 of the 256 permits for the block writes below.
    for (int i = 0; i < 250; ++i)
        fixture.context.start(fixture.sink->write_some(one));
    fixture.context.settle();
    ASSERT_EQ(fixture.sink->permits().available(), 6u);

    std::vector<std::byte> output(200000);
    for (std::size_t i = 0; i < output.size(); ++i)
        output[i] = static_cast<std::byte>(i % 251);
    // Of the 200000 bytes only 6 * 16384 = 98304 are taken. The return value tells the caller
    // where its unsent rest begins.
    EXPECT_EQ(fixture.sink->write_at_once(output), 6u * 16384);
    EXPECT_EQ(fixture.sink->permits().available(), 0u);
    EXPECT_EQ(fixture.sink->write_at_once(std::span(output).subspan(6 * 16384)), 0u) << "no permit is free";
    EXPECT_EQ(fixture.gui->repaints, 1) << "the events went behind the first, still untaken";

    auto events = fixture.take_events();
    ASSERT_EQ(events.size(), 256u);
    std::vector<std::byte> joined;
    // Events 0 to 249 are the one-byte writes from the start of the test, so the blocks begin at
    // index 250.
    for (std::size_t i = 250; i < events.size(); ++i) {
        EXPECT_EQ(events[i].bytes.size(), 16384u);
        joined.insert(joined.end(), events[i].bytes.begin(), events[i].bytes.end());
    }
    // Compares only as many bytes as were joined, that is the first 98304 of output.
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), output.begin()));
    events.clear();
    // 20000 bytes go out as 16384 and 3616, so two permits are used and 254 stay free.
    EXPECT_EQ(fixture.sink->write_at_once(std::span(output).first(20000)), 20000u);
    EXPECT_EQ(fixture.sink->permits().available(), 254u);
}

// A session that went away takes nothing at once: the writes that follow
// say why, as for any write.
TEST(OutputSink, AtOnceItTakesNothingFromASessionThatWentAway) {
    const std::vector<std::byte> some(100, std::byte{'x'});
    const std::pair<const char*, void (*)(SinkFixture&)> cases[] = {
        {"token cancelled", [](SinkFixture& f) { f.cancel.cancel(); }},
        {"permits closed", [](SinkFixture& f) { f.sink->permits().close(); }},
        {"view closed", [](SinkFixture& f) { f.events.reset(); }},
    };
    for (const auto& [name, end] : cases) {
        SCOPED_TRACE(name);
        SinkFixture fixture;
        end(fixture);
        // The result is a plain count with no room for an error, so a session that is gone looks
        // the same here as one with no free permit.
        EXPECT_EQ(fixture.sink->write_at_once(some), 0u);
        EXPECT_EQ(fixture.sink->permits().available(), 256u);
        EXPECT_EQ(fixture.gui->repaints, 0);
    }
}

TEST(OutputSink, AnEmptyWriteSendsNothing) {
    SinkFixture fixture;
    // An empty span finishes with a count of 0 and puts no event on the channel, so the receiver
    // never sees an event without bytes.
    auto written = fixture.context.start(fixture.sink->write_some({}));
    fixture.context.settle();
    EXPECT_EQ(**written, Written(0));
    EXPECT_TRUE(fixture.take_events().empty());
}

}  // namespace
}  // namespace vorlinth_sessions
