/*
 * Checks how the text of a run becomes a session log. A run that ends through its events is stored
 * by poll_session_lifecycle, while close_session_connection and finish hand a record back, and
 * storing it is left to the caller. In both cases log_pending and the transcript are the shared
 * state: a run is logged once, after which the transcript is empty and a further attempt yields
 * nothing. The two calls differ in what they do with queued events, which finish still reads and
 * closing does not.
 */
#include "vorlinth_sessions/session_log.hpp"

#include <gtest/gtest.h>

#include "ssh_worker_fixture.hpp"
#include "vorlinth_sessions/session_lifecycle.hpp"

namespace vorlinth_sessions {
namespace {

// A data file with one host whose session logs are recorded, and SSH
// sessions of that host fed by the test.
struct LoggedSessionsRig {
    LoggedSessionsRig() {
        // The host and the setting have to be in the data before save(), whose result is the vault
        // service the tests work with.
        host_id = vault_file.add_host("web", "127.0.0.1", 22, "deploy", {}).id;
        vault_file.data.session_log_settings.enabled = true;
        vault = vault_file.save();
    }

    // The reference returned is valid only until the vector grows. A test that keeps one while
    // adding another session has to reserve room first. The session, its worker's ends and its
    // sender share one index across the three vectors.
    TerminalSession& add_session(bool is_local = false) {
        auto [handle, ends] = make_terminal_session();
        auto [sender, receiver] = session_event_channel();
        workers.push_back(std::move(ends));
        senders.push_back(std::move(sender));
        auto& session = sessions.emplace_back(std::move(receiver), std::move(handle), 100, is_local);
        // A local session is left without a host.
        if (!is_local) session.host_id = host_id;
        session.title = "web";
        session.started_at_ms = 1'000;
        return session;
    }
    void send(std::size_t index, SessionEvent event) { ASSERT_TRUE(senders[index].try_send(std::move(event))); }

    // Copies the characters, so the text may be a temporary; no terminating zero is added.
    static SessionEvent output(std::string_view text) {
        const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
        return session_events::Output{std::vector<std::byte>(bytes.begin(), bytes.end())};
    }

    LifecycleSettings settings() const {
        // A stopped clock: storing a log may take longer than a frame's
        // budget, and every session must be visited here.
        return {.plan = {.budgeted = true,
                         .budget = std::chrono::milliseconds(4),
                         .clock = [] { return std::chrono::steady_clock::time_point{}; }},
                .auto_reconnect = true,
                .recording = true,
                .vault = vault.get()};
    }

    std::vector<vorlinth_vault_service::SessionLog> logs() const {
        auto found = vault->search_session_logs(std::nullopt);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed search is
        // recorded here and the caller goes on with an empty list.
        EXPECT_TRUE(found);
        return found ? *found : std::vector<vorlinth_vault_service::SessionLog>{};
    }

    // Members are destroyed in reverse order: the sessions go first, while their senders and
    // worker ends still exist, and the data file's fixture goes last.
    testing::WorkerVault vault_file;
    vorlinth_domain::Uuid host_id;
    std::shared_ptr<const vorlinth_vault_service::VaultService> vault;
    std::vector<TerminalWorkerEnds> workers;
    std::vector<SessionEventSender> senders;
    std::vector<TerminalSession> sessions;
};

struct CountingNoticeSink : SessionNoticeSink {
    void session_failed(const TerminalSession& session, const ConnectionFailure&) override {
        failed_sessions.push_back(session.session_id);
    }
    void reply_failed(const TerminalSession&, const SessionsError&) override {}
    std::vector<vorlinth_domain::Uuid> failed_sessions;
};

// Reads everything the screen holds, from its first kept line through the last; end_line() is one
// past that line, hence the - 1.
std::string session_screen_text(const TerminalSession& session) {
    const auto& screen = session.screen;
    return screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()}).value_or("");
}

TEST(SessionLogRecording, ClosedAndFailedRunsStoreTheirLogs) {
    LoggedSessionsRig rig;
    rig.sessions.reserve(2);
    rig.add_session();
    rig.add_session();
    rig.send(0, LoggedSessionsRig::output("uptime\r\n"));
    rig.send(0, session_events::Closed{130});
    ConnectionFailure failure;
    failure.message = "connection reset";
    failure.user_text = "연결이 끊겼습니다";
    failure.retryable = true;
    rig.send(1, LoggedSessionsRig::output("top\r\n"));
    rig.send(1, session_events::Failed{failure});
    CountingNoticeSink notices;
    std::size_t start = 0;
    const auto outcome = poll_session_lifecycle(rig.sessions, start, rig.settings(), notices);

    EXPECT_TRUE(outcome.log_recorded);
    EXPECT_EQ(outcome.failures, 1U);
    EXPECT_EQ(notices.failed_sessions, std::vector{rig.sessions[1].session_id});
    // The notice about the end is written to the screen only; the stored content below is just
    // what the program printed.
    EXPECT_NE(session_screen_text(rig.sessions[0]).find("[세션 종료 (130).]"), std::string::npos);
    const auto logs = rig.logs();
    ASSERT_EQ(logs.size(), 2U);
    // The logs are told apart by their reason, so the test does not depend on the order in which
    // the search returns them.
    for (const auto& log : logs) {
        if (log.reason == "session closed") {
            EXPECT_EQ(log.exit_code, std::optional<std::uint32_t>(130));
            EXPECT_EQ(log.content, "uptime\r\n");
        } else {
            EXPECT_EQ(log.reason, "connection error");
            EXPECT_EQ(log.exit_code, std::nullopt);
            // A failed run's log ends with the error. It takes `message`, not the translated
            // `user_text`, and puts an empty line between the output and the error.
            EXPECT_EQ(log.content, "top\r\n\r\nError: connection reset\r\n");
        }
    }
    for (const auto& session : rig.sessions) {
        EXPECT_FALSE(session.log_pending);
        EXPECT_EQ(session.transcript.size(), 0U);
    }
}

TEST(SessionLogRecording, LocalSessionsAndMissingVaultsStoreNothing) {
    LoggedSessionsRig rig;
    rig.sessions.reserve(2);
    auto& local = rig.add_session(true);
    // False means that nothing was stored, and the run stays pending. The session is local, so
    // even a working vault with logging on makes no difference.
    EXPECT_FALSE(record_session_event(rig.vault.get(), local, true, 0, "session closed"));
    EXPECT_TRUE(local.log_pending);
    auto& remote = rig.add_session();
    // A null vault is accepted and also stores nothing.
    EXPECT_FALSE(record_session_event(nullptr, remote, true, 0, "session closed"));
    EXPECT_TRUE(rig.logs().empty());
}

TEST(SessionLogRecording, CloseOnRequestDismissesPromptsAndReadsNothingMore) {
    LoggedSessionsRig rig;
    auto& session = rig.add_session();
    auto [reply, answer] = oneshot<std::optional<vorlinth_ssh::SecretString>>();
    session.pending_password = session_events::PasswordRequest{"deploy@web:22", "", rig.host_id, std::move(reply)};
    session.status = SessionState::Connected;
    // The count of 4 leaves out the literal's terminating zero, which would otherwise end up in
    // the transcript.
    session.transcript.append(std::as_bytes(std::span("ls\r\n", 4)), true);
    // This stays in the queue, as no poll runs before the close; it must not appear in the record.
    rig.send(0, LoggedSessionsRig::output("late output\r\n"));

    // The first text is shown on the screen in brackets, the second becomes the record's reason.
    auto record = close_session_connection(session, "연결을 끊었습니다", "closed by user", true);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->reason, "closed by user");
    EXPECT_EQ(record->exit_code, std::nullopt);
    EXPECT_EQ(record->content, "ls\r\n") << "the old worker's queue is no longer read";
    EXPECT_EQ(record->host_id, rig.host_id);
    EXPECT_EQ(session.status, SessionState::Closed);
    EXPECT_FALSE(session.connection.has_value());
    // The open prompt goes with the connection, since no worker is left to use an answer.
    EXPECT_FALSE(session.pending_password.has_value());
    EXPECT_TRUE(rig.workers[0].cancel.is_cancelled());
    EXPECT_FALSE(session.events.try_receive().has_value());
    EXPECT_NE(session_screen_text(session).find("[연결을 끊었습니다]"), std::string::npos);

    EXPECT_FALSE(close_session_connection(session, "again", "closed by user", true).has_value())
        << "a session without a connection has nothing to close";
    EXPECT_FALSE(session.finish("reconnected by user", true).has_value()) << "the run was logged once";
}

TEST(SessionLogRecording, FinishTakesTheQueuedOutputIntoTheLog) {
    LoggedSessionsRig rig;
    auto& session = rig.add_session();
    session.transcript.append(std::as_bytes(std::span("a", 1)), true);
    // The Connected event lies between two outputs on purpose: finish has to read past it to reach
    // "c", which gives "a" + "b" + "c".
    rig.send(0, LoggedSessionsRig::output("b"));
    rig.send(0, session_events::Connected{});
    rig.send(0, LoggedSessionsRig::output("c"));
    auto record = session.finish("reconnected by user", true);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->content, "abc");
    EXPECT_FALSE(session.connection.has_value());
    EXPECT_TRUE(rig.workers[0].cancel.is_cancelled());
    // Nothing the worker sends after it was told to stop is waited for.
    EXPECT_FALSE(rig.senders[0].try_send(LoggedSessionsRig::output("d")));
    // finish only returned the record; this call is what puts it into the vault.
    ASSERT_TRUE(rig.vault->append_session_logs(std::array{record->finished()}));
    EXPECT_EQ(rig.logs().size(), 1U);
}

TEST(SessionLogRecording, FinishLogsARunsQueuedEndAsThatEnd) {
    // Queued events: 'o' output, 'e' error, a digit a closed event with
    // that exit status.
    struct Case {
        std::string_view queued;
        const char* reason;
        std::optional<std::uint32_t> exit_code;
    };
    // An end found in the queue overrides the reason given to finish, and the last end decides:
    // "e0" counts as closed, "7e" as an error. The exit code is kept apart from the reason, so in
    // "7e" the 7 of the earlier closed event survives the error after it. With "o" no end is
    // queued and the caller's reason stands.
    const Case cases[]{
        {"o", "reconnected by user", std::nullopt},
        {"o3", "session closed", 3U},
        {"e0", "session closed", 0U},
        {"7e", "connection error", 7U},
        {"oe", "connection error", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queued);
        // A new rig for every case, because finish ends the session's connection and uses up its
        // log.
        LoggedSessionsRig rig;
        auto& session = rig.add_session();
        for (const char kind : c.queued) {
            if (kind == 'o') {
                rig.send(0, LoggedSessionsRig::output("x"));
            } else if (kind == 'e') {
                ConnectionFailure failure;
                failure.message = "connection reset";
                rig.send(0, session_events::Failed{failure});
            } else {
                // A single digit is the whole exit status: '7' - '0' = 7.
                rig.send(0, session_events::Closed{static_cast<std::uint32_t>(kind - '0')});
            }
        }
        const auto record = session.finish("reconnected by user", true);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->reason, c.reason);
        EXPECT_EQ(record->exit_code, c.exit_code);
    }
}

TEST(SessionLogRecording, FinishWithRecordingOffKeepsNothing) {
    LoggedSessionsRig rig;
    auto& session = rig.add_session();
    session.transcript.append(std::as_bytes(std::span("before", 6)), true);
    // Even a run whose end is already queued gives no record when recording is off.
    rig.send(0, session_events::Closed{0});
    EXPECT_FALSE(session.finish("closed by user", false).has_value());
    EXPECT_EQ(session.transcript.size(), 0U);
    // A size of 0 alone would not show this, as a cleared buffer can keep its allocation.
    EXPECT_EQ(session.transcript.capacity(), 0U) << "its memory is released";
    EXPECT_FALSE(session.log_pending);
}

}  // namespace
}  // namespace vorlinth_sessions
