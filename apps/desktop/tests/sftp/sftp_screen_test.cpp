// The SFTP page drawn headless: the two layouts by window width, the local
// pane fed by the loader, the host chooser of the remote pane before a
// session, and the divider's fraction.
#include "vorlinth_desktop/sftp/sftp_screen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sftp/sftp_row_source.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

// A data file with two hosts and a local folder with a subfolder and a file.
struct SftpScreenData {
    test_support::TempDir dir{"vorlinth-sftp-screen"};
    std::filesystem::path local = dir.path() / "local";
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
    SftpScreenData() {
        std::filesystem::create_directories(local / "photos");
        std::ofstream(local / "notes.txt") << "twelve bytes";
        EXPECT_TRUE(service().create_host_in_default_vault("web", "10.0.0.5", 22, "deploy", std::nullopt));
        EXPECT_TRUE(service().create_host_in_default_vault("db", "10.0.0.9", 22, "admin", std::nullopt));
    }
};

struct SftpScreenWindow : SftpScreenData, testing::FrameWindow {
    explicit SftpScreenWindow(float width) : FrameWindow(SftpScreenData::service(), width, {}, nullptr, 800) {
        app->sftp.local_folder = local;
        app->sftp_tab_visible = true;
        app->current_tab = DesktopTab{DesktopTab::Sftp{}};
        frame();
    }
    // Frames until the loader's listing of the local folder is in the list.
    bool local_listed() {
        return testing::wait_until([&] {
            frame();
            return app->sftp.local_list().listing_path == local.string() &&
                   app->sftp.local_list().model.items.size() == 2;
        });
    }
};

TEST(SftpScreenLayout, NarrowWindowShowsTheTabsAndOnlyTheActivePane) {
    struct Case {
        float width;
        bool tabs;
        bool remote_shown;
    };
    for (const Case c : {Case{859, true, false}, Case{860, false, true}, Case{1280, false, true}}) {
        SCOPED_TRACE(c.width);
        SftpScreenWindow window(c.width);
        EXPECT_EQ(window.button("로컬") != nullptr, c.tabs);
        EXPECT_EQ(window.button("원격") != nullptr, c.tabs);
        EXPECT_NE(window.field("로컬 폴더"), nullptr);
        // The remote pane without a session is the host chooser only.
        EXPECT_EQ(window.field("검색") != nullptr, c.remote_shown);
        EXPECT_EQ(window.field("원격 폴더"), nullptr);
    }
}

// The title block keeps clear of the tab strip above it and of the panes
// below it.
TEST(SftpScreenLayout, TheTitleSitsClearOfTheTabStripAndThePanes) {
    SftpScreenWindow window(1280);
    const auto* tab = window.node("볼트");
    const auto* title = window.node(AccessRole::Label, "SFTP");
    const auto* subtitle = window.node("이 기기와 원격 호스트 사이에 파일을 주고받습니다");
    const auto* folder = window.field("로컬 폴더");
    ASSERT_TRUE(tab && title && subtitle && folder);
    EXPECT_GE(title->rect.min.y, tab->rect.max.y + 8) << "a gap under the tab strip";
    EXPECT_LE(title->rect.max.y, subtitle->rect.min.y);
    EXPECT_LT(subtitle->rect.max.y, folder->rect.min.y);
}

TEST(SftpScreenLayout, ASwitchTabMakesItsPaneTheActiveOne) {
    SftpScreenWindow window(800);
    ASSERT_TRUE(window.click(window.button("원격")));
    EXPECT_EQ(window.app->sftp.active_pane, SftpPane::Remote);
    EXPECT_EQ(window.field("로컬 폴더"), nullptr);
    EXPECT_NE(window.field("검색"), nullptr) << "the remote pane's host chooser";
    ASSERT_TRUE(window.click(window.button("로컬")));
    EXPECT_EQ(window.app->sftp.active_pane, SftpPane::Local);
}

TEST(SftpScreenLayout, TheSplitFractionIsClampedAndNonFiniteGivesTheMiddle) {
    struct Case {
        float stored;
        float used;
    };
    for (const Case c : {Case{0.9f, 0.75f}, Case{0.1f, 0.25f}, Case{0.4f, 0.4f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0.5f},
                         Case{std::numeric_limits<float>::infinity(), 0.5f}}) {
        EXPECT_EQ(sftp_split_fraction(c.stored), c.used) << c.stored;
    }
}

TEST(SftpScreenLayout, ColumnsAndSortKeysMapBothWays) {
    const SftpSortColumn by_column[] = {SftpSortColumn::Name, SftpSortColumn::Size, SftpSortColumn::Kind,
                                        SftpSortColumn::Modified, SftpSortColumn::Modified};
    for (std::size_t column = 0; column < 5; ++column) {
        EXPECT_EQ(sftp_sort_of_column(column), by_column[column]) << column;
        if (column < 4) {
            EXPECT_EQ(sftp_column_of_sort(by_column[column]), column);
        }
    }
}

TEST(SftpScreenLocalPane, TheLoadersListingFillsTheListAndADoubleClickOpensAFolder) {
    SftpScreenWindow window(1280);
    ASSERT_TRUE(window.local_listed());
    const auto* folder = window.node(AccessRole::ListItem, "photos");
    ASSERT_NE(folder, nullptr);
    window.shoot("sftp-screen-split-local");
    auto* input = window.platform().input(window.window());
    const auto at = folder->rect.center();
    input->push(ui_toolkit::PointerMoved{at});
    window.frame();
    for (int i = 0; i < 2; ++i) {
        input->pointer_button(at, ui_toolkit::PointerButton::Primary, true, window.clock);
        input->pointer_button(at, ui_toolkit::PointerButton::Primary, false, window.clock);
    }
    window.frame();
    window.frame();
    EXPECT_EQ(window.app->sftp.local_folder, window.local / "photos");
    EXPECT_EQ(window.app->sftp.pane(SftpPane::Local).history.back.size(), 1u);
}

TEST(SftpScreenRemotePane, TheChooserFiltersTheHostsByTheQuery) {
    SftpScreenWindow window(1280);
    window.app->refresh_vault_view();
    window.frame();
    EXPECT_NE(window.button("web"), nullptr);
    EXPECT_NE(window.button("db"), nullptr);
    window.shoot("sftp-screen-chooser");
    window.app->sftp.host_search = "  WE ";
    window.frame();
    EXPECT_NE(window.button("web"), nullptr);
    EXPECT_EQ(window.button("db"), nullptr);
    window.app->sftp.host_search = "nothing";
    window.frame();
    EXPECT_EQ(window.button("web"), nullptr);
    window.shoot("sftp-screen-chooser-empty");
}

// Puts the UI language back to Korean, whatever the test did.
struct SftpScreenLanguageGuard {
    ~SftpScreenLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

TEST(SftpScreenRows, TheKindWordsAreTranslatedAndExtensionsKept) {
    SftpScreenLanguageGuard guard;
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    struct Case {
        bool is_dir;
        const char* name;
        const char* kind;
    };
    for (const Case c : {Case{true, "photos", "Folder"}, Case{true, "a.tar", "Folder"}, Case{false, "README", "File"},
                         Case{false, "notes.TXT", "txt"}, Case{false, "x.verylongext", "File"}}) {
        EXPECT_EQ(sftp_kind_text({.name = c.name, .is_dir = c.is_dir, .is_file = !c.is_dir}), c.kind) << c.name;
    }
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    EXPECT_EQ(sftp_kind_text({.name = "photos", .is_dir = true}), "폴더");
}

TEST(SftpScreenRows, AnEnglishWindowShowsTranslatedPanes) {
    SftpScreenLanguageGuard guard;
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    SftpScreenWindow window(1280);
    ASSERT_TRUE(window.local_listed());
    EXPECT_NE(window.field(vorlinth_i18n::translate_current("로컬 폴더")), nullptr);
    window.shoot("sftp-screen-split-local-en");
    window.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    window.frame();
    window.frame();
    window.shoot("sftp-screen-split-local-en-dark");
}

TEST(SftpScreenDrops, FilesDroppedWithoutASessionOnlyTellTheyNeedOne) {
    SftpScreenWindow window(1280);
    window.platform().input(window.window())->push(ui_toolkit::FilesDropped{{(window.local / "notes.txt").string()}});
    window.frame();
    // The frame's end turns the status line into a toast.
    const auto [text, is_error] = testing::last_toast(*window.app);
    EXPECT_EQ(text, "파일을 놓기 전에 SFTP 를 연결하세요");
    EXPECT_TRUE(is_error);
    EXPECT_EQ(window.node(ui_toolkit::AccessRole::Label, "놓으면 이 폴더로 업로드"), nullptr);
}

TEST(SftpScreenKeys, F3PreviewsEvenFromThePathFieldWhereSpaceTypesASpace) {
    SftpScreenWindow window(1280);
    ASSERT_TRUE(window.local_listed());
    window.app->sftp.local_list().select_key((window.local / "notes.txt").string());
    window.press(ui_toolkit::Key::Space);
    ASSERT_TRUE(window.app->sftp_quick_preview) << "Space with no focused widget previews";
    EXPECT_EQ(window.app->sftp_quick_preview->text, "twelve bytes");
    window.frame();  // the dialog takes its size first, then shows
    window.shoot("sftp-screen-local-preview");
    window.app->sftp_quick_preview.reset();
    window.frame();
    ASSERT_TRUE(window.click(window.field("로컬 폴더")));
    // The click puts the caret under the pointer, which a long folder path
    // leaves mid-text; the space is typed at the end.
    window.press(ui_toolkit::Key::End);
    const std::string before = window.app->sftp.pane(SftpPane::Local).path_text;
    auto* input = window.platform().input(window.window());
    input->push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Space});
    input->push(ui_toolkit::TextEvent{" "});
    input->push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Space, .pressed = false});
    window.frame();
    EXPECT_EQ(window.app->sftp.pane(SftpPane::Local).path_text, before + " ");
    EXPECT_FALSE(window.app->sftp_quick_preview);
    window.press(ui_toolkit::Key::F3);
    EXPECT_TRUE(window.app->sftp_quick_preview) << "F3 previews while the field has the focus";
}

// A folder typed into the path field is gone to when Enter ends the line:
// the field keeps its focus, so Enter alone must do it.
TEST(SftpScreenLocalPane, TypedPathAndEnterListThatFolder) {
    SftpScreenWindow window(1280);
    ASSERT_TRUE(window.local_listed());
    ASSERT_TRUE(window.click(window.field("로컬 폴더")));
    window.press(ui_toolkit::Key::A, ui_toolkit::Modifiers::with_ctrl());
    window.type((window.local / "photos").string());
    window.press(ui_toolkit::Key::Enter);
    EXPECT_TRUE(testing::wait_until([&] {
        window.frame();
        return window.app->sftp.local_folder == window.local / "photos" &&
               window.app->sftp.local_list().listing_path == (window.local / "photos").string();
    })) << window.app->sftp.local_folder;
}

// The path field gives the keyboard back to the lists: Escape drops what
// was typed, a click on a row ends the typing, Enter goes to the path. Then
// Ctrl+A selects every row of the pane (while the field had the keyboard it
// selected the field's text instead).
TEST(SftpScreenLocalPane, ThePathFieldLetsGoOfTheKeyboardAndCtrlASelectsEveryRow) {
    SftpScreenWindow window(1280);
    ASSERT_TRUE(window.local_listed());
    const auto selected = [&](std::string_view name) {
        const auto* row = window.node(AccessRole::ListItem, name);
        return row && row->selected == true;
    };
    const auto ctrl_a_selects_all = [&] {
        window.press(ui_toolkit::Key::A, ui_toolkit::Modifiers::with_ctrl());
        window.frame();
        return selected("photos") && selected("notes.txt");
    };
    auto& typed = window.app->sftp.pane(SftpPane::Local).path_text;

    ASSERT_TRUE(window.click(window.field("로컬 폴더")));
    window.type("/typed/elsewhere");
    EXPECT_NE(typed.find("/typed/elsewhere"), std::string::npos) << typed;
    window.press(ui_toolkit::Key::Escape);
    EXPECT_EQ(typed, window.local.string()) << "Escape shows the folder again";
    EXPECT_TRUE(ctrl_a_selects_all()) << "after Escape";
    EXPECT_EQ(window.app->sftp.local_folder, window.local) << "nothing was opened";

    ASSERT_TRUE(window.click(window.field("로컬 폴더")));
    ASSERT_TRUE(window.click(window.node(AccessRole::ListItem, "notes.txt")));
    EXPECT_TRUE(selected("notes.txt") && !selected("photos")) << "the click selects its row";
    EXPECT_TRUE(ctrl_a_selects_all()) << "after a click on a row";

    ASSERT_TRUE(window.click(window.node(AccessRole::ListItem, "photos")));
    ASSERT_TRUE(window.click(window.field("로컬 폴더")));
    window.press(ui_toolkit::Key::Enter);
    EXPECT_TRUE(ctrl_a_selects_all()) << "after Enter";
}

// A button keeps the keyboard focus after its click, and a press on a row
// or on a tab does not take it: the page asks for the keyboard when a row
// is pressed and when it is come to from another page, and the frame grants
// it, so Ctrl+A reaches the list and not the button or the title bar's
// search field.
TEST(SftpScreenKeys, TheListTakesTheKeysAfterAButtonOrAnotherPageHadTheFocus) {
    SftpScreenWindow window(1280);
    ASSERT_TRUE(window.local_listed());
    const auto all_selected = [&] {
        window.press(ui_toolkit::Key::A, ui_toolkit::Modifiers::with_ctrl());
        window.frame();
        for (std::string_view name : {"photos", "notes.txt"}) {
            const auto* row = window.node(AccessRole::ListItem, name);
            if (!row || row->selected != true) return false;
        }
        return true;
    };

    // The local pane's refresh: a click on it leaves the keys to the list.
    ASSERT_TRUE(window.click(window.button("새로 고침")));
    ASSERT_TRUE(window.local_listed());
    EXPECT_TRUE(all_selected()) << "the button took no keys";
    window.app->sftp.local_list().model.clear_selection();
    ASSERT_TRUE(window.click(window.node(AccessRole::ListItem, "notes.txt")));
    window.frame();
    EXPECT_TRUE(all_selected()) << "after a row was pressed";

    // The title bar's host search, which every page draws, holds the focus
    // as the SFTP tab is chosen from another page.
    window.app->current_tab = DesktopTab{};
    window.frame();
    ASSERT_TRUE(window.click(window.field("호스트 검색")));
    ASSERT_TRUE(window.click(window.node("SFTP")));
    ASSERT_TRUE(window.app->current_tab.is<DesktopTab::Sftp>());
    window.frame();
    window.app->sftp.local_list().model.clear_selection();
    EXPECT_TRUE(all_selected()) << "after the tab was chosen";
}

}  // namespace
}  // namespace vorlinth_desktop
