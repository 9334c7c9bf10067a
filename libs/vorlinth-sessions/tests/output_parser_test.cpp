#include "vorlinth_sessions/output_parser.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "test_sessions.hpp"
#include "vorlinth_sessions/session_lifecycle.hpp"

namespace output_parser_test {

using namespace vorlinth_sessions;

struct QuietNotices : SessionNoticeSink {
    void session_failed(const TerminalSession&, const ConnectionFailure&) override {}
    void reply_failed(const TerminalSession&, const SessionsError&) override {}
};

struct ParseRig : vorlinth_sessions::testing::TestSessions {
    using TestSessions::TestSessions;
    void output(std::size_t index, std::string_view text) {
        const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
        send(index, session_events::Output{{bytes.begin(), bytes.end()}});
    }
    void send(std::size_t index, SessionEvent event) { ASSERT_TRUE(senders[index].try_send(std::move(event))); }
    LifecycleOutcome parse() { return parse_session_output(sessions, rotating_start, settings(false), notices); }
    LifecycleOutcome poll_apart() { return poll_session_lifecycle(sessions, rotating_start, settings(true), notices); }
    static LifecycleSettings settings(bool apart) {
        return {.plan = {.budgeted = true,
                         .budget = std::chrono::milliseconds(4),
                         .clock = [] { return std::chrono::steady_clock::time_point{}; }},
                .recording = true,
                .output_parsed_apart = apart};
    }
    std::string screen_text(std::size_t index) const {
        const auto& screen = sessions[index].screen;
        return screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()}).value_or("");
    }

    QuietNotices notices;
    std::size_t rotating_start = 0;
};

// The window's state (a session's end, its prompts) is changed on the
// window's thread only, and in the order the worker sent it: output before
// the end is on the screen before the closing line, output after a held
// event waits for it.
TEST(ParseSessionOutput, OtherEventsWaitForTheWindowInOrder) {
    ParseRig rig(1);
    rig.output(0, "first ");
    rig.output(0, "second");
    rig.send(0, session_events::Closed{7});
    rig.output(0, " after");

    const auto round = rig.parse();
    EXPECT_EQ(round.held, 1U);
    EXPECT_FALSE(round.more_pending);
    EXPECT_EQ(rig.screen_text(0).find("first second"), 0U) << rig.screen_text(0);
    EXPECT_EQ(rig.sessions[0].status, SessionState::Connecting) << "the end was applied off the window's thread";
    EXPECT_TRUE(rig.sessions[0].held_event.has_value());

    EXPECT_EQ(rig.parse().events, 0U) << "a session with a held event is read no further";
    const auto polled = rig.poll_apart();
    EXPECT_EQ(polled.events, 1U);
    EXPECT_EQ(rig.sessions[0].status, SessionState::Closed);
    const std::string text = rig.screen_text(0);
    EXPECT_NE(text.find("세션 종료 (7)."), std::string::npos) << text;
    EXPECT_EQ(text.find("after"), std::string::npos) << "the window's poll read the queue: " << text;

    rig.parse();
    EXPECT_NE(rig.screen_text(0).find("after"), std::string::npos) << rig.screen_text(0);
}

// The parser keeps the frame's limits per session and round, so a flood in
// one session leaves room for the others in the same round.
TEST(ParseSessionOutput, KeepsTheLimitsOfAFramePerSession) {
    ParseRig rig(2);
    for (int i = 0; i < 40; ++i)
        rig.output(0, "x");
    const std::string chunk(40 * 1024, 'y');
    for (int i = 0; i < 3; ++i)
        rig.output(1, chunk);

    const auto first = rig.parse();
    EXPECT_TRUE(first.more_pending);
    EXPECT_EQ(first.events, drain_event_limit + 2) << "32 small events, then two chunks past 64 KiB";
    EXPECT_EQ(rig.sessions[0].transcript.size(), drain_event_limit);
    EXPECT_EQ(rig.sessions[1].transcript.size(), 2 * chunk.size());

    const auto second = rig.parse();
    EXPECT_EQ(second.events, 8U + 1U);
    EXPECT_EQ(rig.sessions[0].transcript.size(), 40U);
    EXPECT_EQ(rig.sessions[1].transcript.size(), 3 * chunk.size());
}

// The end a parser held is the run's end in its log, and a new run never
// applies the old one's held event.
TEST(ParseSessionOutput, HeldEndCountsInTheLogAndNotInTheNextRun) {
    ParseRig rig(2);
    rig.sessions[0].host_id = vorlinth_domain::Uuid::new_v4();
    rig.output(0, "bye");
    rig.send(0, session_events::Closed{3});
    rig.send(1, session_events::Closed{4});
    rig.parse();
    ASSERT_TRUE(rig.sessions[0].held_event.has_value());

    const auto log = rig.sessions[0].finish("closed by user", true);
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(log->reason, "session closed");
    EXPECT_EQ(log->exit_code, std::optional<std::uint32_t>(3));
    EXPECT_FALSE(rig.sessions[0].held_event.has_value());

    auto [handle, ends] = make_terminal_session();
    auto [sender, receiver] = unbounded_queue<SessionEvent>();
    restart_session_run(rig.sessions[1], std::move(receiver), std::move(handle));
    rig.poll_apart();
    EXPECT_EQ(rig.sessions[1].status, SessionState::Connecting) << "the old run's end closed the new one";
}

// The window's hold and the parser's rounds never overlap, and a parser with
// endless work still lets the window in between two rounds.
TEST(OutputParser, HoldsExcludeRoundsAndAreGrantedUnderLoad) {
    std::atomic<int> rounds{0};
    std::atomic<bool> in_round{false};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> held{false};
    OutputParser parser([&](OutputParser&) {
        in_round = true;
        if (held) overlapped = true;
        ++rounds;
        std::this_thread::yield();
        in_round = false;
        return true;  // always more
    });
    parser.wake();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (rounds.load() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GE(rounds.load(), 5) << "no round after wake";
    for (int i = 0; i < 200; ++i) {
        const OutputParser::Hold hold(parser);
        held = true;
        const int before = rounds.load();
        EXPECT_FALSE(in_round.load());
        for (int spin = 0; spin < 100; ++spin)
            std::this_thread::yield();
        EXPECT_EQ(rounds.load(), before) << "a round ran during a hold";
        held = false;
    }
    EXPECT_FALSE(overlapped.load());
}

TEST(OutputParser, SleepsUntilWokenAndPassesTheHeldNotice) {
    std::atomic<int> rounds{0};
    OutputParser parser([&](OutputParser& self) {
        if (++rounds == 2) self.notice_held();
        return false;
    });
    const auto wait_rounds = [&](int n) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (rounds.load() < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return rounds.load();
    };
    parser.wake();
    EXPECT_EQ(wait_rounds(1), 1);
    EXPECT_FALSE(parser.take_held_notice());
    parser.wake();
    EXPECT_EQ(wait_rounds(2), 2);
    // A hold waits out the round in progress, so the count is settled here.
    { const OutputParser::Hold hold(parser); }
    EXPECT_TRUE(parser.take_held_notice());
    EXPECT_FALSE(parser.take_held_notice()) << "the notice is taken once";
    EXPECT_EQ(rounds.load(), 2) << "a round without work left ran again unwoken";
}

}  // namespace output_parser_test
