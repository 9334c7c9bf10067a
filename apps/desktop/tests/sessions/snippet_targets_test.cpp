// The text a snippet sends and the terminals it goes to.
#include "vorlinth_desktop/sessions/snippet_targets.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/snippet_typing.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;

TEST(SnippetText, RunEndsEveryLineInOneCarriageReturnAndTypingKeepsTheText) {
    const struct {
        std::string_view text;
        std::string_view run;
    } cases[] = {
        {"", "\r"},
        {"ls", "ls\r"},
        {"a\r\nb", "a\rb\r"},
        {"a\rb", "a\rb\r"},
        {"a\n\n", "a\r\r"},
        {"a\r\n\r\nb", "a\r\rb\r"},
        {"a\n\r\nb\r", "a\r\rb\r"},
        {"\r\n", "\r"},
        {"x\n\r", "x\r\r"},  // LF then a lone CR: two line ends
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalize_snippet_text(c.text, true), c.run) << ::testing::PrintToString(std::string(c.text));
        EXPECT_EQ(normalize_snippet_text(c.text, false), c.text) << "typing keeps the text";
    }
    EXPECT_EQ(normalize_snippet_text("a\r\nb\r\n", false), "a\r\nb\r\n");
}

// Three connected sessions and one whose connection ended, titled and
// detailed by their place.
struct SnippetTargetsSessions {
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    std::vector<testing::LiveSession> ends;

    SnippetTargetsSessions() {
        for (int i = 0; i < 4; ++i) {
            auto live = testing::live_session();
            live.session.title = "t" + std::to_string(i);
            live.session.subtitle = "u@h" + std::to_string(i) + ":22";
            if (i == 3) live.session.status = SessionState::Closed;
            app->session_registry.sessions.push_back(std::move(live.session));
            ends.push_back(std::move(live));
        }
    }
    vorlinth_domain::Uuid id(std::size_t i) const { return app->session_registry.sessions[i].session_id; }
    std::vector<vorlinth_domain::Uuid> targets() const {
        return snippet_target_sessions(app->snippet_targets, app->session_registry.sessions);
    }
    std::string label() const {
        return snippet_target_label(app->snippet_targets, app->session_registry.sessions).text;
    }
};

TEST(SnippetTargets, EachModeNamesItsTargetsAndSendsToThemOnly) {
    SnippetTargetsSessions s;
    const struct {
        const char* name;
        SnippetTargetState state;
        std::vector<std::size_t> targets;
        std::string label;
    } cases[] = {
        {"every terminal", {true, false, {}, {}}, {0, 1, 2}, "전체 (3)"},
        {"explicit and empty", {false, true, {}, {}}, {}, "대상 터미널 (0)"},
        {"explicit, all gone", {false, true, {s.id(3)}, s.id(0)}, {}, "대상 터미널 (0)"},
        {"ids without the mode", {false, false, {s.id(2), s.id(0)}, {}}, {2, 0}, "대상 터미널 (2)"},
        {"one explicit", {false, true, {s.id(1)}, {}}, {1}, "t1 · u@h1:22"},
        {"current terminal", {false, false, {}, s.id(2)}, {2}, "현재 터미널 · t2"},
        {"current, disconnected", {false, false, {}, s.id(3)}, {}, "현재 터미널 · t3"},
        {"no current terminal", {false, false, {}, {}}, {}, "현재 터미널"},
        {"current, unknown", {false, false, {}, vorlinth_domain::Uuid::new_v4()}, {}, "현재 터미널"},
    };
    for (const auto& c : cases) {
        s.app->snippet_targets = c.state;
        std::vector<vorlinth_domain::Uuid> expected;
        for (std::size_t i : c.targets)
            expected.push_back(s.id(i));
        EXPECT_EQ(s.targets(), expected) << c.name;
        EXPECT_EQ(s.label(), c.label) << c.name;
        type_into_target_terminals(*s.app, "x");
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(testing::typed_into(s.ends[i].ends),
                      std::ranges::find(c.targets, i) != c.targets.end() ? "x" : "")
                << c.name << " session " << i;
    }
}

TEST(SnippetTargets, UncheckingOneOfEveryTerminalLeavesTheOthersInSessionOrder) {
    SnippetTargetsSessions s;
    s.app->snippet_targets.all_terminals = true;
    toggle_snippet_target(*s.app, s.id(1), false);
    EXPECT_FALSE(s.app->snippet_targets.all_terminals);
    EXPECT_TRUE(s.app->snippet_targets.explicit_mode);
    EXPECT_EQ(s.app->snippet_targets.explicit_targets, (std::vector{s.id(0), s.id(2)}));
    EXPECT_EQ(s.label(), "대상 터미널 (2)");
    // Checked again it goes to the end; a closed one is never added.
    toggle_snippet_target(*s.app, s.id(1), true);
    toggle_snippet_target(*s.app, s.id(3), true);
    EXPECT_EQ(s.app->snippet_targets.explicit_targets, (std::vector{s.id(0), s.id(2), s.id(1)}));
    toggle_snippet_target(*s.app, s.id(0), false);
    toggle_snippet_target(*s.app, s.id(2), false);
    EXPECT_EQ(s.label(), "t1 · u@h1:22");
    toggle_snippet_target(*s.app, s.id(1), false);
    EXPECT_EQ(s.label(), "대상 터미널 (0)");
    EXPECT_TRUE(s.targets().empty());
}

TEST(SnippetTargets, ConnectedLabelsListLiveSessionsInOrder) {
    SnippetTargetsSessions s;
    auto& sessions = s.app->session_registry.sessions;
    sessions[1].connection.reset();  // connected by its state, but without a worker
    const auto labels = connected_session_labels(sessions);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], (std::pair{s.id(0), std::string("t0 · u@h0:22")}));
    EXPECT_EQ(labels[1], (std::pair{s.id(2), std::string("t2 · u@h2:22")}));
    // A session whose worker is still connecting has its queue but is no target yet.
    sessions[2].status = SessionState::Connecting;
    ASSERT_TRUE(sessions[2].connection);
    EXPECT_EQ(connected_session_labels(sessions),
              (std::vector<std::pair<vorlinth_domain::Uuid, std::string>>{{s.id(0), "t0 · u@h0:22"}}));
}

}  // namespace
}  // namespace vorlinth_desktop
