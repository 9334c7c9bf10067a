// The workspace file page as a person uses it, through a scripted file
// dialog: export, import into the preview, rename there, save as a
// configuration (a taken name keeps the preview), cancel; and what the
// status line says when a file cannot be written or read.
#include "vorlinth_desktop/workspace/workspace_file_section.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/settings/settings_page_column.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/workspace_settings_pages.hpp"

namespace vorlinth_desktop {
namespace workspace_file_section_test {

namespace records = vorlinth_desktop_prefs::workspace;
using vorlinth_app_widgets::file_dialog_fakes::FakeZenity;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string and no exception, so a missing export fails in the caller's text comparison.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file page of the main window's workspace settings in a headless
// window, its dialogs answered by a scripted zenity.
struct FilePage {
    // Declared first so that it is destroyed last: the data file opened by the app lies in this
    // folder and must outlast it.
    test_support::TempDir data{"vorlinth-workspace-file-page"};
    // The app's shutdown saves its preferences there.
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app;
    // Declared after the app, so the window and its draw callback, which uses the app, are
    // destroyed first.
    testing::DialogWindow window{{900, 700}};
    FakeZenity zenity;
    // Read anew on each draw, so a test switches the theme by setting it and running some frames.
    bool dark = false;

    FilePage() {
        app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "data.json"));
        // The bus address points to a socket path inside the fake's own folder instead of the
        // user's session bus. The dialog is then left to the scripted program, and no real dialog
        // opens during the test.
        app->workspace_file.dialog_options = vorlinth_app_widgets::FileDialogOptions{
            {}, "unix:path=" + (zenity.folder() / "no-bus").string(), zenity.program().string()};
        window.draw = [this](ui_toolkit::Ui& ui) {
            // The theme must be applied before the palette is read, because the palette is taken
            // from the context that this call styles.
            kestrune_ui_kit::apply_theme_style(ui, dark);
            const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
            ui.painter().rect(ui.max_rect(), 0, palette.bg_panel);
            kestrune_ui_kit::settings::PageColumnInput in;
            in.width = 720;
            // The index 2 here and the 2 passed to workspace_settings_page_body have to stay the
            // same, or the title of one page would stand above the body of another.
            in.title = kWorkspaceSettingsPages[2].label;
            in.page_content = [&](ui_toolkit::Ui& column) {
                workspace_settings_page_body({2, *app, palette, {}}, column);
            };
            std::optional<std::size_t> pending;
            kestrune_ui_kit::settings::page_column_content(ui, in, pending);
        };
        window.frames();
    }
    // The app is shut down explicitly while the window, the fake dialog program and the folders
    // still exist.
    ~FilePage() { app->shutdown(); }

    records::Settings& settings() { return app->workspace.settings; }
    // Holds a value exactly while an import waits in the preview. It is returned by reference, so
    // tests see the change after each click.
    std::optional<vorlinth_workspace::WorkspaceFile>& pending() { return app->workspace_file.pending_import; }
    // Clicks a button whose dialog the fake answers, and waits until the
    // answer has been taken.
    bool answer(std::string_view button, const std::string& printed, int code) {
        // The reply is scripted before the click, because the click is what starts the dialog
        // program.
        zenity.script(printed, code);
        if (!window.click(button)) return false;
        // Each poll runs one frame, since the page takes the dialog's answer while the app is
        // running its frames. True means only that no dialog is open any more; whether the file
        // was good must be checked separately.
        return testing::wait_until([&] {
            window.frames(1);
            return !app->workspace_file.export_dialog && !app->workspace_file.import_dialog;
        });
    }
    // The text goes in as an input event, so a field must already have the focus, as after a click
    // on it.
    void type(const std::string& text) {
        window.app->input(window.window)->push(ui_toolkit::TextEvent{text});
        window.frames(2);
    }
};

TEST(WorkspaceFilePage, ExportImportPreviewRenameSaveAndCancel) {
    FilePage p;
    auto host = vorlinth_domain::Host::create(vorlinth_domain::Uuid::new_v4(), "db", "db.example", 22, "me");
    ASSERT_TRUE(host);
    // The host must be known to the vault view, as the preview counts hosts it cannot find and the
    // test expects 0.
    p.app->vault_view.hosts.push_back(*host);
    records::WorkspaceLayout& current = p.settings().current;
    current.arrangement = records::Arrangement::Grid;
    current.panes[0] = records::Pane::host(host->id);
    current.hosts[0] = host->id;
    // The rule is enabled on purpose: only then can the test tell that the import switches it off
    // while the current layout keeps it on.
    current.rules.push_back({.id = vorlinth_domain::Uuid::new_v4(), .enabled = true,
                             .event = records::WorkspaceEvent::Connected, .host = host->id, .group = {},
                             .window = {}, .slot = 0});
    // A saved configuration whose name differs from the export's by case only.
    const vorlinth_domain::Uuid kept = vorlinth_domain::Uuid::new_v4();
    p.settings().saved.push_back({.id = kept, .name = "workspace", .layout = {}, .desktop = {}});
    // A full copy, compared at the end to prove that exporting, importing and saving leave the
    // layout in use untouched.
    const records::WorkspaceLayout current_before = current;

    const auto file = p.data / "out" / "mine.json";
    std::filesystem::create_directories(file.parent_path());
    // The fake behaves as the dialog program does on acceptance: it prints the chosen path with a
    // newline and exits with 0. The newline must be removed before the path is used. The cancelled
    // case further down prints nothing and exits with 1.
    ASSERT_TRUE(p.answer("구성 파일 내보내기…", file.string() + "\n", 0));
    const auto args = p.zenity.arguments();
    // The arguments are looked up one by one, so their order and any further ones do not matter.
    EXPECT_NE(std::find(args.begin(), args.end(), "--title=작업 공간 내보내기"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "--filename=workspace.json"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "--file-filter=JSON | *.json"), args.end());
    const std::string text = read_all(file);
    EXPECT_NE(text.find("\"name\": \"Workspace\""), std::string::npos) << "no active configuration";
    EXPECT_FALSE(p.app->workspace.status_message);

    // A cancelled import changes nothing.
    ASSERT_TRUE(p.answer("구성 파일 가져오기…", "", 1));
    EXPECT_FALSE(p.pending());

    ASSERT_TRUE(p.answer("구성 파일 가져오기…", file.string() + "\n", 0));
    ASSERT_TRUE(p.pending());
    // The preview appears only once the page is drawn with the pending import, so frames are run
    // before its texts are looked for.
    p.window.frames();
    EXPECT_TRUE(p.window.has("가져오기 미리보기 · Workspace"));
    EXPECT_TRUE(p.window.has("작업 공간 1"));
    EXPECT_TRUE(p.window.has("호스트를 찾을 수 없습니다: 0")) << "the host still exists";
    EXPECT_TRUE(p.window.has("이벤트 규칙은 비활성으로 가져옵니다. 연결하거나 명령을 실행하지 않습니다."));
    p.window.shoot("workspace-file-preview-light");
    p.dark = true;
    p.window.frames();
    p.window.shoot("workspace-file-preview-dark");
    p.dark = false;

    // The imported name is "Workspace" and the saved one "workspace". They count as equal because
    // names are compared without regard to case, so nothing is added.
    ASSERT_TRUE(p.window.click("구성으로 저장"));
    EXPECT_TRUE(p.pending()) << "a taken name keeps the preview";
    EXPECT_EQ(p.app->workspace.status_message, "같은 이름의 구성이 있습니다");
    EXPECT_TRUE(p.window.has("같은 이름의 구성이 있습니다"));
    EXPECT_EQ(p.settings().saved.size(), 1u);

    // The name is edited in the preview's field; the heading follows.
    ASSERT_TRUE(p.window.click("구성 이름"));
    // End puts the caret behind the last letter wherever the click placed it, so typing " 2" turns
    // "Workspace" into "Workspace 2".
    p.window.key(ui_toolkit::Key::End);
    p.type(" 2");
    EXPECT_EQ(p.pending()->name, "Workspace 2");
    EXPECT_TRUE(p.window.has("가져오기 미리보기 · Workspace 2"));
    ASSERT_TRUE(p.window.click("구성으로 저장"));
    EXPECT_FALSE(p.pending());
    ASSERT_EQ(p.settings().saved.size(), 2u);
    const records::SavedLayout& added = p.settings().saved[1];
    EXPECT_EQ(added.name, "Workspace 2");
    // The new configuration gets an id of its own, and the existing entry stays first in the list.
    EXPECT_NE(added.id, kept);
    // The host reference survives the way through the file, so the pane points to the same host
    // after the import.
    EXPECT_EQ(added.layout.panes[0], records::Pane::host(host->id));
    ASSERT_EQ(added.layout.rules.size(), 1u);
    EXPECT_FALSE(added.layout.rules[0].enabled) << "imported rules arrive switched off";
    EXPECT_TRUE(added.desktop);
    EXPECT_FALSE(p.settings().active) << "importing does not apply";
    EXPECT_EQ(p.settings().current, current_before);
    EXPECT_TRUE(p.settings().current.rules[0].enabled);

    // Cancel drops a pending import and adds nothing.
    ASSERT_TRUE(p.answer("구성 파일 가져오기…", file.string() + "\n", 0));
    ASSERT_TRUE(p.pending());
    ASSERT_TRUE(p.window.click("취소"));
    EXPECT_FALSE(p.pending());
    EXPECT_EQ(p.settings().saved.size(), 2u);
}

// The name is found by looking up the active id among the saved configurations. Both an unset id
// and one without a match fall back to "Workspace", so an export always has a name. Only the
// settings are needed, hence no window.
TEST(WorkspaceFilePage, TheExportCarriesTheActiveConfigurationsName) {
    records::Settings settings;
    const vorlinth_domain::Uuid id = vorlinth_domain::Uuid::new_v4();
    settings.saved.push_back({.id = id, .name = "야간 근무", .layout = {}, .desktop = {}});
    EXPECT_EQ(workspace_export_name(settings), "Workspace");
    settings.active = id;
    EXPECT_EQ(workspace_export_name(settings), "야간 근무");
    settings.active = vorlinth_domain::Uuid::new_v4();
    EXPECT_EQ(workspace_export_name(settings), "Workspace") << "an active id that names nothing";
}

// A write that fails part way (here: the process may not write files larger
// than a few bytes) leaves the file that was there, and says why.
TEST(WorkspaceFilePage, AFailedExportKeepsTheOldFile) {
    FilePage p;
    const auto file = p.data / "workspace.json";
    test_support::write_file(file, "old");
    // The limit holds for the whole process, so the old value is kept and put back after the one
    // export that should fail.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead, and that is the path under test.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so even a process without privileges
    // may raise the soft one again. 16 bytes are fewer than any export needs, so the write is sure
    // to fail.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    export_workspace_to(*p.app, file);
    // Restored before anything else is checked, because the limit would also hit other files the
    // process writes, such as the preferences saved at shutdown.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(read_all(file), "old");
    ASSERT_TRUE(p.app->workspace.status_message);
    EXPECT_FALSE(p.app->workspace.status_message->empty());
    // Counts the names that start with "workspace.json", so a leftover with a suffix added to that
    // name would make 2. The old file alone gives 1.
    std::size_t left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(p.data.path()))
        left += entry.path().filename().string().starts_with("workspace.json") ? 1 : 0;
    EXPECT_EQ(left, 1u) << "no temporary file stays behind";

    // A successful export clears the message and replaces the file.
    export_workspace_to(*p.app, file);
    EXPECT_FALSE(p.app->workspace.status_message);
    // The old content was no valid workspace file, so a successful parse proves that it was
    // replaced.
    EXPECT_TRUE(vorlinth_workspace::parse_workspace_file(read_all(file)));
}

TEST(WorkspaceFilePage, ImportFailuresSayWhyAndKeepAPendingImport) {
    FilePage p;
    const auto good = p.data / "good.json";
    // The valid file comes from the exporter itself, so it follows the format without the test
    // spelling it out.
    test_support::write_file(good, *vorlinth_workspace::export_workspace_file("Kept", {}, std::nullopt));
    import_workspace_from(*p.app, good);
    ASSERT_TRUE(p.pending());

    const auto large = p.data / "large.json";
    { std::ofstream(large) << "{"; }
    // One byte over the limit, the smallest size that must be refused. The content is not valid
    // JSON either, so the expected size message shows that the size is checked before parsing.
    std::filesystem::resize_file(large, vorlinth_workspace::kWorkspaceFileMaxBytes + 1);
    const auto bad_version = p.data / "v3.json";
    // The JSON itself is well formed, so the version number is what gets it refused. The next file
    // is cut off in the middle and fails in the parser instead.
    test_support::write_file(bad_version, R"({"version": 3, "name": "x", "layout": {}})");
    const auto broken = p.data / "broken.json";
    test_support::write_file(broken, R"({"version": 2,)");
    struct Case {
        std::filesystem::path path;
        std::string message;  // ending in "*": its start
    };
    // The cases cover different stages of an import: opening or reading the path, the size, the
    // syntax and the version. The directory case needs no file of its own, as the data folder
    // serves for it.
    for (const Case& c : std::vector<Case>{{p.data / "missing.json", "No such file or directory"},
                                           {large, "작업 공간 파일이 너무 큽니다"},
                                           {bad_version, "지원하지 않는 작업 공간 파일입니다"},
                                           {broken, "EOF while parsing an object*"},
                                           {p.data.path(), "Is a directory*"}}) {
        // Every failure replaces the message of the one before. The reference taken below is
        // therefore valid only within its own round.
        import_workspace_from(*p.app, c.path);
        ASSERT_TRUE(p.app->workspace.status_message) << c.path;
        const std::string& message = *p.app->workspace.status_message;
        if (c.message.ends_with('*'))
            EXPECT_TRUE(message.find(c.message.substr(0, c.message.size() - 1)) != std::string::npos)
                << c.path << ": " << message;
        else
            EXPECT_EQ(message, c.message) << c.path;
        ASSERT_TRUE(p.pending()) << "a failed read leaves the pending import";
        EXPECT_EQ(p.pending()->name, "Kept");
    }
    // The page is drawn again to show that the kept import is still usable in the preview and not
    // merely stored.
    p.window.frames();
    EXPECT_TRUE(p.window.has("가져오기 미리보기 · Kept"));
    import_workspace_from(*p.app, good);
    EXPECT_FALSE(p.app->workspace.status_message) << "a good read clears the message";
}

}  // namespace workspace_file_section_test
}  // namespace vorlinth_desktop
