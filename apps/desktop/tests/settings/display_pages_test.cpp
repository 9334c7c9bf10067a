// The display, window and shortcut pages as a person uses them: each change
// shows from the next frame and is in "ui.json" from the frame it was made.
#include "vorlinth_desktop/settings/display_pages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "desktop_test_support.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/display_rows.hpp"
#include "vorlinth_desktop/settings/theme_picker.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using vorlinth_desktop_prefs::Density;
using vorlinth_desktop_prefs::ThemeMode;
using vorlinth_i18n::UiLanguage;

// Korean again once a test switched the language.
struct DisplayPagesKorean {
    DisplayPagesKorean() = default;
    // Copying is disabled because the destructor of a copy would switch the language back while
    // the test is still running.
    DisplayPagesKorean(const DisplayPagesKorean&) = delete;
    DisplayPagesKorean& operator=(const DisplayPagesKorean&) = delete;
    // Runs when a failed assertion leaves the test early too, so a switched language does not leak
    // into the next test.
    ~DisplayPagesKorean() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// The settings window open on one page.
struct DisplayPagesWindow : testing::FrameWindow {
    // The page is put straight into the app's state instead of being reached by clicks, then a few
    // frames are drawn so that widgets can be looked up at once.
    explicit DisplayPagesWindow(SettingsPage page, vorlinth_desktop_prefs::UiPrefs prefs = {})
        : FrameWindow(1280, std::move(prefs)) {
        app->store_error.reset();
        app->settings_open = true;
        app->settings_page = static_cast<std::uint8_t>(page);
        for (int i = 0; i < 3; ++i)
            frame();
    }
    // Here prefs is the base window's settings folder, not the constructor's parameter of the same
    // name.
    std::filesystem::path ui_json() const { return prefs.path() / "ui.json"; }
    // Forgets the file, so that the next save shows.
    void forget_saved() { std::filesystem::remove(ui_json()); }
    // Tests for the file's presence alone, so it says something about a change only after
    // forget_saved() was called before that change.
    bool saved() const { return std::filesystem::exists(ui_json()); }
    // Searches the text painted in the last frame for an exact match, whereas node() searches the
    // accessibility entries. Tests use this for text whose role does not matter.
    bool painted(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return true;
        return false;
    }
    // Opens the combo box showing `shown` and clicks the entry `entry`.
    bool choose(std::string_view shown, std::string_view entry) {
        // The entry is looked up after this click because the menu's entries exist only once the
        // box is open. If the box does not show the expected choice, nothing further is clicked.
        if (!click(node(AccessRole::ComboBox, shown))) return false;
        return click(node(AccessRole::MenuItem, entry));
    }
    // Being a member of the derived window, it is destroyed before the base window and so restores
    // Korean first.
    DisplayPagesKorean korean;
};

TEST(DisplayPage, TheHeadingsComeFromTheKitsSectionNamesAndTheLanguageRowHasNone) {
    struct Case {
        UiLanguage language;
        std::string_view appearance;
        std::string_view layout;
        std::string_view language_title;
    };
    const Case cases[] = {
        {UiLanguage::Ko, "모양", "배치", "언어"},
        {UiLanguage::En, "Appearance", "Layout", "Language"},
        {UiLanguage::De, "Darstellung", "Anordnung", "Sprache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appearance);
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.lang = c.language;
        DisplayPagesWindow w(SettingsPage::Display, prefs);
        // The language is set again after the window was built, and two frames are drawn so that
        // the labels read below come from a page laid out in that language.
        vorlinth_i18n::set_ui_language(c.language);
        w.frame();
        w.frame();
        EXPECT_TRUE(w.painted(c.appearance));
        EXPECT_TRUE(w.painted(c.layout));
        const auto* title = w.node(AccessRole::Label, c.language_title);
        const auto* appearance = w.node(AccessRole::Label, c.appearance);
        // Both pointers are followed in the next line, so a missing one has to end the test here.
        ASSERT_TRUE(title && appearance) << "the row's title and the heading are both there";
        EXPECT_LT(title->rect.max.y, appearance->rect.min.y) << "the language row stands above the first heading";
    }
}

TEST(DisplayPage, APageNumberWithoutAPageOfItsOwnShowsTheDisplayPage) {
    DisplayPagesWindow w(SettingsPage::Display);
    // Twelve stands for a stored page number with no page of its own. The checks then look for two
    // things the display page draws, its settings-file text and the language box.
    w.app->settings_page = 12;
    w.frame();
    w.frame();
    EXPECT_TRUE(w.painted("설정 파일"));
    EXPECT_NE(w.node(AccessRole::ComboBox, "자동(시스템 언어)"), nullptr);
}

TEST(DisplayRows, ALanguageChangeAppliesAtOnceAndSavesInTheSameFrame) {
    DisplayPagesWindow w(SettingsPage::Display);
    ASSERT_NE(w.node(AccessRole::ComboBox, "자동(시스템 언어)"), nullptr) << "the automatic choice in Korean";
    w.forget_saved();
    // Left open on purpose: the entries are read from the frame output while the menu is showing,
    // and one is clicked afterwards.
    ASSERT_TRUE(w.click(w.node(AccessRole::ComboBox, "자동(시스템 언어)")));
    // Traditional Chinese follows Simplified Chinese in the list.
    std::vector<std::string> entries;
    for (const auto& n : w.last_output().access)
        if (n.role == AccessRole::MenuItem) entries.push_back(n.label);
    // Guards the range below, which takes entries 1 to 5 and so needs at least six elements for
    // begin() + 6 to be valid.
    ASSERT_GE(entries.size(), 6u);
    EXPECT_EQ(entries[0], "자동(시스템 언어)");
    EXPECT_EQ((std::vector<std::string>(entries.begin() + 1, entries.begin() + 6)),
              (std::vector<std::string>{"한국어", "English", "日本語", "中文", "繁體中文"}));
    ASSERT_TRUE(w.click(w.node(AccessRole::MenuItem, "English")));
    // Three places must agree after one click: the app's stored choice, the language in use and,
    // further down, the file read back from disk.
    EXPECT_EQ(w.app->lang, UiLanguage::En);
    EXPECT_EQ(vorlinth_i18n::current_language(), UiLanguage::En);
    ASSERT_TRUE(w.saved());
    EXPECT_EQ(vorlinth_desktop_prefs::load_ui_prefs().lang, UiLanguage::En);
    EXPECT_TRUE(w.painted("Appearance")) << "the page is drawn in English";
    EXPECT_NE(w.node(AccessRole::ComboBox, "English"), nullptr) << "a language always in its own name";

    // Back to the automatic choice: applied and saved, since the choice changed.
    w.forget_saved();
    ASSERT_TRUE(w.choose("English", "Auto (system language)"));
    // The automatic choice is stored as an empty optional, not as the language it resolves to.
    EXPECT_FALSE(w.app->lang);
    EXPECT_TRUE(w.saved());
    // The result depends on the computer running the test, so it is compared with the detected
    // language instead of a fixed one.
    EXPECT_EQ(vorlinth_i18n::current_language(), vorlinth_i18n::detect_system_language());
    // The automatic entry while it is selected changes and saves nothing.
    w.forget_saved();
    // The label is computed, not written out, because by now the page is in whatever language the
    // system uses.
    const std::string automatic = language_choice_label(std::nullopt);
    ASSERT_TRUE(w.choose(automatic, automatic));
    EXPECT_FALSE(w.app->lang);
    EXPECT_FALSE(w.saved());
}

TEST(DisplayRows, ThemeAndDensityChangesAreStoredAndSaved) {
    DisplayPagesWindow w(SettingsPage::Display);
    w.forget_saved();
    ASSERT_TRUE(w.click(w.node(AccessRole::ComboBox, "시스템 설정")));
    std::vector<std::string> themes;
    // Read while the menu is open and before anything else is clicked. The comparison covers order
    // as well as names, so a reordered list fails too.
    for (const auto& n : w.last_output().access)
        if (n.role == AccessRole::MenuItem) themes.push_back(n.label);
    EXPECT_EQ(themes, (std::vector<std::string>{"시스템 설정", "밝게", "어둡게", "Modern Light", "Modern Dark", "Midnight",
                                                "High Contrast Dark"}))
        << "no library theme is installed: only the seven built-in ones";
    w.shoot("settings-theme-picker-open");
    const auto* selected = w.node(AccessRole::MenuItem, "시스템 설정");
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->selected) << "the stored theme's entry";
    ASSERT_TRUE(w.click(w.node(AccessRole::MenuItem, "Midnight")));
    EXPECT_EQ(w.app->theme, ThemeMode::Midnight);
    ASSERT_TRUE(w.saved());
    // Loading the preferences from disk checks what was written; the presence of the file alone
    // would not show which theme it holds.
    EXPECT_EQ(vorlinth_desktop_prefs::load_ui_prefs().theme, ThemeMode::Midnight);
    w.frame();
    EXPECT_NE(w.node(AccessRole::ComboBox, "Midnight"), nullptr);
    // Picking the theme it already holds is no change.
    w.forget_saved();
    ASSERT_TRUE(w.choose("Midnight", "Midnight"));
    EXPECT_FALSE(w.saved());

    // Density: the segment already selected saves nothing; another one saves.
    const auto* standard = w.node(AccessRole::ListItem, "기본");
    ASSERT_NE(standard, nullptr);
    // One segment's width times three stands for the whole control, with 12 points of allowance:
    // 240 - 12 = 228, so a segment of 76 points or more passes.
    EXPECT_GE(standard->rect.width() * 3, 240 - 12) << "the control is at least 240 points across";
    ASSERT_TRUE(w.click(standard));
    EXPECT_FALSE(w.saved());
    // The saved file is still absent here, because the click on the selected segment wrote
    // nothing. The file found below therefore comes from this click.
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "조밀하게")));
    EXPECT_EQ(w.app->density, Density::Compact);
    ASSERT_TRUE(w.saved());
    EXPECT_EQ(vorlinth_desktop_prefs::load_ui_prefs().density, Density::Compact);
}

// A library colour theme installed on this computer, as the account
// service's library installs it (a package file and its record).
void install_library_theme(std::string_view theme_id, std::string_view version_id, std::string_view name,
                           std::uint64_t number) {
    // One set of colours serves both the light and the dark mode, so the window's colours change
    // the same way whichever mode it is in.
    nlohmann::ordered_json mode = {{"bg_surface", "#14202B"}, {"bg_inset", "#0E1720"}, {"text", "#E6EEF5"},
                                   {"text_muted", "#9FB3C4"}, {"accent", "#F2A541"},  {"border", "#2B3B4A"},
                                   {"success", "#6CC58F"},    {"danger", "#F07470"}};
    // Serialised once and kept, since the digest below must cover exactly the bytes that are
    // stored. The ordered JSON type keeps the members in the order written here.
    const std::string payload = nlohmann::ordered_json{{"schemaVersion", 1},
                                                       {"format", "kestrune-theme-design"},
                                                       {"product", "ssh"},
                                                       {"name", name},
                                                       {"modes", {{"light", mode}, {"dark", mode}}}}
                                    .dump();
    const auto digest = vorlinth_secrets::lower_hex(
        vorlinth_secrets::sha256(std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size())));
    // A failed assertion in a helper returns from the helper alone. The calling test would go on
    // and then fail while waiting for the theme to be listed.
    ASSERT_TRUE(kestrune_ui_kit::store_cached_theme("ssh", theme_id, version_id, payload, digest, number));
}

// An installed library theme is listed after the seven built-in ones, is
// applied by the account service when picked (the preference stays), and
// shows as the chosen one: the closed box names it, no built-in entry is
// selected, the window takes its colours; a built-in pick leaves it.
TEST(DisplayRows, AnInstalledLibraryThemeIsListedAppliedAndShownAsChosen) {
    // Installed in the window's own settings folder, which it sets up.
    DisplayPagesWindow w(SettingsPage::Display);
    install_library_theme("harbour", "v-1", "Harbour", 3);
    namespace account = kestrune_ui_kit::account;
    // Takes a new snapshot on each call, so the waits below see the service's progress and not a
    // stale copy.
    const auto snapshot = [&] { return account::AccountService::snapshot(w.platform().context()); };
    // Frames have to be drawn while waiting, as the list is not there at once; the condition ends
    // as soon as one theme is installed.
    ASSERT_TRUE(testing::wait_until([&] {
        w.frame();
        return !snapshot().installed_themes.empty();
    })) << "the account service lists what is installed";
    ASSERT_TRUE(w.click(w.node(AccessRole::ComboBox, "시스템 설정")));
    std::vector<std::string> themes;
    for (const auto& n : w.last_output().access)
        if (n.role == AccessRole::MenuItem) themes.push_back(n.label);
    // The eighth entry is built from the installed name and number: "Harbour" and 3 give "Harbour
    // · v3". The version id "v-1" is not shown; it serves to identify the applied theme below.
    EXPECT_EQ(themes, (std::vector<std::string>{"시스템 설정", "밝게", "어둡게", "Modern Light", "Modern Dark", "Midnight",
                                                "High Contrast Dark", "Harbour \u00b7 v3"}));
    w.shoot("settings-theme-picker-library");
    const auto before = w.app->theme;
    // Taken before the pick, as the reference for whether the window's colours really changed.
    const auto painted_before = kestrune_ui_kit::current_palette(w.platform().context());
    ASSERT_TRUE(w.click(w.node(AccessRole::MenuItem, "Harbour \u00b7 v3")));
    ASSERT_TRUE(testing::wait_until([&] {
        w.frame();
        // Both must hold in the same frame: the service reports this exact theme and version, and
        // the closed box already carries its name.
        return snapshot().applied_theme == account::ThemeVersion{"harbour", "v-1"} &&
               w.node(AccessRole::ComboBox, "Harbour \u00b7 v3") != nullptr;
    })) << "applied and named in the closed box";
    EXPECT_EQ(w.app->theme, before) << "a library theme is no preference";
    // The window takes the colours in a frame of its own.
    EXPECT_TRUE(testing::wait_until([&] {
        w.frame();
        const auto painted = kestrune_ui_kit::current_palette(w.platform().context());
        // A change in either colour is enough, so the check does not fail if the theme happens to
        // share one of them with the built-in palette.
        return painted.accent != painted_before.accent || painted.bg_panel != painted_before.bg_panel;
    })) << "the window paints with it";
    w.shoot("settings-theme-library-applied");

    ASSERT_TRUE(w.click(w.node(AccessRole::ComboBox, "Harbour \u00b7 v3")));
    for (const auto& n : w.last_output().access)
        if (n.role == AccessRole::MenuItem) {
            // Compares the two truth values for each entry, so it fails when the library theme is
            // not selected and also when a built-in one is selected beside it.
            EXPECT_EQ(n.selected, n.label == "Harbour \u00b7 v3") << n.label;
        }
    // The built-in theme the preference already holds leaves the library
    // theme all the same.
    w.forget_saved();
    ASSERT_TRUE(w.click(w.node(AccessRole::MenuItem, builtin_theme_name(before))));
    // Without a library theme, picking the theme already held writes nothing. Here the same pick
    // does save, because it ends the library theme.
    EXPECT_TRUE(w.saved());
    ASSERT_TRUE(testing::wait_until([&] {
        w.frame();
        // Waits for the service to drop the theme and for the closed box to name the built-in one
        // again; the preference alone would not show this, since it never changed.
        return !snapshot().applied_theme && w.node(AccessRole::ComboBox, builtin_theme_name(before)) != nullptr;
    })) << "back on the built-in theme";
}

TEST(DisplayRows, TheBuiltInThemeNamesAndTheListSwitchFollowTheirRules) {
    // Declared before the first switch, so Korean comes back even if a check ends the test while
    // another language is set.
    DisplayPagesKorean korean;
    vorlinth_i18n::set_ui_language(UiLanguage::En);
    EXPECT_EQ(builtin_theme_name(ThemeMode::Auto), "System settings");
    EXPECT_EQ(builtin_theme_name(ThemeMode::Dark), "Dark");
    vorlinth_i18n::set_ui_language(UiLanguage::Ja);
    EXPECT_EQ(builtin_theme_name(ThemeMode::ModernLight), "Modern Light") << "the named themes never change";
    EXPECT_EQ(builtin_theme_name(ThemeMode::HighContrastDark), "High Contrast Dark");
    // The rows below are found by their Korean labels, so the language goes back before the window
    // opens.
    vorlinth_i18n::set_ui_language(UiLanguage::Ko);

    DisplayPagesWindow w(SettingsPage::Display);
    w.forget_saved();
    // The row sits under the icon package section: the page is scrolled to it.
    const auto* language = w.node(AccessRole::ComboBox, language_choice_label(w.app->lang));
    ASSERT_NE(language, nullptr);
    // The wheel needs a point inside the scrolling page, and the language box is a convenient one.
    // The distance is generous so that the last rows come into view.
    w.wheel(language->rect.center(), {0, -2000});
    ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "호스트를 목록으로 보기")));
    EXPECT_TRUE(w.app->vault_view.hosts_page.list_view);
    ASSERT_TRUE(w.saved());
    EXPECT_TRUE(vorlinth_desktop_prefs::load_ui_prefs().hosts_list_view);
}

TEST(WindowPage, HidingTheSftpTabLeavesItOnlyWhenItWasActive) {
    struct Case {
        const char* name;
        // The starting state of the checkbox. Each case clicks it once, so the expected value
        // afterwards is simply the opposite.
        bool visible_before;
        DesktopTab active;
        bool sftp_active_after;
    };
    const Case cases[] = {
        {"off while active", true, DesktopTab{DesktopTab::Sftp{}}, false},
        {"off while another is active", true, DesktopTab{DesktopTab::Workspace{}}, false},
        {"on", false, DesktopTab{DesktopTab::Workspace{}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayPagesWindow w(SettingsPage::Window);
        // The tab state is written straight into the app and drawn once. The file is forgotten
        // after that, so a save found later belongs to the click.
        w.app->sftp_tab_visible = c.visible_before;
        w.app->current_tab = c.active;
        w.frame();
        w.forget_saved();
        // A copy, because the click may replace the app's current tab and the old one is still
        // needed to choose the expectation.
        const DesktopTab before = w.app->current_tab;
        ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "SFTP 탭 표시")));
        EXPECT_EQ(w.app->sftp_tab_visible, !c.visible_before);
        ASSERT_TRUE(w.saved());
        EXPECT_EQ(vorlinth_desktop_prefs::load_ui_prefs().sftp_tab_visible, !c.visible_before);
        // Hiding the tab that is in front must move the user elsewhere. In the other cases the
        // kind of tab is compared by its variant index and has to stay.
        if (before.is<DesktopTab::Sftp>())
            EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>()) << "the hosts tab takes over";
        else
            EXPECT_EQ(w.app->current_tab.value.index(), before.value.index()) << "the active tab stays";
    }
    DisplayPagesWindow w(SettingsPage::Window);
    w.forget_saved();
    // Expectations are relative to the starting value, so the test does not depend on what the
    // default is.
    const bool before = w.app->vault_view.hosts_page.always_new_session;
    ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "항상 새 SSH 세션 열기")));
    EXPECT_EQ(w.app->vault_view.hosts_page.always_new_session, !before);
    EXPECT_TRUE(w.saved());
}

TEST(ShortcutsPage, ShowsTheLockChordAndNoLineForAnEmptyOne) {
    DisplayPagesWindow w(SettingsPage::Shortcuts);
    w.app->session_registry.terminal.lock_shortcut = "Ctrl+Alt+L";
    w.frame();
    w.frame();
    EXPECT_TRUE(w.painted("키보드 단축키"));
    const auto* line = w.node(AccessRole::Label, "앱 잠금: Ctrl+Alt+L");
    ASSERT_NE(line, nullptr);
    w.wheel({760, 400}, {0, -4000});
    w.shoot("settings-shortcuts-page-end");
    // Looked up again after scrolling, since the first pointer belongs to an earlier frame.
    line = w.node(AccessRole::Label, "앱 잠금: Ctrl+Alt+L");
    ASSERT_NE(line, nullptr);
    w.app->session_registry.terminal.lock_shortcut.clear();
    w.frame();
    w.frame();
    // Checked by prefix in the accessibility entries and in the painted text, so a bare title left
    // without its chord would fail as well.
    for (const auto& n : w.last_output().access)
        EXPECT_FALSE(n.label.starts_with("앱 잠금:")) << n.label;
    for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
        EXPECT_FALSE(label.text.starts_with("앱 잠금:")) << label.text;
}

TEST(ShortcutsPage, EndsWithTheWorkspaceBindingsAndTheirRefusals) {
    DisplayPagesWindow w(SettingsPage::Shortcuts);
    // Replaces the whole list with one known binding, so the line expected below can come from
    // nowhere else.
    w.app->workspace.shared->bindings = {
        {.command = {.kind = workspace_records::WorkspaceCommand::Kind::Zoom, .id = {}}, .chord = "Alt+Z"}};
    // Put directly into the workspace's status, as a refused registration would leave it; the page
    // has to show it beside the bindings.
    w.app->workspace.status_message = "기존 단축키와 충돌합니다";
    w.frame();
    // The binding controls are at the end of a long page, so it is scrolled before they are looked
    // for.
    w.wheel({760, 400}, {0, -4000});
    w.frame();
    EXPECT_NE(w.node(AccessRole::Button, "단축키 등록"), nullptr);
    EXPECT_TRUE(w.painted("영역 확대·복원 · Alt+Z"));
    EXPECT_TRUE(w.painted("기존 단축키와 충돌합니다"));
    w.shoot("settings-shortcuts-page-bindings");
}

TEST(SaverChoices, TheInTurnEntryStoresNoIdAndASceneItsId) {
    DisplayPagesKorean korean;
    auto app = testing::headless_app();
    // Starts with some id, so that the first click below has something to replace.
    std::string scene = "deck";
    std::string clicked;
    std::vector<std::string> labels;
    const auto window = app->open_window({.title = "saver", .size = {300, 1000}}, [&](ui_toolkit::Ui& ui) {
        saver_scene_choices(scene, "수학 · 우주 장면 차례로", ui);
    });
    // The first frame has to be drawn before there is any output to read labels from.
    app->step(true);
    for (const auto& n : app->last_output(window)->access)
        if (n.role == AccessRole::MenuItem) labels.push_back(n.label);
    ASSERT_EQ(labels.size(), 43u) << "the in-turn entry and 42 scenes";
    EXPECT_EQ(labels[0], "수학 · 우주 장면 차례로");
    EXPECT_EQ(labels[1], "연결망");
    EXPECT_EQ(labels.back(), "별자리 신화");
    // This is the name that saver_scene_text() gives for an unknown id at the end of the test. It
    // must not be offered as a choice itself.
    EXPECT_EQ(std::ranges::count(labels, "해커 관제"), 0);
    const auto click = [&](std::string_view label) {
        for (const auto& n : app->last_output(window)->access) {
            if (n.role != AccessRole::MenuItem || n.label != label) continue;
            // The centre is copied out before stepping, because a step produces new output. The
            // loop returns right after the click and does not touch the old entry again.
            const auto at = n.rect.center();
            // The pointer gets a frame of its own to arrive over the entry; press and release then
            // go into one step and count as a click.
            app->input(window)->push(ui_toolkit::PointerMoved{at});
            app->step(true);
            app->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
            app->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
            app->step(true);
            return true;
        }
        return false;
    };
    ASSERT_TRUE(click("수학 · 우주 장면 차례로"));
    EXPECT_EQ(scene, "");
    ASSERT_TRUE(click("글자 비"));
    EXPECT_EQ(scene, "rain");
    EXPECT_EQ(saver_scene_text(scene), "글자 비");
    EXPECT_EQ(saver_scene_text(""), "수학 · 우주 장면 차례로");
    // An id that matches no scene still yields a name, so a stale stored value does not leave the
    // text blank.
    EXPECT_EQ(saver_scene_text("not-a-scene"), "해커 관제");
}

}  // namespace
}  // namespace vorlinth_desktop
