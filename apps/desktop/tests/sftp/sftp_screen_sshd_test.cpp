// The SFTP page against a real sshd, driven through the page: a host
// picked in the chooser connects and its folder lists, the chip names it,
// reconnecting stops the old worker first, disconnecting returns to the
// chooser, and files dragged over the window are invited onto the remote
// pane only while it is connected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QWindow>
#include <algorithm>
#include <fstream>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sftp/sftp_events.hpp"
#include "vorlinth_desktop/sftp/sftp_navigation.hpp"
#include "vorlinth_desktop/sftp/sftp_session_opening.hpp"
#include "vorlinth_desktop/sftp/sftp_transfers.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"
#include "vorlinth_sftp/sftp_error.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

// The tests in this file look for this program first and skip themselves where it isn't installed.
constexpr const char* kSftpPageSshdServer = "/usr/lib/openssh/sftp-server";

// Replaces the configured Subsystem line with one whose server starts in the given folder (-d), so
// a session lists the test's files from the outset and not the home folder of the user running the
// tests.
test_support::SshdOptions sftp_page_sshd_options(const std::filesystem::path& files) {
    test_support::SshdOptions options;
    options.replace = {"Subsystem"};
    options.extra_config = {std::string("Subsystem sftp ") + kSftpPageSshdServer + " -d " + files.string()};
    return options;
}

// The sshd serving `files`, a data file naming it "files" with its key
// trusted, and a local folder with a file.
struct SftpPageSshdData {
    // The order of these members matters: the served folder must exist before sshd is configured
    // with its path, and sshd must run before the constructor's body asks for its port and host
    // key. On destruction sshd goes before the folder it serves.
    test_support::TempDir files{"vorlinth-sftp-page-files"};
    // The path is made canonical because the temporary folder may lie behind a symbolic link;
    // remote_folder() resolves it the same way, so the two can be compared as text.
    test_support::SshdServer sshd{sftp_page_sshd_options(std::filesystem::canonical(files.path()))};
    test_support::TempDir dir{"vorlinth-sftp-page"};
    std::filesystem::path local = dir.path() / "local";
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
    // Fills both sides first and then the vault: one file locally, a file and a folder on the
    // server, then the server's key and the two hosts.
    SftpPageSshdData() {
        std::filesystem::create_directories(local);
        std::ofstream(local / "up.txt") << "up";
        std::ofstream(files.path() / "remote.txt") << "remote";
        std::filesystem::create_directory(files.path() / "logs");
        // The host key is trusted in advance, in the known_hosts form with address in brackets and
        // port that a port other than 22 needs. Without the entry the connection would meet an
        // unknown host key.
        test_support::write_file(dir.path() / "known_hosts",
                                 "[127.0.0.1]:" + std::to_string(sshd.port()) + " " + sshd.host_public_key());
        auto s = service();
        // Two hosts on the same server, with one key: "mirror" stands for
        // another host.
        const auto key = testing::sshd_user_key_authentication(sshd, s);
        for (const char* name : {"files", "mirror"}) {
            const auto made = s.create_host_in_default_vault(name, "127.0.0.1", sshd.port(), sshd.user(), std::nullopt);
            EXPECT_TRUE(made);
            // The EXPECT above records a failure but goes on, so this keeps the lines below from
            // reading a host that wasn't made.
            if (!made) continue;
            EXPECT_TRUE(s.set_host_authentication(made->id.hyphenated(), key));
            (std::string_view(name) == "files" ? files_host : mirror_host) = made->id;
        }
    }
    // Both ids start empty and get their values in the constructor's body; initialisers of members
    // run before that body even where they are written below it.
    vorlinth_domain::Uuid files_host{};
    vorlinth_domain::Uuid mirror_host{};
};

// As the first base, the data is built before the window and destroyed after it, so the server is
// still running while the window closes.
struct SftpPageSshdWindow : SftpPageSshdData, testing::FrameWindow {
    SftpPageSshdWindow() : FrameWindow(SftpPageSshdData::service(), 1280, {}, nullptr, 800) {
        // Secrets are held in memory, so the tests need no key store of the system and leave
        // nothing behind in it.
        app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
        app->sftp.local_folder = local;
        app->sftp_tab_visible = true;
        app->current_tab = DesktopTab{DesktopTab::Sftp{}};
        app->refresh_vault_view();
        frame();
    }
    // Ends the session before the window and the server are torn down: a destructor's body runs
    // ahead of those of its bases.
    ~SftpPageSshdWindow() { mark_sftp_connection_lost(app->sftp, app->busy_text); }
    // The page moves on when frames are drawn, so waiting has to draw one on each try before
    // asking done(). False means the time ran out.
    bool frames_until(const std::function<bool()>& done) {
        return testing::wait_until([&] {
            frame();
            return done();
        });
    }
    // Added to failing checks: what the page last said, and the server's log, which may tell why a
    // connection or a request went wrong.
    std::string describe() const { return "status: " + app->status_message.value_or("(none)") + "\n" + sshd.log(); }
    std::string remote_folder() const { return std::filesystem::canonical(files.path()).string(); }
    bool remote_selected(const std::string& path) const {
        return app->sftp.remote_list().model.selected.contains(path);
    }
    // The last button of the label: a dialog's own over the page's.
    const ui_toolkit::AccessNode* last_button(std::string_view label) {
        const ui_toolkit::AccessNode* found = nullptr;
        // Goes through the whole list and keeps the last match, since a dialog drawn over the page
        // comes later in it. The pointer leads into the last frame's output, so it has to be used
        // before another frame is drawn.
        for (const auto& n : last_output().access)
            if (n.role == AccessRole::Button && n.label == label) found = &n;
        return found;
    }
    // Returns false both when the chooser has no such button and when the expected row doesn't
    // appear in time. The row matters more than the session itself, as it shows that the folder
    // has been listed.
    bool connect(std::string_view host, std::string_view listed) {
        if (!click(button(host))) return false;
        return frames_until([&] { return node(AccessRole::ListItem, listed) != nullptr; });
    }
    // The session starts in its home folder, listed by its full name.
    bool list_root() {
        // Goes to the folder by its canonical path and waits until the page names it so. The tests
        // that follow compare paths built on remote_folder(), which have to match as text.
        navigate_remote_folder(*app, remote_folder());
        return frames_until([&] { return app->sftp.remote_folder == remote_folder(); });
    }
};

// Puts the UI language back to Korean, whatever the test did.
struct SftpPageLanguageGuard {
    ~SftpPageLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

TEST(SftpPageSshd, PickingAHostListsItsFolderAndDisconnectingReturnsToTheChooser) {
    // The check stands before the window is made, because its data starts the server right in its
    // constructor.
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageLanguageGuard guard;
    SftpPageSshdWindow w;
    // One click is enough to connect; the wait then covers the login, the start of the sftp server
    // and the first listing.
    ASSERT_TRUE(w.click(w.button("files")));
    ASSERT_TRUE(w.frames_until([&] { return w.node(AccessRole::ListItem, "remote.txt") != nullptr; })) << w.describe();
    EXPECT_NE(w.node(AccessRole::ListItem, "logs"), nullptr);
    EXPECT_NE(w.node(AccessRole::Label, "files"), nullptr) << "the connected host's chip";
    EXPECT_NE(w.field("원격 폴더"), nullptr);
    EXPECT_EQ(w.field("검색"), nullptr) << "no chooser while connected";
    // The session's first folder by its full name, in the path field too,
    // not the "." it was asked as.
    EXPECT_EQ(w.app->sftp.remote_folder, w.remote_folder());
    EXPECT_EQ(w.app->sftp.pane(SftpPane::Remote).path_text, w.remote_folder());

    // With a session the transfer button takes a selected file.
    ASSERT_TRUE(w.frames_until([&] { return w.node(AccessRole::ListItem, "up.txt") != nullptr; }));
    // Selecting the row by a click, with a session open, is what turns the transfer button on;
    // without a session it stays disabled whatever is selected.
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "up.txt")));
    const auto* upload = w.button("업로드");
    ASSERT_NE(upload, nullptr);
    EXPECT_TRUE(upload->enabled);

    // The remote row menu offers the download first.
    const auto* remote = w.node(AccessRole::ListItem, "remote.txt");
    const auto at = remote->rect.center();
    auto* input = w.platform().input(w.window());
    // The pointer is moved in a frame of its own, then the secondary press and release go in
    // together, and two frames follow so that the menu is on the page when its entries are looked
    // up.
    input->push(ui_toolkit::PointerMoved{at});
    w.frame();
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .button = ui_toolkit::PointerButton::Secondary});
    input->push(
        ui_toolkit::PointerButtonEvent{.pos = at, .button = ui_toolkit::PointerButton::Secondary, .pressed = false});
    w.frame();
    w.frame();
    const auto* download = w.node(AccessRole::MenuItem, "다운로드");
    const auto* folder = w.node(AccessRole::MenuItem, "새 폴더…");
    ASSERT_NE(download, nullptr);
    ASSERT_NE(folder, nullptr);
    EXPECT_LT(download->rect.min.y, folder->rect.min.y);
    w.shoot("sftp-page-sshd-remote-row-menu");
    // The menu must be closed before the clicks below, or one of them could land on an entry.
    w.press(ui_toolkit::Key::Escape);
    w.frame();
    EXPECT_EQ(w.node(AccessRole::MenuItem, "다운로드"), nullptr) << "Escape closes the row menu";

    // A click on the name header changes the sort, and the same folder is
    // listed again.
    const auto generation = w.app->sftp.remote_list().generation;
    const std::string folder_before = w.app->sftp.remote_folder;
    // The smaller top edge of the two rows is the top of the list, whichever way it is sorted just
    // now; the header's position is worked out from it.
    const float first_row = std::min(w.node(AccessRole::ListItem, "logs")->rect.min.y,
                                     w.node(AccessRole::ListItem, "remote.txt")->rect.min.y);
    // The row is clicked by its name, away from where its menu opened: a
    // click there would be the menu's download.
    const ui_toolkit::Rect row = w.node(AccessRole::ListItem, "remote.txt")->rect;
    // A point 40 in from the row's left edge falls on the name, at the row's middle height.
    const ui_toolkit::Vec2 name{row.min.x + 40, row.center().y};
    input->push(ui_toolkit::PointerMoved{name});
    w.frame();
    input->push(ui_toolkit::PointerButtonEvent{.pos = name, .pressed = true});
    input->push(ui_toolkit::PointerButtonEvent{.pos = name, .pressed = false});
    w.frame();
    w.frame();
    // A click that had reached the leftover menu would have queued a download, which would show up
    // here.
    ASSERT_TRUE(w.app->sftp.link.handle->transfers.empty()) << "nothing was downloaded";
    // The header has no lookup of its own here, so its place is reckoned from the rows: 14 above
    // the first one and as far in as the name. With the first row at 200, that is 186.
    const ui_toolkit::Vec2 header{row.min.x + 40, first_row - 14};
    input->push(ui_toolkit::PointerMoved{header});
    w.frame();
    input->push(ui_toolkit::PointerButtonEvent{.pos = header, .pressed = true});
    input->push(ui_toolkit::PointerButtonEvent{.pos = header, .pressed = false});
    w.frame();
    // The pane starts in ascending order, so one click on the column it is already sorted by turns
    // the order round.
    EXPECT_FALSE(w.app->sftp.pane(SftpPane::Remote).ascending);
    // Waits for the listing's counter to rise by at least two: from 5, a 6 isn't enough and a 7
    // is. The folder itself must stay the same through it, as the next check says.
    ASSERT_TRUE(w.frames_until([&] { return w.app->sftp.remote_list().generation > generation + 1; })) << w.describe();
    EXPECT_EQ(w.app->sftp.remote_folder, folder_before);
    EXPECT_NE(w.node(AccessRole::ListItem, "remote.txt"), nullptr);

    // Of the two remote names, "re" occurs in "remote.txt" and not in "logs", so the pictures show
    // a filter that really hides a row.
    w.app->sftp.pane(SftpPane::Remote).filter_text = "re";
    w.frame();
    w.frame();
    w.shoot("sftp-page-sshd-connected-filter");
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frame();
    w.frame();
    w.shoot("sftp-page-sshd-connected-filter-dark");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    w.frame();
    w.frame();
    w.shoot("sftp-page-sshd-connected-filter-en-dark");
    EXPECT_NE(w.button(vorlinth_i18n::translate_current("다시 연결")), nullptr);
    // Back to Korean before going on, as the buttons clicked below are looked up by their Korean
    // labels.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Light;
    w.frame();

    // Reconnecting stops the running worker before the next one starts.
    const auto first = w.app->sftp.link.handle->cancel;
    ASSERT_TRUE(w.click(w.button("다시 연결")));
    // Asks the cancel token taken from the old session before the click; link.handle already
    // belongs to the new one. That the old token is cancelled as soon as the click returns shows
    // the order: stop first, then start.
    EXPECT_TRUE(first.is_cancelled());
    ASSERT_TRUE(w.app->sftp.has_session());
    EXPECT_FALSE(w.app->sftp.link.handle->cancel.is_cancelled());
    ASSERT_TRUE(w.frames_until([&] { return w.node(AccessRole::ListItem, "remote.txt") != nullptr; })) << w.describe();

    // Disconnecting takes effect within the click: the session is gone at once, and one more frame
    // brings back the chooser with its search field and the host buttons, while the remote path
    // field goes.
    ASSERT_TRUE(w.click(w.button("연결 끊기")));
    EXPECT_FALSE(w.app->sftp.has_session());
    w.frame();
    EXPECT_NE(w.field("검색"), nullptr);
    EXPECT_NE(w.button("files"), nullptr);
    EXPECT_EQ(w.field("원격 폴더"), nullptr);
}

TEST(SftpPageSshd, TheDropOverlayShowsOnlyOnTheConnectedRemotePaneWhileFilesAreDragged) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageLanguageGuard guard;
    SftpPageSshdWindow w;
    auto* input = w.platform().input(w.window());
    // Looks the overlay up afresh on each call, so each check sees the latest frame. Null means
    // that it isn't shown.
    const auto overlay = [&] { return w.node(AccessRole::Label, "놓으면 이 폴더로 업로드"); };
    // Stands for files held over the window and not yet dropped; the overlay depends on this
    // state, and nothing is uploaded by it.
    const ui_toolkit::FilesHovered drag{{(w.local / "up.txt").string()}};

    // Before a session the chooser invites no drop.
    input->push(drag);
    w.frame();
    EXPECT_EQ(overlay(), nullptr);
    // The drag is ended before connecting, so the overlay missing after the listing really means
    // that nothing is dragged.
    input->push(ui_toolkit::FilesHoverEnded{});
    w.frame();

    ASSERT_TRUE(w.click(w.button("files")));
    // Waits for a row on each side, since the position of the overlay is judged against both.
    ASSERT_TRUE(w.frames_until([&] {
        return w.node(AccessRole::ListItem, "remote.txt") && w.node(AccessRole::ListItem, "up.txt");
    })) << w.describe();
    EXPECT_EQ(overlay(), nullptr) << "nothing is dragged";

    input->push(drag);
    w.frame();
    const auto* shown = overlay();
    ASSERT_NE(shown, nullptr);
    const auto* remote = w.node(AccessRole::ListItem, "remote.txt");
    const auto* local = w.node(AccessRole::ListItem, "up.txt");
    // The remote row gives the extent of its pane: the overlay's centre must lie between the row's
    // left and right edges, and its left edge must lie beyond the right edge of the local row.
    EXPECT_GT(shown->rect.center().x, remote->rect.min.x) << "centred on the remote list";
    EXPECT_LT(shown->rect.center().x, remote->rect.max.x);
    EXPECT_GT(shown->rect.min.x, local->rect.max.x) << "not on the local pane";
    // It stays while the drag moves on, in a frame with nothing else.
    w.frame();
    // No new hover event came in for this frame. The page has to remember the drag until it is
    // told of its end, or the overlay would flicker away while the pointer rests.
    EXPECT_NE(overlay(), nullptr);
    w.shoot("sftp-page-sshd-drop-overlay");
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frame();
    w.frame();
    EXPECT_NE(overlay(), nullptr);
    w.shoot("sftp-page-sshd-drop-overlay-dark");
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Light;

    // In a narrow window only the remote tab shows it.
    static_cast<QWindow*>(w.platform().native_window(w.window()))->resize(800, 800);
    // At 800 wide one pane is shown at a time. With the local one in front there is no remote list
    // to drop on, so the overlay must go although the drag is still on.
    w.app->sftp.active_pane = SftpPane::Local;
    w.frame();
    w.frame();
    // The tab exists in the narrow layout alone, so finding it proves that the resize took effect
    // before the overlay is checked.
    ASSERT_NE(w.button("원격"), nullptr) << "the switch tabs";
    EXPECT_EQ(overlay(), nullptr);
    w.app->sftp.active_pane = SftpPane::Remote;
    w.frame();
    EXPECT_NE(overlay(), nullptr);

    // The drag leaving the window takes it away.
    input->push(ui_toolkit::FilesHoverEnded{});
    w.frame();
    EXPECT_EQ(overlay(), nullptr);
}

TEST(SftpPageSshd, DroppedFilesAreUploadedIntoTheRemoteFolderAndKeepBothKeepsTheFirstCopy) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageSshdWindow w;
    ASSERT_TRUE(w.click(w.button("files")));
    ASSERT_TRUE(w.frames_until([&] { return w.node(AccessRole::ListItem, "remote.txt") != nullptr; })) << w.describe();
    // With this policy a name already taken on the server must lead to a second file instead of
    // replacing the first; the second drop below depends on it.
    w.app->sftp.conflict = vorlinth_sftp::ConflictPolicy::KeepBoth;
    auto* input = w.platform().input(w.window());
    // Reads the served folder from disk, so it tells what reached the server and not what the page
    // believes.
    const auto uploads = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(w.files.path()))
            if (entry.path().filename().string().starts_with("up")) names.push_back(entry.path().filename().string());
        return names;
    };
    const auto drop = [&] {
        // A real drop ends the hover and then delivers the files; the events are pushed in that
        // order and handled in one frame.
        input->push(ui_toolkit::FilesHoverEnded{});
        input->push(ui_toolkit::FilesDropped{{(w.local / "up.txt").string()}});
        w.frame();
    };
    drop();
    // Both conditions are needed: a file can be seen on disk while it is still being written, and
    // the count of unfinished jobs alone doesn't show that a file arrived.
    ASSERT_TRUE(w.frames_until([&] { return uploads().size() == 1 && w.app->sftp.unfinished_jobs == 0; }))
        << w.describe();
    EXPECT_EQ(uploads(), std::vector<std::string>{"up.txt"});
    drop();
    ASSERT_TRUE(w.frames_until([&] { return uploads().size() == 2 && w.app->sftp.unfinished_jobs == 0; }))
        << w.describe();
    // The name given to the second copy isn't fixed here. What counts is that there are two files
    // and that both hold the two letters of the source, so neither copy is empty or cut off.
    for (const std::string& name : uploads()) {
        std::ifstream in(w.files.path() / name);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "up") << name;
    }
    EXPECT_FALSE(w.app->status_is_error) << w.describe();
}

TEST(SftpPageSshd, ADroppedFolderOrPipeFailsAsNotAFileWhileTheFileDroppedWithThemGoesUp) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageSshdWindow w;
    const auto folder = w.local / "album";
    const auto pipe = w.local / "pipe";
    std::filesystem::create_directory(folder);
    // Opening a pipe for reading normally blocks until a writer turns up, so an upload that opened
    // it without looking at its kind first would hang, and the wait below would run out.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(w.click(w.button("files")));
    ASSERT_TRUE(w.frames_until([&] { return w.node(AccessRole::ListItem, "remote.txt") != nullptr; })) << w.describe();
    // The three paths go in as one drop, the good file last, so that two failures come before it.
    // The transfers keep this order, which the indexes 0 to 2 below rely on.
    w.platform().input(w.window())->push(
        ui_toolkit::FilesDropped{{folder.string(), pipe.string(), (w.local / "up.txt").string()}});
    w.frame();
    ASSERT_EQ(w.app->sftp.link.handle->transfers.size(), 3u);
    // Finished covers failure as well as success, so the wait ends once each of the three jobs has
    // come to some end; which end it was is checked afterwards.
    const auto finished = [&] {
        return std::ranges::all_of(w.app->sftp.link.handle->transfers, [](const auto& job) {
            return vorlinth_sessions::is_finished(job->snapshot().status);
        });
    };
    ASSERT_TRUE(w.frames_until(finished)) << w.describe();
    const auto& jobs = w.app->sftp.link.handle->transfers;
    // The first two jobs are the folder and the pipe. The expected text is built from the local
    // path in the job's own request, so it must name the very item that failed and not just the
    // kind of error.
    for (std::size_t i = 0; i < 2; ++i) {
        const auto snapshot = jobs[i]->snapshot();
        const auto* failed = std::get_if<vorlinth_sessions::transfer_status::Failed>(&snapshot.status);
        ASSERT_NE(failed, nullptr) << jobs[i]->name();
        const auto local = std::get<vorlinth_sessions::sftp_requests::Upload>(jobs[i]->request()).local;
        EXPECT_EQ(failed->message, vorlinth_i18n::user_error_text(vorlinth_sftp::SftpError::of(
                                       vorlinth_sftp::SftpErrorKind::SourceNotFile, local.string())));
    }
    // The failures ahead of it don't stop the run: the third job is done and its file is on the
    // server, while the folder wasn't even created there.
    EXPECT_TRUE(std::holds_alternative<vorlinth_sessions::transfer_status::Done>(jobs[2]->snapshot().status));
    EXPECT_TRUE(std::filesystem::exists(w.files.path() / "up.txt"));
    EXPECT_FALSE(std::filesystem::exists(w.files.path() / "album"));
    // The rows tell it: two failures with the text, the file done.
    w.frame();
    EXPECT_NE(w.node(AccessRole::Label, "완료"), nullptr);
    // Failed jobs count as finished too, so nothing is left open that would keep the page waiting.
    EXPECT_EQ(w.app->sftp.unfinished_jobs, 0u);
    w.shoot("sftp-page-sshd-transfer-failures");
}

// A selection of a file and a folder: the file goes up, and the run's last
// word says the folder was left out and why; a folder alone says so at once.
TEST(SftpPageSshd, AFolderOfAMixedSelectionIsLeftOutWithAWordAtTheRunsEnd) {
    // Without sshd or its sftp server there is nothing to talk to, so the test reports itself as
    // skipped, not as failed.
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageSshdWindow w;
    const auto folder = w.local / "album";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(w.connect("files", "remote.txt")) << w.describe();
    ASSERT_TRUE(w.list_root()) << w.describe();
    ASSERT_TRUE(w.frames_until([&] { return w.node(AccessRole::ListItem, "album") != nullptr; }));
    auto& local = w.app->sftp.local_list();
    // The selection is set in the model by full path, with the folder and the file together, as if
    // both rows had been marked. The next frame brings the button into line with it.
    local.model.selected = {folder.string(), (w.local / "up.txt").string()};
    w.frame();
    const ui_toolkit::AccessNode* upload = nullptr;
    // Matches the start of the label, as the button may add a number of files to the word.
    for (const auto& n : w.last_output().access)
        if (n.role == AccessRole::Button && n.label.starts_with("업로드")) upload = &n;
    ASSERT_NE(upload, nullptr);
    ASSERT_TRUE(w.click(upload));
    ASSERT_EQ(w.app->sftp.link.handle->transfers.size(), 1u) << "the file alone is sent";
    // The leading separator joins this to the summary of the run, so the check looks at the end of
    // the message and leaves the first part open. The 1 is the number of folders left out.
    const std::string left_out = " · 폴더 1개는 옮기지 않았습니다(파일만 옮깁니다)";
    ASSERT_TRUE(w.frames_until([&] { return testing::last_toast(*w.app).first.ends_with(left_out); }))
        << testing::last_toast(*w.app).first << "\n"
        << w.describe();
    // The second value tells whether the message is an error. Leaving out a folder is worth a word
    // but doesn't make a run whose file arrived a failed one.
    EXPECT_FALSE(testing::last_toast(*w.app).second) << "the run went well";
    EXPECT_TRUE(std::filesystem::exists(w.files.path() / "up.txt"));
    EXPECT_FALSE(std::filesystem::exists(w.files.path() / "album"));
    w.shoot("sftp-page-sshd-folder-left-out");

    local.model.selected = {folder.string()};
    // Called directly, since the button is disabled when folders alone are selected. The count of
    // transfers stays at 1, the finished one from before, and the message comes without the
    // separator, as there is no run to sum up.
    upload_sftp_selection(*w.app);
    EXPECT_EQ(w.app->sftp.link.handle->transfers.size(), 1u) << "nothing more is sent";
    EXPECT_EQ(w.app->toasts().items().back().message, "폴더 1개는 옮기지 않았습니다(파일만 옮깁니다)");
    EXPECT_EQ(w.app->toasts().items().back().level, kestrune_ui_kit::ToastLevel::Warning);
}

// A typed remote folder the server cannot list: the list stays on the
// folder it shows, and so does the path field once the failure is told.
TEST(SftpPageSshd, ATypedFolderThatCannotBeOpenedLeavesTheFieldOnTheShownFolder) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageSshdWindow w;
    ASSERT_TRUE(w.connect("files", "remote.txt")) << w.describe();
    ASSERT_TRUE(w.list_root()) << w.describe();
    const auto* path = w.field("원격 폴더");
    ASSERT_NE(path, nullptr);
    // The click puts the focus into the field and Ctrl+A marks its text, so that typing replaces
    // the old path instead of adding to it.
    ASSERT_TRUE(w.click(path));
    w.press(ui_toolkit::Key::A, ui_toolkit::Modifiers::with_ctrl());
    const std::string missing = w.remote_folder() + "/no-such-folder";
    w.type(missing);
    // While typing, path_text follows the field and remote_folder stays. Enter then asks for the
    // typed folder, and the two must agree again once the request has failed.
    ASSERT_EQ(w.app->sftp.pane(SftpPane::Remote).path_text, missing);
    w.press(ui_toolkit::Key::Enter);
    // Waits for an error message, which marks the end of the request; checking the field sooner
    // could find the typed path still in it.
    ASSERT_TRUE(w.frames_until([&] { return testing::last_toast(*w.app).second; })) << "the failure is told\n"
                                                                                    << w.describe();
    EXPECT_EQ(w.app->sftp.remote_folder, w.remote_folder());
    EXPECT_EQ(w.app->sftp.pane(SftpPane::Remote).path_text, w.remote_folder());
    EXPECT_NE(w.node(AccessRole::ListItem, "remote.txt"), nullptr);
}

TEST(SftpPageSshd, RemoteActionsEndWithTheWorkersTextsAndSelectWhatTheyMade) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageSshdWindow w;
    ASSERT_TRUE(w.connect("files", "remote.txt")) << w.describe();
    ASSERT_TRUE(w.list_root()) << w.describe();
    // A reference to the page's state, used both to open the dialogs and to see them close: a set
    // new_folder_side, rename or remove stands for an open dialog, and an empty one for a closed
    // one.
    auto& sftp = w.app->sftp;
    const std::string root = w.remote_folder();

    // A new folder, named by typing into the dialog's field.
    sftp.new_folder_name.clear();
    sftp.new_folder_side = SftpPane::Remote;
    // Two frames let the dialog appear and its field take the focus, as the typing below goes in
    // without a click on the field.
    w.frame();
    w.frame();
    EXPECT_NE(w.node(AccessRole::Label, "원격 폴더"), nullptr) << "the place caption";
    w.type("made");
    // The page itself may have a button with the same label, so the last one, that of the dialog,
    // is taken.
    ASSERT_TRUE(w.click(w.last_button("만들기")));
    // The dialog closes when the worker reports success, and the new folder is selected once the
    // fresh listing holds it. Waiting for both covers the whole way from the click to the renewed
    // list.
    ASSERT_TRUE(w.frames_until([&] { return !sftp.new_folder_side && w.remote_selected(root + "/made"); }))
        << w.describe();
    EXPECT_TRUE(std::filesystem::is_directory(w.files.path() / "made"));
    EXPECT_EQ(testing::last_toast(*w.app).first, "만들었습니다: " + root + "/made");
    EXPECT_FALSE(testing::last_toast(*w.app).second);

    // A rename: the caption names the item, the new name is selected.
    sftp.rename = SftpItemRequest{.path = root + "/remote.txt", .remote = true, .name = "renamed.txt"};
    w.frame();
    w.frame();
    EXPECT_NE(w.node(AccessRole::Label, root + "/remote.txt"), nullptr);
    // The request already carries the new name, so nothing is typed and the dialog is confirmed as
    // it stands.
    ASSERT_TRUE(w.click(w.last_button("이름 바꾸기")));
    // The selection is looked up under the new path: after a rename the old key no longer stands
    // for a row.
    ASSERT_TRUE(w.frames_until([&] { return !sftp.rename && w.remote_selected(root + "/renamed.txt"); }))
        << w.describe();
    EXPECT_TRUE(std::filesystem::exists(w.files.path() / "renamed.txt"));
    EXPECT_EQ(testing::last_toast(*w.app).first, "이름을 바꿨습니다: " + root + "/renamed.txt");

    // A delete: the warning shows, the item goes.
    sftp.remove = SftpItemRequest{.path = root + "/renamed.txt", .remote = true, .name = "renamed.txt"};
    w.frame();
    w.frame();
    EXPECT_NE(w.node(AccessRole::Label, "원격 항목은 되돌릴 수 없습니다."), nullptr);
    ASSERT_TRUE(w.click(w.last_button("삭제")));
    // Waits for the dialog to close and for the row to go. The dialog alone wouldn't show that the
    // folder was listed again after the delete.
    ASSERT_TRUE(w.frames_until([&] { return !sftp.remove && w.node(AccessRole::ListItem, "renamed.txt") == nullptr; }))
        << w.describe();
    EXPECT_FALSE(std::filesystem::exists(w.files.path() / "renamed.txt"));
    EXPECT_EQ(testing::last_toast(*w.app).first, "삭제했습니다: " + root + "/renamed.txt");
    EXPECT_FALSE(testing::last_toast(*w.app).second);
}

TEST(SftpPageSshd, AFailedRemoteActionIsRetriedInItsFirstFolderAndOnlyOnItsOwnHost) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageLanguageGuard guard;
    SftpPageSshdWindow w;
    // One file inside keeps the folder from being deleted: the server removes empty folders alone,
    // which makes the first attempt fail on purpose.
    std::ofstream(w.files.path() / "logs" / "kept.log") << "kept";
    ASSERT_TRUE(w.connect("files", "remote.txt")) << w.describe();
    ASSERT_TRUE(w.list_root()) << w.describe();
    auto& sftp = w.app->sftp;
    const std::string root = w.remote_folder();

    // The server keeps a folder that is not empty: the dialog stays with
    // the worker's text, which says so (the server's own is only "Failure").
    sftp.remove = SftpItemRequest{.path = root + "/logs", .remote = true, .name = "logs"};
    w.frame();
    ASSERT_TRUE(w.click(w.last_button("삭제")));
    // The click leaves a pending action behind, which holds the folder of the first submission and
    // the worker's progress. It outlives the failure so that a retry can use it.
    ASSERT_TRUE(sftp.pending);
    ASSERT_TRUE(w.frames_until([&] { return !sftp.pending->progress.in_flight; })) << w.describe();
    ASSERT_TRUE(sftp.remove) << "a failure keeps the dialog";
    // A copy, because the state in pending changes with the retries below.
    const auto failure = sftp.pending->progress.worker_status;
    ASSERT_TRUE(failure);
    w.frame();
    EXPECT_NE(w.node(AccessRole::Label, *failure), nullptr) << "the dialog shows why";
    EXPECT_EQ(*failure, vorlinth_i18n::user_error_text(vorlinth_sftp::SftpError::of(
                            vorlinth_sftp::SftpErrorKind::FolderNotEmpty, root + "/logs")));
    // The folder shown at the time of the first attempt is kept with the action. The last part of
    // the test retries from another folder and relies on it.
    EXPECT_EQ(sftp.pending->folder, root);

    // Not connected: the retry is refused and nothing is sent.
    mark_sftp_connection_lost(sftp, w.app->busy_text);
    // The dialog is still open after the connection is lost, so its button can be clicked. The
    // refusal comes as an error message, and the dialog with its action stays for another try.
    ASSERT_TRUE(w.click(w.last_button("삭제")));
    EXPECT_EQ(testing::last_toast(*w.app).first, "폴더를 옮기기 전에 SFTP 를 연결하세요");
    EXPECT_TRUE(testing::last_toast(*w.app).second);

    // Connected to another host: the action waits for its own.
    w.app->selected_host = w.mirror_host;
    open_sftp_for_selected_host(*w.app, nullptr);
    // Two conditions, since the page has a listing to show and must also be past connecting; a
    // retry clicked sooner would test the wrong state.
    ASSERT_TRUE(w.frames_until([&] { return sftp.remote_list().listing_path.has_value() && !sftp.link.connecting; }))
        << w.describe();
    // The mirror host has the same address, port and key, so the folder could be reached through
    // it as well. The action must tell the hosts apart by their identity in the vault, not by
    // where they lead.
    ASSERT_TRUE(w.click(w.last_button("삭제")));
    // Nothing is in flight after the click, so the refusal was decided on the page without asking
    // the server. Its reason takes the place of the earlier failure text in the dialog.
    EXPECT_FALSE(sftp.pending->progress.in_flight);
    EXPECT_EQ(sftp.pending->progress.worker_status, "원래 호스트에 다시 연결한 뒤 재시도하세요.");
    w.frame();
    EXPECT_NE(w.node(AccessRole::Label, "원래 호스트에 다시 연결한 뒤 재시도하세요."), nullptr);
    w.shoot("sftp-page-sshd-retry-other-host");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frame();
    w.frame();
    w.shoot("sftp-page-sshd-retry-other-host-en-dark");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Light;
    // The file is still there on disk, so neither refused retry reached the folder.
    EXPECT_TRUE(std::filesystem::exists(w.files.path() / "logs" / "kept.log"));

    // Back on the first host, in another folder: the retry keeps the first
    // folder, and the folder it made empty goes.
    w.app->selected_host = w.files_host;
    open_sftp_for_selected_host(*w.app, nullptr);
    ASSERT_TRUE(w.frames_until([&] { return sftp.remote_list().listing_path.has_value() && !sftp.link.connecting; }))
        << w.describe();
    // Made directly on disk, then opened in the page, so that the folder shown now differs from
    // the one the action was first submitted in.
    std::filesystem::create_directory(w.files.path() / "made-elsewhere");
    navigate_remote_folder(*w.app, root + "/made-elsewhere");
    ASSERT_TRUE(w.frames_until([&] { return sftp.remote_folder == root + "/made-elsewhere"; })) << w.describe();
    // With its one file gone the folder is empty, so the cause of the first failure is removed and
    // the same request can now succeed.
    std::filesystem::remove(w.files.path() / "logs" / "kept.log");
    ASSERT_TRUE(w.click(w.last_button("삭제")));
    // The worker may be done within the click's own frames; while it runs,
    // the action holds the first submission's folder, and the path the
    // worker names at the end shows it was the one used.
    if (sftp.pending) {
        EXPECT_EQ(sftp.pending->folder, root) << "the first submission's folder";
    }
    // remove is emptied when the delete has succeeded; a further failure would keep the dialog
    // open and let this wait run out.
    ASSERT_TRUE(w.frames_until([&] { return !sftp.remove; })) << w.describe();
    EXPECT_FALSE(std::filesystem::exists(w.files.path() / "logs"));
    // The message names logs under the root although made-elsewhere is the folder on show, so the
    // path of the first submission was used.
    EXPECT_EQ(testing::last_toast(*w.app).first, "삭제했습니다: " + root + "/logs");
}

TEST(SftpPageSshd, ARemoteTextFileIsPreviewedWithItsText) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageLanguageGuard guard;
    SftpPageSshdWindow w;
    {
        // The block around the stream closes it before the page connects, so the file is complete
        // on disk when it is listed and read.
        std::ofstream text(w.files.path() / "notes.txt");
        for (int i = 1; i <= 40; ++i)
            text << "line " << i << " of the remote notes\n";
    }
    ASSERT_TRUE(w.connect("files", "notes.txt")) << w.describe();
    // The row's key is the full path on the server. The first listing is already known by its full
    // name, so no list_root() is needed before the selection is checked.
    const std::string path = w.remote_folder() + "/notes.txt";
    const auto* row = w.node(AccessRole::ListItem, "notes.txt");
    ASSERT_TRUE(w.click(row));
    ASSERT_TRUE(w.remote_selected(path));
    // F3 acts on the selected row, which is why the selection is checked first. The text then has
    // to come from the server, so the preview is waited for and not expected in the next frame.
    w.press(ui_toolkit::Key::F3);
    ASSERT_TRUE(w.frames_until([&] { return w.app->sftp_quick_preview.has_value(); })) << w.describe();
    const auto& preview = *w.app->sftp_quick_preview;
    // The preview's title holds the full path; the page shows it in a row of its own and uses the
    // bare file name as the heading, as the two label checks below show.
    EXPECT_EQ(preview.title, path);
    EXPECT_TRUE(preview.text.starts_with("line 1 of the remote notes\nline 2 of"));
    // The 40 lines come to 1111 bytes, 9 of 27 and 31 of 28, which is short enough to be shown
    // whole, and plain text must not be taken for binary.
    EXPECT_FALSE(preview.truncated);
    EXPECT_FALSE(preview.binary);
    w.frame();
    w.frame();
    EXPECT_NE(w.node(AccessRole::Label, path), nullptr) << "the path's caption row";
    EXPECT_NE(w.node(AccessRole::Label, "notes.txt"), nullptr) << "titled with the name";
    w.shoot("sftp-page-sshd-remote-preview");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    // Repeats the picture in English for both themes. The preview stays open throughout, as
    // changing the language or the theme doesn't close it.
    for (const bool dark : {false, true}) {
        w.app->theme = dark ? vorlinth_desktop_prefs::ThemeMode::Dark : vorlinth_desktop_prefs::ThemeMode::Light;
        w.frame();
        w.frame();
        w.shoot(std::string("sftp-page-sshd-remote-preview-en") + (dark ? "-dark" : "-light"));
    }
    // Escape closes the preview and also clears its state, so no text of the remote file is kept
    // on the page afterwards.
    w.press(ui_toolkit::Key::Escape);
    w.frame();
    EXPECT_FALSE(w.app->sftp_quick_preview);
}

}  // namespace
}  // namespace vorlinth_desktop
