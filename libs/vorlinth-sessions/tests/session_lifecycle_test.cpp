#include "vorlinth_sessions/session_lifecycle.hpp"

#include <gtest/gtest.h>

namespace vorlinth_sessions {
namespace {

struct RecordingNoticeSink : SessionNoticeSink {
    void session_failed(const TerminalSession&, const ConnectionFailure& failure) override {
        failed.push_back(failure.message);
    }
    void reply_failed(const TerminalSession&, const SessionsError& error) override {
        reply_errors.push_back(error.message());
    }
    std::vector<std::string> failed;
    std::vector<std::string> reply_errors;
};

struct LifecycleRig {
    explicit LifecycleRig(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            auto [handle, ends] = make_terminal_session();
            auto [sender, receiver] = unbounded_queue<SessionEvent>();
            workers.push_back(std::move(ends));
            senders.push_back(std::move(sender));
            sessions.emplace_back(std::move(receiver), std::move(handle), 100, false);
        }
    }
    void send(std::size_t index, SessionEvent event) { ASSERT_TRUE(senders[index].try_send(std::move(event))); }

    std::vector<TerminalWorkerEnds> workers;
    std::vector<SessionEventSender> senders;
    std::vector<TerminalSession> sessions;
    RecordingNoticeSink notices;
    std::size_t rotating_start = 0;
};

LifecycleSettings frame_settings() {
    return {.plan = {.budgeted = true,
                     .budget = std::chrono::milliseconds(4),
                     .clock = [] { return std::chrono::steady_clock::time_point{}; }},
            .auto_reconnect = true,
            .recording = true};
}

TEST(SessionLifecycle, BurstOfFortyTakesTwoFrames) {
    LifecycleRig rig(1);
    for (int i = 0; i < 40; ++i) {
        rig.send(0, session_events::ForwardFailed{"f" + std::to_string(i), "refused"});
    }
    const auto first = poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    EXPECT_TRUE(first.more_pending);
    EXPECT_EQ(rig.sessions[0].forward_notices.size(), forward_notice_limit);
    EXPECT_TRUE(rig.sessions[0].events.try_receive().has_value()) << "events were left for the next frame";
    const auto second = poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    EXPECT_FALSE(second.more_pending);
    EXPECT_EQ(rig.sessions[0].forward_notices.front(), "f0: refused");
    EXPECT_EQ(rig.sessions[0].forward_notices.size(), forward_notice_limit);
}

TEST(SessionLifecycle, EndedRunsAndFailureNotices) {
    LifecycleRig rig(3);
    rig.send(0, session_events::Connected{});
    rig.send(0, session_events::Closed{130});
    ConnectionFailure failure;
    failure.message = "timed out";
    failure.retryable = true;
    rig.send(2, session_events::Failed{failure});
    const auto outcome = poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    EXPECT_EQ(outcome.failures, 1U);
    EXPECT_EQ(outcome.ended_runs, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(rig.notices.failed, std::vector<std::string>{"timed out"});
    EXPECT_EQ(rig.sessions[0].status, SessionState::Closed);
    EXPECT_EQ(rig.sessions[1].status, SessionState::Connecting);
    EXPECT_EQ(rig.sessions[2].status, SessionState::Failed);
    EXPECT_TRUE(rig.sessions[2].reconnect.reconnect_at.has_value());
}

TEST(SessionLifecycle, ReplyToAGoneWorkerIsReported) {
    LifecycleRig rig(1);
    rig.workers.clear();
    rig.send(0, session_events::Output{{std::byte{0x1b}, std::byte{'['}, std::byte{'c'}}});
    poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    EXPECT_EQ(rig.notices.reply_errors.size(), 1U);
}

}  // namespace
}  // namespace vorlinth_sessions
