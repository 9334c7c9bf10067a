// The sync page's SFTP target against a real sshd on loopback: a push and a
// pull through a host of the data file, and a host whose key is not known
// refused without asking.
#include <gtest/gtest.h>
#include <unistd.h>

#include "../sshd_logins.hpp"
#include "sync_page_window.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop {
namespace {

using testing::kSyncPagePassphrase;
using testing::SyncPageWindow;
namespace fs = std::filesystem;

// The server, a data file naming it with the authorized key, and a folder
// of its own under the login folder for the sync file.
struct SyncPageSshd {
    // The order of the members matters, as they are built from top to bottom: folder and
    // known_hosts need dir, and login_folder needs the server.
    test_support::SshdServer sshd;
    test_support::TempDir dir{"vorlinth-sync-page-sshd"};
    fs::path folder = dir / "a";
    fs::path known_hosts = dir / "known_hosts";
    fs::path login_folder = fs::canonical(sshd.shell_home());
    // The random part keeps runs apart in a login folder they may share, and lets the destructor
    // remove this run's folder alone.
    std::string remote_folder = ".vorlinth-sync-page-" + vorlinth_domain::Uuid::new_v4().hyphenated();
    vorlinth_domain::Uuid host_id;

    SyncPageSshd() {
        fs::create_directories(folder);
        // The service lives only as long as the constructor, so it is gone before a window opens
        // the same folder.
        auto service = vorlinth_vault_service::VaultService::open(folder / "vault.json");
        const auto made =
            service.create_host_in_default_vault("sync host", "127.0.0.1", sshd.port(), sshd.user(), std::nullopt);
        // A fatal assertion cannot be used in a constructor, so a failure is recorded here and the
        // check below guards the use of the host.
        EXPECT_TRUE(made);
        if (made) {
            host_id = made->id;
            EXPECT_TRUE(service.set_host_authentication(made->id.hyphenated(),
                                                        testing::sshd_user_key_authentication(sshd, service)));
        }
    }
    // Removing a folder that does not exist is no error, which is the case when nothing was
    // pushed.
    ~SyncPageSshd() { fs::remove_all(login_folder / remote_folder); }
    fs::path on_host() const { return login_folder / remote_folder / "sync.json"; }
    void point(SyncPageWindow& w, const fs::path& hosts_file) const {
        w.app->known_hosts_path = hosts_file;
        w.app->sync.use_sftp = true;
        w.app->sync.sftp_host = host_id;
        // Relative to the login folder on the server; on_host() names the same file by its full
        // path on this machine.
        w.app->sync.sftp_path = remote_folder + "/sync.json";
        w.app->sync.passphrase = kSyncPagePassphrase;
        w.frames(2);
    }
};

TEST(SyncPageSshd, PushAndPullThroughAHostOfTheData) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    SyncPageSshd server;
    // The known_hosts form for a port other than 22 puts the address in brackets with the port
    // after it, then the key.
    test_support::write_file(server.known_hosts, "[127.0.0.1]:" + std::to_string(server.sshd.port()) + " " +
                                                     server.sshd.host_public_key());
    SyncPageWindow w(server.folder, "");
    server.point(w, server.known_hosts);
    ASSERT_TRUE(w.button("올리기 (Push)")->enabled);
    // Counted before the push: pulling back the same data must neither add a host nor lose one.
    const std::size_t hosts = w.host_count();

    EXPECT_EQ(w.press("올리기 (Push)"), "동기화: 올리기 완료.") << server.sshd.log();
    ASSERT_TRUE(fs::exists(server.on_host()));
    ASSERT_TRUE(w.app->sync.status);
    EXPECT_TRUE(w.app->sync.status->remote_exists);
    EXPECT_FALSE(w.app->sync.status->remote_changed);
    // The suffix is added to the string and not as a path part, so this is sync.json.sync.lock.d
    // beside the file.
    EXPECT_FALSE(fs::exists(server.on_host().string() + ".sync.lock.d")) << "the lock was released";

    EXPECT_EQ(w.press("내려받기 (Pull)"), "동기화: 내려받기 완료.");
    EXPECT_FALSE(w.last_toast_is_error());
    EXPECT_EQ(w.host_count(), hosts);
    w.press("상태 확인");
    ASSERT_TRUE(w.app->sync.status);
    EXPECT_TRUE(w.app->sync.status->has_state);
}

TEST(SyncPageSshd, AnUnknownHostKeyIsRefusedWithoutAQuestion) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    SyncPageSshd server;
    // The file is there but names no key, so the server is unknown.
    test_support::write_file(server.known_hosts, "");
    SyncPageWindow w(server.folder, "");
    server.point(w, server.known_hosts);
    for (std::string_view action : {"상태 확인", "올리기 (Push)"}) {
        const std::string said = w.press(action);
        EXPECT_TRUE(w.last_toast_is_error()) << action << ": " << said;
        EXPECT_FALSE(w.question_shown()) << action;
    }
    // A missing file passes as well as an empty one, and is tested first so that it is not read.
    EXPECT_TRUE(!fs::exists(server.known_hosts) || test_support::read_file(server.known_hosts).empty())
        << "the key was not accepted";
    // The refused push left no file on the server, and the refused check no status on the page.
    EXPECT_FALSE(fs::exists(server.on_host()));
    EXPECT_FALSE(w.app->sync.status);
}

}  // namespace
}  // namespace vorlinth_desktop
