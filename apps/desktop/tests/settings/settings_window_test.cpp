// The settings window as a person opens it (the header's button, Ctrl+comma):
// it stays open, shows its pages and moves between them, and closes only
// when the user closes it.
#include "vorlinth_desktop/settings/settings_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "frame_window.hpp"
#include "kestrune_ui_kit/dialogs/help.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

// Drives the app frame by frame and judges the settings window by three things: fields on app, the
// labels painted in the last frame, and the access nodes that screen readers would use. A change
// written straight to app, such as settings_open, shows up after a frame has run, so the tests
// call frames() between a change and a look at the output. The helpers here look for Korean texts
// and need the Korean UI. The preferences file ui.json is removed before some steps, so that
// finding it later proves a save.
struct SettingsWindow : testing::FrameWindow {
    SettingsWindow() : FrameWindow(1280) {
        app->store_error.reset();
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // The whole label must be equal: "SFTP 탭" does not find a label "SFTP 탭 표시".
    bool painted(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return true;
        return false;
    }
    // The footer's "닫기" (the window's caption has a "닫기" of its own).
    const ui_toolkit::AccessNode* footer_close() {
        // There is no early return: the scan goes on so that the last match wins, which is the
        // footer's as long as the caption's button is listed first. The result is null when
        // neither is there, and it points into the access list, so look it up again after a frame.
        const ui_toolkit::AccessNode* last = nullptr;
        for (const auto& n : last_output().access)
            if (n.role == AccessRole::Button && n.label == "닫기") last = &n;
        return last;
    }
    // The page's body, by a text of its own (the pages these tests open).
    bool page_drawn(std::size_t page) {
        // AppLock and Update have no case and count as not drawn, so showing() fails on them. Add
        // a case with a text of the page before using showing() there.
        switch (static_cast<SettingsPage>(page)) {
            case SettingsPage::Display:
                return painted("설정 파일");
            case SettingsPage::Window:
                return painted("SFTP 탭 표시");
            case SettingsPage::Shortcuts:
                return painted("키보드 단축키");
            case SettingsPage::Terminal:
                return painted("서버 모니터링");
            case SettingsPage::Sync:
                return painted("패스프레이즈를 OS 키체인에 보관");
            case SettingsPage::About:
                return painted("법적 고지");
            case SettingsPage::ErrorReport:
                return painted("보내지 않는 것");
            default:
                return false;
        }
    }
    // Many frames later the window is still there, on this page.
    bool showing(std::size_t page) {
        // Thirty frames give a window that would close itself a little later the time to do so.
        frames(30);
        // The flag and the index alone could be right with nothing on screen, so the page's own
        // text and the page list's "표시" entry are needed too. That entry is in the list whichever
        // page is open.
        return app->settings_open && app->settings_page == page && page_drawn(page) &&
               node(AccessRole::ListItem, "표시") != nullptr;
    }
};

TEST(SettingsWindow, EveryOpenerShowsAWindowThatStaysUntilClosed) {
    // A failed ASSERT_TRUE inside a lambda leaves the lambda and not the test; the showing(0)
    // after the call is what stops the test then.
    const std::vector<std::pair<const char*, std::function<void(SettingsWindow&)>>> openers = {
        {"header button", [](SettingsWindow& w) { ASSERT_TRUE(w.click(w.button("설정 (Ctrl+,)"))); }},
        {"Ctrl+comma", [](SettingsWindow& w) { w.press(ui_toolkit::Key::Comma, {.ctrl = true}); }},
    };
    for (const auto& [how, open] : openers) {
        SCOPED_TRACE(how);
        // A new window for each opener, so the second does not start with a page or a file left by
        // the first.
        SettingsWindow w;
        open(w);
        ASSERT_TRUE(w.showing(0));
        EXPECT_TRUE(w.app->any_modal_open());
        // Pages count from 0 in list order: 표시 0, 윈도우 1, 앱 잠금 2, 터미널 3. Hence showing(3) below.
        ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "터미널")));
        EXPECT_TRUE(w.showing(3)) << "a click on a page shows it";
        w.shoot("settings-window-terminal-page");
        // "닫기" in the footer closes it and saves the preferences.
        std::filesystem::remove(w.prefs.path() / "ui.json");
        // ui.json was removed just before, so the file found after these frames was written by the
        // close.
        ASSERT_TRUE(w.click(w.footer_close()));
        w.frames(2);
        EXPECT_FALSE(w.app->settings_open);
        EXPECT_FALSE(w.painted("terminal_settings_page"));
        EXPECT_TRUE(std::filesystem::exists(w.prefs.path() / "ui.json"));
        // Escape closes it too; it opens again on the page it was left on.
        open(w);
        ASSERT_TRUE(w.showing(0)) << "the openers ask for the first page";
        w.press(ui_toolkit::Key::Escape);
        w.frames(2);
        EXPECT_FALSE(w.app->settings_open);
    }
}

// The restore button's label on a page, and the footer's note.
constexpr std::string_view kSettingsWindowRestore = "이 페이지 기본값 복원";
// Both texts are Korean, so they can be looked up only while the UI is in Korean.
constexpr std::string_view kSettingsWindowNote = "변경 사항은 바로 적용됩니다.";

TEST(SettingsWindow, TheUpdateFlagAndTheAboutRequestDoNotOutliveAClosedSurface) {
    SettingsWindow w;
    // The flag and the request are set while settings_open is left alone, so no window is there to
    // own them. A single frame has to drop both.
    w.app->update_dialog_open = true;
    kestrune_ui_kit::help::open_standalone_about(w.platform().context());
    w.frame();
    EXPECT_FALSE(w.app->update_dialog_open);
    EXPECT_FALSE(kestrune_ui_kit::help::standalone_about_requested(w.platform().context()));
    EXPECT_FALSE(w.node(AccessRole::ListItem, "표시")) << "nothing shows";

    // An about request shows the about dialog whatever the page; once it is
    // closed the window does not follow.
    w.app->settings_open = true;
    // Terminal is chosen because its page paints "terminal_settings_page", a text that would give
    // the window away if it were drawn with the dialog or after it.
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::Terminal);
    kestrune_ui_kit::help::open_standalone_about(w.platform().context());
    w.frames(3);
    EXPECT_TRUE(w.node("VORLINTH 정보"));
    EXPECT_FALSE(w.painted("terminal_settings_page"));
    // One Escape has to end both: the dialog goes and settings_open is false, so the terminal page
    // does not appear in its place.
    w.press(ui_toolkit::Key::Escape);
    w.frames(3);
    EXPECT_FALSE(w.app->settings_open);
    EXPECT_FALSE(w.node("VORLINTH 정보"));
    EXPECT_FALSE(w.painted("terminal_settings_page"));
}

TEST(SettingsWindow, NinePagesWithTheirFootersAndAPageThatOutlivesClosing) {
    SettingsWindow w;
    w.app->settings_open = true;
    w.frames(3);
    const std::vector<std::string_view> order = {"표시", "윈도우", "앱 잠금", "터미널", "단축키",
                                                 "동기화", "업데이트", "오류 보고", "정보"};
    std::vector<std::string_view> listed;
    // The access list can hold list items that are not pages, so those with other labels are
    // passed over. Comparing the rest as a whole checks the sequence too, and a page listed twice
    // would fail.
    for (const auto& n : w.last_output().access)
        if (n.role == AccessRole::ListItem && std::ranges::find(order, n.label) != order.end()) listed.push_back(n.label);
    EXPECT_EQ(listed, order);
    // What a page's footer holds: whether the restore button is there, and whether the note is.
    struct Footer {
        SettingsPage page;
        bool restore;
        bool note;
    };
    // Three pages can be restored: Display, Window and Terminal. AppLock has neither the button
    // nor the note; the others have the note alone.
    const std::vector<Footer> footers = {
        {SettingsPage::Display, true, true},    {SettingsPage::Window, true, true},
        {SettingsPage::AppLock, false, false},  {SettingsPage::Terminal, true, true},
        {SettingsPage::Shortcuts, false, true}, {SettingsPage::Sync, false, true},
        {SettingsPage::Update, false, true},    {SettingsPage::ErrorReport, false, true},
        {SettingsPage::About, false, true},
    };
    for (const auto& f : footers) {
        const auto index = static_cast<std::size_t>(f.page);
        SCOPED_TRACE(kSettingsPages[index].label);
        // The labels in kSettingsPages are the Korean texts, so they serve as they are to find the
        // list entry in this UI language.
        ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, kSettingsPages[index].label)));
        w.frames(2);
        ASSERT_EQ(w.app->settings_page, index);
        EXPECT_EQ(w.button(kSettingsWindowRestore) != nullptr, f.restore);
        EXPECT_EQ(w.node(kSettingsWindowNote) != nullptr, f.note);
    }
    // An index outside the list is not a page.
    EXPECT_FALSE(settings_page_at(9));
    // Nine pages take the indices 0 to 8, so 8 is the last that gives a page.
    EXPECT_EQ(settings_page_at(8), SettingsPage::About);

    // Closed on Sync, it opens on Sync again.
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "동기화")));
    w.press(ui_toolkit::Key::Escape);
    w.frames(2);
    ASSERT_FALSE(w.app->settings_open);
    // Setting the flag leaves settings_page as it was. The header button and Ctrl+comma go to page
    // 0 instead, so they could not show that the page is kept.
    w.app->settings_open = true;
    EXPECT_TRUE(w.showing(static_cast<std::size_t>(SettingsPage::Sync)));
}

TEST(SettingsWindow, ClosingSavesOnceAndForgetsWhatThePagesAsked) {
    SettingsWindow w;
    w.app->settings_open = true;
    w.frames(3);
    // One thing from each kind of request a page can leave behind: a file waiting for import, two
    // opened sections and an open question. Closing must clear all four fields.
    SettingsUiState state;
    state.pending_import = PendingSettingsImport{"settings.json", {}};
    state.error_report_advanced_open = true;
    state.about_notices_open = true;
    state.pending_confirm = SettingsConfirm::ImportSettings;
    // This state is kept with the UI context and not on app, so it is written there and read back
    // from there after the close.
    set_settings_ui_state(w.platform().context(), state);
    // 17 differs from the default of 12.5, so reading 17 from the file shows that the current
    // value was saved.
    w.app->session_registry.terminal.font_size = 17;
    const auto file = w.prefs.path() / "ui.json";
    std::filesystem::remove(file);
    // No frames() follows: the key press alone must both close the window and write the file.
    w.press(ui_toolkit::Key::Escape);
    EXPECT_FALSE(w.app->settings_open);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(vorlinth_desktop_prefs::load_ui_prefs().term_font_size, 17);
    const SettingsUiState after = get_settings_ui_state(w.platform().context());
    EXPECT_FALSE(after.pending_import);
    EXPECT_FALSE(after.error_report_advanced_open);
    EXPECT_FALSE(after.about_notices_open);
    EXPECT_FALSE(after.pending_confirm);
    // Removing the file again makes a second save visible: had one of the next four frames saved,
    // the file would be back.
    std::filesystem::remove(file);
    w.frames(4);
    EXPECT_FALSE(std::filesystem::exists(file)) << "saved once";
}

TEST(SettingsWindow, RestoringTheTerminalPageAsksFirstAndWaitsForTheClose) {
    SettingsWindow w;
    w.app->settings_open = true;
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::Terminal);
    w.app->session_registry.terminal.font_size = 17;
    w.frames(3);
    const auto file = w.prefs.path() / "ui.json";
    // With the file gone, its absence at the end shows that the restore changed the running
    // settings and wrote nothing yet.
    std::filesystem::remove(file);
    ASSERT_TRUE(w.click(w.button(kSettingsWindowRestore)));
    EXPECT_EQ(w.app->session_registry.terminal.font_size, 17) << "it asks first";
    ASSERT_TRUE(w.click(w.button("복원")));
    w.frames(2);
    // 12.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(w.app->session_registry.terminal.font_size, 12.5f);
    EXPECT_TRUE(w.node("기본값으로 되돌렸습니다."));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Korean again after a test that switched the language.
struct SettingsWindowLanguage {
    explicit SettingsWindowLanguage(vorlinth_i18n::UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    // Goes back to Korean and not to the language before. As a destructor it also runs when a
    // failed ASSERT leaves the test early.
    ~SettingsWindowLanguage() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    // A copy would set Korean when it is destroyed, in the middle of a test, so copying is ruled
    // out.
    SettingsWindowLanguage(const SettingsWindowLanguage&) = delete;
    SettingsWindowLanguage& operator=(const SettingsWindowLanguage&) = delete;
};

TEST(SettingsWindow, SearchResultsAndNoMatchInBothLanguagesAndThemes) {
    struct Case {
        vorlinth_i18n::UiLanguage language;
        vorlinth_desktop_prefs::ThemeMode theme;
        const char* name;
        std::string_view placeholder;
        std::string query;
        std::string_view no_match;
    };
    using vorlinth_desktop_prefs::ThemeMode;
    using vorlinth_i18n::UiLanguage;
    // The two queries are the name of the same Display label in each language. The query without a
    // match stays Korean in the English cases too, and the English message quotes it.
    const std::vector<Case> cases = {
        {UiLanguage::Ko, ThemeMode::Light, "ko-light", "설정 검색", "테마", "\"없는설정\"와 일치하는 설정이 없습니다."},
        {UiLanguage::Ko, ThemeMode::Dark, "ko-dark", "설정 검색", "테마", "\"없는설정\"와 일치하는 설정이 없습니다."},
        {UiLanguage::En, ThemeMode::Light, "en-light", "Search settings", "theme", "No settings match \"없는설정\"."},
        {UiLanguage::En, ThemeMode::Dark, "en-dark", "Search settings", "theme", "No settings match \"없는설정\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the window, so the language is set when the window is built and is put
        // back after the window is destroyed.
        const SettingsWindowLanguage language(c.language);
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.theme = c.theme;
        prefs.lang = c.language;
        // The plain FrameWindow takes the theme and language as preferences, which the fixture
        // above does not, so its clearing of store_error is repeated here.
        testing::FrameWindow w(1280, prefs);
        w.app->store_error.reset();
        w.app->settings_open = true;
        for (int i = 0; i < 4; ++i)
            w.frame();
        // The click gives the field the focus; without it the typed text would not reach the
        // search.
        ASSERT_TRUE(w.click(w.field(c.placeholder)));
        w.type(c.query);
        for (int i = 0; i < 4; ++i)
            w.frame();
        EXPECT_EQ(w.app->settings_page, static_cast<std::uint8_t>(SettingsPage::Display))
            << "the page shown matches: it stays";
        w.shoot(std::string("settings-search-") + c.name);
        // Ten presses are more than the longest query needs ("theme" has five letters). A letter
        // left over would become part of the next query, and the message that quotes the query
        // would not match.
        for (int i = 0; i < 10; ++i)
            w.press(ui_toolkit::Key::Backspace);
        w.type("없는설정");
        for (int i = 0; i < 4; ++i)
            w.frame();
        EXPECT_TRUE(w.node(c.no_match)) << c.no_match;
        w.shoot(std::string("settings-search-none-") + c.name);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
