// The terminal page as a person uses it: every control writes the app state
// at once, the administrator row asks for one elevated terminal per click.
#include "vorlinth_desktop/settings/terminal_page.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "terminal_page_window.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_app_widgets/font_controls.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using vorlinth_desktop_prefs::TermCursorPref;
using vorlinth_desktop_prefs::TermEffectPref;
using vorlinth_desktop_prefs::TermThemePref;
using vorlinth_i18n::UiLanguage;

using testing::TerminalPageWindow;

// Order and presence are checked with one comparison: position() gives the index of the first
// label painted with exactly that text, or -1 when none is, and each index must be greater than
// the one before.
TEST(TerminalPage, SectionsComeInOrderInKoreanAndEnglish) {
    struct Case {
        UiLanguage language;
        std::vector<std::string_view> in_order;
        std::string_view keepalive;
    };
    const Case cases[] = {
        {UiLanguage::Ko,
         {"서버 모니터링", "주의 기준 (%)", "CPU / RAM: 3 × · Disk: 1 ×", "동작", "관리자 터미널", "모양",
          "xterm-256color", "글꼴", "세션"},
         "30초 간격으로 keepalive 를 보내고 3회 무응답이면 연결을 끊습니다. 보안 정책상 고정값입니다."},
        {UiLanguage::En,
         {"Server monitoring", "Attention thresholds (%)", "CPU / RAM: 3 × · Disk: 1 ×", "Behavior",
          "Administrator terminal", "Appearance", "xterm-256color", "Font", "Session"},
         "Sends a keepalive every 30 seconds and disconnects after 3 unanswered. Fixed by security policy."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.lang = c.language;
        // Tall enough for the settings window to paint the page whole.
        TerminalPageWindow w(prefs, 3000);
        // The language is set apart from the prefs the window was built with, so the two frames
        // after this repaint the page in it. The window's korean member sets Korean again when the
        // window dies at the end of each pass.
        vorlinth_i18n::set_ui_language(c.language);
        w.frame();
        w.frame();
        // Starting at -1 makes a missing first text fail as well, because -1 is not greater than
        // -1.
        long last = -1;
        for (const auto text : c.in_order) {
            const long at = w.position(text);
            EXPECT_GT(at, last) << text;
            // A missing text yields -1, and max keeps the last index that was found, so the texts
            // after it are still compared with a real position instead of passing against -1.
            last = std::max(last, at);
        }
        EXPECT_GE(w.position(c.keepalive), 0);
    }
}

TEST(TerminalPage, ThresholdsOutsideOneToHundredAreCorrectedOnTheFirstFrame) {
    TerminalPageWindow w;
    // The constructor has already drawn three frames, so the values are put straight into the
    // state and a single frame has to correct them. The 55 lies within the limits and shows that a
    // valid value is left as it is.
    w.app->monitoring.preferences.policy = {.cpu = 0, .memory = 55, .disk = 150};
    w.frame();
    const auto& policy = w.app->monitoring.preferences.policy;
    EXPECT_EQ(policy.cpu, 1);
    EXPECT_EQ(policy.memory, 55);
    EXPECT_EQ(policy.disk, 100);
}

TEST(TerminalPage, TypedNumbersLandWithinTheirLimits) {
    struct Case {
        double typed;
        std::uint8_t threshold;
        std::uint32_t scrollback;
    };
    // Halves round up, so 42.5 gives 43, and negatives become 0. Each result then stops at the top
    // of its own type: 300 becomes 255 as a threshold but stays 300 as scrollback, and 1e12
    // becomes 4294967295.
    const Case cases[] = {
        {-3, 0, 0}, {0, 0, 0}, {0.4, 0, 0}, {0.6, 1, 1}, {42.5, 43, 43}, {100, 100, 100}, {300, 255, 300},
        {1e12, 255, 4294967295u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(threshold_from_field(c.typed), c.threshold);
        EXPECT_EQ(scrollback_from_field(c.typed), c.scrollback);
    }
    // The conversion from the field still lets 0 and 255 through; this second step is what brings
    // a threshold into 1 to 100. Both ends are tested with the value just inside and the one just
    // outside.
    EXPECT_EQ(normalised_threshold(0), 1);
    EXPECT_EQ(normalised_threshold(1), 1);
    EXPECT_EQ(normalised_threshold(100), 100);
    EXPECT_EQ(normalised_threshold(101), 100);
}

TEST(TerminalPage, SwitchingHistoryOffLeavesTheStoredHistoryView) {
    TerminalPageWindow w;
    // A view other than 0 is needed here, or the reset to 0 that comes with switching history off
    // could not be seen.
    w.app->monitoring.history_range = 2;
    ASSERT_TRUE(w.app->monitoring.preferences.history);
    ASSERT_TRUE(w.click(w.shown(std::nullopt, "24시간 기록 저장")));
    EXPECT_FALSE(w.app->monitoring.preferences.history);
    EXPECT_EQ(w.app->monitoring.history_range, 0);
    ASSERT_TRUE(w.click(w.shown(std::nullopt, "24시간 기록 저장")));
    EXPECT_TRUE(w.app->monitoring.preferences.history);
    EXPECT_EQ(w.app->monitoring.history_range, 0) << "switching it on again leaves the view where it is";
}

TEST(TerminalPage, CursorAndEffectWriteAtOnceAndTheSameChoiceChangesNothing) {
    TerminalPageWindow w;
    ASSERT_TRUE(w.choose("블록", "막대"));
    EXPECT_EQ(w.terminal().cursor, TermCursorPref::Bar);
    // choose() finds the combo box by its closed text, so each call also proves that the box names
    // the choice made just before it. Here the current entry is picked again and the stored value
    // must stay Bar.
    ASSERT_TRUE(w.choose("막대", "막대"));
    EXPECT_EQ(w.terminal().cursor, TermCursorPref::Bar);
    ASSERT_TRUE(w.choose("막대", "밑줄"));
    EXPECT_EQ(w.terminal().cursor, TermCursorPref::Underline);
    ASSERT_TRUE(w.choose("꺼짐", "브라운관"));
    EXPECT_EQ(w.terminal().effect, TermEffectPref::Crt);
    ASSERT_TRUE(w.choose("브라운관", "글로우"));
    EXPECT_EQ(w.terminal().effect, TermEffectPref::Glow);
}

TEST(TerminalPage, APresetSetsTheCatalogueIdAndABuiltInChoiceClearsIt) {
    TerminalPageWindow w;
    // Midnight differs from System, the value expected at the end, so the test can tell a theme
    // that was left alone from one that was written.
    w.terminal().theme = TermThemePref::Midnight;
    w.frame();
    ASSERT_NE(w.shown(AccessRole::ListItem, "고대비"), nullptr);
    const ui_toolkit::AccessNode* preset = nullptr;
    for (const auto& node : w.last_output().access)
        if (node.role == AccessRole::ListItem && node.label.starts_with("Classic \u00b7 ")) {
            preset = &node;
            break;
        }
    ASSERT_NE(preset, nullptr);
    // The label is copied because the node belongs to the last frame's output, which the click can
    // replace. The copy is used afterwards to find the same row again and read its selected state.
    const std::string label = preset->label;
    ASSERT_TRUE(w.click(preset));
    ASSERT_TRUE(w.terminal().theme_catalog_id.has_value());
    EXPECT_EQ(w.terminal().theme, TermThemePref::Midnight) << "a preset leaves the built-in choice alone";
    EXPECT_EQ(w.node(AccessRole::ListItem, label)->selected, std::optional(true));

    // A built-in choice has to write two fields: it clears the catalogue id and stores its own
    // theme. If the id stayed, preset and built-in theme would both be set.
    ASSERT_TRUE(w.click(w.shown(AccessRole::ListItem, "앱 테마 따름")));
    EXPECT_FALSE(w.terminal().theme_catalog_id.has_value());
    EXPECT_EQ(w.terminal().theme, TermThemePref::System);
}

TEST(TerminalPage, TheFontIsInstalledOnlyWhenTheFamilyChanges) {
    TerminalPageWindow w;
    // Only the difference from this count matters, since frames drawn while the window was set up
    // may already have asked for a font.
    const auto requests = w.app->intake.font_requests;
    ASSERT_TRUE(w.click(w.shown(AccessRole::ComboBox, "자동 · " + vorlinth_app_widgets::mono_font_choices(
                                                                    w.app->intake.terminal_fonts)
                                                                    .automatic_name)));
    ASSERT_TRUE(w.click(w.node(AccessRole::MenuItem, "자동")));
    EXPECT_EQ(w.app->intake.font_requests, requests) << "automatic again is no change";
    EXPECT_FALSE(w.terminal().font_family.has_value());
}

TEST(TerminalPage, TheStepperKeepsTheSizeWithinNineToTwentyTwo) {
    TerminalPageWindow w;
    // A step is 0.5, so 9.3 would go to 8.8 and is held at 9.0. At the other end 21.8 would go to
    // 22.3 and is held at 22.0.
    w.terminal().font_size = 9.3f;
    w.frame();
    ASSERT_TRUE(w.click(w.shown(AccessRole::Button, "글자 작게")));
    EXPECT_FLOAT_EQ(w.terminal().font_size, 9.0f) << "clamped, not 8.8";
    // One more frame is drawn so that the button's enabled state is read from a page built with
    // the new size.
    w.frame();
    const auto* smaller = w.node(AccessRole::Button, "글자 작게");
    ASSERT_NE(smaller, nullptr);
    EXPECT_FALSE(smaller->enabled);
    w.terminal().font_size = 21.8f;
    w.frame();
    ASSERT_TRUE(w.click(w.shown(AccessRole::Button, "글자 크게")));
    EXPECT_FLOAT_EQ(w.terminal().font_size, 22.0f);
    w.frame();
    EXPECT_FALSE(w.node(AccessRole::Button, "글자 크게")->enabled);
}

TEST(TerminalPage, OneClickOnOpenAsksForExactlyOneElevatedTerminalInTheNextFrame) {
    TerminalPageWindow w;
    // The counter is shared with the launcher callback, which keeps its own reference and so does
    // not depend on this local variable. Being atomic, it may also be raised from another thread.
    auto launches = std::make_shared<std::atomic<int>>(0);
    w.app->elevation_access = vorlinth_sessions::ElevationAccess{
        false, [launches] {
            ++*launches;
            // Every launch is answered with an error, so the test counts requests without starting
            // an elevated helper.
            return std::expected<vorlinth_elevation::HelperLauncher, vorlinth_elevation::ElevationError>(
                std::unexpected(vorlinth_elevation::ElevationError::failed("declined in the test")));
        }};
    const auto* open = w.shown(AccessRole::Button, "열기");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(w.click(open));
    EXPECT_FALSE(w.app->admin_terminal_requested) << "served by the frame after the click";
    // Frames are drawn while waiting, because the request is carried forward by the frame loop and
    // the launch need not happen within the click itself.
    ASSERT_TRUE(testing::wait_until([&] {
        w.frame();
        return launches->load() > 0;
    }));
    // Five further frames give a request that was not cleared the chance to launch again; the
    // count must still be 1.
    for (int i = 0; i < 5; ++i)
        w.frame();
    EXPECT_EQ(launches->load(), 1);
    EXPECT_LE(w.app->session_registry.sessions.size(), 1u);
}

}  // namespace
}  // namespace vorlinth_desktop

namespace vorlinth_desktop {
namespace {

TEST(TerminalPage, ShownInKoreanAndEnglishLightAndDark) {
    struct Case {
        UiLanguage language;
        vorlinth_desktop_prefs::ThemeMode theme;
        std::string_view theme_caption;
        const char* name;
    };
    // The caption is the same for the light and the dark app theme: the terminal theme is a
    // separate setting and does not follow the app's mode here.
    const Case cases[] = {
        {UiLanguage::Ko, vorlinth_desktop_prefs::ThemeMode::Light, "터미널 테마: 기본 어두움", "terminal-page-ko-light"},
        {UiLanguage::Ko, vorlinth_desktop_prefs::ThemeMode::Dark, "터미널 테마: 기본 어두움", "terminal-page-ko-dark"},
        {UiLanguage::En, vorlinth_desktop_prefs::ThemeMode::Light, "Terminal theme: Default dark", "terminal-page-en-light"},
        {UiLanguage::En, vorlinth_desktop_prefs::ThemeMode::Dark, "Terminal theme: Default dark", "terminal-page-en-dark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.lang = c.language;
        prefs.theme = c.theme;
        TerminalPageWindow w(prefs);
        vorlinth_i18n::set_ui_language(c.language);
        w.frame();
        w.frame();
        // Besides checking the caption, shown() scrolls the page until it is in view, which
        // decides what part of the page the picture holds.
        EXPECT_NE(w.shown(AccessRole::Label, c.theme_caption), nullptr);
        w.shoot(c.name);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
