// The known_hosts import dialog in the app's frame, used as a person does:
// the import closes it, nothing new and failures keep it open, Esc closes.
#include "vorlinth_desktop/library/known_hosts_import.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

// Members are destroyed in reverse order, so the window goes before the app its draw callback
// uses, and the temporary folder outlives both. The callback captures `this`, so a scene must stay
// where it was built.
struct KnownImportScene {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-known-import-flow"};
    std::unique_ptr<DesktopApp> app =
        testing::make_desktop_app(vorlinth_vault_service::VaultService::open(dir / "vault.json"));
    testing::DialogWindow window;
    KnownImportScene() {
        // Points the import's target into the temporary folder. Nothing in the scene creates "ssh"
        // or the file, so the first import starts with no known hosts.
        app->known_hosts_path = dir / "ssh" / "known_hosts";
        // Set before the first frames() call, since drawing a frame is what runs the app's update.
        window.draw = [this](ui_toolkit::Ui& ui) { (void)app->update(ui); };
        window.frames();
    }
    ~KnownImportScene() { app->shutdown(); }
    // The message, then a flag that is true for a failure and false for a plain notice.
    std::pair<std::string, bool> last_toast() const { return testing::last_toast(*app); }
};

TEST(KnownHostsImportFlow, ImportClosesNothingNewAndFailuresStayOpenEscCloses) {
    KnownImportScene s;
    const auto source = s.dir / "their_known_hosts";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // import reads it. Of its two lines one is a comment, hence the count of 1 expected below.
    std::ofstream(source) << "# theirs\nnew.example ssh-ed25519 "
                             "AAAAC3NzaC1lZDI1NTE5AAAAIBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\n";

    open_known_hosts_import(*s.app, "   ");
    s.window.frames();
    EXPECT_TRUE(s.window.has("알려진 호스트 가져오기"));
    // A blank path cannot be imported.
    ASSERT_TRUE(s.window.click("가져오기"));
    EXPECT_TRUE(s.app->known_hosts_import);
    EXPECT_TRUE(s.app->toasts().items().empty());

    // The padding must be trimmed before the file is opened, or this import would fail like the
    // missing file further down.
    s.app->known_hosts_import->path = "  " + source.string() + " ";
    ASSERT_TRUE(s.window.click("가져오기"));
    s.window.frames();
    EXPECT_FALSE(s.app->known_hosts_import);
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("호스트 키 1개를 가져왔습니다."), false));
    EXPECT_EQ(s.app->vault_view.known_hosts.size(), 1u);

    // The same file again: its one key is already stored, so nothing is new, yet the toast's flag
    // stays false because this is no failure.
    open_known_hosts_import(*s.app, source.string());
    ASSERT_TRUE(s.window.click("가져오기"));
    s.window.frames();
    EXPECT_TRUE(s.app->known_hosts_import) << "nothing new keeps the dialog for another file";
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("가져올 새 항목이 없습니다."), false));

    // Reuses the dialog the previous step left open; no file named "missing" is ever written.
    s.app->known_hosts_import->path = (s.dir / "missing").string();
    ASSERT_TRUE(s.window.click("가져오기"));
    s.window.frames();
    EXPECT_TRUE(s.app->known_hosts_import);
    EXPECT_TRUE(s.last_toast().second);
    EXPECT_TRUE(s.last_toast().first.starts_with("파일을 열 수 없습니다: ")) << s.last_toast().first;
    s.window.shoot("known-hosts-import-failed");

    s.window.key(ui_toolkit::Key::Escape);
    s.window.frames();
    EXPECT_FALSE(s.app->known_hosts_import);
}

TEST(KnownHostsImportFlow, BrowseFillsThePathWithTheChosenFileAndACancelKeepsIt) {
    KnownImportScene s;
    vorlinth_app_widgets::file_dialog_fakes::FakeZenity zenity;
    const auto chosen = (s.dir / "chosen_known_hosts").string();
    open_known_hosts_import(*s.app, "~/.ssh/known_hosts");
    // The bus address names a socket inside the fake's own folder and the program is the fake, so
    // the answer comes from the script below and not from a real file dialog.
    s.app->known_hosts_import->dialog_options = vorlinth_app_widgets::FileDialogOptions{
        {}, "unix:path=" + (zenity.folder() / "no-bus").string(), zenity.program().string()};
    // Output and exit status of the chooser. The path expected below has no newline, so the
    // trailing one must be stripped.
    zenity.script(chosen + "\n", 0);
    s.window.frames();
    ASSERT_TRUE(s.window.click("찾아보기…"));
    // The answer arrives some frames after the click, so each poll draws one frame to let the app
    // collect it.
    ASSERT_TRUE(testing::wait_until([&] {
        s.window.frames(1);
        return s.app->known_hosts_import && s.app->known_hosts_import->path == chosen;
    }));
    const auto args = zenity.arguments();
    EXPECT_NE(std::find(args.begin(), args.end(), "--title=known_hosts 파일"), args.end());
    // A cancelled dialog leaves the path as it was.
    zenity.script("", 1);
    ASSERT_TRUE(s.window.click("찾아보기…"));
    // The path already equals the chosen one and cannot show that the cancel has arrived; the
    // cleared `browse` does.
    ASSERT_TRUE(testing::wait_until([&] {
        s.window.frames(1);
        return s.app->known_hosts_import && !s.app->known_hosts_import->browse;
    }));
    EXPECT_EQ(s.app->known_hosts_import->path, chosen);
    EXPECT_TRUE(s.app->known_hosts_import);
}

}  // namespace
}  // namespace vorlinth_desktop
