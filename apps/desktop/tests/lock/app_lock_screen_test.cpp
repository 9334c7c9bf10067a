// The lock screen's prompt card: its geometry, the reset form's rule, what
// its buttons and Enter do, and how it looks (screenshots).
#include "vorlinth_desktop/lock/app_lock_screen.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Key;

// The cases pin the width rule: the content is the window less 80, held between 80 and 320, and
// the card adds 48 around it. A window of 300 gives 220 and 268; one of 120 would give 40, so it
// is raised to 80 and the card is 128, wider than the window.
TEST(AppLockCard, WidthsAndHeightsFollowTheWindowTheFormAndTheError) {
    struct Case {
        float window;
        float content;
        float card;
    };
    for (const auto& c : {Case{300, 220, 268}, Case{120, 80, 128}, Case{60, 80, 128}, Case{400, 320, 368},
                          Case{1280, 320, 368}}) {
        const auto g = lock_card_geometry(c.window, false, std::nullopt);
        EXPECT_EQ(g.content_width, c.content) << c.window;
        EXPECT_EQ(g.card_width, c.card) << c.window;
    }
    const auto plain = lock_card_geometry(800, false, std::nullopt);
    EXPECT_EQ(plain.card_height, 324);
    // The bottom row is 34 high, so in the plain card of 324 it starts at 266 and ends at 300.
    EXPECT_EQ(plain.card_height - (plain.bottom_row_top + 34), 24) << "the bottom row ends 24 above the edge";
    // The reset form adds one more field, 34 high, with a gap of 8.
    EXPECT_EQ(lock_card_geometry(800, true, std::nullopt).card_height, 324 + 42);
    // An error adds its own height and a gap of 8: 15 is raised to 17 and gives 25, while 34 stays
    // 34 and gives 42.
    EXPECT_EQ(lock_card_geometry(800, false, 15.0f).card_height, 324 + 25) << "an error counts at least 17";
    EXPECT_EQ(lock_card_geometry(800, false, 17.0f).card_height, 324 + 25);
    EXPECT_EQ(lock_card_geometry(800, false, 34.0f).card_height, 324 + 42) << "a wrapped error grows the card";
    const auto both = lock_card_geometry(800, true, 17.0f);
    // The first field starts at 132, so the confirmation lands at 174 and the error at 216. With
    // the form open the error moves below the second field.
    EXPECT_EQ(both.confirm_field_top, 132 + 34 + 8);
    EXPECT_EQ(both.error_top, both.confirm_field_top + 34 + 8);
}

// An equal pair is not enough. "seven77" is refused at seven characters, and the tab case is
// refused although it has nine. Eight Hangul syllables pass, and a trailing space in the
// confirmation counts as a difference.
TEST(AppLockCard, TheResetNeedsAValidPasswordConfirmedByteForByte) {
    struct Case {
        const char* password;
        const char* confirmation;
        bool matches;
    };
    for (const auto& c : {Case{"new password", "new password", true}, Case{"new password", "new passwore", false},
                          Case{"new password", "new password ", false}, Case{"seven77", "seven77", false},
                          Case{"with\ttab!", "with\ttab!", false}, Case{"가나다라마바사아", "가나다라마바사아", true},
                          Case{"", "", false}}) {
        EXPECT_EQ(reset_passwords_match(c.password, c.confirmation), c.matches) << c.password;
    }
}

// A lock screen whose jobs wait in a queue of the test's: nothing runs
// until the test says so.
struct LockScreenWindow {
    testing::FrameWindow w;
    // Declared after the window, so jobs still queued at the end of a test are destroyed before
    // the window and its app.
    std::deque<vorlinth_sessions::BackgroundJob> queued;

    explicit LockScreenWindow(vorlinth_desktop_prefs::UiPrefs prefs = {}, float width = 1280) : w(width, std::move(prefs)) {
        auto& lock = w.app->app_lock;
        // The job is kept and success is reported, so the controller believes it is running and
        // pending_job stays set. The lambda holds `this`, so the object must stay where it was
        // built.
        lock.submit_job = [this](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
            queued.push_back(std::move(job));
            return {};
        };
        // The lock is marked configured and loaded by hand, which spares the tests a secret store.
        // This has to come before engage_app_lock.
        lock.state.configured = true;
        lock.loaded = true;
        // With the saver off, the prompt card itself is what the frames draw, and its buttons can
        // be found at once.
        w.app->session_registry.terminal.lock_saver = false;
        engage_app_lock(*w.app);
        w.frame();
        w.frame();
    }
    AppLockController& lock() { return w.app->app_lock; }
    const ui_toolkit::AccessNode* button(std::string_view label) { return w.button(label); }
    // A button that is not on the screen counts as not enabled, so a false result covers both
    // cases.
    bool enabled(std::string_view label) {
        const auto* node = w.button(label);
        return node && node->enabled;
    }
};

TEST(AppLockCard, TheResetButtonWaitsForAMatchingValidPair) {
    LockScreenWindow s;
    ASSERT_TRUE(s.w.click(s.button("비밀번호 재설정")));
    ASSERT_TRUE(s.lock().reset_form_open);
    struct Case {
        const char* first;
        const char* confirm;
        bool enabled;
    };
    // All cases run in one window with the valid pair last, so the button is also seen going from
    // disabled to enabled as the fields change.
    for (const auto& c : {Case{"new password", "new passwore", false}, Case{"seven77", "seven77", false},
                          Case{"new\tpassword", "new\tpassword", false}, Case{"new password", "new password", true}}) {
        // The open form uses current_password_input for the new password and new_password_input
        // for its confirmation. The unlock prompt types into the same first field, which is why
        // switching between the two has to wipe it.
        s.lock().current_password_input = c.first;
        s.lock().new_password_input = c.confirm;
        // Fields set directly reach the button's state only once a frame has been drawn from them.
        s.w.frame();
        EXPECT_EQ(s.enabled("OS 인증 후 재설정"), c.enabled) << c.first << " / " << c.confirm;
    }
    // Filling the fields must not start the reset by itself; that takes a click.
    EXPECT_TRUE(s.queued.empty());
}

TEST(AppLockCard, EnterInAnEmptyFieldDoesNothingAndWithTextItSubmitsTheUnlock) {
    LockScreenWindow s;
    s.w.press(Key::Enter);
    EXPECT_TRUE(s.queued.empty());
    EXPECT_FALSE(s.lock().pending_job);
    s.w.type("correct horse");
    ASSERT_EQ(s.lock().current_password_input, "correct horse") << "the field has the focus";
    s.w.press(Key::Enter);
    // The job is queued but never run here, so the lock stays in its busy state for the checks
    // that follow.
    EXPECT_EQ(s.queued.size(), 1U);
    EXPECT_TRUE(s.lock().pending_job);
    EXPECT_TRUE(s.lock().current_password_input.empty()) << "the text moved into the request";
    // While the job runs only "닫기" takes input.
    s.w.frame();
    EXPECT_FALSE(s.enabled("잠금 해제"));
    EXPECT_FALSE(s.enabled("비밀번호 재설정"));
    EXPECT_TRUE(s.enabled("닫기"));
    s.w.shoot("app-lock-unlock-running");
    ASSERT_TRUE(s.w.click(s.button("닫기")));
    EXPECT_FALSE(s.w.platform().is_open(s.w.window())) << "closing works while a job runs";
}

TEST(AppLockCard, OpeningAndCancellingTheResetFormWipeBothFields) {
    LockScreenWindow s;
    // A half-typed unlock password left in place would turn up as the start of the new password in
    // the reset form, and the old error would stand under a form it has nothing to do with.
    s.lock().current_password_input = "half typ";
    s.lock().error_text = "앱 잠금 비밀번호가 틀렸습니다";
    s.w.frame();
    ASSERT_TRUE(s.w.click(s.button("비밀번호 재설정")));
    EXPECT_TRUE(s.lock().reset_form_open);
    EXPECT_TRUE(s.lock().current_password_input.empty());
    EXPECT_FALSE(s.lock().error_text);
    s.lock().current_password_input = "new password";
    s.lock().new_password_input = "new password";
    s.w.frame();
    ASSERT_TRUE(s.w.click(s.button("취소")));
    EXPECT_FALSE(s.lock().reset_form_open);
    EXPECT_TRUE(s.lock().current_password_input.empty());
    EXPECT_TRUE(s.lock().new_password_input.empty());
}

TEST(AppLockCard, RefreshAfterAnErrorReadsTheLockAgain) {
    LockScreenWindow s;
    EXPECT_FALSE(s.button("새로 고침")) << "only with an error";
    s.lock().error_text = "OS 자격 증명 저장소 작업에 실패했습니다: locked";
    s.w.frame();
    ASSERT_TRUE(s.w.click(s.button("새로 고침")));
    // One click queues exactly one job. As it never runs, the error cannot come back before the
    // next check.
    ASSERT_EQ(s.queued.size(), 1U);
    EXPECT_FALSE(s.lock().error_text) << "a submit clears the text";
}

// Pixels of `rect` (window points at 1x) that differ between two images.
int changed_pixels(const ui_toolkit::Image& a, const ui_toolkit::Image& b, ui_toolkit::Rect rect) {
    int changed = 0;
    // The bounds are cut to whole pixels and the far edge is left out: 10.6 to 20.4 visits 10
    // through 19. An empty rect gives 0. Both images must cover the whole rect at 1x.
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y); ++y)
        for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++changed;
    return changed;
}

// A keyring left locked: "새로 고침" asks it again, and while that read runs
// the button turns its spinner, not the account check's button beside it
// (the check does not run).
TEST(AppLockCard, WhileTheLockIsReadAgainTheRefreshButtonSpins) {
    LockScreenWindow s;
    // The reason and the text are set together: the reason brings up the account check's button,
    // the text brings up the refresh button.
    s.lock().unreadable = AppLockUnreadable::StoreLocked;
    s.lock().error_text = vorlinth_i18n::translate_current(kAppLockStoreLockedText);
    s.w.frame();
    s.w.frame();
    ASSERT_TRUE(s.w.click(s.button("새로 고침")));
    ASSERT_EQ(s.queued.size(), 1U) << "the read waits in the pool";
    s.w.frame();
    const auto* refresh = s.button("새로 고침");
    const auto* open = s.button("OS 계정 확인 후 열기");
    ASSERT_TRUE(refresh) << "the button whose read runs stays";
    ASSERT_TRUE(open);
    EXPECT_FALSE(refresh->enabled);
    // The rects are copied out before more frames are drawn, so the comparison does not depend on
    // nodes of an earlier frame.
    const ui_toolkit::Rect refresh_rect = refresh->rect;
    const ui_toolkit::Rect open_rect = open->rect;
    // Only one frame lies between the two images and no input is given, so a changed pixel can
    // come only from animation.
    const ui_toolkit::Image before = s.w.presented();
    s.w.frame(0.25);
    const ui_toolkit::Image after = s.w.presented();
    // Taken after both compared images, so the screenshots cannot disturb them. The names end in
    // 10, 15 and 20.
    for (const float scale : {1.0F, 1.5F, 2.0F})
        testing::keep_screenshot(s.w.platform().screenshot(s.w.window(), scale).value_or(ui_toolkit::Image{}),
                                 "app-lock-reading-again-" + std::to_string(static_cast<int>(scale * 10)));
    EXPECT_GT(changed_pixels(before, after, refresh_rect), 0) << "its spinner turns";
    EXPECT_EQ(changed_pixels(before, after, open_rect), 0) << "the account check's button stands still";
}

// The card's brand reads "VORLINTH" as the header and the about page do,
// the logo and the wordmark drawn as one group in the card's middle.
TEST(AppLockCard, TheBrandIsTheWordmarkInTheCardsMiddle) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.theme = theme;
        LockScreenWindow s(prefs);
        const auto shot = s.w.platform().screenshot(s.w.window(), 1.0f);
        ASSERT_TRUE(shot);
        const auto g = lock_card_geometry(static_cast<float>(shot->width), false, std::nullopt);
        // The card is centred in the window: at a width of 1280 with a card of 368 its left edge
        // is at 456.
        const int left = static_cast<int>(std::round(shot->width / 2.0f - g.card_width / 2));
        const int top = static_cast<int>(std::round(shot->height / 2.0f - g.card_height / 2));
        // A sample of the card's bare background, left of the brand and at half the height of the
        // scanned band. Measuring against it lets one test serve both palettes.
        const auto fill = shot->pixel(left + 8, top + 48);
        // The start values are crossed, so if no pixel stands out, last stays below first and the
        // assertion after the scan fails.
        int first = shot->width, last = -1;
        for (int y = top + 24; y < top + 72; ++y)
            for (int x = left + 4; x < left + static_cast<int>(g.card_width) - 4; ++x) {
                const auto p = shot->pixel(x, y);
                // The three channel differences are summed, and the threshold of 60 keeps faint
                // edge shades from widening the brand's extent.
                if (std::abs(p.r - fill.r) + std::abs(p.g - fill.g) + std::abs(p.b - fill.b) > 60) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        ASSERT_GT(last, first) << "the brand is drawn";
        // last is the final brand pixel itself, so 1 is added to get the far edge: pixels 600 to
        // 679 give a middle of 640.
        EXPECT_NEAR((first + last + 1) / 2.0f, shot->width / 2.0f, 2.5f) << "the brand in the card's middle";
        EXPECT_NE(s.w.node(ui_toolkit::AccessRole::Label, "VORLINTH"), nullptr)
            << "the wordmark, not the old picture's \"Vorlinth\"";
    }
}

// The line under the card says what the lock did to the app's work: the
// connections still running, or those it cut, and nothing when there were
// none (a lock at the start): on the card and on the saver's banner.
TEST(AppLockCard, TheWorkLineSaysWhatRunsOrWasCutAndNothingWithoutWork) {
    using vorlinth_desktop_prefs::LockWorkPref;
    struct Case {
        LockWorkPref work;
        bool live;
        std::optional<std::string_view> line;
    };
    const Case cases[] = {{LockWorkPref::Continue, false, std::nullopt},
                          {LockWorkPref::Continue, true, "연결과 전송은 계속 진행 중입니다."},
                          {LockWorkPref::Disconnect, false, std::nullopt},
                          {LockWorkPref::Disconnect, true, "잠그면서 원격 연결을 끊었습니다."}};
    // Both lines are looked for in every case, so showing the wrong one fails as well as showing
    // none.
    const std::string_view both[] = {"연결과 전송은 계속 진행 중입니다.", "잠그면서 원격 연결을 끊었습니다."};
    for (const Case& c : cases) {
        for (const bool saver : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "disconnect " << (c.work == LockWorkPref::Disconnect) << " live "
                                              << c.live << " saver " << saver);
            testing::FrameWindow w(900, vorlinth_desktop_prefs::UiPrefs{});
            DesktopApp& app = *w.app;
            auto live = testing::live_session();
            // The session has to be in the registry before the lock engages, because the lock's
            // work line depends on what was live at that moment.
            if (c.live) app.session_registry.sessions.push_back(std::move(live.session));
            app.session_registry.terminal.lock_work = c.work;
            app.session_registry.terminal.lock_saver = saver;
            app.app_lock.state.configured = true;
            app.app_lock.loaded = true;
            engage_app_lock(app);
            w.frame();
            w.frame();
            // The texts painted, the banner's two lines apart.
            std::vector<std::string> painted;
            for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output())) {
                std::string_view text = label.text;
                // Each pass stores the text up to a newline and drops it with the newline; the
                // push after the loop stores the rest. "A\nB" yields "A" and "B", and a text
                // without a newline is stored whole.
                for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
                    painted.emplace_back(text.substr(0, end));
                painted.emplace_back(text);
            }
            // An empty c.line equals neither text, so both counts must be 0. Otherwise the
            // expected line must be painted exactly once.
            for (const std::string_view line : both)
                EXPECT_EQ(std::ranges::count(painted, line), c.line == line ? 1 : 0) << line;
            w.shoot(fmt::format("app-lock-work-line-{}-{}-{}", c.work == LockWorkPref::Disconnect ? "cut" : "kept",
                                c.live ? "live" : "none", saver ? "saver" : "card"));
        }
    }
}

TEST(AppLockCard, ScreenshotsOfEveryFaceInBothPalettes) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        for (const bool saver : {false, true}) {
            vorlinth_desktop_prefs::UiPrefs prefs;
            prefs.theme = theme;
            LockScreenWindow s(prefs, 900);
            // The constructor has already engaged the lock with the saver off; the saver is
            // switched on afterwards for its half of the pictures.
            s.w.app->session_registry.terminal.lock_saver = saver;
            const std::string name = std::string("app-lock-") +
                                     (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light") +
                                     (saver ? "-saver" : "");
            // Marking the prompt as just shown puts the card up over the saver, without a key
            // press to wake it.
            s.lock().prompt_shown_at = s.w.clock;
            s.w.frame();
            s.w.frame();
            s.w.shoot(name + "-unlock");
            // The form is opened through its flag, not by a click, since a click would also clear
            // the error this picture needs.
            s.lock().reset_form_open = true;
            s.lock().error_text =
                "OS 계정 인증이 취소되거나 실패했습니다. 잠금은 유지됩니다.";
            s.w.frame();
            s.w.frame();
            s.w.shoot(name + "-reset-error");
            {
                // The reset's account check waits on a worker for the card's answer.
                auto bridge = s.lock().account_prompt;
                // ask blocks until it is answered, cancelled or out of time, so it needs its own
                // thread while this one draws. The thread holds its own share of the bridge.
                std::thread worker([bridge] { (void)bridge->ask(std::chrono::seconds(60), nullptr); });
                ASSERT_TRUE(testing::wait_until([&] { return bridge->asking(); }));
                s.w.frame();
                s.w.frame();
                s.w.shoot(name + "-account-prompt");
                EXPECT_TRUE(s.button("인증"));
                // The cancel must come before the join; otherwise the join would wait for the
                // 60-second timeout.
                bridge->cancel();
                worker.join();
            }
            {
                // A lock in a keyring left locked: the account check's card
                // with the text that says so, in both languages and at every
                // scale.
                s.lock().reset_form_open = false;
                s.lock().unreadable = AppLockUnreadable::StoreLocked;
                for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
                    // The language is set before the text is translated: error_text holds the
                    // finished string and would not follow a later switch.
                    vorlinth_i18n::set_ui_language(language);
                    s.lock().error_text = vorlinth_i18n::translate_current(kAppLockStoreLockedText);
                    s.w.frame();
                    s.w.frame();
                    EXPECT_TRUE(s.button(language == vorlinth_i18n::UiLanguage::Ko ? "새로 고침" : "Refresh"));
                    const std::string lang = language == vorlinth_i18n::UiLanguage::Ko ? "ko" : "en";
                    for (const float scale : {1.0F, 1.5F, 2.0F})
                        testing::keep_screenshot(
                            s.w.platform().screenshot(s.w.window(), scale).value_or(ui_toolkit::Image{}),
                            name + "-keyring-locked-" + lang + "-" + std::to_string(static_cast<int>(scale * 10)));
                }
                // The language is shared by the whole process. Left on English, it would break the
                // Korean labels looked up in the next round and in later tests.
                vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
                s.lock().unreadable = AppLockUnreadable::No;
            }
            // The last picture shows the saver's own face, which exists only with the saver on.
            if (!saver) continue;
            s.lock().reset_form_open = false;
            s.lock().error_text.reset();
            // Without a prompt time the card is put away and the saver's face shows again.
            s.lock().prompt_shown_at.reset();
            s.w.frame(1);
            s.w.frame();
            s.w.shoot(name + "-face");
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
