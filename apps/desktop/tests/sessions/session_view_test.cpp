// The terminal session view and its connection card: where typed input
// goes, zoom, and what the card offers and reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "../../../../libs/vorlinth-sessions/tests/language_scope.hpp"
#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/connection_overlay.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using std::chrono::milliseconds;
using vorlinth_sessions::SessionState;

// A connected session whose worker ends the test keeps, to read its input.
TEST(SessionViewOverlay, CountdownRoundsUpAndShowsZeroWhenOverdue) {
    // Taken once and passed in for each case, so the time the test itself needs can't shift a
    // result.
    const auto now = OverlayClock::now();
    const struct {
        OverlayClock::duration left;
        std::uint64_t seconds;
    } cases[] = {{milliseconds(1001), 2}, {milliseconds(1000), 1}, {milliseconds(1), 1},
                 {milliseconds(5000), 5}, {milliseconds(0), 0},    {milliseconds(-3000), 0}};
    // 1001 ms rounds up to 2 and 1 ms to 1, so the card doesn't show 0 while time is left. The
    // overdue -3000 ms must be held at 0, because the result is unsigned and a negative count
    // would wrap to a huge number.
    for (const auto& c : cases)
        EXPECT_EQ(reconnect_seconds_left(now + c.left, now), c.seconds)
            << std::chrono::duration_cast<milliseconds>(c.left).count();
}

TEST(SessionViewOverlay, CardPlacementStaysInsideTheTerminal) {
    // Larger than the first terminals tried, so that they alone decide the card's place.
    const ui_toolkit::Rect clip{{0, 0}, {2000, 2000}};
    // A wide terminal: 480 by 280, centred, 16 above the bottom.
    const auto wide = overlay_card_rect({{100, 100}, {900, 700}}, clip);
    // The terminal spans 100 to 900, so its centre is 500 and a 480 wide card runs from 260 to
    // 740. Its bottom is 700 - 16 = 684 and its top 684 - 280 = 404.
    EXPECT_EQ(wide, (ui_toolkit::Rect{{260, 404}, {740, 684}}));
    // Under 32 wide the margins eat the width: an empty card.
    const auto narrow = overlay_card_rect({{10, 10}, {41, 400}}, clip);
    // 41 - 10 is 31, one less than the two margins of 16 together. The width has to stop at
    // exactly 0 and not become -1.
    EXPECT_EQ(narrow.width(), 0);
    // A small terminal: the card shrinks with it and never leaves it.
    const ui_toolkit::Rect small{{0, 0}, {200, 120}};
    const auto card = overlay_card_rect(small, clip);
    // 200 - 32 leaves 168 across, 16 to 184, and 120 - 32 leaves 88 down, 16 to 104: both sides
    // fall short of 480 by 280, so the margins decide.
    EXPECT_EQ(card, (ui_toolkit::Rect{{16, 16}, {184, 104}}));
    // Clipped by the view.
    const auto clipped = overlay_card_rect({{0, 0}, {600, 400}}, {{0, 0}, {600, 300}});
    // By the terminal alone the card would end at 400 - 16 = 384, but the view stops at 300 and
    // the card may not reach past it.
    EXPECT_LE(clipped.max.y, 300);
}

TEST(SessionViewOverlay, WideLayoutOnlyWithRoomAndNothingPending) {
    // 400 is the first width that gets the wide layout. Either flag alone rules it out, even at
    // twice that width.
    EXPECT_TRUE(overlay_wide_layout(400, false, false));
    EXPECT_FALSE(overlay_wide_layout(399, false, false));
    EXPECT_FALSE(overlay_wide_layout(800, true, false));
    EXPECT_FALSE(overlay_wide_layout(800, false, true));
}

// The card alone in a window; what it reported, collected over the frames.
struct OverlayWindow {
    testing::DialogWindow window{{700, 420}};
    vorlinth_domain::Uuid id = vorlinth_domain::Uuid::new_v4();
    // Uses id, so id has to stay declared above it: members are initialised in the order of their
    // declaration.
    OverlayInput input{
        .status = "user@example:22", .reconnect_at = std::nullopt, .session_id = id, .state = SessionState::Closed};
    ui_toolkit::Rect terminal{{0, 0}, {700, 420}};
    // Read once and handed to every frame, so a countdown stands still however long the frames
    // take.
    OverlayClock::time_point now = OverlayClock::now();
    // Grows over all frames since the window was made and is never cleared, so tests look for an
    // outcome anywhere in it, or for none at all.
    std::vector<OverlayOutcome> outcomes;
    // Owns what input.failure points to after fail(); the card's input holds only a pointer.
    std::optional<vorlinth_sessions::ConnectionFailure> failure;

    OverlayWindow() {
        // The function keeps `this` and reads terminal, input and now anew in each frame. A test
        // can therefore change them and draw again, but the object has to stay where it was built.
        window.draw = [this](ui_toolkit::Ui& ui) {
            const auto outcome = connection_overlay(ui, terminal, input, now);
            // A frame without any action returns a default outcome. Leaving those out is what lets
            // a test read an empty list as "nothing was reported".
            if (outcome != OverlayOutcome{}) outcomes.push_back(outcome);
        };
        window.frames();
    }
    // Shows the card of a session that failed with `why`, drawn once.
    void fail(vorlinth_sessions::ConnectionFailure why) {
        input.state = SessionState::Failed;
        failure = std::move(why);
        // Taken after the move above, so it points at the copy this object owns. Calling fail()
        // again replaces the value and sets the pointer anew.
        input.failure = &*failure;
        window.frames();
    }
    static vorlinth_sessions::ConnectionFailure refused() {
        return {.user_text = "연결이 거부되었습니다", .message = "connection refused", .detail = "refused"};
    }
    bool reconnected(OverlayReconnect kind) const {
        return std::ranges::any_of(outcomes, [&](const OverlayOutcome& o) { return o.reconnect == kind; });
    }
};

TEST(SessionViewOverlay, EnterReconnectsAFocusedCardUnlessAKeyDecisionWaits) {
    OverlayWindow card;
    card.input.focused = true;
    card.window.key(ui_toolkit::Key::Enter);
    EXPECT_TRUE(card.reconnected(OverlayReconnect::Reconnect));

    // A host key waits: Enter does nothing, only the trust button retries.
    OverlayWindow deciding;
    deciding.input.focused = true;
    deciding.input.key_decision = true;
    deciding.window.key(ui_toolkit::Key::Enter);
    // The whole list must be empty, which also rules out Enter being reported as some other
    // action.
    EXPECT_TRUE(deciding.outcomes.empty());
    EXPECT_FALSE(deciding.window.has("다시 연결"));
    ASSERT_TRUE(deciding.window.click("새 키를 신뢰하고 다시 시도"));
    EXPECT_TRUE(deciding.reconnected(OverlayReconnect::TrustAndRetry));

    // Not focused: Enter is left to others.
    OverlayWindow unfocused;
    unfocused.window.key(ui_toolkit::Key::Enter);
    EXPECT_TRUE(unfocused.outcomes.empty());
}

TEST(SessionViewOverlay, ACountdownOffersStopInsteadOfReconnect) {
    OverlayWindow card;
    // Counted from the card's own fixed time and not from the clock, so the countdown stays at
    // three seconds through all the clicks below.
    card.input.reconnect_at = card.now + milliseconds(3000);
    card.window.frames();
    EXPECT_TRUE(card.window.has("중지"));
    EXPECT_FALSE(card.window.has("다시 연결"));
    ASSERT_TRUE(card.window.click("중지"));
    EXPECT_TRUE(std::ranges::any_of(card.outcomes, [](const OverlayOutcome& o) { return o.stop_countdown; }));
    // Narrow layout: closing is the icon button.
    ASSERT_TRUE(card.window.click("탭 닫기"));
    EXPECT_TRUE(std::ranges::any_of(card.outcomes, [](const OverlayOutcome& o) { return o.close_tab; }));
    card.window.shoot("session-overlay-countdown");
}

TEST(SessionViewOverlay, DetailsOnlyWithAFailureAndLogOnlyWhenOneExists) {
    OverlayWindow card;
    // The state is Failed but no failure is attached: the details button depends on the failure
    // itself and not on the state.
    card.input.state = SessionState::Failed;
    card.window.frames();
    EXPECT_FALSE(card.window.has("자세히 보기"));
    EXPECT_FALSE(card.window.has("로그 열기"));
    // The card's input only points at this, so it has to live through every frame drawn below.
    const vorlinth_sessions::ConnectionFailure failure{
        .user_text = "연결이 거부되었습니다", .message = "connection refused", .detail = "refused"};
    card.input.failure = &failure;
    card.input.log_available = true;
    card.window.frames();
    EXPECT_TRUE(card.window.has("자세히 보기"));
    ASSERT_TRUE(card.window.click("로그 열기"));
    EXPECT_TRUE(std::ranges::any_of(card.outcomes, [](const OverlayOutcome& o) { return o.open_log; }));
    ASSERT_TRUE(card.window.click("자세히 보기"));
    card.window.shoot("session-overlay-failed");
}

// The card's frame: its fill's rectangle in the last frame.
std::optional<ui_toolkit::Rect> overlay_card_frame(OverlayWindow& card) {
    // The card has no name of its own to search by, so it is recognised by the panel colour and a
    // width above 400. That suits the 480 wide card in this 700 wide window; a card of 400 or less
    // would not be found, and the result is then empty.
    const auto fill = kestrune_ui_kit::current_palette(card.window.app->context()).bg_panel;
    for (const auto& layer : card.window.app->last_output(card.window.window)->layers)
        for (const auto& shape : layer.shapes)
            if (const auto* rect = std::get_if<ui_toolkit::RectShape>(&shape.shape);
                rect && rect->fill == fill && rect->rect.width() > 400)
                return rect->rect;
    return std::nullopt;
}

// The card is as tall as what it says, up to 280 points: a closed session's
// one row leaves the terminal's last lines above it in view.
TEST(SessionViewOverlay, TheCardIsAsTallAsItsContent) {
    OverlayWindow closed;
    closed.window.frames();
    // Kept as a value, since it is compared with the second window's card further down.
    const auto one_row = overlay_card_frame(closed);
    ASSERT_TRUE(one_row);
    EXPECT_LT(one_row->height(), 80) << "one row of status and buttons";
    EXPECT_FLOAT_EQ(one_row->max.y, 420 - 16) << "still 16 above the terminal's bottom";
    EXPECT_FLOAT_EQ(one_row->width(), 480);
    closed.window.shoot("session-overlay-closed");

    OverlayWindow failed;
    failed.fail(OverlayWindow::refused());
    const auto with_failure = overlay_card_frame(failed);
    ASSERT_TRUE(with_failure);
    // Measured against the other window's one-row card, so the check holds whatever the exact row
    // height is.
    EXPECT_GT(with_failure->height(), one_row->height()) << "the failure's rows make it taller";
    EXPECT_LE(with_failure->height(), 280);
    const auto* details = failed.window.node("자세히 보기");
    ASSERT_NE(details, nullptr);
    EXPECT_LE(details->rect.max.y, with_failure->max.y) << "what it says lies inside it";
}

// The card's line says what to check: the explanation of the failure's own
// words or of its English summary, else its text in the UI language, and a jump chain's failed hop
// (named by the failure) with its place before either; the explanation
// comes from the hop's own words, never from its host's name. Whatever the
// line says, "자세히 보기" opens on the error's own words (to search for
// or to hand to support), whenever there is a failure.
TEST(SessionViewOverlay, TheLineSaysWhatToCheckAndTheDetailIsTheErrorsOwnWords) {
    using vorlinth_sessions::ConnectionFailure;
    using vorlinth_sessions::FailedHop;
    const std::string auth = "인증에 실패했습니다. 사용자 이름과 비밀번호·키 설정을 확인하세요.";
    const std::string refused = "서버가 연결을 거부했습니다. 포트 번호와 SSH 서비스 동작 여부를 확인하세요.";
    // `line` is the text the card must show. For the hop named auth-gw the host's name suggests a
    // login problem, yet its own message is "connection refused", so the refusal's explanation
    // must follow the prefix with its place, 1. An unexplained hop keeps its user text as it
    // stands.
    const struct {
        const char* name;
        ConnectionFailure failure;
        std::string line;
    } cases[] = {
        {"explained",
         {.user_text = "인증에 실패했습니다",
          .message = "authentication failed",
          .detail = "authentication failed\nAuthentication failed"},
         auth},
        {"unexplained",
         {.user_text = "SSH 채널을 열지 못했습니다", .message = "channel open failure", .detail = {}},
         "SSH 채널을 열지 못했습니다"},
        {"explained by its summary alone",
         {.user_text = "네트워크 연결에 실패했습니다: 상대가 연결을 거부했습니다",
          .message = "network connection failed: connect 10.0.0.5:22",
          .detail = "network connection failed: connect 10.0.0.5:22\nNetwork connection failed: Connection refused"},
         refused},
        {"before connecting",
         vorlinth_sessions::failure_before_connecting("호스트 db의 비밀번호가 저장되어 있지 않습니다"),
         "호스트 db의 비밀번호가 저장되어 있지 않습니다"},
        {"a jump host refused the login",
         {.user_text = "jump2-wrongkey에 연결하지 못했습니다(경로의 2번째): 인증에 실패했습니다",
          .message = "SSH chain failed at hop 2 (jump2-wrongkey): authentication failed",
          .detail = {},
          .failed_hop = FailedHop{.place = 2, .host = "jump2-wrongkey", .message = "authentication failed"}},
         "jump2-wrongkey에 연결하지 못했습니다(경로의 2번째): " + auth},
        {"a hop named like a keyword",
         {.user_text = "auth-gw에 연결하지 못했습니다(경로의 1번째): 연결이 거부되었습니다",
          .message = "SSH chain failed at hop 1 (auth-gw): connection refused",
          .detail = {},
          .failed_hop = FailedHop{.place = 1, .host = "auth-gw", .message = "connection refused"}},
         "auth-gw에 연결하지 못했습니다(경로의 1번째): " + refused},
        {"an unexplained hop",
         {.user_text = "chain-dest에 연결하지 못했습니다(경로의 3번째): SSH 채널을 열지 못했습니다",
          .message = "SSH chain failed at hop 3 (chain-dest): channel open failure",
          .detail = {},
          .failed_hop = FailedHop{.place = 3, .host = "chain-dest", .message = "channel open failure"}},
         "chain-dest에 연결하지 못했습니다(경로의 3번째): SSH 채널을 열지 못했습니다"},
    };
    // A new window for each case, so details opened for one failure aren't already open for the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayWindow card;
        card.fail(c.failure);
        const auto* line = card.window.node(c.line);
        ASSERT_NE(line, nullptr) << "the card's line";
        EXPECT_EQ(line->role, ui_toolkit::AccessRole::Label);
        ASSERT_TRUE(card.window.click("자세히 보기"));
        card.window.frames();
        const auto painted = ui_toolkit::testing::painted_labels(*card.window.app->last_output(card.window.window));
        // Counts the painted labels whose whole text equals the message, so a longer line that
        // merely contains it isn't counted.
        const auto told =
            std::ranges::count_if(painted, [&](const auto& label) { return label.text == c.failure.message; });
        // When the card's line is itself the error's message, opening the details paints the same
        // words a second time, hence 2. Otherwise the line differs and only the detail holds them.
        EXPECT_EQ(told, c.line == c.failure.message ? 2 : 1) << "the opened detail holds the error's own words";
        // The hop cases have the places 2, 1 and 3, so their pictures get different names and none
        // replaces another.
        if (c.failure.failed_hop)
            card.window.shoot(std::string("session-overlay-hop-") + std::to_string(c.failure.failed_hop->place));
    }
}

// For people to look at: the card of a chain that failed at its second hop
// in a session's tab, in both languages and palettes at three scales, its
// detail closed and opened.
TEST(SessionViewOverlay, AChainsFailureCardInBothLanguagesPalettesAndThreeScales) {
    using vorlinth_i18n::UiLanguage;
    for (const auto language : {UiLanguage::Ko, UiLanguage::En}) {
        // Covers both themes of this language and ends before the next language's scope is made.
        const vorlinth_sessions::testing::LanguageScope scope(language);
        for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
            const test_support::TempDir data{"vorlinth-chain-card"};
            testing::FrameWindow w{open_named_data_file(data.path() / "vault.json"), 1180};
            auto session = testing::open_session(vorlinth_domain::Uuid::new_v4());
            session.title = "chain-dest";
            session.subtitle = "tester@127.0.0.1:40022";
            // The numbered places let each language put the words in its own order: {0} is the
            // hop's place 2, {1} the host and {2} the reason, which is itself translated first.
            vorlinth_sessions::ConnectionFailure failure{
                .user_text = vorlinth_i18n::translate_fmt(language, "{1}에 연결하지 못했습니다(경로의 {0}번째): {2}", 2,
                                                          "jump2-wrongkey",
                                                          vorlinth_i18n::translate(language, "인증에 실패했습니다")),
                .message = "SSH chain failed at hop 2 (jump2-wrongkey): authentication failed",
                .detail = {},
                .failed_hop = vorlinth_sessions::FailedHop{
                    .place = 2, .host = "jump2-wrongkey", .message = "authentication failed"}};
            // The failure is applied through the sessions library instead of by setting the fields
            // one by one, so the tab shows the state that function leaves behind. It must happen
            // before the session is moved into the app.
            vorlinth_sessions::apply_session_failed(session, std::move(failure), false, false,
                                                    vorlinth_sessions::TerminalSession::Clock::now());
            testing::set_sessions(*w.app, std::move(session));
            w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
            w.app->theme = theme;
            for (int i = 0; i < 4; ++i)
                w.frame();
            const std::string name = std::string("chain-failure-card-") + (language == UiLanguage::Ko ? "ko-" : "en-") +
                                     (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark-" : "light-");
            // The scale goes into the name times ten, as 10, 15 and 20, which keeps 1.5 apart from
            // 1. With two steps, two themes and two languages this makes 24 pictures. A screenshot
            // that fails is passed on as an empty image.
            const auto shoot = [&](const std::string& step) {
                for (const float scale : {1.0F, 1.5F, 2.0F})
                    testing::keep_screenshot(w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                                             name + step + std::to_string(static_cast<int>(scale * 10)));
            };
            shoot("closed-");
            // The button is found by its visible text, so the text has to be looked up in the
            // language being drawn.
            const std::string details(vorlinth_i18n::translate(language, "자세히 보기"));
            ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::Button, details)));
            for (int i = 0; i < 4; ++i)
                w.frame();
            shoot("open-");
        }
    }
}

// "다시 연결"'s hover text "Enter" stands above the button: below it lies
// the failure's explanation, which it covered.
TEST(SessionViewOverlay, TheReconnectHoverTextLeavesTheFailureInView) {
    OverlayWindow card;
    card.fail(OverlayWindow::refused());
    const auto* reconnect = card.window.node("다시 연결");
    ASSERT_NE(reconnect, nullptr);
    // Copied before more frames run, so the later comparison doesn't depend on the node still
    // being there.
    const ui_toolkit::Rect button = reconnect->rect;
    card.window.app->input(card.window.window)->push(ui_toolkit::PointerMoved{button.center()});
    std::optional<ui_toolkit::Rect> hint;
    std::optional<ui_toolkit::Rect> explanation;
    // The hover text need not show in the frame right after the pointer moves, so frames run until
    // it does.
    ASSERT_TRUE(card.window.frames_until([&] {
        // Both are cleared on each try, so that the two rectangles compared below come from the
        // same frame.
        hint.reset();
        explanation.reset();
        for (const auto& label :
             ui_toolkit::testing::painted_labels(*card.window.app->last_output(card.window.window))) {
            if (label.text == "Enter") hint = label.rect;
            if (label.text.starts_with("서버가 연결을 거부했습니다")) explanation = label.rect;
        }
        return hint.has_value();
    })) << "the hover text shows";
    ASSERT_TRUE(explanation);
    EXPECT_LE(hint->max.y, button.min.y) << "above the button";
    // Two rectangles are apart as soon as they fail to meet along one axis, so an intersection
    // without width or without height is enough.
    const ui_toolkit::Rect overlap = hint->intersect(*explanation);
    EXPECT_TRUE(overlap.width() <= 0 || overlap.height() <= 0) << "the explanation stays in view";
    card.window.shoot("session-overlay-reconnect-hover");
}

// After the server refused a password the reconnect button says it asks
// for the password; it reconnects as before (the next attempt asks).
TEST(SessionViewOverlay, ARefusedPasswordsCardOffersToTypeItAgain) {
    OverlayWindow card;
    card.input.state = SessionState::Failed;
    vorlinth_sessions::ConnectionFailure refused{
        .user_text = "인증에 실패했습니다", .message = "authentication failed", .detail = "authentication failed"};
    // This field is what changes the button: the texts alone are those of any failed login.
    refused.refused_password_host = vorlinth_domain::Uuid::new_v4();
    card.input.failure = &refused;
    card.window.frames();
    EXPECT_FALSE(card.window.has("다시 연결"));
    ASSERT_TRUE(card.window.click("비밀번호 다시 입력"));
    // Only the words differ. The outcome is the same plain Reconnect that the ordinary button
    // reports.
    EXPECT_TRUE(card.reconnected(OverlayReconnect::Reconnect));
    card.window.shoot("session-overlay-refused-password");

    // Any other failure keeps the plain words.
    OverlayWindow other;
    other.fail(OverlayWindow::refused());
    EXPECT_TRUE(other.window.has("다시 연결"));
    EXPECT_FALSE(other.window.has("비밀번호 다시 입력"));
}

TEST(SessionViewOverlay, ATerminalUnder32PointsWideGetsAnEmptyCard) {
    OverlayWindow card;
    // One unit below the two margins of 16, so the card's width comes to 0 and none of its buttons
    // may be offered. The window itself stays 700 wide; only the terminal's share of it shrinks.
    card.terminal = {{0, 0}, {31, 420}};
    card.window.frames();
    EXPECT_FALSE(card.window.has("다시 연결"));
    EXPECT_FALSE(card.window.has("탭 닫기"));
}

// Ctrl+wheel moves the size by whole half points within 9..22, and a size
// off the half points (an earlier build's drift, 18.716875 in a ui.json)
// comes back onto them with its first step.
TEST(SessionViewZoom, StepsOfHalfAPointStayOnTheHalfPointsWithinNineAndTwentyTwo) {
    // From 18.716875 one step up gives 19 and one step down 18.5: the next half point in that
    // direction counts as the step. From 12.75 two steps go to 13 and then 13.5. Ten steps from 20
    // would reach 25 and stop at 22, and a size already outside the range, such as 40 or 3, is
    // brought back to its nearest limit.
    const struct {
        float delta, current, expected;
    } cases[] = {{1, 12.5f, 13},      {-2, 12.5f, 11.5f},      {10, 20, 22},       {-30, 10, 9},      {1, 21.9f, 22},
                 {1, 18.716875f, 19}, {-1, 18.716875f, 18.5f}, {2, 12.75f, 13.5f}, {0, 12.5f, 12.5f}, {1, 40, 22},
                 {-1, 3, 9}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(zoomed_terminal_font_size(c.delta, c.current), c.expected) << c.delta << " " << c.current;
    // A size that is no finite number falls back to 12.5. Infinity is not treated as a very large
    // size, which would have given 22 like the 40 below.
    EXPECT_FLOAT_EQ(host_terminal_font_size(std::numeric_limits<float>::quiet_NaN()), 12.5f);
    EXPECT_FLOAT_EQ(host_terminal_font_size(std::numeric_limits<float>::infinity()), 12.5f);
    EXPECT_FLOAT_EQ(host_terminal_font_size(40), 22);
    EXPECT_FLOAT_EQ(host_terminal_font_size(3), 9);
    EXPECT_FLOAT_EQ(host_terminal_font_size(14), 14);
}

// Two connected sessions of the app, both in the broadcast; their
// workers' ends.
using ViewEnds = std::optional<vorlinth_sessions::TerminalWorkerEnds>;
// The sessions land at indices 0 and 1 in the order of the returned ends. The caller has to hold
// on to both ends: dropping one is how a test makes that session refuse input.
std::pair<ViewEnds, ViewEnds> view_broadcast_pair(DesktopApp& app) {
    auto first = testing::live_session();
    auto second = testing::live_session();
    auto& registry = app.session_registry;
    registry.sessions.push_back(std::move(first.session));
    registry.sessions.push_back(std::move(second.session));
    registry.selection_mode = true;
    // The ids are read from the registry, because the local sessions have been moved from by now.
    registry.selected_sessions = {registry.sessions[0].session_id, registry.sessions[1].session_id};
    return {std::move(first.ends), std::move(second.ends)};
}

TEST(SessionViewInput, LinkTextIsNeverBroadcastButTypedInputIs) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    auto [first, second] = view_broadcast_pair(*app);
    auto& registry = app->session_registry;

    deliver_terminal_input(*app, 0, "ls\r", "https://example.org");
    // The link goes in ahead of the typed text, and only into the session it was meant for; the
    // other one receives the typed "ls\r" alone.
    EXPECT_EQ(testing::typed_into(first), "https://example.orgls\r");
    EXPECT_EQ(testing::typed_into(second), "ls\r");

    // Broadcast off: typed input stays with its session too.
    registry.selection_mode = false;
    deliver_terminal_input(*app, 1, "pwd\r", "");
    // Empty although this session received text earlier: typed_into hands over what has arrived
    // since it was last asked, so each check sees only the latest delivery.
    EXPECT_EQ(testing::typed_into(first), "");
    EXPECT_EQ(testing::typed_into(second), "pwd\r");

    // A modal dialog holds both back.
    app->pending_paste = dialogs::PendingPaste{.text = "a\nb"};
    // Both a typed text and a link are sent to session 0, so an empty result shows that neither
    // got through.
    deliver_terminal_input(*app, 0, "x", "y");
    EXPECT_EQ(testing::typed_into(first), "");
}

TEST(SessionViewInput, ARefusingBroadcastTargetLeavesItsTextAndTheOthersStillReceive) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    auto [refusing, accepting] = view_broadcast_pair(*app);
    refusing.reset();  // its worker is gone

    // Typed into the session that works, with the broken one as the other broadcast target. The
    // failure there must not keep the text from the session being typed into, and it has to
    // surface as an error status.
    deliver_terminal_input(*app, 1, "date\r", "");
    EXPECT_EQ(testing::typed_into(accepting), "date\r");
    ASSERT_TRUE(app->status_message.has_value());
    EXPECT_TRUE(app->status_is_error);
}

TEST(SessionViewReconnect, ALiveSessionAsksFirstAndKeepsTheFirstQuestion) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    auto live = testing::live_session();
    // Saved before the session is moved into the registry on the next line.
    const auto id = live.session.session_id;
    app->session_registry.sessions.push_back(std::move(live.session));
    testing::DialogWindow window;
    int frames = 0;
    window.draw = [&](ui_toolkit::Ui& ui) {
        // Outcomes are applied in the first frame only; a further frame would put the same
        // questions again and blur what the test shows.
        if (frames++ > 0) return;
        apply_connection_overlay_outcome(ui, *app, 0, {.reconnect = OverlayReconnect::TrustAndRetry});
        // Follows at once, while the first question is still open. If it replaced that one,
        // trust_new_key would turn false and the user's choice to trust the key would be lost.
        apply_connection_overlay_outcome(ui, *app, 0, {.reconnect = OverlayReconnect::Reconnect});
    };
    window.frames(1);
    ASSERT_TRUE(app->pending_session_action.has_value());
    const auto* asked = std::get_if<PendingSessionAction::Reconnect>(&app->pending_session_action->action);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->session, id);
    EXPECT_TRUE(asked->trust_new_key) << "the first question (trust) stays";
    // The session is still live, so reconnecting would cut it off: until the question is answered
    // its connection has to stay.
    EXPECT_TRUE(app->session_registry.sessions[0].connection.has_value()) << "nothing reconnected yet";
}

TEST(SessionViewReconnect, CloseExcludesStopAndReconnectAndTheNewestLogOpens) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    const auto host = vorlinth_domain::Uuid::new_v4();
    app->session_registry.sessions.push_back(testing::open_session(host));
    auto& session = app->session_registry.sessions[0];
    // Without a connection and with the state Failed the session is not live, so a reconnect would
    // not need to ask first. That leaves the close request as the reason why nothing is
    // reconnected below.
    session.connection.reset();
    session.status = SessionState::Failed;
    session.reconnect.reconnect_at = OverlayClock::now() + std::chrono::seconds(5);
    auto log = [&](std::uint64_t start, std::string comment, vorlinth_domain::Uuid of) {
        vorlinth_domain::SessionLog entry;
        entry.host_id = of;
        entry.started_at_ms = start;
        entry.comment = std::move(comment);
        app->vault_view.session_logs.push_back(entry);
    };
    log(100, "old", host);
    log(300, "first newest", host);
    log(300, "later newest", host);
    log(900, "other host", vorlinth_domain::Uuid::new_v4());
    // The host's logs start at 100, 300 and 300. The tie goes to the one added later, index 2, and
    // the newer log at 900 doesn't count because it belongs to another host.
    ASSERT_EQ(newest_host_log(*app, host), 2u);

    testing::DialogWindow window;
    int frames = 0;
    window.draw = [&](ui_toolkit::Ui& ui) {
        if (frames++ > 0) return;
        // Everything is asked for in one outcome. Opening the log goes along with closing, while
        // the stop and the reconnect are dropped.
        apply_connection_overlay_outcome(
            ui, *app, 0,
            {.stop_countdown = true, .open_log = true, .close_tab = true, .reconnect = OverlayReconnect::Reconnect});
    };
    window.frames(1);
    ASSERT_TRUE(app->log_viewer.has_value());
    EXPECT_EQ(app->log_viewer->comment, "later newest");
    // The close is only noted here, by the session's id. The session is still in the registry,
    // which is why its fields can be read in the checks around this one.
    EXPECT_EQ(app->pending_close_session, app->session_registry.sessions[0].session_id);
    EXPECT_TRUE(app->session_registry.sessions[0].reconnect.reconnect_at.has_value()) << "close wins over stop";
    EXPECT_FALSE(app->pending_session_action.has_value());
}

TEST(SessionViewTabs, TheTabsAccessibleNameJoinsSubtitleAndReceivingNotice) {
    EXPECT_EQ(session_tab_access_label("web-01", "deploy@10.0.0.11:22", false), "web-01 · deploy@10.0.0.11:22");
    // An empty subtitle is left out together with its separator, so the name doesn't end in a
    // dangling " · ".
    EXPECT_EQ(session_tab_access_label("로컬", "", false), "로컬");
    EXPECT_EQ(session_tab_access_label("로컬", "", true), "로컬 · 터미널 출력 수신 중");
    EXPECT_EQ(session_tab_access_label("a", "b", true), "a · b · 터미널 출력 수신 중");
}

TEST(SessionViewInTheFrame, AnEndedSessionsTabShowsTheCardWhoseCloseEndsTheTab) {
    test_support::TempDir data{"vorlinth-desktop-session-view"};
    testing::FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1280);
    // Made without a host id, unlike the second session.
    auto ended = testing::open_session(std::nullopt);
    ended.connection.reset();
    ended.status = SessionState::Closed;
    auto deciding = testing::open_session(vorlinth_domain::Uuid::new_v4());
    deciding.connection.reset();
    deciding.status = SessionState::Failed;
    deciding.needs_decision = true;
    // The order fixes the indices used below: 0 is the session that ended, 1 the one waiting for a
    // key decision.
    testing::set_sessions(*w.app, std::move(ended), std::move(deciding));

    w.app->current_tab = DesktopTab{DesktopTab::Session{1}};
    w.frame();
    w.frame();
    EXPECT_NE(w.node("새 키를 신뢰하고 다시 시도"), nullptr);
    EXPECT_EQ(w.node("다시 연결"), nullptr);

    w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    w.frame();
    w.frame();
    EXPECT_NE(w.node("다시 연결"), nullptr);
    EXPECT_NE(w.node("세션 정보"), nullptr) << "the rail beside it";
    w.shoot("session-view-in-frame-closed");
    ASSERT_TRUE(w.click("탭 닫기"));
    w.frame();
    ASSERT_EQ(w.app->session_registry.sessions.size(), 1u) << "an ended session closes without asking";
    // The session left over is the one that waits for a decision, now at index 0: the close took
    // the tab that was shown and not its neighbour.
    EXPECT_TRUE(w.app->session_registry.sessions[0].needs_decision);
}

// A failed session's card says its failure once, wrapped below the status
// and the actions, with room above it; the status line names the session,
// whole or ending in "…", never cut through a character.
TEST(SessionViewInTheFrame, AFailureIsSaidOnceWrappedBelowTheCardsRow) {
    test_support::TempDir data{"vorlinth-desktop-session-failure"};
    testing::FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1280);
    // Serves as the failure's user text and as the text expected on the card, so any shortening or
    // rewording on the way would show.
    const std::string explanation = "인증에 실패했습니다. 사용자 이름과 비밀번호·키 설정을 확인하세요.";
    const auto failed_session = [&](std::string subtitle) {
        auto failed = testing::open_session(vorlinth_domain::Uuid::new_v4());
        failed.connection.reset();
        failed.status = SessionState::Failed;
        failed.title = "web-01";
        failed.subtitle = std::move(subtitle);
        failed.last_failure = vorlinth_sessions::ConnectionFailure{
            .user_text = explanation, .message = "authentication failed", .detail = {}};
        return failed;
    };
    // The second target is 89 characters long (7 + 60 + 22), to try a status line that is much
    // longer than the ordinary one.
    testing::set_sessions(*w.app, failed_session("deploy@10.0.0.11:22"),
                          failed_session("deploy@" + std::string(60, 'x') + ".example.internal:2222"));
    for (const std::size_t index : {0u, 1u}) {
        SCOPED_TRACE(index);
        w.app->current_tab = DesktopTab{DesktopTab::Session{index}};
        w.frame();
        w.frame();
        w.shoot(index == 0 ? "session-view-failed-card" : "session-view-failed-card-long-target");
        const auto check = ui_toolkit::testing::check_labels(w.platform(), w.window());
        EXPECT_TRUE(check.cut.empty()) << ::testing::PrintToString(ui_toolkit::testing::label_faults(check));
        // These are copies, while reconnect points into check.labels, so check has to live as long
        // as the pointer is used.
        std::vector<ui_toolkit::testing::PaintedLabel> said;
        const ui_toolkit::testing::PaintedLabel* reconnect = nullptr;
        for (const auto& label : check.labels) {
            // Searches for the opening words anywhere in a label rather than for the full text, so
            // a shortened repeat of the failure would be counted as well.
            if (label.text.find("인증에 실패했습니다") != std::string::npos) said.push_back(label);
            if (label.text == "다시 연결") reconnect = &label;
        }
        ASSERT_EQ(said.size(), 1u) << "the failure is said once";
        EXPECT_EQ(said[0].text, explanation) << "whole, on its rows";
        ASSERT_TRUE(reconnect);
        // y grows downwards, so the explanation's top edge has to lie at least 6 below the bottom
        // edge of the button.
        EXPECT_GE(said[0].rect.min.y, reconnect->rect.max.y + 6) << "set apart from the row of buttons";
    }
}

}  // namespace
}  // namespace vorlinth_desktop
