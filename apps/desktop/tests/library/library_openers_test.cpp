// Every way a person opens a library dialog, pressed in the main window,
// and the dialog that shows: the File menu's "새 그룹…" and "known_hosts
// 가져오기…", the palette's create commands, the session rail's "새 스니펫"
// and a terminal's "스니펫으로 등록".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/snippet_typing.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

// The main window on a data file of its own with one host and one snippet.
struct LibraryData {
    test_support::TempDir dir{"vorlinth-library-openers"};
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
    LibraryData() {
        EXPECT_TRUE(service().create_host_in_default_vault("web", "10.0.0.5", 22, "deploy", std::nullopt));
        EXPECT_TRUE(service().create_snippet("uptime", "load", "uptime", std::nullopt));
    }
};

struct LibraryWindow : LibraryData, testing::FrameWindow {
    LibraryWindow() : FrameWindow(LibraryData::service(), 1280) { frames(2); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Clicks a menu title, then its entry.
    void choose(std::string_view menu, std::string_view entry) {
        ASSERT_TRUE(click(node(AccessRole::Menu, menu))) << menu;
        frame();  // a popup takes its width from the frame before
        ASSERT_TRUE(click(node(AccessRole::MenuItem, entry))) << entry;
        frames(2);
    }
    void pick_in_palette(std::string query) {
        app->palette_open = true;
        frame();
        app->palette_state.query = std::move(query);
        frame();
        press(ui_toolkit::Key::Enter);
        frames(2);
    }
    bool painted(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return true;
        return false;
    }
    // The dialog shows: its title painted and its first button there.
    bool shows(std::string_view title, std::string_view button_label) {
        frames(2);
        return painted(title) && button(button_label) != nullptr;
    }
    void cancel() {
        ASSERT_TRUE(click(button("취소")));
        frames(2);
        ASSERT_FALSE(app->any_modal_open());
    }
};

TEST(LibraryOpeners, TheFileMenusNewGroupOpensAnEmptyGroupEditor) {
    LibraryWindow w;
    w.app->editors.group.form.group_name = "left over";
    w.app->vault_section = VaultSection::Logs;
    w.choose("파일", "새 그룹…");
    ASSERT_TRUE(w.shows("새 그룹", "그룹 저장"));
    w.shoot("library-new-group-from-the-file-menu");
    EXPECT_TRUE(w.app->editors.group.form.group_name.empty());
    EXPECT_EQ(w.app->vault_section, VaultSection::Hosts);
    w.cancel();
}

TEST(LibraryOpeners, TheFileMenusKnownHostsImportOpensWithAnEmptyPath) {
    LibraryWindow w;
    w.choose("파일", "known_hosts 가져오기…");
    ASSERT_TRUE(w.shows("알려진 호스트 가져오기", "가져오기"));
    ASSERT_TRUE(w.app->known_hosts_import);
    EXPECT_TRUE(w.app->known_hosts_import->path.empty());
    w.cancel();
}

// Each create command of the palette shows its section and opens that
// section's dialog; the known_hosts import proposes the user's own file.
TEST(LibraryOpeners, ThePalettesCreateCommandsOpenTheirSectionsDialogs) {
    LibraryWindow w;
    struct Case {
        const char* command;
        VaultSection section;
        const char* title;
        const char* button;
    };
    for (const Case& c :
         {Case{"새 자격 증명", VaultSection::Keychain, "새 자격 증명", "자격 증명 저장"},
          Case{"새 규칙", VaultSection::PortForwarding, "새 규칙", "규칙 저장"},
          Case{"새 스니펫", VaultSection::Snippets, "새 스니펫", "스니펫 저장"},
          Case{"알려진 호스트 가져오기", VaultSection::KnownHosts, "알려진 호스트 가져오기", "가져오기"}}) {
        SCOPED_TRACE(c.command);
        w.pick_in_palette(c.command);
        EXPECT_EQ(w.app->vault_section, c.section);
        ASSERT_TRUE(w.shows(c.title, c.button));
        w.cancel();
    }
    EXPECT_EQ(w.app->editors.forward.form.forward_host, w.app->vault_view.hosts.at(0).id)
        << "a new rule is for the first host when none is selected";
    w.pick_in_palette("알려진 호스트 가져오기");
    ASSERT_TRUE(w.app->known_hosts_import);
    EXPECT_EQ(w.app->known_hosts_import->path, std::string(std::getenv("HOME")) + "/.ssh/known_hosts");
    w.cancel();
}

// On a session tab: the rail's "새 스니펫", a rail card's edit, and the
// terminal's "스니펫으로 등록" on a selection open the library's snippet
// editor.
TEST(LibraryOpeners, TheRailAndATerminalOpenTheSnippetEditor) {
    LibraryWindow w;
    auto live = testing::live_session();
    live.session.screen.feed("df -h\r\n");
    w.app->session_registry.sessions.push_back(std::move(live.session));
    w.app->current_tab = {DesktopTab::Session{0}};
    w.frames(3);
    ASSERT_TRUE(w.click(w.button("새 스니펫")));
    ASSERT_TRUE(w.shows("새 스니펫", "스니펫 저장"));
    EXPECT_FALSE(w.app->editors.snippet.editing);
    w.shoot("library-new-snippet-from-the-rail");
    w.cancel();

    const auto snippet = w.app->vault_view.snippets.at(0).id;
    run_snippet_action(*w.app, true, 0, snippet_card::EditSnippet{snippet});
    ASSERT_TRUE(w.shows("스니펫 편집", "스니펫 저장"));
    EXPECT_TRUE(w.app->editors.snippet.editing);
    EXPECT_EQ(w.app->editors.snippet.snippet_id, snippet);
    EXPECT_EQ(w.app->editors.snippet.form.snippet_script, "uptime");
    w.cancel();
    run_snippet_action(*w.app, true, 0, snippet_card::EditSnippet{vorlinth_domain::Uuid::new_v4()});
    w.frames(2);
    EXPECT_FALSE(w.app->editors.snippet.open) << "a snippet that is gone opens nothing";

    w.choose("편집", "모두 선택");
    w.choose("편집", "스니펫으로 등록");
    ASSERT_TRUE(w.shows("새 스니펫", "스니펫 저장"));
    EXPECT_EQ(w.app->editors.snippet.form.snippet_name, "df -h");
    EXPECT_EQ(w.app->editors.snippet.form.snippet_script, "df -h");
    w.cancel();
}

}  // namespace
}  // namespace vorlinth_desktop
