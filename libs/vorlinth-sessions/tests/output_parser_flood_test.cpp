// Real local shells flooding output that a parser thread takes while the
// test's thread plays the window: it reads the screens, resizes one, types
// into it and closes the other tab in the middle of the flood.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "test_support/scoped_env.hpp"
#include "vorlinth_sessions/output_parser.hpp"
#include "vorlinth_sessions/session_lifecycle.hpp"
#include "vorlinth_sessions/session_spawners.hpp"
#include "vorlinth_terminal/row_text.hpp"

namespace output_parser_flood_test {

using namespace vorlinth_sessions;

struct FailingNotices : SessionNoticeSink {
    void session_failed(const TerminalSession&, const ConnectionFailure& failure) override {
        ADD_FAILURE() << failure.message;
    }
    void reply_failed(const TerminalSession&, const SessionsError& error) override { ADD_FAILURE() << error.message(); }
};

// The workers' repaint request wakes the parser, as the window's work
// between frames does in the program.
struct ParserWake final : GuiContext {
    void request_repaint() override {
        if (auto* parser = target.load()) parser->wake();
    }
    std::atomic<OutputParser*> target{nullptr};
};

class FloodRig {
    test_support::ScopedEnv shell_{"SHELL", "/bin/sh"};
    NativeRuntime runtime_ = *build_native_runtime(2);
    std::shared_ptr<ParserWake> wake_ = std::make_shared<ParserWake>();

public:
    explicit FloodRig(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            auto [sender, receiver] = session_event_channel();
            auto handle = spawn_local_terminal(
                runtime_, {vorlinth_local::LocalShellProfile::Posix, std::nullopt, false}, false, std::move(sender),
                wake_,
                {false, [] {
                     return std::expected<vorlinth_elevation::HelperLauncher, vorlinth_elevation::ElevationError>(
                         std::unexpected(vorlinth_elevation::ElevationError::failed("not here")));
                 }});
            EXPECT_TRUE(handle.has_value());
            sessions.emplace_back(std::move(receiver), std::move(*handle), 1000, true);
        }
        parser.emplace([this](OutputParser& self) {
            const auto outcome = parse_session_output(sessions, rotating_start, settings(false), parse_notices);
            if (outcome.held) self.notice_held();
            return outcome.more_pending || outcome.events > 0;
        });
        wake_->target = &*parser;
        parser->wake();
    }
    ~FloodRig() {
        wake_->target = nullptr;
        parser.reset();
        sessions.clear();
    }

    static LifecycleSettings settings(bool apart) {
        return {.plan = {.budgeted = true, .budget = std::chrono::milliseconds(4), .clock = {}},
                .recording = true,
                .output_parsed_apart = apart};
    }

    // One frame of the window: the held events applied, then `look` at the
    // sessions, all with the lock held. As the program's frame does, it wakes
    // the parser: a session whose held event it applied may have output
    // queued behind that event, which asked for no wake-up of its own.
    void frame(const std::function<void()>& look) {
        const OutputParser::Hold hold(*parser);
        parser->wake();
        poll_session_lifecycle(sessions, rotating_start, settings(true), window_notices);
        look();
    }

    bool frames_until(
        const std::function<bool()>& done, const std::function<void()>& look = [] {}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            bool reached = false;
            frame([&] {
                look();
                reached = done();
            });
            if (reached) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void type(std::size_t index, std::string_view text) {
        const OutputParser::Hold hold(*parser);
        const auto bytes = std::as_bytes(std::span(text));
        ASSERT_TRUE(send_session_input(*sessions[index].connection, InputChunk(bytes.begin(), bytes.end())));
    }

    static bool has_line(const TerminalSession& session, std::string_view text) {
        return std::ranges::any_of(session.output_lines.lines,
                                   [text](const std::string& line) { return line.ends_with(text); });
    }

    FailingNotices parse_notices;
    FailingNotices window_notices;
    std::vector<TerminalSession> sessions;
    std::size_t rotating_start = 0;
    // Last: it ends before the sessions do.
    std::optional<OutputParser> parser;
};

TEST(OutputParserFlood, ReadResizeTypeAndCloseDuringAFlood) {
    FloodRig rig(2);
    ASSERT_TRUE(rig.frames_until([&] {
        return std::ranges::all_of(rig.sessions, [](const auto& s) { return s.status == SessionState::Connected; });
    }));
    const char* const flood = "yes 0123456789abcdefghijklmnopqrstuvwxyz | head -n 150000; echo flood-$((40+2))\n";
    rig.type(0, flood);
    rig.type(1, flood);

    // The window reads every row of the screen it draws while the parser
    // writes between its frames; halfway it resizes and closes the other tab.
    std::vector<vorlinth_terminal::Cell> cells;
    std::size_t frames = 0;
    bool closed_other = false;
    const auto look = [&] {
        auto& screen = rig.sessions[0].screen;
        for (std::uint16_t row = 0; row < screen.rows(); ++row)
            screen.read_row(row, cells);
        ++frames;
        if (frames == 20) screen.resize(30, 90);
        if (!closed_other && rig.sessions.size() == 2 && rig.sessions[1].transcript.size() > 1'000'000) {
            (void)rig.sessions[1].finish("closed by user", true);
            rig.sessions.erase(rig.sessions.begin() + 1);
            closed_other = true;
        }
    };
    ASSERT_TRUE(rig.frames_until([&] { return FloodRig::has_line(rig.sessions[0], "flood-42"); }, look));
    EXPECT_TRUE(closed_other) << "the other tab's flood ended before it was closed";
    EXPECT_EQ(rig.sessions.size(), 1U);
    EXPECT_EQ(rig.sessions[0].screen.rows(), 30);

    // A key typed after the flood comes back through the parser.
    rig.type(0, "echo typed-$((6*7))\n");
    EXPECT_TRUE(rig.frames_until([&] { return FloodRig::has_line(rig.sessions[0], "typed-42"); }));

    rig.type(0, "exit 3\n");
    ASSERT_TRUE(rig.frames_until([&] { return rig.sessions[0].status == SessionState::Closed; }));
    bool closed_line = false;
    rig.frame([&] {
        const auto& screen = rig.sessions[0].screen;
        for (std::uint16_t row = 0; row < screen.rows() && !closed_line; ++row) {
            screen.read_row(row, cells);
            closed_line = vorlinth_terminal::row_text(cells, 0, cells.size()) == "[세션 종료 (3).]";
        }
    });
    EXPECT_TRUE(closed_line) << "the end, held for the window, came after the output";
}

// A shell's output read in batches while the parser is behind, handed over
// in pieces and parsed in rounds reaches the session whole and in order,
// and the shell's end comes after its last output.
TEST(OutputParserFlood, EveryByteOfAFloodArrivesInOrderBeforeTheEnd) {
    FloodRig rig(1);
    // Typed before the shell's first prompt, the terminal's echo of the
    // command would come first and the prompt after it, right in front of
    // the numbers: the command is typed once the prompt has come.
    ASSERT_TRUE(rig.frames_until([&] {
        return rig.sessions[0].status == SessionState::Connected && rig.sessions[0].transcript.size() > 0;
    }));
    rig.type(0, "seq 1 200000; exit 4\n");
    ASSERT_TRUE(rig.frames_until([&] { return rig.sessions[0].status == SessionState::Closed; }));
    std::string expected = "\n";
    for (int i = 1; i <= 200000; ++i)
        expected += std::to_string(i) + "\r\n";
    std::string text;
    rig.frame([&] {
        const auto bytes = rig.sessions[0].transcript.take();
        text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    });
    const auto at = text.find(expected);
    ASSERT_NE(at, std::string::npos) << text.size() << " bytes, from: " << text.substr(0, 80);
    EXPECT_EQ(text.find("200000\r\n", at + expected.size()), std::string::npos) << "once";
}

}  // namespace output_parser_flood_test
