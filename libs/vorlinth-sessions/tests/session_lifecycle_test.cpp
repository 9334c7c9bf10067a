/*
 * Runs poll_session_lifecycle frame by frame over sessions whose events the tests send themselves,
 * then looks at the sessions, the poll's outcome and the notices it reported. Nothing changes
 * between polls on its own: an event sent is applied only by a later poll, so the order of sends
 * and polls is part of each test. The later tests build on the same polling to check reconnecting,
 * pruning of a selection, operating system labels and passwords meant for one use.
 */
#include "vorlinth_sessions/session_lifecycle.hpp"

#include <gtest/gtest.h>

#include "test_sessions.hpp"
#include "vorlinth_sessions/session_selection.hpp"

namespace vorlinth_sessions {
namespace {

// Keeps the messages as strings, so that they can be compared after the poll that reported them
// has returned.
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

struct LifecycleRig : testing::TestSessions {
    using TestSessions::TestSessions;
    // A failed ASSERT_TRUE in this helper returns from the helper only; the calling test runs on,
    // though it is marked as failed.
    void send(std::size_t index, SessionEvent event) { ASSERT_TRUE(senders[index].try_send(std::move(event))); }

    RecordingNoticeSink notices;
    // Every poll takes this by reference, so it has to live in the rig and carry over from one
    // frame to the next.
    std::size_t rotating_start = 0;
};

// The clock always gives the same time point, so the 4 ms budget never runs out however slow the
// machine is. What a poll leaves behind then depends on the number of events, not on time.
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
    // Forty events are more than one poll takes from a session, so the first frame reports that
    // more are pending.
    const auto first = poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    EXPECT_TRUE(first.more_pending);
    EXPECT_EQ(rig.sessions[0].forward_notices.size(), forward_notice_limit);
    // This receive removes one event from the queue, so the second frame does not see it.
    EXPECT_TRUE(rig.sessions[0].events.try_receive().has_value()) << "events were left for the next frame";
    const auto second = poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    EXPECT_FALSE(second.more_pending);
    // The oldest notice is still in front after both frames: a full list keeps what it has instead
    // of making room for newer notices.
    EXPECT_EQ(rig.sessions[0].forward_notices.front(), "f0: refused");
    EXPECT_EQ(rig.sessions[0].forward_notices.size(), forward_notice_limit);
}

TEST(SessionLifecycle, EndedRunsAndFailureNoticesWithoutAVault) {
    LifecycleRig rig(3);
    // Both events are applied in one poll, so the session passes through Connected and ends as
    // Closed. Session 1 gets no event and has to stay as it was.
    rig.send(0, session_events::Connected{});
    rig.send(0, session_events::Closed{130});
    ConnectionFailure failure;
    failure.message = "timed out";
    // A retry is scheduled because the failure is retryable and the settings have auto_reconnect
    // on; reconnect_at is checked below.
    failure.retryable = true;
    rig.send(2, session_events::Failed{failure});
    const auto outcome = poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    // Only the Failed event counts: a closed run is no failure, even with exit status 130.
    EXPECT_EQ(outcome.failures, 1U);
    EXPECT_FALSE(outcome.log_recorded) << "no vault, no log";
    EXPECT_EQ(rig.notices.failed, std::vector<std::string>{"timed out"});
    EXPECT_EQ(rig.sessions[0].status, SessionState::Closed);
    EXPECT_EQ(rig.sessions[1].status, SessionState::Connecting);
    EXPECT_EQ(rig.sessions[2].status, SessionState::Failed);
    EXPECT_TRUE(rig.sessions[2].reconnect.reconnect_at.has_value());
}

TEST(SessionLifecycle, ReplyToAGoneWorkerIsReported) {
    LifecycleRig rig(1);
    // Destroys the workers' ends and with them the receivers of session input, so a reply has
    // nowhere to go.
    rig.workers.clear();
    // ESC [ c asks a terminal to identify itself. The answer is sent to the worker as input, and
    // here that send fails.
    rig.send(0, session_events::Output{{std::byte{0x1b}, std::byte{'['}, std::byte{'c'}}});
    poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    EXPECT_EQ(rig.notices.reply_errors.size(), 1U);
}

TEST(SessionLifecycle, ReconnectedSessionNeverAppliesTheOldWorkersEvents) {
    LifecycleRig rig(1);
    ConnectionFailure failure;
    failure.retryable = true;
    rig.send(0, session_events::Failed{failure});
    poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    // The old worker still had output queued when the new run started.
    rig.send(0, session_events::Output{{std::byte{'o'}, std::byte{'l'}, std::byte{'d'}}});
    // The due time itself counts as due: one millisecond earlier the list is empty, at due_at it
    // holds session 0.
    const auto due_at = *rig.sessions[0].reconnect.reconnect_at;
    EXPECT_TRUE(sessions_due_for_reconnect(rig.sessions, due_at - std::chrono::milliseconds(1)).empty());
    EXPECT_EQ(sessions_due_for_reconnect(rig.sessions, due_at), std::vector<std::size_t>{0});

    // The new run gets a queue and a handle of its own. The "old" bytes sit in the receiver that
    // is replaced, so no later poll can reach them; `ends` stays in scope so that the new handle
    // keeps its worker side.
    auto [handle, ends] = make_terminal_session();
    auto [sender, receiver] = unbounded_queue<SessionEvent>();
    restart_session_run(rig.sessions[0], std::move(receiver), std::move(handle));
    ASSERT_TRUE(sender.try_send(session_events::Connected{}));
    poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    const auto& session = rig.sessions[0];
    EXPECT_EQ(session.status, SessionState::Connected);
    EXPECT_TRUE(session.output_lines.line.empty()) << "old output applied: " << session.output_lines.line;
    EXPECT_EQ(session.transcript.size(), 0U);
    EXPECT_FALSE(session.last_failure.has_value());
    EXPECT_EQ(session.reconnect.attempts, 1) << "the attempts carry over into the new run";
    // The same time that found the session due before the restart finds nothing now, so the
    // reconnect cannot start twice.
    EXPECT_TRUE(sessions_due_for_reconnect(rig.sessions, due_at).empty());
}

// Pruning keeps the ids of connected sessions in the order they were selected. Here 2, 0, 1
// becomes 2, 0 when session 1 closes; when session 0 closes too, a single id is left, which is too
// few, so the mode ends and the list is emptied.
TEST(SessionSelectionPrune, DisconnectingLeavesTooFewAndEndsTheMode) {
    LifecycleRig rig(3);
    // Pruning drops sessions that are not connected, so all three have to be connected before the
    // first call.
    for (std::size_t i = 0; i < 3; ++i) {
        rig.send(i, session_events::Connected{});
    }
    poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    SessionSelection selection{true,
                               {rig.sessions[2].session_id, rig.sessions[0].session_id, rig.sessions[1].session_id}};
    prune_selected_sessions(selection, rig.sessions);
    EXPECT_EQ(selection.session_ids.size(), 3U);

    rig.send(1, session_events::Closed{0});
    poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    prune_selected_sessions(selection, rig.sessions);
    EXPECT_TRUE(selection.active);
    EXPECT_EQ(selection.session_ids, (std::vector{rig.sessions[2].session_id, rig.sessions[0].session_id}));

    rig.send(0, session_events::Closed{0});
    poll_session_lifecycle(rig.sessions, rig.rotating_start, frame_settings(), rig.notices);
    prune_selected_sessions(selection, rig.sessions);
    EXPECT_FALSE(selection.active);
    EXPECT_TRUE(selection.session_ids.empty());

    // Session 2 is still connected, yet its id goes: a selection that is not active keeps no ids.
    SessionSelection inactive{false, {rig.sessions[2].session_id}};
    prune_selected_sessions(inactive, rig.sessions);
    EXPECT_TRUE(inactive.session_ids.empty());
}

TEST(SessionLifecycle, OnlySshSessionsLabelTheirHostsOs) {
    LifecycleRig rig(2);
    const auto host = vorlinth_domain::Uuid::new_v4();
    // Both sessions share one host and labels are stored by host, so a label written for the local
    // session would show up under the same key.
    for (auto& session : rig.sessions) {
        session.host_id = host;
    }
    rig.sessions[1].is_local = true;
    OsLabels labels;
    auto settings = frame_settings();
    settings.os_labels = &labels;
    // The local session goes first, while the map is still empty; after the SSH session has
    // written its label, a wrong write could no longer be told apart.
    rig.send(1, session_events::ServerIdentification{"SSH-2.0-OpenSSH_9.6p1 Ubuntu-3ubuntu13"});
    rig.send(1, session_events::OsProbeOutput{"Linux\nID=debian\n"});
    poll_session_lifecycle(rig.sessions, rig.rotating_start, settings, rig.notices);
    EXPECT_TRUE(labels.empty());
    rig.send(0, session_events::ServerIdentification{"SSH-2.0-OpenSSH_9.6p1 Ubuntu-3ubuntu13"});
    poll_session_lifecycle(rig.sessions, rig.rotating_start, settings, rig.notices);
    EXPECT_EQ(labels[host], "ubuntu");
    // The probe's output replaces the label taken from the server's identification: "ubuntu"
    // becomes "debian".
    rig.send(0, session_events::OsProbeOutput{"Linux\nID=debian\n"});
    poll_session_lifecycle(rig.sessions, rig.rotating_start, settings, rig.notices);
    EXPECT_EQ(labels[host], "debian");
}

TEST(SessionLifecycle, OneUsePasswordAnswersItsHostOnce) {
    LifecycleRig rig(1);
    const auto host = vorlinth_domain::Uuid::new_v4();
    std::map<vorlinth_domain::Uuid, vorlinth_ssh::SecretString> passwords;
    passwords.emplace(host, vorlinth_ssh::SecretString("hunter2"));
    auto settings = frame_settings();
    // Passed as a pointer because the poll removes the entry it uses, which is what makes the
    // password good for one answer.
    settings.one_use_passwords = &passwords;
    using Reply = std::optional<vorlinth_ssh::SecretString>;
    auto [first_reply, first_answer] = oneshot<Reply>();
    auto [second_reply, second_answer] = oneshot<Reply>();
    // Both requests name the same host and are handled in one poll: the first takes the password
    // out of the map, the second finds none and becomes pending_password.
    rig.send(0, session_events::PasswordRequest{"u@h:22", "", host, std::move(first_reply)});
    rig.send(0, session_events::PasswordRequest{"u@h:22", "", host, std::move(second_reply)});
    poll_session_lifecycle(rig.sessions, rig.rotating_start, settings, rig.notices);
    auto answered = first_answer.try_receive();
    // The outer optional tells that a reply came, the inner one that it holds a password and not a
    // refusal.
    ASSERT_TRUE(answered.has_value());
    ASSERT_TRUE(answered->has_value());
    EXPECT_EQ((*answered)->view(), "hunter2");
    EXPECT_TRUE(passwords.empty());
    // The second request waits for the user.
    ASSERT_TRUE(rig.sessions[0].pending_password.has_value());
    EXPECT_FALSE(second_answer.try_receive().has_value());
}

}  // namespace
}  // namespace vorlinth_sessions
