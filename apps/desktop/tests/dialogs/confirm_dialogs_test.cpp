// The host-key, session action and multi-line paste confirmations drawn
// headless as a person meets them: the first focus on cancel, Enter that
// confirms nothing, and sessions that come and go while a dialog is open.
#include "vorlinth_desktop/dialogs/confirm_dialogs.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_confirm.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Ui;
using vorlinth_i18n::UiLanguage;
using vorlinth_sessions::TerminalSession;

// The language is shared by the whole process. The end of the scope sets Korean, which the tests'
// Korean labels rely on.
struct ConfirmLanguage {
    explicit ConfirmLanguage(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~ConfirmLanguage() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// Looks up the current language's text for a Korean source string, so inside an English scope it
// gives the label to look for there.
std::string confirm_tr(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

struct ConfirmHarness : testing::DialogWindow {
    ConfirmHarness() : testing::DialogWindow({1000, 800}) {}
};

vorlinth_ssh::PublicKey confirm_test_key(char fill) {
    return testing::ed25519_test_key(fill);
}

// A session with an open host-key question and the far end of its reply channel. The session owns
// the sender, so `answer` reads true for trust, false for a refusal, and an error once the session
// is gone without replying.
struct WaitingSession {
    TerminalSession session;
    vorlinth_sessions::OneShotReceiver<bool> answer;
};

// `saved` chooses the window: empty asks about a new key, while one or more fingerprints make it a
// changed key. The fixed host and port give the "db.internal:2222" that tests look for.
WaitingSession waiting_session(std::string title, std::vector<std::string> saved, char key = 'k') {
    auto session = testing::open_session(Uuid::new_v4());
    session.title = std::move(title);
    auto [sender, receiver] = vorlinth_sessions::oneshot<bool>();
    session.pending_host_key =
        vorlinth_sessions::session_events::HostKeyPrompt{.challenge = {.host = "db.internal",
                                                                       .port = 2222,
                                                                       .key = confirm_test_key(key),
                                                                       .known_hosts = {},
                                                                       .replaces = std::move(saved)},
                                                         .reply = std::move(sender)};
    return {std::move(session), std::move(receiver)};
}

// The address the window names, as the host cards write it: an IPv6
// address in brackets before its port.
TEST(HostKeyConfirm, TheAddressIsWrittenWithItsPortAsPeopleReadIt) {
    EXPECT_EQ(host_key_address("db.internal", 2222), "db.internal:2222");
    // Without the brackets the port would read as one more group of the IPv6 address.
    EXPECT_EQ(host_key_address("::1", 43101), "[::1]:43101");
    // Port 22 is written out as well, though it is SSH's default.
    EXPECT_EQ(host_key_address("10.0.0.9", 22), "10.0.0.9:22");
}

TEST(HostKeyConfirm, NewKeyAsksPlainlyAndStartsOnCancel) {
    ConfirmHarness h;
    std::vector<TerminalSession> sessions;
    auto waiting = waiting_session("DB primary", {});
    // Taken before the session moves into the list; the cancel button's id is built from it.
    const Uuid id = waiting.session.session_id;
    sessions.push_back(std::move(waiting.session));
    bool cancel_focused = false;
    h.draw = [&](Ui& ui) {
        host_key_prompt_step(ui, sessions);
        // Asked inside the drawing callback, where the Ui exists, and after the step that draws
        // the button.
        cancel_focused = ui.has_focus(host_key_id("host-key-cancel", id));
    };
    h.frames(6);
    EXPECT_TRUE(h.has("서버 키 확인"));
    EXPECT_TRUE(h.has("신뢰하고 연결"));
    EXPECT_TRUE(h.has("db.internal:2222"));
    EXPECT_TRUE(h.has("ssh-ed25519"));
    EXPECT_TRUE(h.has(host_key_view(sessions[0]).fingerprint));
    // With no saved fingerprints there is nothing to compare, so that heading must be absent.
    EXPECT_FALSE(h.has("저장된 지문"));
    EXPECT_TRUE(cancel_focused);
    h.shoot("host-key-new-ko");
    {
        // Lives for this block alone: the click after it finds the button by its Korean label.
        ConfirmLanguage english(UiLanguage::En);
        h.frames();
        EXPECT_TRUE(h.has(confirm_tr("신뢰하고 연결")));
        h.shoot("host-key-new-en");
    }

    ASSERT_TRUE(h.click("신뢰하고 연결")) << "신뢰하고 연결";
    // One answer does two things: it clears the question from the session and sends the reply to
    // the waiting worker.
    EXPECT_FALSE(sessions[0].pending_host_key.has_value());
    EXPECT_EQ(waiting.answer.try_receive(), true);
    h.frames();
    EXPECT_FALSE(h.has("서버 키 확인"));

    // Enter presses the focused cancel button, never the trust button.
    auto again = waiting_session("DB primary", {});
    // Replaces the whole session, id included, so `id` above no longer names the cancel button on
    // screen. The callback reads the list by reference and asks the new question on the next
    // frame.
    sessions[0] = std::move(again.session);
    h.frames(6);
    h.key(ui_toolkit::Key::Enter);
    EXPECT_EQ(again.answer.try_receive(), false) << "Enter does not trust";
}

TEST(HostKeyConfirm, ChangedKeyWarnsAndListsEverySavedFingerprint) {
    ConfirmHarness h;
    std::vector<TerminalSession> sessions;
    const std::vector<std::string> saved = {"SHA256:first0saved0fingerprint0AAAAAAAAAAAAAAAAAAAA",
                                            "SHA256:second0saved0fingerprint0BBBBBBBBBBBBBBBBBBB"};
    auto waiting = waiting_session("DB primary", saved);
    sessions.push_back(std::move(waiting.session));
    h.draw = [&](Ui& ui) { host_key_prompt_step(ui, sessions); };
    h.frames(6);
    EXPECT_TRUE(h.has("서버 키가 바뀌었습니다"));
    EXPECT_TRUE(h.has("새 키를 신뢰하고 연결"));
    EXPECT_TRUE(h.has("저장된 지문"));
    for (const auto& fingerprint : saved)
        EXPECT_TRUE(h.has(fingerprint)) << fingerprint;
    // The trust button comes first in the list, and for a changed key it is styled as dangerous.
    EXPECT_EQ(host_key_buttons(host_key_view(sessions[0]))[0].kind, kestrune_ui_kit::ButtonKind::Danger);
    h.shoot("host-key-changed-ko");
    {
        ConfirmLanguage english(UiLanguage::En);
        h.frames();
        EXPECT_TRUE(h.has(confirm_tr("서버 키가 바뀌었습니다")));
        h.shoot("host-key-changed-en");
    }
    h.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(sessions[0].pending_host_key.has_value());
    // Escape sends an explicit false, which differs from dropping the sender without a reply.
    EXPECT_EQ(waiting.answer.try_receive(), false) << "Esc rejects";
}

TEST(HostKeyConfirm, WaitingSessionsComeInListOrderAndClosedOnesSendNothing) {
    ConfirmHarness h;
    std::vector<TerminalSession> sessions;
    auto first = waiting_session("first host", {}, 'a');
    auto second = waiting_session("second host", {}, 'b');
    auto third = waiting_session("third host", {}, 'c');
    sessions.push_back(std::move(first.session));
    sessions.push_back(std::move(second.session));
    sessions.push_back(std::move(third.session));
    h.draw = [&](Ui& ui) { host_key_prompt_step(ui, sessions); };
    h.frames(6);
    EXPECT_TRUE(h.has("first host"));
    // One question shows at a time, and the others wait for their turn in list order.
    EXPECT_FALSE(h.has("second host"));

    h.key(ui_toolkit::Key::Escape);
    // Escape answers the first session alone; the second still waits and comes up in the frames
    // below.
    EXPECT_EQ(first.answer.try_receive(), false);
    h.frames();
    EXPECT_TRUE(h.has("second host"));

    // The session closes while its window is open: the window goes, and the
    // worker learns only that nobody answers.
    sessions.erase(sessions.begin() + 1);
    h.frames();
    EXPECT_FALSE(h.has("second host"));
    // Erasing the session destroyed the sender it owned, so the receiver reports an error and not
    // false. A worker can thus tell a closed session from a refused key.
    EXPECT_EQ(second.answer.try_receive().error(), vorlinth_sessions::ReplyMissing::SenderDropped);
    EXPECT_TRUE(h.has("third host"));

    // A worker that stopped waiting: its challenge is dropped without a window.
    { auto gone = std::move(third.answer); }
    h.frames();
    EXPECT_FALSE(h.has("third host"));
    // Index 1 is the third session now, since the second one was erased from between.
    EXPECT_FALSE(sessions[1].pending_host_key.has_value());
}

// The SFTP browser's question is the terminals' window, named after the
// browser's host: it waits behind a session's question, and its answer
// goes to the browser's worker alone. A changed key is the danger-styled
// question there too.
TEST(HostKeyConfirm, TheSftpBrowsersQuestionIsTheSameWindowAfterTheSessions) {
    ConfirmHarness h;
    std::vector<TerminalSession> sessions;
    auto session = waiting_session("terminal host", {}, 'a');
    sessions.push_back(std::move(session.session));
    // Built as a session just to get a prompt and its receiver. Its empty title is not what the
    // window shows: the asker below brings its own.
    auto browser = waiting_session("", {"SHA256:saved0browser0fingerprint"}, 'b');
    // Moves the prompt out together with its sender, so `pending` owns the reply from here on.
    std::optional<vorlinth_sessions::session_events::HostKeyPrompt> pending = std::move(browser.session.pending_host_key);
    // The asker points at `pending` and does not own it. That lets the step clear the question,
    // and it means `pending` must outlive the drawing callback.
    const HostKeyAsker asker{.id = Uuid::new_v4(), .title = "files host", .pending = &pending};
    h.draw = [&](Ui& ui) { host_key_prompt_step(ui, sessions, asker); };
    h.frames(6);
    // Both questions are open at once, and the session's goes first.
    EXPECT_TRUE(h.has("terminal host"));
    EXPECT_FALSE(h.has("files host"));

    h.key(ui_toolkit::Key::Escape);
    // The browser's question is still unanswered here: it needs frames of its own before its
    // window can be clicked.
    EXPECT_EQ(session.answer.try_receive(), false);
    h.frames(6);
    EXPECT_TRUE(h.has("files host"));
    EXPECT_TRUE(h.has("서버 키가 바뀌었습니다"));
    EXPECT_TRUE(h.has("SHA256:saved0browser0fingerprint"));
    EXPECT_EQ(host_key_buttons(host_key_view(asker.id, asker.title, *pending))[0].kind,
              kestrune_ui_kit::ButtonKind::Danger);
    h.shoot("host-key-sftp-changed-ko");
    ASSERT_TRUE(h.click("새 키를 신뢰하고 연결"));
    EXPECT_FALSE(pending);
    EXPECT_EQ(browser.answer.try_receive(), true);
    h.frames();
    EXPECT_FALSE(h.has("files host"));

    // A browser that stopped waiting: its question goes without a window.
    auto gone = waiting_session("", {}, 'c');
    // The asker still points at this variable, so a new question needs no new asker or callback.
    pending = std::move(gone.session.pending_host_key);
    { auto stopped = std::move(gone.answer); }
    h.frames();
    EXPECT_FALSE(pending);
    EXPECT_FALSE(h.has("서버 키 확인"));
}

TEST(HostKeyConfirm, StaleChallengesLeaveWithoutAWindowAndLiveOnesStay) {
    // The frame drops stale challenges before it decides whether the prompt
    // step runs at all, so one left alone never holds on to its session.
    std::vector<TerminalSession> sessions;
    auto stale = waiting_session("stale host", {}, 'a');
    auto live = waiting_session("live host", {}, 'b');
    sessions.push_back(std::move(stale.session));
    sessions.push_back(std::move(live.session));
    { auto gone = std::move(stale.answer); }
    // Runs with no window at all: a question whose receiver is gone can be cleared without
    // drawing.
    drop_stale_host_keys(sessions);
    EXPECT_FALSE(sessions[0].pending_host_key.has_value());
    EXPECT_TRUE(sessions[1].pending_host_key.has_value());

    // The step drops a stale first challenge and asks the next in the same frame.
    ConfirmHarness h;
    auto stale_again = waiting_session("another stale host", {}, 'c');
    // Goes in at the front, so the list is now the new stale session, the older one whose question
    // was dropped, and the live one.
    sessions.insert(sessions.begin(), std::move(stale_again.session));
    { auto gone = std::move(stale_again.answer); }
    h.draw = [&](Ui& ui) { host_key_prompt_step(ui, sessions); };
    // One frame and no more, since a second would hide a step that drops in one frame and asks in
    // the next.
    h.frames(1);
    EXPECT_FALSE(sessions[0].pending_host_key.has_value());
    EXPECT_TRUE(h.has("live host"));
}

// A jump host's key is asked about under the destination's session: the
// window names the hop whose key it is and its place, as the password
// prompt does, never the destination beside the hop's address. The
// destination's own question keeps the session's title.
TEST(HostKeyConfirm, AJumpHostsKeyIsNamedAfterTheHopNotTheSession) {
    // `place` is the hop's number on the route as people count it, from 1. The last case leaves
    // name and place empty and falls back to the session's title.
    struct Case {
        std::string host_name;
        std::optional<std::size_t> place;
        std::string named_ko, named_en;
    };
    for (const Case& c : {Case{"알파-서버", 1, "알파-서버(경로의 1번째)", "알파-서버 (hop 1)"},
                          Case{"jump2-wrongkey", 2, "jump2-wrongkey(경로의 2번째)", "jump2-wrongkey (hop 2)"},
                          Case{"", std::nullopt, "chain-dest", "chain-dest"}}) {
        SCOPED_TRACE(c.named_ko);
        ConfirmHarness h;
        std::vector<TerminalSession> sessions;
        auto waiting = waiting_session("chain-dest", {});
        // The title stays "chain-dest" in all three cases; these two fields of the prompt are what
        // turn the name into the hop's.
        waiting.session.pending_host_key->host_name = c.host_name;
        waiting.session.pending_host_key->place = c.place;
        sessions.push_back(std::move(waiting.session));
        h.draw = [&](Ui& ui) { host_key_prompt_step(ui, sessions); };
        h.frames(6);
        EXPECT_TRUE(h.has(c.named_ko));
        EXPECT_TRUE(h.has("db.internal:2222")) << "beside the address whose key it is";
        // Left out for the destination's own question, where "chain-dest" is the very name
        // expected.
        if (c.place) {
            EXPECT_FALSE(h.has("chain-dest")) << "the destination is not named beside the hop's key";
            h.shoot("host-key-hop-" + std::to_string(*c.place) + "-ko");
        }
        // Declared in the loop's body, so it ends with the round and the next case is drawn in
        // Korean again.
        ConfirmLanguage english(UiLanguage::En);
        h.frames();
        EXPECT_TRUE(h.has(c.named_en));
        if (c.place) h.shoot("host-key-hop-" + std::to_string(*c.place) + "-en");
    }
}

TEST(HostKeyConfirm, LongFingerprintWrapsInsideTheWindow) {
    ConfirmHarness h;
    // An address and a fingerprint far wider than any window, without a space to break at. The
    // view is drawn directly, so no session or reply channel is needed.
    HostKeyView view{.session_id = Uuid::new_v4(),
                     .host_name = "wide",
                     .address = std::string(200, 'a') + ":22",
                     .algorithm = "ssh-ed25519",
                     .fingerprint = "SHA256:" + std::string(300, 'Q')};
    h.draw = [&](Ui& ui) { (void)host_key_confirm_window(ui, view); };
    h.frames(6);
    const auto* fingerprint = h.node(view.fingerprint);
    const auto* cancel = h.node("취소");
    ASSERT_NE(fingerprint, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The cancel button's right edge stands for the edge of the window's content, with one point
    // of slack.
    EXPECT_LE(fingerprint->rect.max.x, cancel->rect.max.x + 1) << "no wider than the window";
    // A single row would be lower than 30 points, so more height means that the text went on to
    // further rows.
    EXPECT_GT(fingerprint->rect.height(), 30) << "wrapped to several rows";
}

// --- Session actions ------------------------------------------------------------------

struct ActionScene {
    // `ids` keeps the first order even after sessions are erased, so a test can still name a
    // session by the place it started at.
    std::vector<TerminalSession> sessions;
    std::vector<Uuid> ids;
    explicit ActionScene(int n) {
        for (int i = 0; i < n; ++i) {
            auto s = testing::open_session(Uuid::new_v4());
            s.title = "host-" + std::to_string(i + 1);
            s.subtitle = "ops@10.0.0." + std::to_string(i + 1) + ":22";
            ids.push_back(s.session_id);
            sessions.push_back(std::move(s));
        }
    }
};

TEST(SessionActionConfirm, BroadcastNeedsTwoOpenTargetsAndSaysWhenOneWent) {
    ConfirmHarness h;
    ActionScene scene(3);
    // Named in reverse on purpose: the request holds sessions 2 and 0, and the indices come back
    // as 0 and 2, the order of the list.
    const SessionActionRequest action{.kind = SessionActionKind::Broadcast, .sessions = {scene.ids[2], scene.ids[0]}};
    EXPECT_EQ(listed_session_indices(action, scene.sessions), (std::vector<std::size_t>{0, 2})) << "list order";
    EXPECT_TRUE(session_action_valid(action, scene.sessions));
    SessionActionAnswer answer = SessionActionAnswer::Open;
    bool cancel_focused = false;
    h.draw = [&](Ui& ui) {
        answer = session_action_modal(ui, action, scene.sessions);
        // The step above draws the button first, so its focus is that of the current frame.
        cancel_focused = ui.has_focus(ui_toolkit::Id::from("session-action-cancel"));
    };
    h.frames(6);
    EXPECT_TRUE(cancel_focused);
    EXPECT_TRUE(h.has("세션 2개"));
    EXPECT_FALSE(h.has("확인 대상의 연결 상태가 바뀌었습니다. 취소한 뒤 다시 선택하세요."));
    h.shoot("session-action-broadcast");
    h.key(ui_toolkit::Key::Enter);
    EXPECT_EQ(answer, SessionActionAnswer::Open) << "Enter confirms nothing";

    // Closes host-1, one of the two targets. The request still names it, but one of its sessions
    // is left, so the window counts one and shows the warning.
    scene.sessions.erase(scene.sessions.begin());
    h.frames();
    EXPECT_FALSE(session_action_valid(action, scene.sessions));
    EXPECT_TRUE(h.has("세션 1개"));
    EXPECT_TRUE(h.has("확인 대상의 연결 상태가 바뀌었습니다. 취소한 뒤 다시 선택하세요."));
    // The click reports true because the button is still drawn and found; that it does nothing
    // shows in the answer.
    ASSERT_TRUE(h.click("브로드캐스트")) << "브로드캐스트";
    EXPECT_NE(answer, SessionActionAnswer::Confirmed) << "disabled";
    h.shoot("session-action-broadcast-gone");

    // This session is still open, so it is the count of one alone that makes the request invalid.
    const SessionActionRequest single{.kind = SessionActionKind::Broadcast, .sessions = {scene.ids[1]}};
    EXPECT_FALSE(session_action_valid(single, scene.sessions)) << "one target is no broadcast";
}

// The request names 3, 0 and 1, and the order comes out as 3, 1, 0. Each erase then moves just the
// sessions behind it, which are already dealt with: 0 1 2 3 4 becomes 0 1 2 4, then 0 2 4, then 2
// 4. Going upwards, erasing 0 first would make index 1 mean the third session.
TEST(SessionActionConfirm, DisconnectingSeveralGoesFromTheLastIndex) {
    ActionScene scene(5);
    const SessionActionRequest action{.kind = SessionActionKind::DisconnectSeveral,
                                      .sessions = {scene.ids[3], scene.ids[0], scene.ids[1]}};
    auto order = disconnect_order(action, scene.sessions);
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 1, 0}));
    for (std::size_t index : order)
        scene.sessions.erase(scene.sessions.begin() + static_cast<std::ptrdiff_t>(index));
    ASSERT_EQ(scene.sessions.size(), 2u);
    EXPECT_EQ(scene.sessions[0].session_id, scene.ids[2]);
    EXPECT_EQ(scene.sessions[1].session_id, scene.ids[4]);
}

TEST(SessionActionConfirm, ReconnectAsksWithTheDisconnectSentenceAndEscCancels) {
    ConfirmHarness h;
    ActionScene scene(1);
    // The pending action's true comes out as 1 in `reconnect_flag`, checked below.
    const auto action = session_action_request({PendingSessionAction::Reconnect{scene.ids[0], true}});
    EXPECT_EQ(action.kind, SessionActionKind::ReconnectOne);
    EXPECT_EQ(action.reconnect_flag, 1);
    SessionActionAnswer answer = SessionActionAnswer::Open;
    h.draw = [&](Ui& ui) {
        // Keeps the first answer that is not Open. A key press runs two frames, and drawing the
        // dialog again in the second would replace the Cancelled of the first.
        if (answer == SessionActionAnswer::Open) answer = session_action_modal(ui, action, scene.sessions);
    };
    h.frames(6);
    EXPECT_TRUE(h.has("선택한 세션의 연결이 끊깁니다. 계속할까요?"));
    int shown = 0;
    // Counted by hand because `has` is content with one match, while the title and the button
    // share this label.
    for (const auto& n : h.app->last_output(h.window)->access)
        shown += n.label == "다시 연결";
    EXPECT_GE(shown, 2) << "title and button";
    h.key(ui_toolkit::Key::Escape);
    EXPECT_EQ(answer, SessionActionAnswer::Cancelled);
}

// --- Multi-line paste --------------------------------------------------------------------

// What the terminal widget will take as a confirmed paste next frame.
std::optional<std::string> paste_left_for_terminal(ui_toolkit::Context& ctx, ui_toolkit::Id terminal) {
    // Taking removes the value, so a second call finds nothing. The key is derived from the
    // terminal's id, which keeps pastes for different terminals apart.
    return ctx.memory().take<std::string>(terminal.with(vorlinth_terminal_view::kPasteConfirmedKey));
}

TEST(PasteConfirm, CountsLinesWithoutTrailingBreaks) {
    // Trailing carriage returns go first, then the ones left are counted, plus one: "a\rb\r\r"
    // becomes "a\rb", which has one, so two lines. The preview shows them as line feeds.
    EXPECT_EQ(paste_line_count("a\rb\r\r"), 2u);
    EXPECT_EQ(paste_preview_text("a\rb\r\r"), "a\nb");
    EXPECT_EQ(paste_line_count("one"), 1u);
    EXPECT_EQ(paste_line_count(""), 1u);
    EXPECT_EQ(paste_line_count("a\nb"), 1u) << "line feeds do not count";
    // Nothing is left after the trailing breaks go, and empty text still counts as one line.
    EXPECT_EQ(paste_line_count("\r\r"), 1u);
    EXPECT_EQ(paste_line_count("a\r\rb"), 3u) << "an empty line inside counts";
}

TEST(PasteConfirm, ThousandLinesKeepThePreviewBoundedAndPasteGoesToTheTerminal) {
    ConfirmHarness h;
    std::string text;
    // The text has 1000 carriage returns. The last one is trailing and does not count, so 999 plus
    // one gives the 1000 lines of the heading.
    for (int i = 0; i < 1000; ++i)
        text += "echo line " + std::to_string(i) + "\r";
    const ui_toolkit::Id terminal = ui_toolkit::Id::from("paste-terminal");
    std::optional<PendingPaste> pending = PendingPaste{.text = text, .target = terminal};
    bool cancel_focused = false;
    h.draw = [&](Ui& ui) {
        multiline_paste_step(ui, pending);
        cancel_focused = ui.has_focus(ui_toolkit::Id::from("paste-confirm-cancel"));
    };
    h.frames(6);
    EXPECT_TRUE(cancel_focused);
    EXPECT_TRUE(h.has("1000줄"));
    const auto* heading = h.node("1000줄");
    const auto* paste = h.node("붙여넣기");
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(paste, nullptr);
    // Measures from the bottom of the heading to the top of the button: 240 for the preview and 80
    // for what lies around it. A preview as tall as its text would push the button far beyond
    // that.
    EXPECT_LT(paste->rect.min.y - heading->rect.max.y, 240 + 80) << "the preview stays within 240 points";
    h.shoot("paste-confirm-ko");
    {
        ConfirmLanguage english(UiLanguage::En);
        h.frames();
        h.shoot("paste-confirm-en");
    }
    ASSERT_TRUE(h.click("붙여넣기")) << "붙여넣기";
    // The step clears the request itself once it is answered, so the window goes without help from
    // the caller.
    EXPECT_FALSE(pending.has_value());
    // The terminal gets the text as it came, final carriage return included, and not the trimmed
    // preview with its line feeds.
    EXPECT_EQ(paste_left_for_terminal(h.app->context(), terminal), text) << "CRs kept";
    EXPECT_FALSE(paste_left_for_terminal(h.app->context(), terminal).has_value()) << "taken once";
}

TEST(PasteConfirm, TheFramesPasteGoesToTheTerminalThatAskedLast) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    request_paste_confirm(*app, ui_toolkit::Id::from("paste-one"), "first\rline");
    // The second request takes the place of the first; there is no queue.
    request_paste_confirm(*app, ui_toolkit::Id::from("paste-two"), "second\rline\r");
    ConfirmHarness h;
    bool cancel_focused = false;
    h.draw = [&](Ui& ui) {
        // Goes through the app's own entry point for these dialogs, not the paste step alone, so
        // the request kept in the app is what gets drawn.
        show_session_confirm_dialogs(ui, *app);
        cancel_focused = ui.has_focus(ui_toolkit::Id::from("paste-confirm-cancel"));
    };
    h.frames(6);
    EXPECT_TRUE(cancel_focused);
    // Both texts count as two lines, so this does not tell which was kept; the checks after the
    // click do.
    EXPECT_TRUE(h.has("2줄"));
    ASSERT_TRUE(h.click("붙여넣기"));
    EXPECT_FALSE(session_confirm_open(*app));
    EXPECT_EQ(paste_left_for_terminal(h.app->context(), ui_toolkit::Id::from("paste-two")), "second\rline\r");
    // The first terminal finds nothing under its own key: its paste was dropped, not sent
    // elsewhere.
    EXPECT_FALSE(paste_left_for_terminal(h.app->context(), ui_toolkit::Id::from("paste-one")).has_value());
}

TEST(PasteConfirm, EscAndEnterDropThePaste) {
    ConfirmHarness h;
    const ui_toolkit::Id terminal = ui_toolkit::Id::from("paste-terminal");
    std::optional<PendingPaste> pending = PendingPaste{.text = "a\rb", .target = terminal};
    h.draw = [&](Ui& ui) { multiline_paste_step(ui, pending); };
    h.frames(4);
    h.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(pending.has_value());
    // Confirming clears `pending` too, so the empty place in memory is what proves the paste was
    // dropped.
    EXPECT_FALSE(paste_left_for_terminal(h.app->context(), terminal).has_value());

    // Enter presses the focused cancel button: nothing is pasted.
    pending = PendingPaste{.text = "a\rb", .target = terminal};
    // Frames for the reopened window to come up with its focus on cancel, since Enter goes to
    // whatever has the focus.
    h.frames(6);
    h.key(ui_toolkit::Key::Enter);
    EXPECT_FALSE(pending.has_value());
    EXPECT_FALSE(paste_left_for_terminal(h.app->context(), terminal).has_value()) << "Enter does not paste";
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
