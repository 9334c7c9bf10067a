// A real local shell driven the way the frame loop drives it: spawned,
// polled every frame, typed into and resized through its handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>

#include "test_support/scoped_env.hpp"
#include "vorlinth_sessions/session_lifecycle.hpp"
#include "vorlinth_sessions/session_spawners.hpp"
#include "vorlinth_terminal/row_text.hpp"
#include "worker_events.hpp"

namespace vorlinth_sessions {
namespace {

struct QuietNoticeSink : SessionNoticeSink {
    void session_failed(const TerminalSession&, const ConnectionFailure& failure) override {
        ADD_FAILURE() << failure.message;
    }
    void reply_failed(const TerminalSession&, const SessionsError& error) override { ADD_FAILURE() << error.message(); }
};

class LocalSessionFrames {
    // The shell is /bin/sh while the frames live; first, so that it is put
    // back only after the session has ended.
    test_support::ScopedEnv shell_{"SHELL", "/bin/sh"};
    NativeRuntime runtime_ = *build_native_runtime(2);

public:
    LocalSessionFrames() {
        auto [sender, receiver] = session_event_channel();
        auto handle = spawn_local_terminal(
            runtime_, {vorlinth_local::LocalShellProfile::Posix, std::nullopt, false}, false, std::move(sender),
            std::make_shared<testing::RepaintCounter>(),
            {false, [] {
                 return std::expected<vorlinth_elevation::HelperLauncher, vorlinth_elevation::ElevationError>(
                     std::unexpected(vorlinth_elevation::ElevationError::failed("not here")));
             }});
        EXPECT_TRUE(handle.has_value());
        sessions.emplace_back(std::move(receiver), std::move(*handle), 1000, true);
    }
    ~LocalSessionFrames() { sessions.clear(); }

    // Runs frames until `done` holds; bounded so a lost shell fails the test.
    bool frames_until(const std::function<bool(const TerminalSession&)>& done,
                      std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            poll_session_lifecycle(sessions, rotating_start, {.plan = {}, .recording = true}, notices);
            if (done(sessions.front())) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Typed input may arrive before the shell's first prompt, which then
    // stands in front of the command's output: match the line's end.
    static bool history_ends_line(const TerminalSession& session, std::string_view text) {
        return std::ranges::any_of(session.output_lines.lines,
                                   [text](const std::string& line) { return line.ends_with(text); });
    }

    bool history_has(std::string_view text, std::chrono::seconds limit = std::chrono::seconds(20)) {
        return frames_until([text](const TerminalSession& session) { return history_ends_line(session, text); }, limit);
    }

    void type(std::string_view text) {
        const auto bytes = std::as_bytes(std::span(text));
        ASSERT_TRUE(send_session_input(*sessions.front().connection, InputChunk(bytes.begin(), bytes.end())));
    }

    QuietNoticeSink notices;
    std::vector<TerminalSession> sessions;
    std::size_t rotating_start = 0;
};

TEST(LocalSessionEndToEnd, InputResizeAndExitReachTheShell) {
    LocalSessionFrames frames;
    ASSERT_TRUE(frames.frames_until([](const TerminalSession& s) { return s.status == SessionState::Connected; }));
    frames.type("echo sum-$((6*7))\n");
    EXPECT_TRUE(frames.history_has("sum-42")) << [&] {
        std::string seen;
        for (const auto& line : frames.sessions.front().output_lines.lines) {
            seen += line + "|";
        }
        return seen + frames.sessions.front().output_lines.line;
    }();
    frames.sessions.front().connection->size.send(vorlinth_ssh::TerminalSize{.columns = 100, .rows = 40});
    // The size reaches the shell asynchronously: ask until it reports it.
    bool resized = false;
    for (int attempt = 0; attempt < 20 && !resized; ++attempt) {
        frames.type("stty size\n");
        resized = frames.history_has("40 100", std::chrono::seconds(1));
    }
    EXPECT_TRUE(resized);
    frames.type("exit 5\n");
    ASSERT_TRUE(frames.frames_until([](const TerminalSession& s) { return s.status == SessionState::Closed; }));
    const auto& screen = frames.sessions.front().screen;
    bool closed_line = false;
    std::vector<vorlinth_terminal::Cell> cells;
    for (std::uint16_t row = 0; row < screen.rows() && !closed_line; ++row) {
        screen.read_row(row, cells);
        closed_line = vorlinth_terminal::row_text(cells, 0, cells.size()) == "[세션 종료 (5).]";
    }
    EXPECT_TRUE(closed_line);
    EXPECT_FALSE(frames.sessions.front().connection.has_value());
}

}  // namespace
}  // namespace vorlinth_sessions
