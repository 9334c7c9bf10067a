// The SFTP file dialogs in the app's frame: local actions on real files,
// remote ones through a fake worker, names refused before anything is
// touched, and busy dialogs that cannot be closed.
#include "vorlinth_desktop/sftp/sftp_file_dialogs.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"

namespace vorlinth_desktop {
namespace {

std::string sftp_test_content(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct SftpScene {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-sftp-dialogs"};
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    testing::DialogWindow window;
    std::vector<SftpMoveRequest> sent;
    SftpState& state = app->sftp;
    SftpScene() {
        state.local_folder = dir.path();
        state.send = [this](SftpMoveRequest r) { sent.push_back(std::move(r)); };
        window.draw = [this](ui_toolkit::Ui& ui) { (void)app->update(ui); };
        window.frames();
    }
    ~SftpScene() { app->shutdown(); }
    std::pair<std::string, bool> last_toast() const { return testing::last_toast(*app); }
};

TEST(SftpFileNames, RefusedNamesKeepTheButtonsDisabled) {
    // name, pane is remote, "만들기" enabled
    const std::vector<std::tuple<std::string, bool, bool>> cases = {
        {"   ", true, false},    {".", true, false},    {"..", true, false},  {"a/b", true, false},
        {"   ", false, false},   {".", false, false},   {"..", false, false}, {"a/b", false, false},
        {"a*b", true, true},     {"a*b", false, false}, {"why?", true, true}, {"why?", false, false},
        {" logs ", false, true}, {"로그", true, true},
    };
    for (auto [name, remote, enabled] : cases) {
        forms::SftpDialogState dialog{.dialog = forms::SftpDialog::NewFolder, .remote = remote, .name = &name};
        EXPECT_EQ(forms::sftp_dialog_buttons(dialog)[0].enabled, enabled) << name << " remote " << remote;
    }
    // Renaming to the name it has, with or without blanks around it.
    for (std::string name : {"notes.txt", "  notes.txt ", "other.txt"}) {
        forms::SftpDialogState dialog{
            .dialog = forms::SftpDialog::Rename, .remote = false, .name = &name, .current_name = "notes.txt"};
        EXPECT_EQ(forms::sftp_dialog_buttons(dialog)[0].enabled, name == "other.txt") << name;
    }
}

TEST(SftpFileNames, RemotePathsKeepTheirFolder) {
    EXPECT_EQ(sftp_item_name("/srv/data/"), "data");
    EXPECT_EQ(sftp_item_name("notes.txt"), "notes.txt");
    EXPECT_EQ(sftp_item_name("C:\\Users\\me\\a.txt"), "a.txt");
    EXPECT_EQ(remote_renamed_path("/srv/data/", "old"), "/srv/old");
    EXPECT_EQ(remote_renamed_path("/notes.txt", "n.txt"), "/n.txt");
    EXPECT_EQ(remote_renamed_path("notes.txt", "n.txt"), "n.txt");
}

TEST(SftpLocalDialogs, NewFolderIsMadeOnceAndAnExistingOneStaysAnError) {
    SftpScene s;
    s.state.new_folder_side = SftpPane::Local;
    s.state.new_folder_name = " logs ";
    s.window.frames();
    EXPECT_TRUE(s.window.has("로컬 폴더") || s.window.has("새 폴더"));
    ASSERT_TRUE(s.window.click("만들기"));
    s.window.frames();
    EXPECT_TRUE(std::filesystem::is_directory(s.dir / "logs"));
    EXPECT_FALSE(s.state.new_folder_side);
    EXPECT_TRUE(s.state.local_reload());
    EXPECT_EQ(s.last_toast(), std::make_pair("만들었습니다: " + (s.dir / "logs").string(), false));

    s.state.new_folder_side = SftpPane::Local;
    s.window.frames();
    ASSERT_TRUE(s.window.click("만들기"));
    ASSERT_TRUE(s.window.click("만들기"));
    s.window.frames();
    EXPECT_TRUE(s.state.new_folder_side) << "a failed create keeps the dialog";
    EXPECT_TRUE(s.last_toast().second);
    const auto errors = std::count_if(s.app->toasts().items().begin(), s.app->toasts().items().end(),
                                      [](const auto& t) { return t.level == kestrune_ui_kit::ToastLevel::Error; });
    EXPECT_EQ(errors, 1) << "a repeated error replaces the operation's toast";
    s.window.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(s.state.new_folder_side);
}

TEST(SftpLocalDialogs, RenameNeverReplacesAnExistingEntry) {
    SftpScene s;
    std::ofstream(s.dir / "a.txt") << "mine";
    std::ofstream(s.dir / "b.txt") << "theirs";
    s.state.rename = SftpItemRequest{.path = (s.dir / "a.txt").string(), .remote = false, .name = "b.txt"};
    s.window.frames();
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    s.window.frames();
    EXPECT_TRUE(s.state.rename) << "the refused rename keeps the dialog";
    EXPECT_TRUE(s.last_toast().second);
    EXPECT_EQ(sftp_test_content(s.dir / "a.txt"), "mine");
    EXPECT_EQ(sftp_test_content(s.dir / "b.txt"), "theirs");

    s.state.rename->name = " c.txt ";
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    s.window.frames();
    EXPECT_FALSE(s.state.rename);
    EXPECT_EQ(sftp_test_content(s.dir / "c.txt"), "mine");
    EXPECT_EQ(s.state.select_after_local_listing, (s.dir / "c.txt").string());
    EXPECT_EQ(s.last_toast(), std::make_pair("이름을 바꿨습니다: " + (s.dir / "c.txt").string(), false));
    EXPECT_EQ(s.app->toasts().items().size(), 1u) << "the path's error went with the rename";
}

TEST(SftpLocalDialogs, DeletingAFolderRemovesItsTreeAndTheSelection) {
    SftpScene s;
    std::filesystem::create_directories(s.dir / "tree" / "deep");
    std::ofstream(s.dir / "tree" / "deep" / "f") << "x";
    std::filesystem::create_directory(s.dir / "kept");
    std::filesystem::create_directory_symlink(s.dir / "kept", s.dir / "tree" / "link");
    s.state.local_list().model.selected = {(s.dir / "tree").string()};
    s.state.remove = SftpItemRequest{.path = (s.dir / "tree").string(), .remote = false, .name = "tree"};
    s.window.frames();
    ASSERT_TRUE(s.window.click("삭제"));
    s.window.frames();
    EXPECT_FALSE(std::filesystem::exists(s.dir / "tree"));
    EXPECT_TRUE(std::filesystem::is_directory(s.dir / "kept")) << "a link inside is removed, not followed";
    EXPECT_TRUE(s.state.local_list().model.selected.empty());
    EXPECT_FALSE(s.state.remove);
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("삭제했습니다: tree"), false));
}

TEST(SftpRemoteDialogs, RequestsGoToTheWorkerAndTheBusyDialogWaitsForIt) {
    SftpScene s;
    s.state.remote_folder = "/";
    s.state.new_folder_side = SftpPane::Remote;
    s.state.new_folder_name = "inbox";
    s.window.frames();
    ASSERT_TRUE(s.window.click("만들기"));
    s.window.frames();
    ASSERT_EQ(s.sent.size(), 1u);
    EXPECT_EQ(s.sent[0], (SftpMoveRequest{.kind = SftpMoveRequest::Kind::CreateFolder, .path = "/inbox"}));
    EXPECT_TRUE(s.window.has("요청 접수됨 · 서버 응답 대기"));
    s.window.key(ui_toolkit::Key::Escape);
    EXPECT_TRUE(s.state.new_folder_side) << "a busy dialog cannot be closed";
    EXPECT_TRUE(s.window.click("취소"));
    EXPECT_TRUE(s.state.new_folder_side);
    s.state.pending->progress.server_started = true;
    s.window.frames();
    EXPECT_TRUE(s.window.has("서버에서 처리 중…"));
    finish_sftp_remote_operation(s.state);
    s.window.frames();
    EXPECT_FALSE(s.window.has("서버에서 처리 중…"));

    s.state.rename = SftpItemRequest{.path = "/srv/data/", .remote = true, .name = "old"};
    s.window.frames();
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    s.state.remove = std::nullopt;
    finish_sftp_remote_operation(s.state);
    s.state.remove = SftpItemRequest{.path = "/srv/x.log", .remote = true, .name = "x.log"};
    s.window.frames();
    ASSERT_TRUE(s.window.click("삭제"));
    ASSERT_EQ(s.sent.size(), 3u);
    EXPECT_EQ(s.sent[1],
              (SftpMoveRequest{.kind = SftpMoveRequest::Kind::Rename, .path = "/srv/data/", .new_path = "/srv/old"}));
    EXPECT_EQ(s.sent[2], (SftpMoveRequest{.kind = SftpMoveRequest::Kind::Delete, .path = "/srv/x.log"}));
    EXPECT_TRUE(s.state.remove) << "the screen's event handling closes it";
}

}  // namespace
}  // namespace vorlinth_desktop
