// The SFTP file dialogs in the app's frame: local actions on real files,
// remote ones through a fake worker, names refused before anything is
// touched, and busy dialogs that cannot be closed.
#include "vorlinth_desktop/sftp/sftp_file_dialogs.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Reads the whole file as bytes. A file that can't be opened gives an empty string just like an
// empty one, so comparing with a known text also proves that the file exists.
std::string sftp_test_content(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Drives the whole app with its preferences and local folder in test directories. Member order
// matters: `state` is a reference into `app`, so it must be declared after it. The lambdas set in
// the constructor capture `this`, so a scene must stay where it was built.
struct SftpScene {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-sftp-dialogs"};
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    testing::DialogWindow window;
    std::vector<SftpMoveRequest> sent;
    SftpState& state = app->sftp;
    SftpScene() {
        state.local_folder = dir.path();
        // Stands in for the worker: a request is recorded and nothing answers it. An action
        // therefore stays in flight until the test changes `pending` or calls
        // finish_sftp_remote_operation.
        state.send = [this](SftpMoveRequest r) { sent.push_back(std::move(r)); };
        // Each frame runs the full app update, so setting a field such as `new_folder_side`,
        // `rename` or `remove` is enough to open its dialog on the next frame.
        window.draw = [this](ui_toolkit::Ui& ui) { (void)app->update(ui); };
        window.frames();
    }
    // The destructor body runs before any member is destroyed, so the app shuts down while the
    // window, the folders and the list of sent requests still exist.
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
    // Bound by value because the dialog state takes a pointer to a name it may edit, while the
    // table is const.
    for (auto [name, remote, enabled] : cases) {
        forms::SftpDialogState dialog{.dialog = forms::SftpDialog::NewFolder, .remote = remote, .name = &name};
        // Button 0 is the confirming one. `a*b` and `why?` show the split between panes: a remote
        // name may hold these characters, a local one may not. Blanks around a usable name don't
        // disable it, blanks alone do.
        EXPECT_EQ(forms::sftp_dialog_buttons(dialog)[0].enabled, enabled) << name << " remote " << remote;
    }
    // Renaming to the name it has, with or without blanks around it.
    for (std::string name : {"notes.txt", "  notes.txt ", "other.txt"}) {
        forms::SftpDialogState dialog{
            .dialog = forms::SftpDialog::Rename, .remote = false, .name = &name, .current_name = "notes.txt"};
        // The typed name is compared without its outer blanks, so "  notes.txt " still counts as
        // unchanged and leaves nothing to confirm. Of the three names, just `other.txt` differs
        // from `current_name`.
        EXPECT_EQ(forms::sftp_dialog_buttons(dialog)[0].enabled, name == "other.txt") << name;
    }
}

// Covers the path edges. A trailing slash doesn't make the name empty, a backslash also separates
// folders when taking an item's name, a parent of `/` adds no second slash, and a bare name stays
// without a folder.
TEST(SftpFileNames, RemotePathsKeepTheirFolder) {
    EXPECT_EQ(sftp_item_name("/srv/data/"), "data");
    EXPECT_EQ(sftp_item_name("notes.txt"), "notes.txt");
    EXPECT_EQ(sftp_item_name("C:\\Users\\me\\a.txt"), "a.txt");
    // The new name replaces the last component, not what follows the trailing slash: `/srv/data/`
    // is the item `data` in `/srv`, so the result is `/srv/old` and not `/srv/data/old`.
    EXPECT_EQ(remote_renamed_path("/srv/data/", "old"), "/srv/old");
    EXPECT_EQ(remote_renamed_path("/notes.txt", "n.txt"), "/n.txt");
    EXPECT_EQ(remote_renamed_path("notes.txt", "n.txt"), "n.txt");
}

TEST(SftpLocalDialogs, NewFolderIsMadeOnceAndAnExistingOneStaysAnError) {
    SftpScene s;
    // The side doubles as the open flag: a value shows the dialog for that pane, and an empty
    // optional means it is closed.
    s.state.new_folder_side = SftpPane::Local;
    s.state.new_folder_name = " logs ";
    s.window.frames();
    EXPECT_TRUE(s.window.has("로컬 폴더") || s.window.has("새 폴더"));
    ASSERT_TRUE(s.window.click("만들기"));
    s.window.frames();
    // The typed name was " logs ", so finding `logs` on disk shows that the outer blanks are
    // dropped before the folder is made.
    EXPECT_TRUE(std::filesystem::is_directory(s.dir / "logs"));
    EXPECT_FALSE(s.state.new_folder_side);
    EXPECT_TRUE(s.state.local_reload());
    EXPECT_EQ(s.last_toast(), std::make_pair("만들었습니다: " + (s.dir / "logs").string(), false));

    // Only the side is set again. The name left over from the first create is what makes this
    // attempt collide with the folder already on disk.
    s.state.new_folder_side = SftpPane::Local;
    s.window.frames();
    ASSERT_TRUE(s.window.click("만들기"));
    // The second click repeats the same failure, which works because the dialog stays open.
    // Without it the count below couldn't tell a replaced error toast from a newly added one.
    ASSERT_TRUE(s.window.click("만들기"));
    s.window.frames();
    EXPECT_TRUE(s.state.new_folder_side) << "a failed create keeps the dialog";
    EXPECT_TRUE(s.last_toast().second);
    const auto errors = std::count_if(s.app->toasts().items().begin(), s.app->toasts().items().end(),
                                      [](const auto& t) { return t.level == kestrune_ui_kit::ToastLevel::Error; });
    EXPECT_EQ(errors, 1) << "a repeated error replaces the operation's toast";
    // No action is running after a failed local create, so Escape may close the dialog, unlike in
    // the remote case where a request is still waiting.
    s.window.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(s.state.new_folder_side);
}

TEST(SftpLocalDialogs, RenameNeverReplacesAnExistingEntry) {
    SftpScene s;
    std::ofstream(s.dir / "a.txt") << "mine";
    std::ofstream(s.dir / "b.txt") << "theirs";
    // `path` is the entry to rename and `name` the text in the field. Here the field already names
    // another existing file, so the first click is a collision.
    s.state.rename = SftpItemRequest{.path = (s.dir / "a.txt").string(), .remote = false, .name = "b.txt"};
    s.window.frames();
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    s.window.frames();
    EXPECT_TRUE(s.state.rename) << "the refused rename keeps the dialog";
    EXPECT_TRUE(s.last_toast().second);
    // Both contents are checked because a plain filesystem rename replaces an existing target file
    // without an error. The refusal has to come before that call, or `b.txt` would read "mine".
    EXPECT_EQ(sftp_test_content(s.dir / "a.txt"), "mine");
    EXPECT_EQ(sftp_test_content(s.dir / "b.txt"), "theirs");

    s.state.rename->name = " c.txt ";
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    s.window.frames();
    EXPECT_FALSE(s.state.rename);
    EXPECT_EQ(sftp_test_content(s.dir / "c.txt"), "mine");
    // The full new path is kept, so that the renamed entry can be selected once the folder has
    // been listed again; the old path no longer exists by then.
    EXPECT_EQ(s.state.select_after_local_listing, (s.dir / "c.txt").string());
    EXPECT_EQ(s.last_toast(), std::make_pair("이름을 바꿨습니다: " + (s.dir / "c.txt").string(), false));
    EXPECT_EQ(s.app->toasts().items().size(), 1u) << "the path's error went with the rename";
}

TEST(SftpLocalDialogs, DeletingAFolderRemovesItsTreeAndTheSelection) {
    SftpScene s;
    std::filesystem::create_directories(s.dir / "tree" / "deep");
    std::ofstream(s.dir / "tree" / "deep" / "f") << "x";
    std::filesystem::create_directory(s.dir / "kept");
    // Puts a link to a folder outside the tree inside it. A recursive delete that followed links
    // would reach `kept`, which must survive.
    std::filesystem::create_directory_symlink(s.dir / "kept", s.dir / "tree" / "link");
    // The selection is held by path, so it has to be emptied along with the delete; otherwise it
    // would go on naming an entry that is gone.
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
    // A host id, with `connecting` false, is what counts as connected. No real connection is
    // needed since `send` just records.
    s.state.link.host_id = vorlinth_domain::Uuid::new_v4();
    // The root folder is the edge case for joining: `/` and `inbox` must give `/inbox`, not
    // `//inbox`.
    s.state.remote_folder = "/";
    s.state.new_folder_side = SftpPane::Remote;
    s.state.new_folder_name = "inbox";
    s.window.frames();
    ASSERT_TRUE(s.window.click("만들기"));
    s.window.frames();
    ASSERT_EQ(s.sent.size(), 1u);
    // The whole request is compared, so this also proves that `new_path` keeps its default for
    // anything that isn't a rename.
    EXPECT_EQ(s.sent[0], (SftpMoveRequest{.kind = SftpMoveRequest::Kind::CreateFolder, .path = "/inbox"}));
    EXPECT_TRUE(s.window.has("요청 접수됨 · 서버 응답 대기"));
    s.window.key(ui_toolkit::Key::Escape);
    EXPECT_TRUE(s.state.new_folder_side) << "a busy dialog cannot be closed";
    // The click finds the button and returns true, but a busy dialog ignores it. The state check
    // after it is what proves that nothing closed.
    EXPECT_TRUE(s.window.click("취소"));
    EXPECT_TRUE(s.state.new_folder_side);
    // Plays the worker's part: the wait text has two stages, accepted but unanswered first, then
    // being processed once the server has started.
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
    // Ends the rename before the delete is asked for. One remote action runs at a time, so with
    // the rename still in flight the delete would be ignored and `sent` would stop at two.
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

TEST(SftpRemoteDialogs, OneActionAtATimeRetriedInItsFirstFolderOnItsOwnHost) {
    SftpScene s;
    const auto first = vorlinth_domain::Uuid::new_v4();
    s.state.link.host_id = first;
    s.state.remote_folder = "/srv";
    s.state.new_folder_side = SftpPane::Remote;
    s.state.new_folder_name = "inbox";
    s.window.frames();
    ASSERT_TRUE(s.window.click("만들기"));
    ASSERT_EQ(s.sent.size(), 1u);
    ASSERT_TRUE(s.state.pending && s.state.pending->progress.in_flight);
    // The path to select is worked out when the request is sent, from the folder shown at that
    // moment: `/srv` and `inbox` give `/srv/inbox`. Later checks rely on it not following the user
    // around.
    EXPECT_EQ(s.state.pending->select_after, "/srv/inbox");

    // A rename asked for while the folder is being made is ignored.
    s.state.new_folder_side.reset();
    s.state.rename = SftpItemRequest{.path = "/srv/a.txt", .remote = true, .name = "b.txt"};
    s.window.frames();
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    s.window.frames();
    // The click landed, yet nothing more was sent and `pending` still describes the create.
    // Overwriting it here would credit the create's result to the rename.
    EXPECT_EQ(s.sent.size(), 1u);
    EXPECT_EQ(s.state.pending->select_after, "/srv/inbox");

    // The create failed; the user moved on to another folder and asks for
    // the rename again: its folder stays the first one.
    s.state.pending->progress = {.worker_status = "permission denied"};
    s.state.remote_folder = "/elsewhere";
    s.window.frames();
    EXPECT_TRUE(s.window.has("permission denied")) << "the dialog tells the failure";
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    ASSERT_EQ(s.sent.size(), 2u);
    // The target comes from the item's own path, so moving to `/elsewhere` doesn't turn the rename
    // into a move: `/srv/a.txt` becomes `/srv/b.txt`.
    EXPECT_EQ(s.sent[1], (SftpMoveRequest{.kind = SftpMoveRequest::Kind::Rename, .path = "/srv/a.txt",
                                          .new_path = "/srv/b.txt"}));
    EXPECT_EQ(s.state.pending->folder, "/srv");
    EXPECT_EQ(s.state.pending->select_after, "/srv/b.txt");
    EXPECT_EQ(s.state.pending->host_id, first);

    // Failed again, then the connection went: nothing is sent.
    s.state.pending->progress = {.worker_status = "permission denied"};
    s.state.link.host_id.reset();
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    EXPECT_EQ(s.sent.size(), 2u);
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("폴더를 옮기기 전에 SFTP 를 연결하세요"), true));

    // Still connecting counts as not connected.
    s.state.link.host_id = first;
    s.state.link.connecting = true;
    // The expected text is the same as after the previous click, so the old toasts are cleared
    // first; what is found below must come from this click.
    s.app->toasts().items().clear();
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    EXPECT_EQ(s.sent.size(), 2u);
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("폴더를 옮기기 전에 SFTP 를 연결하세요"), true));
    s.state.link.connecting = false;

    // Connected to another host: the action waits for its own.
    s.state.link.host_id = vorlinth_domain::Uuid::new_v4();
    ASSERT_TRUE(s.window.click("이름 바꾸기"));
    EXPECT_EQ(s.sent.size(), 2u);
    // Unlike a missing connection, which is told by a toast, a wrong host is written into the
    // pending action's status. The dialog then shows it, and the action can still be retried on
    // its own host.
    EXPECT_EQ(s.state.pending->progress.worker_status, "원래 호스트에 다시 연결한 뒤 재시도하세요.");
    EXPECT_FALSE(s.state.pending->progress.in_flight);
    s.window.frames();
    EXPECT_TRUE(s.window.has("원래 호스트에 다시 연결한 뒤 재시도하세요."));
    EXPECT_EQ(s.state.pending->folder, "/srv");
}

// The item dialogs' bodies drawn headless in their modal frame: the item's
// caption, the delete warnings, names checked as they are typed, the stem
// of a renamed name selected once per item, and a body that takes no input
// while a remote action runs.

constexpr std::string_view kItemDialogsBadName = "파일 이름이 올바르지 않습니다";

// One of the three dialogs, drawn every frame over the state it is given.
struct ItemDialogWindow {
    // A fixed window size of its own, without the app's screens behind it, so layout checks and
    // screenshots depend on the dialog alone.
    testing::DialogWindow window{{720, 480}};
    forms::SftpDialogState state{};
    std::string name{};
    // The response of the last frame in which the dialog was drawn. It isn't cleared while `open`
    // is false, so read it while the dialog is showing.
    kestrune_ui_kit::dialog::DialogResponse last{};
    bool open = true;

    explicit ItemDialogWindow(forms::SftpDialogState s, std::string typed = {}, bool dark = false)
        : state(std::move(s)), name(std::move(typed)) {
        auto style = ui_toolkit::style(window.app->context());
        style.visuals = dark ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
        ui_toolkit::set_style(window.app->context(), style);
        // Points the dialog at this object's own `name`, so typing changes the member the tests
        // read. The object must not be copied or moved afterwards. A delete dialog has no field
        // and keeps the pointer unset.
        if (state.dialog != forms::SftpDialog::Delete) state.name = &name;
        window.draw = [this](ui_toolkit::Ui& ui) {
            // Fills the screen with the current theme's panel colour before the modal is drawn, so
            // light and dark shots differ behind the dialog as well.
            ui.painter().rect(ui.screen_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_panel);
            if (open) last = forms::sftp_file_modal(ui, state);
        };
        window.frames();
    }
    void type(std::string_view text) {
        // The event carries text but names no field, so the text goes wherever the input focus is;
        // the tests use it to see whether a field takes typing.
        window.app->input(window.window)->push(ui_toolkit::TextEvent{std::string(text)});
        window.frames(2);
    }
    // Goes through every node and keeps the last match, or null if there is none. The role matters
    // because a dialog's title and its button can share a label, as in the rename dialog. The
    // pointer refers to the latest output, so look the node up again after drawing more frames.
    const ui_toolkit::AccessNode* last_of(std::string_view label, ui_toolkit::AccessRole role) const {
        const ui_toolkit::AccessNode* found = nullptr;
        for (const auto& n : window.app->last_output(window.window)->access)
            if (n.label == label && n.role == role) found = &n;
        return found;
    }
    const ui_toolkit::AccessNode* field() const {
        // The label is translated to the current language at each call, so the lookup keeps
        // working when a test switches the language.
        return last_of(vorlinth_i18n::translate_current(state.dialog == forms::SftpDialog::Rename ? "이름" : "폴더 이름"),
                       ui_toolkit::AccessRole::TextField);
    }
    // The rename field's selection as the text it covers.
    std::optional<std::string> selected_text() const {
        // `this->` is needed because the local variable hides the method of the same name. No
        // field or no cursor gives nullopt, while a cursor that covers no text gives an empty
        // string.
        const auto* field = this->field();
        if (!field) return std::nullopt;
        const auto cursor = ui_toolkit::text_edit_cursor(window.app->context(), field->id);
        if (!cursor) return std::nullopt;
        // The cursor's bounds are used as byte offsets, as `substr` needs. For `보고서.pdf` with the
        // stem selected they are 0 and 9, three bytes for each Korean letter.
        return name.substr(cursor->lo(), cursor->hi() - cursor->lo());
    }
};

forms::SftpDialogState item_dialog_rename(std::string path, bool remote) {
    // `current_name` is left unset, so the name checks here don't involve the rule about an
    // unchanged name. `name` is filled in by ItemDialogWindow.
    return {.dialog = forms::SftpDialog::Rename, .title = "이름 바꾸기", .remote = remote, .item = std::move(path)};
}

forms::SftpDialogState item_dialog_new_folder(bool remote) {
    return {.dialog = forms::SftpDialog::NewFolder,
            .title = "새 폴더",
            .remote = remote,
            .item = remote ? "원격 폴더" : "로컬 폴더"};
}

TEST(SftpItemDialogs, DeleteShowsThePathAndTheWarningOfItsPane) {
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote);
        const std::string path = remote ? "/srv/logs" : "/home/me/tree";
        ItemDialogWindow w({.dialog = forms::SftpDialog::Delete, .title = "tree 을(를) 삭제할까요?", .remote = remote,
                            .item = path});
        const auto* caption = w.window.node(path);
        const auto* warning = w.window.node(remote ? "원격 항목은 되돌릴 수 없습니다."
                                                   : "로컬 파일은 휴지통을 거치지 않고 바로 지워집니다.");
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(warning, nullptr);
        // The other pane's warning must be absent: a remote delete mentions no recycle bin, and a
        // local one doesn't speak of remote items.
        EXPECT_FALSE(w.window.has(remote ? "로컬 파일은 휴지통을 거치지 않고 바로 지워집니다."
                                         : "원격 항목은 되돌릴 수 없습니다."));
        // Y grows downwards, so the caption's bottom edge must lie above the warning's top edge.
        EXPECT_LT(caption->rect.max.y, warning->rect.min.y) << "the caption above the callout";
    }
}

TEST(SftpItemDialogs, NamesAreCheckedForTheirPaneAsTheyAreTyped) {
    // name, remote, refused
    const std::vector<std::tuple<std::string, bool, bool>> cases = {
        {"a/b", true, true},   {"a/b", false, true},     {"a:b", false, true},  {"a:b", true, false},
        {"CON", false, true},  {"CON", true, false},     {"con.txt", false, true}, {"con.txt", true, false},
        {".", true, true},     {".", false, true},       {"..", true, true},    {"..", false, true},
        {"notes.txt", true, false}, {"notes.txt", false, false},
    };
    for (const auto& [name, remote, refused] : cases) {
        SCOPED_TRACE(name + (remote ? " remote" : " local"));
        // A new window for each name and dialog, so no cursor, focus or remembered item carries
        // over between cases. The table shows that `:` and the device name CON, in either case and
        // with an extension, are refused for local names alone.
        ItemDialogWindow rename(item_dialog_rename("/srv/old.txt", remote), name);
        EXPECT_EQ(rename.window.has(kItemDialogsBadName), refused);
        ItemDialogWindow folder(item_dialog_new_folder(remote), name);
        EXPECT_EQ(folder.window.has(kItemDialogsBadName), refused);
        // The message and the button must agree: a refused name shows the text and also can't be
        // confirmed.
        EXPECT_EQ(forms::sftp_dialog_buttons(folder.state)[0].enabled, !refused);
    }
    // Empty: wrong at once for a rename; a new folder only waits for a name.
    for (const bool remote : {false, true}) {
        ItemDialogWindow rename(item_dialog_rename("/srv/old.txt", remote), "");
        EXPECT_TRUE(rename.window.has(kItemDialogsBadName));
        ItemDialogWindow folder(item_dialog_new_folder(remote), "");
        EXPECT_FALSE(folder.window.has(kItemDialogsBadName));
        EXPECT_FALSE(forms::sftp_dialog_buttons(folder.state)[0].enabled);
    }
    // The message follows this frame's typing.
    ItemDialogWindow typed(item_dialog_new_folder(false), "logs");
    EXPECT_FALSE(typed.window.has(kItemDialogsBadName));
    typed.type(":");
    // Checks that the colon arrived but not where, since the cursor's position in the field isn't
    // what is tested here.
    EXPECT_NE(typed.name.find(':'), std::string::npos) << typed.name;
    EXPECT_TRUE(typed.window.has(kItemDialogsBadName));
}

TEST(SftpItemDialogs, TheStemIsSelectedOncePerItemAndTypingKeepsTheExtension) {
    // The stem ends at the last dot, so `archive.tar.gz` gives 11 and keeps `.tar` in the stem.
    // With no dot, or just a leading one as in `.env`, the whole name is the stem.
    EXPECT_EQ(forms::sftp_rename_stem_end("archive.tar.gz"), 11u);
    EXPECT_EQ(forms::sftp_rename_stem_end("Makefile"), 8u);
    EXPECT_EQ(forms::sftp_rename_stem_end(".env"), 4u);
    // The end is a byte offset, not a count of letters: 9 bytes, 1 for the dot and 6 more give 16.
    EXPECT_EQ(forms::sftp_rename_stem_end("보고서.최종.pdf"), std::string_view("보고서.최종").size());

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"archive.tar.gz", "archive.tar"}, {"Makefile", "Makefile"}, {".env", ".env"},
        {"report.final.pdf", "report.final"}, {"보고서.pdf", "보고서"},
    };
    for (const auto& [name, stem] : cases) {
        SCOPED_TRACE(name);
        ItemDialogWindow w(item_dialog_rename("/srv/" + name, true), name);
        EXPECT_EQ(w.selected_text(), stem);
    }

    ItemDialogWindow w(item_dialog_rename("/srv/report.final.pdf", true), "report.final.pdf");
    EXPECT_EQ(w.selected_text(), "report.final");
    w.type("summary");
    // The typed text replaced the selected stem, and the unselected `.pdf` stayed behind it.
    EXPECT_EQ(w.name, "summary.pdf");
    w.window.frames();
    // An empty string rather than nullopt: the field still has a cursor, but selecting the stem
    // again on each frame would make the next key wipe what was typed.
    EXPECT_EQ(w.selected_text(), "") << "later frames leave the cursor alone";

    // Closed and opened again for the same item: the stem is not selected
    // a second time. Another item's is.
    w.open = false;
    w.window.frames();
    w.name = "report.final.pdf";
    w.open = true;
    w.window.frames();
    EXPECT_NE(w.selected_text(), "report.final");
    w.open = false;
    w.window.frames();
    // Both the path and the name change, as they would for another entry. The new path makes this
    // a different item, so its stem is selected even though the same window is reused.
    w.state.item = "/srv/other.txt";
    w.name = "other.txt";
    w.open = true;
    w.window.frames();
    EXPECT_EQ(w.selected_text(), "other");
}

TEST(SftpItemDialogs, TheBodyTakesNoInputWhileARemoteActionRuns) {
    auto busy = item_dialog_rename("/srv/old.txt", true);
    busy.busy = true;
    busy.message = "서버에서 처리 중…";
    ItemDialogWindow w(busy, "old.txt");
    const auto* field = w.field();
    ASSERT_NE(field, nullptr);
    // Clicking first gives the field its chance to take the focus, so the unchanged name below is
    // due to the disabled field and not to missing focus.
    ASSERT_TRUE(w.window.click_node(field));
    w.type("x");
    EXPECT_EQ(w.name, "old.txt") << "typing reaches no disabled field";
    EXPECT_TRUE(w.window.has("서버에서 처리 중…"));
    for (const auto* label : {"이름 바꾸기", "취소"}) {
        // Looked up as a button because the dialog's title has the same text as its confirming
        // button.
        const auto* button = w.last_of(label, ui_toolkit::AccessRole::Button);
        ASSERT_NE(button, nullptr) << label;
        EXPECT_FALSE(button->enabled) << label;
    }
    w.window.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(w.last.close_requested) << "a running action cannot be dismissed";

    // The same dialog for a local item is never busy.
    ItemDialogWindow local(item_dialog_rename("/home/me/old.txt", false), "old.txt");
    ASSERT_TRUE(local.window.click_node(local.field()));
    local.type("x");
    EXPECT_NE(local.name, "old.txt");
}

// Puts the UI language back to Korean, whatever the test did.
struct ItemDialogsLanguageGuard {
    // Runs on every way out of the test. The language is shared by the whole process, so leaving
    // it in English would break later tests that look for Korean labels.
    ~ItemDialogsLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

TEST(SftpItemDialogs, ScreenshotsInBothLanguagesAndThemes) {
    ItemDialogsLanguageGuard guard;
    for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
        vorlinth_i18n::set_ui_language(language);
        // Korean is the untagged default, so the names run like `sftp-item-delete-light` and
        // `sftp-item-delete-en-light`. Two languages, two themes and four dialogs make 16 distinct
        // shots.
        const std::string tag = language == vorlinth_i18n::UiLanguage::En ? "-en" : "";
        for (const bool dark : {false, true}) {
            const std::string theme = dark ? "-dark" : "-light";
            ItemDialogWindow remove(
                {.dialog = forms::SftpDialog::Delete,
                 .title = vorlinth_i18n::translate_fmt(language, "{0} 을(를) 삭제할까요?", "syslog"),
                 .remote = true,
                 .item = "/var/log/syslog"},
                {}, dark);
            remove.window.shoot("sftp-item-delete" + tag + theme);
            ItemDialogWindow rename(item_dialog_rename("/srv/reports/report.final.pdf", true), "report.final.pdf",
                                    dark);
            // The title is changed after the window has already drawn its first frames, so it must
            // draw again before the shot or the picture would show the untranslated title.
            rename.state.title = vorlinth_i18n::translate_current("이름 바꾸기");
            rename.window.frames();
            rename.window.shoot("sftp-item-rename" + tag + theme);
            auto folder_state = item_dialog_new_folder(false);
            folder_state.title = vorlinth_i18n::translate_current("새 폴더");
            folder_state.item = vorlinth_i18n::translate_current("로컬 폴더");
            // The colon is refused for a local name, so this shot also covers the error text and
            // the disabled button.
            ItemDialogWindow folder(folder_state, "a:b", dark);
            folder.window.shoot("sftp-item-new-folder" + tag + theme);
            auto busy = item_dialog_rename("/srv/old.txt", true);
            busy.title = vorlinth_i18n::translate_current("이름 바꾸기");
            busy.busy = true;
            busy.message = vorlinth_i18n::translate_current("서버에서 처리 중…");
            ItemDialogWindow disabled(busy, "old.txt", dark);
            disabled.window.shoot("sftp-item-rename-busy" + tag + theme);
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
