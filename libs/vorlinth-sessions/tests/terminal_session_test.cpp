/*
 * Checks how a terminal session record reacts to output, closing, failure and reconnecting, with
 * no real worker running. SessionRecordRig stands in for the worker by holding the far ends of the
 * session's queues, so a test calls an apply_ function directly and then reads the session's
 * fields, screen rows, transcript or queued input. The last test covers records built without a
 * worker. Rows and cells count from 0 here, while the terminal's own cursor report counts from 1.
 */
#include "vorlinth_sessions/terminal_session.hpp"

#include <gtest/gtest.h>

#include "language_scope.hpp"
#include "vorlinth_terminal/row_text.hpp"

namespace vorlinth_sessions {
namespace {

// Holds the worker's ends for as long as the session needs them. Resetting `worker` is how a test
// makes the worker disappear, after which a reply can no longer be delivered.
struct SessionRecordRig {
    explicit SessionRecordRig(bool is_local) {
        auto [handle, ends] = make_terminal_session();
        auto [sender, receiver] = unbounded_queue<SessionEvent>();
        worker = std::move(ends);
        events = std::move(sender);
        session.emplace(std::move(receiver), std::move(handle), 100, is_local);
    }

    // Trailing blanks are not part of the result: a row fed with "$ " reads back as "$".
    std::string screen_row(std::uint16_t row) const {
        std::vector<vorlinth_terminal::Cell> cells;
        session->screen.read_row(row, cells);
        return vorlinth_terminal::row_text(cells, 0, cells.size());
    }

    // Takes chunks out until the queue is empty and does not wait for more, so a second call
    // returns just what was queued in between. `worker` must still be set.
    std::string queued_input() {
        std::string input;
        while (auto chunk = worker->input.try_receive()) {
            for (const auto b : *chunk) {
                input.push_back(static_cast<char>(b));
            }
        }
        return input;
    }

    std::optional<TerminalWorkerEnds> worker;
    std::optional<SessionEventSender> events;
    std::optional<TerminalSession> session;
};

std::vector<std::byte> bytes_of(std::string_view text) {
    const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
    return {bytes.begin(), bytes.end()};
}

TEST(TerminalSessionOutput, QueriesAreAnsweredForEveryKindOfSession) {
    for (const bool is_local : {true, false}) {
        SessionRecordRig rig(is_local);
        const auto now = TerminalSession::Clock::now();
        ASSERT_TRUE(apply_session_output(*rig.session, bytes_of("ab\x1b[6n"), true, now).has_value());
        // The query comes after "ab", so the cursor stands in row 1, column 3 of the 1-based
        // report.
        EXPECT_EQ(rig.queued_input(), "\x1b[1;3R") << (is_local ? "local" : "ssh");
        EXPECT_EQ(rig.screen_row(0), "ab");
        EXPECT_EQ(rig.session->last_output_at, now);
        // The transcript keeps the raw bytes, query included: 2 for "ab" plus 4 for the escape
        // sequence, though the screen shows just "ab".
        EXPECT_EQ(rig.session->transcript.size(), 6U);
    }
}

TEST(TerminalSessionOutput, ReplyToAStoppedWorkerIsAnError) {
    SessionRecordRig rig(false);
    rig.worker.reset();
    EXPECT_FALSE(apply_session_output(*rig.session, bytes_of("\x1b[6n"), true, {}).has_value());
    // Plain output after the worker is gone needs no reply and succeeds.
    EXPECT_TRUE(apply_session_output(*rig.session, bytes_of("x"), true, {}).has_value());
}

TEST(TerminalSessionClosed, ShowsTheDimLineAndDropsTheConnection) {
    SessionRecordRig rig(false);
    // Copied first, because closing empties `connection` and the token could not be reached
    // through it afterwards.
    const auto token = rig.session->connection->cancel;
    rig.session->screen.feed("$ sleep 100");
    apply_session_closed(*rig.session, 130);
    EXPECT_EQ(rig.session->status, SessionState::Closed);
    EXPECT_FALSE(rig.session->connection.has_value());
    EXPECT_TRUE(token.is_cancelled());
    // The prompt was left unfinished on row 0, so the closing line has to start on a fresh row
    // instead of being appended to it.
    EXPECT_EQ(rig.screen_row(1), "[세션 종료 (130).]");
    EXPECT_EQ(rig.session->screen.cell(1, 0).fg, vorlinth_terminal::CellColor::indexed(8));
    // The dim colour ends with the line.
    rig.session->screen.feed("x");
    // The "x" lands at the start of row 2, which also shows that the closing line ends with its
    // own line break.
    EXPECT_TRUE(rig.session->screen.cell(2, 0).fg.is_default());
}

TEST(TerminalSessionClosed, TheLineIsInTheUiLanguage) {
    struct Case {
        vorlinth_i18n::UiLanguage language;
        const char* line;
    };
    for (const Case c : {Case{vorlinth_i18n::UiLanguage::Ko, "[세션 종료 (0).]"},
                         Case{vorlinth_i18n::UiLanguage::En, "[Session closed (0).]"},
                         Case{vorlinth_i18n::UiLanguage::De, "[Sitzung beendet (0).]"}}) {
        // Must be in place before the session is closed, since the line's text is written to the
        // screen at that moment.
        testing::LanguageScope scope(c.language);
        SessionRecordRig rig(false);
        apply_session_closed(*rig.session, 0);
        EXPECT_EQ(rig.screen_row(1), c.line);
    }
}

TEST(TerminalSessionClosed, ARunThatNeverBeganSaysWhyInsteadOfAnExitStatus) {
    SessionRecordRig rig(false);
    // With a reason given, the status 0 does not appear; the reason takes the whole bracketed
    // line.
    apply_session_closed(*rig.session, 0, "호스트 키를 신뢰하지 않아 연결하지 않았습니다");
    EXPECT_EQ(rig.session->status, SessionState::Closed);
    EXPECT_EQ(rig.screen_row(1), "[호스트 키를 신뢰하지 않아 연결하지 않았습니다]");
}

TEST(TerminalSessionFailed, EndsTheTranscriptWithTheErrorAndSchedulesByKind) {
    for (const bool is_local : {false, true}) {
        SessionRecordRig rig(is_local);
        const auto now = TerminalSession::Clock::now();
        apply_session_connected(*rig.session, now - std::chrono::seconds(10));
        ASSERT_TRUE(apply_session_output(*rig.session, bytes_of("$ "), true, now).has_value());
        ConnectionFailure failure;
        failure.message = "connection reset";
        failure.retryable = true;
        apply_session_failed(*rig.session, failure, true, true, now);
        const auto& session = *rig.session;
        EXPECT_EQ(session.status, SessionState::Failed);
        EXPECT_FALSE(session.connection.has_value());
        EXPECT_EQ(session.last_failure, failure);
        // Read through `rig.session` because `session` is a const reference and take() empties the
        // transcript. The error starts on a new line since the output stopped after "$ ".
        EXPECT_EQ(rig.session->transcript.take(), bytes_of("$ \r\nError: connection reset\r\n"));
        // Not on the screen: the overlay shows the failure.
        EXPECT_EQ(rig.screen_row(0), "$");
        // Both passes get the same retryable failure and flags, so being local is what keeps a
        // reconnect from being scheduled.
        EXPECT_EQ(session.reconnect.reconnect_at.has_value(), !is_local) << (is_local ? "local" : "ssh");
    }
}

TEST(TerminalSessionReconnect, CarriesTheScreenWithOneMarker) {
    SessionRecordRig rig(false);
    rig.session->screen.feed("$ ls\r\nfile\r\n$ ");
    // Repeating the reset with no output in between must not stack markers or blank rows: the text
    // stays on rows 0 to 2, the one marker on row 4 and the cursor on row 5.
    for (int reconnect = 0; reconnect < 3; ++reconnect) {
        reset_screen_for_reconnect(*rig.session, 100, true, std::nullopt, "다시 연결");
    }
    EXPECT_EQ(rig.screen_row(0), "$ ls");
    EXPECT_EQ(rig.screen_row(1), "file");
    EXPECT_EQ(rig.screen_row(2), "$");
    EXPECT_EQ(rig.screen_row(3), "");
    EXPECT_EQ(rig.screen_row(4), "── 다시 연결 ──");
    EXPECT_EQ(rig.screen_row(5), "");
    EXPECT_EQ(rig.screen_row(6), "");
    EXPECT_EQ(rig.session->screen.cursor().row, 5);
}

TEST(TerminalSessionReconnect, BlankScreenIsRebuiltFromThePreviousLog) {
    const struct {
        const char* name;
        bool keep_history;
        // nullopt means there is no log at all.
        std::optional<std::string_view> log;
        std::string first_row;
    } cases[] = {
        {"from the log", true, "old output\n", "old output"},
        {"history off", false, "old output\n", ""},
        {"no log", true, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SessionRecordRig rig(false);
        // Erases the display so there is no screen text to carry over; that is when the log is
        // used, provided history is kept.
        rig.session->screen.feed("\x1b[2J");
        reset_screen_for_reconnect(*rig.session, 100, c.keep_history, c.log, "reconnect");
        EXPECT_EQ(rig.screen_row(0), c.first_row) << c.name;
        EXPECT_EQ(rig.session->screen.rows(), session_screen_rows) << c.name;
    }
}

TEST(TerminalSessionRecord, ARecordWithoutARunHasNoWorkerAndNoLog) {
    TerminalSession first("abc");
    // Same title on purpose: the ids must differ even so.
    const TerminalSession second("abc");
    EXPECT_EQ(first.title, "abc");
    // The subtitle is built around the title given to the constructor.
    EXPECT_EQ(first.subtitle, "deploy@abc:22");
    EXPECT_EQ(first.screen.rows(), session_screen_rows);
    EXPECT_EQ(first.screen.cols(), session_screen_cols);
    EXPECT_EQ(first.screen.scrollback_capacity(), record_scrollback_lines);
    EXPECT_NE(first.session_id, second.session_id);
    EXPECT_EQ(first.session_id.version(), 4u);
    EXPECT_TRUE(first.is_local);
    EXPECT_FALSE(first.host_id);
    EXPECT_EQ(first.status, SessionState::Connected);
    EXPECT_FALSE(first.connection) << "no worker is attached";
    EXPECT_TRUE(first.events.is_finished()) << "and none will ever send";
    EXPECT_FALSE(first.finish("closed by user", true)) << "a record without a run logs nothing";
}

}  // namespace
}  // namespace vorlinth_sessions
