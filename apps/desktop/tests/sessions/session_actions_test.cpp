// The user's session actions: tab moves and removals, the confirmation
// rules, the tab walk and the waiting paste.
#include "vorlinth_desktop/sessions/session_actions.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/menus/app_shortcuts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_confirm.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;

// An app without a data file and `count` titled local sessions whose
// workers are gone but whose handles stay (live while connecting).
std::unique_ptr<DesktopApp> actions_app(std::size_t count) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    for (std::size_t i = 0; i < count; ++i) {
        // Without a host id the sessions are local. The titles keep the starting position, so the
        // order after moves and removals can be read from them.
        auto& session = app->session_registry.sessions.emplace_back(testing::open_session(std::nullopt));
        session.title = "s" + std::to_string(i);
    }
    return app;
}

std::vector<std::string> action_titles(const DesktopApp& app) {
    std::vector<std::string> titles;
    for (const auto& session : app.session_registry.sessions)
        titles.push_back(session.title);
    return titles;
}

std::size_t current_session(const DesktopApp& app) {
    // std::get throws when the current tab is not a session, so a wrong kind of tab fails the test
    // instead of giving some index.
    return std::get<DesktopTab::Session>(app.current_tab.value).index;
}

// The arguments are the index asked about, then where the moved session was and where it goes.
// Sessions between the two places shift by one towards the gap, and those outside keep their
// index.
TEST(SessionMoves, IndicesFollowTheirSessions) {
    // From 0 to 2: 1 → 0, 0 → 2, 2 → 1, 3 stays; and the other way.
    EXPECT_EQ(moved_session_index(1, 0, 2), 0u);
    EXPECT_EQ(moved_session_index(0, 0, 2), 2u);
    EXPECT_EQ(moved_session_index(2, 0, 2), 1u);
    EXPECT_EQ(moved_session_index(3, 0, 2), 3u);
    // Backwards the shift goes the other way: s2 lands on 0 and pushes index 0 to 1.
    EXPECT_EQ(moved_session_index(0, 2, 0), 1u);
    EXPECT_EQ(moved_session_index(2, 2, 0), 0u);

    auto app = actions_app(4);
    app->current_tab = DesktopTab{DesktopTab::Session{1}};
    app->terminal_split = {.active = true, .left = 2, .right = 3};
    // The current tab and both split sides are plain indices, so they must be moved along with the
    // sessions. Here 1 becomes 0, the left side goes from 2 to 1, and 3 lies outside the move and
    // stays.
    move_session(app->session_registry.sessions, app->current_tab, app->terminal_split, 0, 2);
    EXPECT_EQ(action_titles(*app), (std::vector<std::string>{"s1", "s2", "s0", "s3"}));
    EXPECT_EQ(current_session(*app), 0u);
    EXPECT_EQ(app->terminal_split.left, 1u);
    EXPECT_EQ(app->terminal_split.right, 3u);

    // Out of range or in place: nothing.
    move_session(app->session_registry.sessions, app->current_tab, app->terminal_split, 0, 4);
    move_session(app->session_registry.sessions, app->current_tab, app->terminal_split, 1, 1);
    EXPECT_EQ(action_titles(*app), (std::vector<std::string>{"s1", "s2", "s0", "s3"}));
}

TEST(SessionMoves, ClosingKeepsTheCurrentTabAndSplitRight) {
    auto app = actions_app(4);
    // With confirmation on, these live sessions would only raise the question and stay in the
    // list.
    app->session_registry.terminal.confirm_disconnect = false;
    app->current_tab = DesktopTab{DesktopTab::Session{3}};
    app->terminal_split = {.active = true, .left = 2, .right = 3};
    // Removing index 1 shifts everything behind it: the current tab goes from 3 to 2 and the split
    // from 2 and 3 to 1 and 2. The closed session is in neither pane, so the split stays.
    close_session_by_user(*app, 1);
    EXPECT_EQ(action_titles(*app), (std::vector<std::string>{"s0", "s2", "s3"}));
    EXPECT_EQ(current_session(*app), 2u);
    EXPECT_TRUE(app->terminal_split.active);
    EXPECT_EQ(app->terminal_split.left, 1u);
    EXPECT_EQ(app->terminal_split.right, 2u);

    // The current (last) one: its neighbour before it; the split ends.
    close_session_by_user(*app, 2);
    // Index 2 was the last and current session, so 1 is the nearest one left. It was also the
    // split's right side, and a split needs both.
    EXPECT_EQ(current_session(*app), 1u);
    EXPECT_FALSE(app->terminal_split.active);
    close_session_by_user(*app, 5);  // stale: nothing
    EXPECT_EQ(app->session_registry.sessions.size(), 2u);
    close_session_by_user(*app, 0);
    // Index 0 again, as the remaining session has moved up. With no session left the current tab
    // falls back to Vaults.
    close_session_by_user(*app, 0);
    EXPECT_TRUE(app->current_tab.is<DesktopTab::Vaults>());
}

TEST(SessionActions, ClosingAndDisconnectingAskOnlyForLiveSessionsWhenThePreferenceSaysSo) {
    auto app = actions_app(3);
    auto& sessions = app->session_registry.sessions;
    sessions[1].status = SessionState::Connected;
    sessions[2].status = SessionState::Closed;

    // Confirmation on: a live one asks, an ended one closes at once.
    request_close_session(*app, 1);
    ASSERT_TRUE(app->pending_session_action);
    const auto* close = std::get_if<PendingSessionAction::Close>(&app->pending_session_action->action);
    ASSERT_TRUE(close);
    // The request holds session ids and not indices, so it still means the same session if tabs
    // move or close while the question waits.
    EXPECT_EQ(close->sessions, std::vector<Uuid>{sessions[1].session_id});
    // Another request while one waits does nothing.
    request_close_session(*app, 2);
    disconnect_session_action(*app, 1);
    EXPECT_EQ(sessions.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<PendingSessionAction::Close>(app->pending_session_action->action));
    // Stands for the question being dismissed: s1 was never closed and new requests are taken
    // again.
    app->pending_session_action.reset();
    request_close_session(*app, 2);
    EXPECT_EQ(action_titles(*app), (std::vector<std::string>{"s0", "s1"}));
    EXPECT_FALSE(app->pending_session_action);

    // s1 still has index 1, because the session removed stood behind it, and it is still
    // connected, so disconnecting asks.
    disconnect_session_action(*app, 1);
    ASSERT_TRUE(app->pending_session_action);
    EXPECT_TRUE(std::holds_alternative<PendingSessionAction::Disconnect>(app->pending_session_action->action));
    app->pending_session_action.reset();

    // Confirmation off: a live tab closes at once.
    app->session_registry.terminal.confirm_disconnect = false;
    request_close_session(*app, 1);
    EXPECT_EQ(action_titles(*app), (std::vector<std::string>{"s0"}));
    EXPECT_FALSE(app->pending_session_action);
}

TEST(SessionActions, APendingCloseByIdSkipsASessionThatWentAway) {
    auto app = actions_app(2);
    app->session_registry.terminal.confirm_disconnect = false;
    // The close is noted by id and carried out later by run_pending_close, which looks the session
    // up again. An id that matches none leaves the list as it is.
    app->pending_close_session = app->session_registry.sessions[1].session_id;
    run_pending_close(*app);
    EXPECT_EQ(action_titles(*app), (std::vector<std::string>{"s0"}));
    app->pending_close_session = Uuid::new_v4();
    run_pending_close(*app);
    EXPECT_EQ(app->session_registry.sessions.size(), 1u);
}

TEST(SessionActions, TheTabWalkWraps) {
    auto app = actions_app(2);
    app->serial_open = true;
    // Vaults, Serial, s0, s1.
    cycle_tab(*app, false);
    EXPECT_TRUE(app->current_tab.is<DesktopTab::Serial>());
    // Back from Serial to Vaults, then back once more, which wraps from the first entry to the
    // last one, s1. The forward step after that wraps the other way.
    cycle_tab(*app, true);
    cycle_tab(*app, true);
    EXPECT_EQ(current_session(*app), 1u);
    cycle_tab(*app, false);
    EXPECT_TRUE(app->current_tab.is<DesktopTab::Vaults>());
    // From a tab the strip does not show, forwards goes to the second entry.
    app->current_tab = DesktopTab{DesktopTab::NewTab{}};
    cycle_tab(*app, false);
    // new_tab_open was not set, so the strip has no such entry. The walk then counts from the
    // first place, and one step forwards is Serial.
    EXPECT_TRUE(app->current_tab.is<DesktopTab::Serial>());
}

TEST(SessionActions, FirstPageRequestsThatOpenALocalTerminal) {
    // A bare "local-term" or one with a known word after the colon is accepted. The prefix alone
    // does not decide it, as the refused "local-term:" below shows.
    for (const char* request : {"local-term", "local-term:info", "local-term:display", "local-term:workspace"})
        EXPECT_TRUE(startup_opens_local_terminal(request)) << request;
    for (const char* request : {"", "local-term:", "host-term:monitoring", "scene:x"})
        EXPECT_FALSE(startup_opens_local_terminal(request)) << request;
}

TEST(PasteConfirm, ANewPasteReplacesTheWaitingOne) {
    auto app = actions_app(0);
    EXPECT_FALSE(session_confirm_open(*app));
    request_paste_confirm(*app, ui_toolkit::Id::from("one"), "first\rline");
    // Text and target are replaced together: keeping the older target would send the second text
    // to the terminal of the first.
    request_paste_confirm(*app, ui_toolkit::Id::from("two"), "second\rline");
    ASSERT_TRUE(app->pending_paste);
    EXPECT_EQ(app->pending_paste->text, "second\rline");
    EXPECT_EQ(app->pending_paste->target, ui_toolkit::Id::from("two"));
    // The waiting paste counts as an open confirmation although there is no session at all in this
    // app.
    EXPECT_TRUE(session_confirm_open(*app));
    EXPECT_TRUE(app->any_modal_open());
}

}  // namespace
}  // namespace vorlinth_desktop
