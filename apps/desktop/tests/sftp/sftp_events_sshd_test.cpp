// The SFTP screen's state against a real sshd: connecting, listing a
// folder, a rename selected in the listing that follows it, an upload that
// asks for fresh listings, and the connection ended by the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sftp/sftp_events.hpp"
#include "vorlinth_desktop/sftp/sftp_navigation.hpp"
#include "vorlinth_desktop/sftp/sftp_session_opening.hpp"
#include "vorlinth_sessions/sftp_browser_link.hpp"

namespace vorlinth_desktop {
namespace {

// The tests that need a server are skipped where this program does not exist.
constexpr const char* kSftpSshdServerProgram = "/usr/lib/openssh/sftp-server";

// sshd whose SFTP sessions start in `files` (OpenSSH's sftp-server).
test_support::SshdOptions sftp_sshd_options(const std::filesystem::path& files) {
    test_support::SshdOptions options;
    options.replace = {"Subsystem"};
    // The -d option sets the folder sftp-server starts in, so a relative path such as "." means
    // `files` there.
    options.extra_config = {std::string("Subsystem sftp ") + kSftpSshdServerProgram + " -d " + files.string()};
    return options;
}

// The sshd (its key trusted), a data file with its host, and the app on it.
struct SftpSshdScene {
    // The order of these members matters: `files` has to exist before sshd, whose configuration
    // names it, and the app is declared after them all, so it is destroyed before the server and
    // the folders.
    testing::PrefsFolder prefs;
    test_support::TempDir files{"vorlinth-desktop-sftp-files"};
    // The canonical path has its links resolved, so the paths the server reports compare equal to
    // those built with folder().
    test_support::SshdServer sshd{sftp_sshd_options(std::filesystem::canonical(files.path()))};
    test_support::TempDir dir{"vorlinth-desktop-sftp-sshd"};
    vorlinth_domain::Uuid host;
    std::unique_ptr<DesktopApp> app;
    std::vector<std::string> busy_seen;

    SftpSshdScene() {
        test_support::write_file(dir.path() / "known_hosts",
                                 "[127.0.0.1]:" + std::to_string(sshd.port()) + " " + sshd.host_public_key());
        auto service = vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
        const auto made = service.create_host_in_default_vault("files", "127.0.0.1", sshd.port(), sshd.user(),
                                                               std::nullopt);
        // A constructor cannot use ASSERT, which returns from its function. After a failure the
        // host id keeps its default and the test goes on, already marked as failed.
        EXPECT_TRUE(made);
        if (made) host = made->id;
        // The login is stored under the host's id, so this has to follow the host's creation.
        EXPECT_TRUE(service.set_host_authentication(host.hyphenated(),
                                                    testing::sshd_user_key_authentication(sshd, service)));
        app = testing::make_desktop_app(service);
        // Replaces the app's secret store before any session is opened.
        app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    }
    // Also runs when an ASSERT leaves the test early, so the session ends before the app shuts
    // down. A test may have ended the connection itself already; then this is a second call.
    ~SftpSshdScene() {
        mark_sftp_connection_lost(app->sftp, app->busy_text);
        app->shutdown();
    }
    SftpState& sftp() { return app->sftp; }
    // Plays the part of one frame. A busy text is noted only when it differs from the last one
    // noted, so one that stands for many rounds appears once.
    void take_events() {
        (void)apply_sftp_events(app->sftp, sftp_app_lines(*app));
        if (app->busy_text && (busy_seen.empty() || busy_seen.back() != *app->busy_text))
            busy_seen.push_back(*app->busy_text);
    }
    // Takes events in before each look at the condition; without that nothing the worker sends
    // would reach the state while the test waits.
    bool events_until(const std::function<bool()>& done) {
        return testing::wait_until([&] {
            take_events();
            return done();
        });
    }
    bool listed(std::string_view name) const {
        const auto& items = app->sftp.pane(SftpPane::Remote).list.model.items;
        return std::ranges::any_of(items, [&](const SftpEntry& e) { return e.name == name; });
    }
    std::string folder() const { return std::filesystem::canonical(files.path()).string(); }
    // Text for a failed wait: what the screen shows, followed by the server's own log.
    std::string describe() const {
        return "status: " + app->status_message.value_or("(none)") + "\nfolder: " + app->sftp.remote_folder + "\n" +
               sshd.log();
    }
};

TEST(SftpEventsSshd, ConnectsListsRenamesUploadsAndEnds) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpSshdServerProgram))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpSshdScene s;
    std::ofstream(s.files.path() / "old.txt") << "contents";
    ASSERT_TRUE(vorlinth_sessions::open_sftp_browser(s.sftp().link, nullptr, session_runtime_context(*s.app), s.host));
    ASSERT_TRUE(s.events_until([&] { return s.app->status_message == "SFTP 연결됨"; })) << s.describe();
    EXPECT_EQ(s.busy_seen, std::vector<std::string>{"SFTP 연결 중…"});
    EXPECT_FALSE(s.app->status_is_error);
    // The test has not asked for a listing; the first one follows from connecting.
    ASSERT_TRUE(s.events_until([&] { return s.sftp().remote_list().listing_path.has_value(); })) << s.describe();
    EXPECT_FALSE(s.app->busy_text);

    // Kept as the screen shows it, because the history check below expects this very text as its
    // first step.
    const std::string home = s.sftp().remote_folder;
    std::filesystem::create_directory(s.files.path() / "sub");
    navigate_remote_folder(*s.app, s.folder() + "/sub");
    // The shown folder changes only when the new listing arrives, not when it is asked for, so
    // this waits for the answer.
    ASSERT_TRUE(s.events_until([&] { return s.sftp().remote_folder == s.folder() + "/sub"; })) << s.describe();
    EXPECT_TRUE(s.sftp().remote_list().model.items.empty());
    navigate_remote_folder(*s.app, s.folder());
    ASSERT_TRUE(s.events_until([&] { return s.sftp().remote_folder == s.folder() && s.listed("old.txt"); }))
        << s.describe();
    EXPECT_EQ(s.sftp().pane(SftpPane::Remote).path_text, s.folder());
    // The way back lists the folders that were left, oldest first: the starting folder, then sub.
    EXPECT_EQ(s.sftp().pane(SftpPane::Remote).history.back, (std::vector<std::string>{home, s.folder() + "/sub"}));

    // A rename: once done, the listing of its folder selects the new name.
    const auto id = vorlinth_domain::Uuid::new_v4();
    const std::string renamed = s.folder() + "/new.txt";
    // Filled in by hand, without the dialog. The id must be the one sent with the request below,
    // as the worker's answers are matched to the action by it.
    s.sftp().pending = PendingRemoteAction{.progress = {.in_flight = true},
                                           .id = id,
                                           .folder = s.folder(),
                                           .host_id = s.host,
                                           .select_after = renamed};
    ASSERT_TRUE(vorlinth_sessions::send_sftp_request(
        *s.sftp().link.handle,
        vorlinth_sessions::sftp_requests::Mutation{id, vorlinth_sessions::sftp_requests::Rename{
                                                           s.folder() + "/old.txt", renamed}}));
    // Set only after the rename has finished and the listing that follows it has come, so a single
    // wait covers both steps.
    ASSERT_TRUE(s.events_until([&] { return s.sftp().reveal_applied; })) << s.describe();
    EXPECT_FALSE(s.sftp().pending);
    EXPECT_TRUE(s.listed("new.txt"));
    // Items are selected by their full path, not by their name.
    EXPECT_EQ(s.sftp().remote_list().model.selected, (std::unordered_set<std::string>{renamed}));

    // An upload: the local pane is read again and the remote one listed.
    test_support::TempDir local{"vorlinth-desktop-sftp-local"};
    std::ofstream(local.path() / "up.txt") << "up";
    // Cleared first, so that finding it true later can only come from the upload.
    s.sftp().local_reload() = false;
    // The request is sent directly, so the count is raised by hand; the success brings it from 1
    // to 0.
    s.sftp().unfinished_jobs = 1;
    ASSERT_TRUE(vorlinth_sessions::send_sftp_request(
        *s.sftp().link.handle, vorlinth_sessions::sftp_requests::Upload{vorlinth_sftp::ConflictPolicy::Overwrite,
                                                                        local.path() / "up.txt",
                                                                        s.folder() + "/up.txt"}));
    ASSERT_TRUE(s.events_until([&] { return s.sftp().local_reload() && s.listed("up.txt"); })) << s.describe();
    EXPECT_EQ(s.sftp().unfinished_jobs, 0u);
    EXPECT_FALSE(s.app->status_is_error) << s.describe();
    // One upload gives one notice, which carries the host it ran on.
    ASSERT_EQ(s.app->transfer_notices.size(), 1u);
    EXPECT_TRUE(s.app->transfer_notices[0].done);
    EXPECT_EQ(s.app->transfer_notices[0].host_id, s.host);

    // Ended by the screen: the remote side is reset, the status stays.
    const auto status = s.app->status_message;
    // Called directly, without an event from the worker. It clears the session and the rows but
    // leaves the folder's path and the status line alone.
    mark_sftp_connection_lost(s.sftp(), s.app->busy_text);
    EXPECT_FALSE(s.sftp().has_session());
    EXPECT_TRUE(s.sftp().remote_list().model.items.empty());
    EXPECT_EQ(s.app->status_message, status);
    EXPECT_EQ(s.sftp().remote_folder, s.folder());
}

}  // namespace
}  // namespace vorlinth_desktop

namespace vorlinth_desktop {
namespace {

TEST(SftpSessionOpening, NeedsADataFileAndAHost) {
    testing::PrefsFolder prefs;
    // Made from a text instead of a vault service, so the app has no data file. Although a host id
    // is selected, the answer is the same message as with no host.
    auto app = testing::make_desktop_app(std::string("no data file"));
    app->selected_host = vorlinth_domain::Uuid::new_v4();
    open_sftp_for_selected_host(*app, nullptr);
    EXPECT_EQ(app->status_message, "SFTP 를 열기 전에 호스트를 고르세요");
    EXPECT_TRUE(app->status_is_error);
    EXPECT_FALSE(app->sftp_tab_visible);
    EXPECT_FALSE(app->sftp.has_session());
    app->shutdown();
}

TEST(SftpSessionOpening, ReplacesTheSessionShowsTheTabAndRemembersIt) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpSshdServerProgram))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpSshdScene s;
    std::ofstream(s.files.path() / "seen.txt");
    // Here the data file is fine and only the selection is missing, which covers the other half of
    // the condition.
    s.app->selected_host.reset();
    open_sftp_for_selected_host(*s.app, nullptr);
    EXPECT_EQ(s.app->status_message, "SFTP 를 열기 전에 호스트를 고르세요") << "no host selected";
    EXPECT_FALSE(s.app->sftp_tab_visible);

    s.app->selected_host = s.host;
    open_sftp_for_selected_host(*s.app, nullptr);
    // The session exists as soon as the call returns, before any event has been taken in; the
    // connection itself comes up later.
    ASSERT_TRUE(s.sftp().has_session()) << s.describe();
    EXPECT_EQ(s.sftp().connected_host(), s.host);
    EXPECT_TRUE(s.app->sftp_tab_visible);
    EXPECT_TRUE(s.app->current_tab.is<DesktopTab::Sftp>());
    // Read before any event is taken in, so the call itself must have saved the tab.
    const std::string saved = test_support::read_file(s.prefs.path() / "ui.json");
    // The pattern allows spaces around the colon, so the check does not hang on how the JSON is
    // laid out.
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"("sftp_tab_visible"\s*:\s*true)"))) << saved;
    ASSERT_TRUE(s.events_until([&] { return s.listed("seen.txt"); })) << s.describe();

    // Again: the first worker is told to stop before the second starts, on
    // an empty list.
    const auto first = s.sftp().link.handle->cancel;
    open_sftp_for_selected_host(*s.app, nullptr);
    // The token was copied before the second call because the handle it came from is replaced; the
    // copy still sees the cancellation.
    EXPECT_TRUE(first.is_cancelled());
    EXPECT_FALSE(s.sftp().link.handle->cancel.is_cancelled());
    // Looked at before any event is taken in, so it was the opening that emptied the list. The
    // file found below can therefore come only from the second session.
    EXPECT_TRUE(s.sftp().remote_list().model.items.empty());
    EXPECT_FALSE(s.sftp().remote_list().listing_path);
    ASSERT_TRUE(s.events_until([&] { return s.listed("seen.txt"); })) << s.describe();
}

}  // namespace
}  // namespace vorlinth_desktop
