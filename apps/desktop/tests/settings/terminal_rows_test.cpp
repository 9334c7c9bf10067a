// The terminal page's effect, font, scrollback, type and keepalive rows:
// what ui.json's effect shows, what typed scrollback stores (and the field's
// error state when it stores nothing), the fixed rows in every language, the
// order in which the controls move under their texts in a narrow window,
// and a scrollback change meeting real local terminals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "running_app_window.hpp"
#include "terminal_page_window.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_app_widgets/font_controls.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/frame/frame_intake.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/terminal_page.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

namespace vorlinth_desktop {
namespace terminal_rows_test {

using ui_toolkit::AccessRole;
using vorlinth_desktop_prefs::TermEffectPref;
using vorlinth_i18n::UiLanguage;

// Sets Korean again on every way out of a scope, including the early return of a failed ASSERT.
// Copying is deleted so that no second object can reset the language at some other moment.
struct RowsKorean {
    RowsKorean() = default;
    RowsKorean(const RowsKorean&) = delete;
    RowsKorean& operator=(const RowsKorean&) = delete;
    ~RowsKorean() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// Reads from the first line to the last, with end_line() taken as one past the end. When no text
// comes back the result is an empty string, so a caller that polls for a word simply does not find
// it yet.
std::string rows_screen_text(const vorlinth_terminal::TerminalScreen& screen) {
    return screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()}).value_or("");
}

vorlinth_desktop_prefs::UiPrefs korean_prefs() {
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.lang = UiLanguage::Ko;
    return prefs;
}

// The settings window on the terminal page, in the language of `prefs`.
struct RowsPage : testing::TerminalPageWindow {
    explicit RowsPage(vorlinth_desktop_prefs::UiPrefs prefs = korean_prefs(), float height = 900)
        : TerminalPageWindow(prefs, height) {
        vorlinth_i18n::set_ui_language(prefs.lang);
        frame();
        frame();
    }
    // Matches a whole label or the whole first line of a longer one. The added line break keeps a
    // text from matching a label that merely begins with the same letters.
    bool painted(std::string_view text) {
        for (const auto& n : last_output().access)
            if (n.label == text || n.label.starts_with(std::string(text) + "\n")) return true;
        return false;
    }
    // Types `text` into the scrollback field in place of what it holds.
    void type_scrollback(const std::string& text) {
        // When the field cannot be scrolled into view, the labels of the text fields that do exist
        // are reported first, which shows whether the label changed or the field is gone. The
        // ASSERT leaves only this helper; the calling test goes on.
        const auto* field = shown(AccessRole::TextField, "스크롤백 줄 수");
        if (!field)
            for (const auto& n : last_output().access)
                if (n.role == AccessRole::TextField) ADD_FAILURE() << n.label;
        ASSERT_TRUE(click(field));
        // Select all and Backspace empty the field first, so an empty `text` leaves it empty,
        // which is a case of its own in the scrollback test.
        press(ui_toolkit::Key::A, {.ctrl = true});
        press(ui_toolkit::Key::Backspace);
        if (!text.empty()) type(text);
        frame();
        frame();
    }
    // Pixels of the danger colour on the scrollback field's frame.
    int danger_pixels() {
        const auto* field = node(AccessRole::TextField, "스크롤백 줄 수");
        // With -1 both kinds of caller fail, the one that wants more than 20 pixels and the one
        // that wants exactly 0, so a missing field cannot pass as one without an error.
        if (!field) return -1;
        const ui_toolkit::Color danger =
            kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(platform().context())).danger;
        const ui_toolkit::Image image = presented();
        // Node rectangles are in window units and the window is 1280 wide, so an image 2560 pixels
        // wide gives a scale of 2 and a field edge at 100 is looked for at pixel 200.
        const float scale = static_cast<float>(image.width) / 1280.0f;
        int count = 0;
        // Three units are added on each side so that the frame drawn around the field is counted
        // too.
        for (int y = static_cast<int>((field->rect.min.y - 3) * scale); y < (field->rect.max.y + 3) * scale; ++y)
            for (int x = static_cast<int>((field->rect.min.x - 3) * scale); x < (field->rect.max.x + 3) * scale; ++x) {
                // The widened rectangle may reach past the picture, and pixels outside it must not
                // be read.
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                const ui_toolkit::Color c = image.pixel(x, y);
                // The differences of the three channels are added up and must stay below 40: 10 in
                // each gives 30 and counts, 15 in each gives 45 and does not. This takes in edge
                // pixels that are slightly blended.
                count += std::abs(c.r - danger.r) + std::abs(c.g - danger.g) + std::abs(c.b - danger.b) < 40 ? 1 : 0;
            }
        return count;
    }
};

TEST(TerminalRows, GlowFromUiJsonIsNamedInEachLanguageAndAChoiceIsLiveWithoutASave) {
    auto read = vorlinth_desktop_prefs::parse_ui_prefs(R"({"term_effect": "glow"})");
    ASSERT_TRUE(read) << read.error().message();
    ASSERT_EQ(read->term_effect, TermEffectPref::Glow);
    struct Case {
        UiLanguage language;
        std::string_view glow;
        std::string_view crt;
    };
    for (const Case& c : {Case{UiLanguage::Ko, "글로우", "브라운관"}, Case{UiLanguage::En, "Glow", "CRT"}}) {
        SCOPED_TRACE(std::string(c.glow));
        vorlinth_desktop_prefs::UiPrefs prefs = *read;
        prefs.lang = c.language;
        RowsPage w(prefs);
        ASSERT_NE(w.shown(AccessRole::ComboBox, c.glow), nullptr) << "the closed text";
        // Taken before any choice is made, so that a notice raised by either the repeated or the
        // new choice shows up as a difference.
        const auto toasts = w.app->toasts().items().size();
        ASSERT_TRUE(w.choose(c.glow, c.glow));
        EXPECT_EQ(w.app->session_registry.terminal.effect, TermEffectPref::Glow);
        ASSERT_TRUE(w.choose(c.glow, c.crt));
        EXPECT_EQ(w.app->session_registry.terminal.effect, TermEffectPref::Crt);
        w.frame();
        EXPECT_NE(w.node(AccessRole::ComboBox, c.crt), nullptr);
        EXPECT_EQ(w.app->toasts().items().size(), toasts) << "no notice";
        EXPECT_FALSE(std::filesystem::exists(w.prefs.path() / "ui.json")) << "nothing saved while the window is open";
    }
}

// The system's own monospace fonts, scanned as the program scans them; they
// outlive the page's app.
struct FontsPage {
    // Declared before the page, so it is destroyed after it; the app holds a plain pointer to it.
    // Swapping the two members would leave that pointer dangling while the page is torn down.
    vorlinth_terminal_view::TerminalFonts fonts{};
    RowsPage w;
    FontsPage() {
        w.app->intake.terminal_fonts = &fonts;
        w.frame();
    }
    // A destructor's body runs before the members are destroyed, so the app no longer points at
    // the fonts by the time it goes.
    ~FontsPage() { w.app->intake.terminal_fonts = nullptr; }
};

TEST(TerminalRows, ANewFamilyIsInstalledOnceInTheFrameOfTheChoice) {
    FontsPage p;
    RowsPage& w = p.w;
    // The font list is not ready at once, so frames are drawn until the choices carry a font
    // table. Asking for the families earlier could find none and skip the test for the wrong
    // reason.
    ASSERT_TRUE(testing::wait_until([&] {
        w.frame();
        const auto choices = vorlinth_app_widgets::mono_font_choices(&p.fonts);
        return choices.fonts != nullptr;
    }));
    const auto choices = vorlinth_app_widgets::mono_font_choices(&p.fonts);
    const std::vector<std::string> families = vorlinth_app_widgets::mono_font_matches(choices, "");
    if (families.empty()) GTEST_SKIP() << "no monospace family on this machine";
    // This frame comes before the count is read, so that a request caused by the finished scan is
    // not taken for one caused by the choice.
    w.frame();
    const std::uint64_t before = w.app->intake.font_requests;
    ASSERT_TRUE(w.choose("자동 · " + vorlinth_app_widgets::mono_font_choices(&p.fonts).automatic_name, families[0]));
    EXPECT_EQ(w.app->session_registry.terminal.font_family, families[0]);
    EXPECT_EQ(w.app->intake.font_requests, before + 1) << "installed once";
    EXPECT_EQ(w.app->intake.requested_font, families[0]);
    // A family that was compared wrongly with the stored one would be requested again in each
    // frame; five quiet frames rule that out.
    for (int i = 0; i < 5; ++i)
        w.frame();
    EXPECT_EQ(w.app->intake.font_requests, before + 1) << "and not again in the frames after";
    EXPECT_NE(w.node(AccessRole::ComboBox, families[0]), nullptr) << "the picker names the family";
}

TEST(TerminalRows, TypedScrollbackIsStoredOnlyWhenItIsAWholeRangeNumber) {
    struct Case {
        std::string typed;
        std::uint32_t stored;
        bool error;
    };
    // 100000 is still accepted and 100001 is not. 2500.5 is rounded to 2501, while a negative
    // number, letters or an empty field leave the 1234 that was there. scrollback_from_field alone
    // would turn a negative into 0, so the refusal is a separate rule of the field.
    const Case cases[] = {
        {"100000", 100000, false}, {"0", 0, false},       {"2500.5", 2501, false}, {"100001", 1234, true},
        {"-1", 1234, true},        {"abc", 1234, true},   {"", 1234, true},
    };
    RowsPage w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set again for each case and different from all the typed values, so an unchanged setting
        // cannot be mistaken for one that was stored.
        w.app->session_registry.terminal.scrollback = 1234;
        w.frame();
        w.type_scrollback(c.typed);
        EXPECT_EQ(w.app->session_registry.terminal.scrollback, c.stored);
        if (c.error) {
            // More than 20 pixels are asked for, so a few that happen to be close to the colour
            // are not enough; a valid entry must show none at all.
            EXPECT_GT(w.danger_pixels(), 20) << "the field's error state";
            if (c.typed == "abc") w.shoot("terminal-rows-scrollback-error");
        } else {
            EXPECT_EQ(w.danger_pixels(), 0);
        }
    }
}

TEST(TerminalRows, TheFontAndSessionRowsInBothPalettes) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        auto prefs = korean_prefs();
        prefs.theme = theme;
        RowsPage w(prefs);
        ASSERT_NE(w.shown(AccessRole::Button, "글자 크게"), nullptr);
        // The second shown() decides where the page stands for the picture, since it may scroll on
        // from the font buttons to the scrollback field.
        ASSERT_NE(w.shown(AccessRole::TextField, "스크롤백 줄 수"), nullptr);
        w.frame();
        w.shoot(theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "terminal-rows-session-dark"
                                                                 : "terminal-rows-session-light");
    }
}

TEST(TerminalRows, TheTypeAndKeepaliveRowsInEveryLanguage) {
    RowsKorean korean;
    // Tall enough for the settings window to paint the page whole.
    RowsPage w(korean_prefs(), 3000);
    // The cast relies on the languages being numbered from 0 without gaps up to kLanguageCount.
    for (std::size_t n = 0; n < vorlinth_i18n::kLanguageCount; ++n) {
        const auto language = static_cast<UiLanguage>(n);
        SCOPED_TRACE(n);
        vorlinth_i18n::set_ui_language(language);
        w.frame();
        w.frame();
        EXPECT_NE(w.node(AccessRole::Label, "xterm-256color"), nullptr);
        // The language's own template, its plural choices resolved for 30 and 3.
        const std::string_view own = vorlinth_i18n::translate(
            language, "{0}초 간격으로 keepalive 를 보내고 {1}회 무응답이면 연결을 끊습니다. 보안 정책상 고정값입니다.");
        // The numbers fill {0} and {1} in that order. A brace left in the result means that a
        // translation has a placeholder or plural choice that was not resolved.
        const std::vector<std::string> numbers{"30", "3"};
        const std::string keepalive = vorlinth_i18n::fill_template(language, own, numbers);
        EXPECT_EQ(keepalive.find('{'), std::string::npos) << keepalive;
        EXPECT_NE(keepalive.find("30"), std::string::npos) << keepalive;
        const std::string title(vorlinth_i18n::translate(language, "연결 유지(Keepalive)"));
        // Title and explanation are looked up as one label joined by a line break, so both must be
        // in the same language and belong to the same row.
        EXPECT_TRUE(w.painted(title + "\n" + keepalive)) << keepalive;
    }
}

// The font and effect rows alone in a column of the given width.
struct NarrowRows {
    RowsKorean korean;
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-terminal-rows-narrow"};
    std::unique_ptr<DesktopApp> app =
        testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "data.json"));
    testing::DialogWindow window{{700, 600}};
    TermEffectPref effect = TermEffectPref::Off;
    // The app is shut down before any member is destroyed, while its data folder and prefs folder
    // still exist.
    ~NarrowRows() { app->shutdown(); }

    // Whether each control sits at the column's left edge, under its texts.
    struct Stacked {
        bool font = false;
        bool effect = false;
        bool keepalive_text_full = false;
    };
    Stacked at_width(float width) {
        // `width` is captured by value because the draw function stays in the window after this
        // call returns, when a reference to the parameter would be invalid.
        window.draw = [&, width](ui_toolkit::Ui& ui) {
            const auto colors = settings_window_colors(ui.ctx());
            ui.child(ui_toolkit::Rect::from_min_size({10, 10}, {width, 580}), ui.make_id("rows"),
                     [&](ui_toolkit::Ui& column) {
                         settings_item_term_font(column, colors, "고정폭 글꼴", *app);
                         settings_item_term_effect(column, colors, "연출 효과", "화면만 바뀝니다.", effect);
                         settings_item_keepalive(column, colors, "연결 유지(Keepalive)", "30초 간격");
                     });
        };
        window.frames(6);
        Stacked out;
        for (const auto& n : window.app->last_output(window.window)->access) {
            if (n.role != AccessRole::ComboBox) continue;
            // The column starts at x = 10, so a control at its left edge lies below 12, while one
            // placed beside its texts starts much further right.
            const bool left = n.rect.min.x < 12;
            // The two combo boxes are told apart by their closed text: the font picker starts with
            // the automatic entry, and the effect list shows its off entry because `effect` is
            // Off.
            if (n.label.starts_with("자동")) out.font = left;
            if (n.label == "꺼짐") out.effect = left;
        }
        return out;
    }
};

TEST(TerminalRows, InANarrowWindowTheFontPickerMovesUnderItsTextsBeforeTheEffectList) {
    NarrowRows rows;
    struct Case {
        float width;
        bool font;
        bool effect;
    };
    // Stacked once the control is wider than the width less 176.
    for (const Case c : {Case{600, false, false}, Case{397, false, false}, Case{380, true, false},
                         Case{320, true, false}, Case{300, true, true}}) {
        SCOPED_TRACE(c.width);
        // By the rule above, the font picker is at most 221 wide (397 - 176) but more than 204
        // (380 - 176). The effect list is at most 144 (320 - 176) but more than 124 (300 - 176),
        // which is why it moves later.
        const auto s = rows.at_width(c.width);
        EXPECT_EQ(s.font, c.font);
        EXPECT_EQ(s.effect, c.effect);
    }
}

TEST(TerminalRows, AnOpenTerminalKeepsItsScrollbackAndTheNextOneTakesTheNewSize) {
    test_support::TempDir dir{"vorlinth-terminal-rows-scrollback"};
    const auto script = dir.path() / "counting-shell";
    // Sixty lines, more than the screen holds, then the shell stays.
    std::ofstream(script) << "#!/bin/sh\ni=0\nwhile [ $i -lt 60 ]; do echo line$i; i=$((i+1)); done\nexec sleep 600\n";
    ::chmod(script.c_str(), 0755);
    // Has to be in place before a session is opened, since the local terminal is meant to run this
    // script as its shell.
    const test_support::ScopedEnv shell("SHELL", script.string());
    testing::PrefsFolder prefs;
    testing::RunningAppWindow w(
        testing::make_desktop_app(vorlinth_vault_service::VaultService::open(dir.path() / "vault.json")));
    ASSERT_EQ(w.app->session_registry.terminal.scrollback, 5000u);
    // Opening a session needs the Ui of a running frame, so it is done from this hook. It is set
    // anew for the second session; the count of two there also shows that it did not go on opening
    // sessions during the frames in between.
    w.before_update = [&](ui_toolkit::Ui& ui) { open_local_session(*w.app, ui); };
    w.frames(1);
    ASSERT_EQ(w.app->session_registry.sessions.size(), 1u);
    const auto& before = w.app->session_registry.sessions[0];
    // Waiting for history in the first terminal makes sure it really holds lines before the
    // setting changes, so keeping them means something.
    ASSERT_TRUE(w.frames_until([&] { return before.screen.scrollback_len() > 0; }));

    w.app->session_registry.terminal.scrollback = 0;
    w.before_update = [&](ui_toolkit::Ui& ui) { open_local_session(*w.app, ui); };
    w.frames(1);
    ASSERT_EQ(w.app->session_registry.sessions.size(), 2u);
    // Both references are taken after the second session was added, because adding one may move
    // the sessions already there.
    const auto& old_one = w.app->session_registry.sessions[0];
    const auto& new_one = w.app->session_registry.sessions[1];
    // line59 is the last line the script prints, so once it is on the screen the earlier ones have
    // passed through. Checked sooner, an empty history could just mean that nothing had scrolled
    // yet.
    ASSERT_TRUE(w.frames_until([&] { return rows_screen_text(new_one.screen).find("line59") != std::string::npos; }));
    EXPECT_EQ(old_one.screen.scrollback_capacity(), 5000u) << "the open session keeps its own";
    EXPECT_GT(old_one.screen.scrollback_len(), 0u);
    EXPECT_EQ(new_one.screen.scrollback_capacity(), 0u);
    EXPECT_EQ(new_one.screen.scrollback_len(), 0u) << "lines off the top are gone";
}

}  // namespace terminal_rows_test
}  // namespace vorlinth_desktop
