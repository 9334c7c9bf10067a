// Folder moves of both panes: the history rules, the parent rules, typed
// paths, and remote moves that the worker takes or refuses.
#include "vorlinth_desktop/sftp/sftp_navigation.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app_state_fixture.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

// A scene holds a whole DesktopApp, and connect() gives it an SFTP session whose worker ends stay
// in the test, so no server is involved. What the app asks of the remote side is read from the
// handle's current browse request, by its sequence number and path. Most tests set up folders and
// histories, run an action through run_sftp_navigation_action or call a move directly, then check
// folder, history and status. A local move changes local_folder at once. A remote move only places
// a request, so the tests set remote_folder themselves where a listing would have arrived.
struct NavigationScene {
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    SftpState& sftp = app->sftp;
    // The worker's ends of a session: kept, the session takes listings.
    std::optional<vorlinth_sessions::SftpWorkerEnds> worker;

    // The destructor body runs before any member is destroyed, so the app shuts down while the
    // worker's ends and the preferences folder still exist.
    ~NavigationScene() { app->shutdown(); }
    void connect() {
        auto [handle, ends] = vorlinth_sessions::make_sftp_session();
        sftp.link.handle.emplace(std::move(handle));
        worker.emplace(std::move(ends));
    }
    // Needs connect() first: the handle is dereferenced without a check. The number is compared
    // before and after an action to tell whether a new request was placed.
    std::uint64_t listing_seq() const { return sftp.link.handle->browse.current().seq; }
    std::string listing_path() const { return sftp.link.handle->browse.current().path; }
    NavHistory& local() { return sftp.pane(SftpPane::Local).history; }
    NavHistory& remote() { return sftp.pane(SftpPane::Remote).history; }
    // An unset message reads as an empty one here, so the two cannot be told apart through
    // status().
    std::pair<std::string, bool> status() const { return {app->status_message.value_or(""), app->status_is_error}; }
};

TEST(SftpNavigationHistory, PushBackAndForwardFollowTheirLimits) {
    NavHistory h;
    h.push("/a", "/a");
    EXPECT_TRUE(h.back.empty()) << "the same folder is no move";
    for (int i = 0; i < 70; ++i)
        h.push("/" + std::to_string(i), "/" + std::to_string(i + 1));
    ASSERT_EQ(h.back.size(), 64u);
    // The 70 moves record /0 to /69. With 64 kept, the oldest six, /0 to /5, are gone and /6 is in
    // front.
    EXPECT_EQ(h.back.front(), "/6");
    EXPECT_EQ(h.back.back(), "/69");

    // The caller passes the folder it is leaving. It goes onto forward while the newest entry of
    // back is taken off and returned.
    EXPECT_EQ(history_back(h, "/70"), "/69");
    EXPECT_EQ(h.forward, std::vector<std::string>{"/70"});
    EXPECT_EQ(h.back.size(), 63u);
    // Forward appends to back beyond the limit.
    h.push("/extra", "/extra2");
    EXPECT_TRUE(h.forward.empty()) << "a move after back empties forward";
    // The next folder forward is the last element, so /f1 comes out before /f2.
    h.forward = {"/f2", "/f1"};
    ASSERT_EQ(h.back.size(), 64u);
    EXPECT_EQ(history_forward(h, "/extra2"), "/f1");
    EXPECT_EQ(h.back.size(), 65u);
    EXPECT_EQ(h.back.back(), "/extra2");

    NavHistory empty;
    EXPECT_EQ(history_back(empty, "/x"), std::nullopt);
    EXPECT_EQ(history_forward(empty, "/x"), std::nullopt);
    // A failed step must not record the folder it was given, or the other list would offer a move
    // that never happened.
    EXPECT_TRUE(empty.back.empty() && empty.forward.empty());
}

TEST(SftpNavigationHistory, BackThenForwardReturnsWhereItStarted) {
    NavHistory h;
    h.push("/start", "/next");
    const auto back = h.back;
    EXPECT_EQ(history_back(h, "/next"), "/start");
    EXPECT_EQ(history_forward(h, "/start"), "/next");
    EXPECT_EQ(h.back, back);
    EXPECT_TRUE(h.forward.empty());
}

TEST(SftpNavigationParents, RemoteAndLocalParents) {
    // Slashes at the end are dropped before the parent is taken, so "a/b//" gives "a". A relative
    // name without a slash leads to ".", and both "/" and "." are their own parents.
    const std::vector<std::pair<std::string, std::string>> remote = {
        {"/home/user/", "/home"}, {"/home", "/"}, {"dir", "."}, {"/", "/"},
        {"//", "/"},              {"a/b", "a"},   {"a/b//", "a"}, {".", "."},
    };
    for (const auto& [folder, parent] : remote)
        EXPECT_EQ(remote_parent_folder(folder), parent) << folder;
    // The local rule differs: the root and a bare name have no parent at all, where the remote
    // rule gives "/" and ".".
    EXPECT_EQ(local_parent_folder("/"), std::nullopt);
    // The slash at the end has to be dropped first, since parent_path() of "/home/user/" is
    // "/home/user".
    EXPECT_EQ(local_parent_folder("/home/user/"), std::filesystem::path("/home"));
    EXPECT_EQ(local_parent_folder("/home"), std::filesystem::path("/"));
    EXPECT_EQ(local_parent_folder("name"), std::nullopt);
}

TEST(SftpLocalNavigation, MovesAtOnceAndTypedPathsAreChecked) {
    NavigationScene s;
    test_support::TempDir dir{"vorlinth-sftp-nav"};
    std::filesystem::create_directory(dir / "sub");
    std::ofstream(dir / "file.txt");
    const std::string start = s.sftp.local_folder.string();
    EXPECT_EQ(s.sftp.pane(SftpPane::Local).path_text, start);
    // The other pane is made active so that the check below proves that entering a path switches
    // to its own pane.
    s.sftp.active_pane = SftpPane::Remote;

    s.sftp.pane(SftpPane::Local).path_text = "  " + dir.path().string() + "\t";
    SftpScreenAction typed = sftp_actions::PathEntered{SftpPane::Local};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, typed));
    EXPECT_EQ(s.sftp.local_folder, dir.path());
    EXPECT_EQ(s.sftp.pane(SftpPane::Local).path_text, dir.path().string());
    EXPECT_EQ(s.sftp.active_pane, SftpPane::Local);
    EXPECT_EQ(s.local().back, std::vector<std::string>{start});

    s.sftp.pane(SftpPane::Local).path_text = (dir / "file.txt").string();
    // The action counts as handled even though the move is refused. The return value says who
    // handles it, not whether it worked.
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, typed));
    EXPECT_EQ(s.status(), std::make_pair(std::string("폴더 경로가 아닙니다."), true));
    EXPECT_EQ(s.sftp.local_folder, dir.path());
    EXPECT_EQ(s.sftp.pane(SftpPane::Local).path_text, dir.path().string()) << "the field shows the folder again";

    SftpScreenAction open = sftp_actions::OpenLocalFolder{(dir / "sub").string()};
    // A planted key, there only to show that moving to another folder empties the selection.
    s.sftp.local_list().model.selected = {"x"};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, open));
    EXPECT_EQ(s.sftp.local_folder, dir / "sub");
    EXPECT_TRUE(s.sftp.local_list().model.selected.empty());
    SftpScreenAction up = sftp_actions::Parent{SftpPane::Local};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, up));
    EXPECT_EQ(s.sftp.local_folder, dir.path());
    // The three are the start folder, dir and dir/sub, one for each move made. The refused file
    // path added nothing.
    EXPECT_EQ(s.local().back.size(), 3u);

    s.sftp.active_pane = SftpPane::Remote;
    // The flag is the direction: false steps back, true steps forward.
    step_local_history(*s.app, false);
    EXPECT_EQ(s.sftp.local_folder, dir / "sub");
    EXPECT_EQ(s.sftp.active_pane, SftpPane::Remote) << "stepping does not change the active pane";
    step_local_history(*s.app, true);
    EXPECT_EQ(s.sftp.local_folder, dir.path());

    SftpScreenAction refresh = sftp_actions::Refresh{SftpPane::Local};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, refresh));
    EXPECT_TRUE(s.sftp.local_reload());
    SftpScreenAction upload = sftp_actions::UploadSelection{};
    // An upload is no navigation, so it is left for another handler.
    EXPECT_FALSE(run_sftp_navigation_action(*s.app, upload));

    s.sftp.local_folder = "/";
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, up));
    EXPECT_EQ(s.sftp.local_folder, std::filesystem::path("/")) << "the root has no parent";
}

TEST(SftpRemoteNavigation, NeedsASessionAndMovesOnceTheRequestIsTaken) {
    NavigationScene s;
    const std::pair<std::string, bool> needs{"폴더를 옮기기 전에 SFTP 를 연결하세요", true};
    navigate_remote_folder(*s.app, "/srv");
    EXPECT_EQ(s.status(), needs);
    // Cleared so that the next check cannot pass on the message left by the first move.
    s.app->set_status("", false);
    // The history needs an entry, or the step back would have nowhere to go. Without a session
    // that entry must stay.
    s.remote().back = {"/a"};
    step_remote_history(*s.app, false);
    EXPECT_EQ(s.status(), needs);
    EXPECT_EQ(s.remote().back, std::vector<std::string>{"/a"});
    s.remote().back.clear();

    s.connect();
    s.sftp.remote_folder = "/home/u";
    s.sftp.remote_list().model.selected = {"/home/u/x"};
    const auto seq = s.listing_seq();
    navigate_remote_folder(*s.app, "/home/u");
    EXPECT_EQ(s.listing_seq(), seq) << "the folder already shown";
    SftpScreenAction open = sftp_actions::OpenRemoteFolder{"/srv"};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, open));
    EXPECT_EQ(s.listing_seq(), seq + 1);
    EXPECT_EQ(s.listing_path(), "/srv");
    EXPECT_EQ(s.remote().back, std::vector<std::string>{"/home/u"});
    EXPECT_EQ(s.sftp.active_pane, SftpPane::Remote);
    EXPECT_TRUE(s.sftp.remote_list().model.selected.empty());
    EXPECT_EQ(s.sftp.remote_folder, "/home/u") << "the folder follows the listing";

    // The root's parent is the root: nothing is asked.
    s.sftp.remote_folder = "/";
    SftpScreenAction up = sftp_actions::Parent{SftpPane::Remote};
    // The action is handled, but the parent of "/" equals the shown folder and the sequence number
    // stays.
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, up));
    EXPECT_EQ(s.listing_seq(), seq + 1);
    s.sftp.remote_folder = "/home/u";
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, up));
    EXPECT_EQ(s.listing_path(), "/home");

    // A refresh lists the shown folder again; a blank typed path does nothing.
    SftpScreenAction refresh = sftp_actions::Refresh{SftpPane::Remote};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, refresh));
    // The last request was for /home, but no listing has arrived, so the refresh goes by
    // remote_folder.
    EXPECT_EQ(s.listing_path(), "/home/u");
    s.sftp.pane(SftpPane::Remote).path_text = "   ";
    const auto before_typed = s.listing_seq();
    SftpScreenAction typed = sftp_actions::PathEntered{SftpPane::Remote};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, typed));
    EXPECT_EQ(s.listing_seq(), before_typed);
    s.sftp.pane(SftpPane::Remote).path_text = " /tmp ";
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, typed));
    EXPECT_EQ(s.listing_path(), "/tmp");
}

TEST(SftpRemoteNavigation, ARefusedBackLeavesBothLists) {
    NavigationScene s;
    s.connect();
    // The handle stays in place while its other end is destroyed. This is a closed session, not a
    // missing one, and has its own message.
    s.worker.reset();  // the worker is gone
    s.sftp.remote_folder = "/now";
    s.remote().back = {"/a", "/b"};
    s.remote().forward = {"/z"};
    step_remote_history(*s.app, false);
    EXPECT_EQ(s.status(), std::make_pair(std::string("SFTP 세션이 닫혔습니다"), true));
    // The lists may change only once the request is taken. Stepping first would lose /b from back
    // and put /now into forward without a move.
    EXPECT_EQ(s.remote().back, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(s.remote().forward, std::vector<std::string>{"/z"});
    navigate_remote_folder(*s.app, "/else");
    EXPECT_EQ(s.remote().back.size(), 2u);
    // A typed folder the closed session cannot be asked for is given up.
    s.sftp.pane(SftpPane::Remote).path_text = "/typed";
    SftpScreenAction typed = sftp_actions::PathEntered{SftpPane::Remote};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, typed));
    EXPECT_EQ(s.sftp.pane(SftpPane::Remote).path_text, "/now");
}

TEST(SftpRemoteNavigation, BackAndForwardAskForTheFolderAndMoveTheHistory) {
    NavigationScene s;
    s.connect();
    s.sftp.remote_folder = "/now";
    s.remote().back = {"/a", "/b"};
    SftpScreenAction back = sftp_actions::History{SftpPane::Remote, false};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, back));
    EXPECT_EQ(s.listing_path(), "/b");
    EXPECT_EQ(s.remote().back, std::vector<std::string>{"/a"});
    EXPECT_EQ(s.remote().forward, std::vector<std::string>{"/now"});
    // The step forward records the folder being left. Were this still /now, back would end in /now
    // instead of /b.
    s.sftp.remote_folder = "/b";  // the listing arrived
    SftpScreenAction forward = sftp_actions::History{SftpPane::Remote, true};
    ASSERT_TRUE(run_sftp_navigation_action(*s.app, forward));
    EXPECT_EQ(s.listing_path(), "/now");
    EXPECT_EQ(s.remote().back, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_TRUE(s.remote().forward.empty());
}

}  // namespace
}  // namespace vorlinth_desktop
