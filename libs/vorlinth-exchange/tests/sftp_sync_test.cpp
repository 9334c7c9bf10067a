/*
 * Runs the push, pull and status calls of the SFTP sync against a live server and checks the
 * result twice: through the values they return and through the files they leave on disk. The first
 * two tests need no server and cover only how a remote path is split and how a remote is named.
 * The others share a fixture whose two data files, each with its own sync state, reach one remote
 * folder through the same host id. Its set-up must record the server's host key first, since a
 * later connection to an unknown host fails.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "connect_support.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_exchange/sync_sftp.hpp"
#include "vorlinth_storage/vault_store.hpp"

// The sync over SFTP against OpenSSH's sshd on loopback, logged in with the
// fixture's key; the login folder is the server's own (where its SFTP sessions
// start), not the account's home.
using namespace vorlinth_exchange;
using namespace vorlinth_domain;
using vorlinth_vault_service::VaultService;

namespace {

namespace fs = std::filesystem;
// Has 20 characters; the sync refuses a passphrase of fewer than 12.
constexpr std::string_view kPassphrase = "twelve chars or more";

TEST(SftpSyncPaths, SplitsAtTheLastSlash) {
    using Split = std::pair<std::string, std::string>;
    // Without a slash the folder is ".", the folder in which the SFTP session starts.
    EXPECT_EQ(split_remote_path("sync.json"), (Split{".", "sync.json"}));
    // A slash in first place is itself the folder; cutting before it would leave an empty folder
    // name.
    EXPECT_EQ(split_remote_path("/sync.json"), (Split{"/", "sync.json"}));
    EXPECT_EQ(split_remote_path(".vorlinth/sync.json"), (Split{".vorlinth", "sync.json"}));
    EXPECT_EQ(split_remote_path("/srv/sync/x"), (Split{"/srv/sync", "x"}));
    // A trailing slash gives an empty file name; the split reports it as it stands and does not
    // refuse it.
    EXPECT_EQ(split_remote_path("dir/"), (Split{"dir", ""}));
}

TEST(SftpSyncPaths, TheRemoteIdentityReadsBackAsHostAndPath) {
    SftpSyncConnection connection;
    connection.host_id = Uuid::new_v4();
    // The colon is deliberate: the identity reads "sftp:<host id>:<path>", so the parser has to
    // end the host id at the colon after it and keep later colons in the path.
    connection.remote_path = "a:b/sync.json";
    const auto parsed = parse_sftp_remote_identity(sftp_remote_identity(connection));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->host_id, connection.host_id);
    EXPECT_EQ(parsed->remote_path, "a:b/sync.json");
    // In turn: a plain file path, a scheme with nothing after it, a host id that is no UUID, and a
    // good UUID with no path behind it.
    for (std::string_view other :
         {"/home/me/sync.json", "sftp:", "sftp:not-a-uuid:path", "sftp:0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9"})
        EXPECT_FALSE(parse_sftp_remote_identity(other)) << other;
}

class SftpSync : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, but GoogleTest still
    // calls TearDown, so folder_ is set last.
    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        sshd_ = std::make_unique<test_support::SshdServer>();
        // The host key is known before the sync runs; the sync itself never accepts one.
        auto known =
            vorlinth_ssh::testing::connect(runtime_, known_hosts_, hop(), vorlinth_ssh::HostKeyPolicy::AcceptNew);
        ASSERT_TRUE(known) << known.error().message();
        (*known)->close();
        // Symbolic links are resolved once here, so that on_host() builds on the folder's real
        // path.
        login_folder_ = fs::canonical(sshd_->shell_home());
        // The login folder belongs to the server and outlives the test, so each test works in a
        // randomly named folder of its own, which TearDown can remove whole.
        folder_ = ".vorlinth-sync-test-" + Uuid::new_v4().hyphenated();
    }
    void TearDown() override {
        // folder_ is still empty when SetUp ended early; joined to the login folder, an empty name
        // would stand for that folder itself and not for one inside it.
        if (!folder_.empty()) fs::remove_all(login_folder_ / folder_);
    }

    // SetUp's first connection and every sync log in with these same options, so the host key
    // recorded by the one is the key the others look up.
    vorlinth_ssh::SshConnectOptions hop() const {
        auto options = vorlinth_ssh::testing::target(sshd_->port());
        options.host.username = sshd_->user();
        options.login = vorlinth_ssh::LoginMethod{vorlinth_ssh::LoginMethod::PrivateKey{sshd_->user_key_path(), {}}};
        return options;
    }

    // The settings point at runtime_ and their resolver captures this, so they must not outlive
    // the fixture. The resolver ignores the id it is given and answers with a single hop. host_id_
    // stays the same for the whole test, so that calls with one path name the same remote.
    SftpSyncConnection connection(std::string remote_path) {
        SftpSyncConnection settings;
        settings.runtime = &runtime_;
        settings.resolve_targets = [this](const Uuid&) {
            return std::expected<std::vector<vorlinth_ssh::SshConnectOptions>, std::string>({hop()});
        };
        settings.known_hosts = known_hosts_;
        settings.remote_path = std::move(remote_path);
        settings.host_id = host_id_;
        return settings;
    }
    // The state path follows the data file, so first_ and second_ keep separate states for the
    // remote they share.
    SftpSyncContext context(const VaultService& store, const std::string& remote_path) {
        return {connection(remote_path), store, sync_state_path(store.vault_path())};
    }
    // remote() is the path as the SFTP session sees it, relative to the login folder; on_host()
    // reaches the same file through the local file system, past the code under test.
    std::string remote(const std::string& name = "sync.json") const { return folder_ + "/" + name; }
    fs::path on_host(const std::string& name = "sync.json") const { return login_folder_ / folder_ / name; }
    static AppData load(const VaultService& vault) { return *vorlinth_storage::load_vault(vault.handle()); }

    std::unique_ptr<test_support::SshdServer> sshd_;
    vorlinth_ssh::Runtime runtime_;
    // Must stay declared before known_hosts_, first_ and second_, whose initialisers build their
    // paths from it.
    test_support::TempDir dir_;
    fs::path known_hosts_ = dir_ / "known_hosts";
    fs::path login_folder_;
    std::string folder_;
    Uuid host_id_ = Uuid::new_v4();
    VaultService first_ = VaultService::open(dir_ / "first" / "vault.json");
    VaultService second_ = VaultService::open(dir_ / "second" / "vault.json");
};

TEST_F(SftpSync, TwoDataFilesTakeTurnsThroughTheHost) {
    ASSERT_TRUE(first_.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    // The folder does not exist yet: no remote data, and no error.
    const auto before = sftp_sync_status(context(first_, remote()));
    ASSERT_TRUE(before) << before.error().message();
    EXPECT_EQ(*before, SyncStatus{});

    const auto pushed = push_sync_sftp(context(first_, remote()), kPassphrase, {});
    ASSERT_TRUE(pushed) << pushed.error().message();
    EXPECT_EQ(pushed->remote, "sftp:" + host_id_.hyphenated() + ":" + remote());
    // Read straight from disk, so that a fault shared by upload and download could not hide here.
    const auto envelope = EncryptedEnvelope::deserialize(test_support::read_file(on_host()));
    ASSERT_TRUE(envelope);
    EXPECT_EQ(pushed->remote_revision, envelope->revision);
    // The upload is written under the ".new" name and then takes the envelope's place, while a
    // folder serves as the lock; a finished push leaves neither behind.
    EXPECT_FALSE(fs::exists(on_host("sync.json.new")));
    EXPECT_FALSE(fs::exists(on_host("sync.json.sync.lock.d")));
    // Owner-only on the host, as the file target's envelope is: the file, and
    // the folder the push made on the way.
    EXPECT_EQ(fs::status(on_host()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The mask drops the set-id and sticky bits, which a folder may inherit, and leaves the nine
    // permission bits: 0600 for the file above, 0700 for the folder.
    EXPECT_EQ(fs::status(login_folder_ / folder_).permissions() & fs::perms::all, fs::perms::owner_all);
    // State and envelope are both there, and neither side has changed since the push.
    EXPECT_EQ(*sftp_sync_status(context(first_, remote())), (SyncStatus{true, true, envelope->revision, false, false}));

    // Needs no force, because the second data file holds no records that the pull could overwrite.
    const auto pulled = pull_sync_sftp(context(second_, remote()), kPassphrase, false);
    ASSERT_TRUE(pulled) << pulled.error().message();
    EXPECT_EQ(load(second_).hosts, load(first_).hosts);

    // The second data file pushes a change; the first one's push is refused
    // and leaves the remote as it was, its pull takes the change.
    ASSERT_TRUE(second_.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    // Accepted because the second state recorded the revision it pulled. The push writes a new
    // revision, which the first state does not know.
    ASSERT_TRUE(push_sync_sftp(context(second_, remote()), kPassphrase, {}));
    const std::string remote_bytes = test_support::read_file(on_host());
    const auto refused = push_sync_sftp(context(first_, remote()), kPassphrase, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "remote data changed since the last successful sync");
    EXPECT_EQ(test_support::read_file(on_host()), remote_bytes);
    // A refused push has to give its lock back as well, or the next push would find it taken.
    EXPECT_FALSE(fs::exists(on_host("sync.json.sync.lock.d")));
    EXPECT_TRUE(sftp_sync_status(context(first_, remote()))->remote_changed);
    ASSERT_TRUE(pull_sync_sftp(context(first_, remote()), kPassphrase, false));
    EXPECT_EQ(load(first_).hosts.size(), 2u);

    // Bound to this remote, the data file refuses another path on the host.
    const auto other = sftp_sync_status(context(first_, remote("other.json")));
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().kind(), SyncError::Kind::DifferentRemote);
}

TEST_F(SftpSync, LeftOverLockAndNewFile) {
    ASSERT_TRUE(first_.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    // Makes the sync folder along with the lock, so the push below can fail on the lock but not on
    // a missing folder.
    fs::create_directories(on_host("sync.json.sync.lock.d"));
    const auto locked = push_sync_sftp(context(first_, remote()), kPassphrase, {});
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().message(),
              "Could not acquire the remote lock. Another device may be syncing, or an old lock remains: " +
                  remote("sync.json.sync.lock.d") + " (if it is a leftover lock, delete that folder on the remote)");
    // A left-over lock is never taken away by the refused push.
    EXPECT_TRUE(fs::exists(on_host("sync.json.sync.lock.d")));
    // A status still answers while the lock folder stands.
    EXPECT_TRUE(sftp_sync_status(context(first_, remote())));

    // A new file left by an earlier push is replaced by the next upload.
    fs::remove(on_host("sync.json.sync.lock.d"));
    // These bytes are no envelope, so the parse after the push shows that none of them ended up in
    // the new file.
    test_support::write_file(on_host("sync.json.new"), "left over");
    ASSERT_TRUE(push_sync_sftp(context(first_, remote()), kPassphrase, {}));
    EXPECT_TRUE(EncryptedEnvelope::deserialize(test_support::read_file(on_host())));
    EXPECT_FALSE(fs::exists(on_host("sync.json.new")));
}

TEST_F(SftpSync, TheEnvelopeIsNeverAbsentWhileAPushReplacesIt) {
    ASSERT_TRUE(first_.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    ASSERT_TRUE(push_sync_sftp(context(first_, remote()), kPassphrase, {}));
    const std::string before = test_support::read_file(on_host());

    // A reader on the host looks for the envelope the whole time the next
    // push runs; it must find the old one or the new one, never none.
    std::atomic<bool> pushing{true};
    std::atomic<int> looks{0};
    std::atomic<int> missing{0};
    std::thread reader([&] {
        // Ends the busy loop after two minutes even if the push has not returned.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (pushing.load() && std::chrono::steady_clock::now() < give_up) {
            // With an error code a failed look counts as missing; an exception leaving the
            // thread's function would end the whole test program.
            std::error_code error;
            if (!fs::is_regular_file(on_host(), error)) ++missing;
            ++looks;
        }
    });
    ASSERT_TRUE(first_.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    const auto pushed = push_sync_sftp(context(first_, remote()), kPassphrase, {});
    pushing = false;
    reader.join();
    ASSERT_TRUE(pushed) << pushed.error().message();
    // Without a single look, the zero in the next check would prove nothing.
    EXPECT_GT(looks.load(), 0);
    EXPECT_EQ(missing.load(), 0) << "of " << looks.load() << " looks";
    const auto envelope = EncryptedEnvelope::deserialize(test_support::read_file(on_host()));
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->revision, pushed->remote_revision);
    // Shows that the envelope really was replaced while the reader looked.
    EXPECT_NE(test_support::read_file(on_host()), before);
    EXPECT_FALSE(fs::exists(on_host("sync.json.new")));
}

TEST_F(SftpSync, WhatCountsAsNoEnvelopeAndWhatIsRefused) {
    fs::create_directories(on_host("folder.json"));
    fs::create_symlink(on_host("folder.json"), on_host("link.json"));
    // One data file can ask about several remotes in turn because a status binds it to none; a
    // binding to the first name would have the second refused as a different remote.
    for (const std::string name : {"folder.json", "link.json"}) {
        const auto status = sftp_sync_status(context(first_, remote(name)));
        ASSERT_TRUE(status) << name << ": " << status.error().message();
        EXPECT_FALSE(status->remote_exists) << name;
    }

    // Outside the login folder nothing is found and no lock can be taken.
    const std::string outside = (dir_ / "outside" / "sync.json").string();
    const auto status = sftp_sync_status(context(first_, outside));
    ASSERT_TRUE(status) << status.error().message();
    EXPECT_FALSE(status->remote_exists);
    // Force overrides conflicts, but it cannot stand in for an envelope that is not there.
    const auto forced = pull_sync_sftp(context(second_, outside), kPassphrase, true);
    ASSERT_FALSE(forced);
    EXPECT_EQ(forced.error().kind(), SyncError::Kind::RemoteMissing);
    const auto pushed = push_sync_sftp(context(second_, outside), kPassphrase, {});
    ASSERT_FALSE(pushed);
    EXPECT_TRUE(pushed.error().message().starts_with("Could not acquire the remote lock.")) << pushed.error().message();
    // In the login folder a push creates the missing folder; here it must leave no trace.
    EXPECT_FALSE(fs::exists(dir_ / "outside"));

    // Oversized, and of another schema.
    test_support::write_file(on_host("big.json"), "");
    // One byte over the limit. The content is no JSON either, so the error kind shows that the
    // size is judged before the parse.
    fs::resize_file(on_host("big.json"), kEnvelopeSizeLimit + 1);
    EXPECT_EQ(sftp_sync_status(context(first_, remote("big.json"))).error().kind(), SyncError::Kind::RemoteTooLarge);
    // The JSON is well formed and its KDF costs are within the limits, so the refusal can be
    // pinned on the schema number.
    test_support::write_file(on_host("v2.json"),
                             R"({"schema":2,"revision":")" + Uuid::new_v4().hyphenated() +
                                 R"(","kdf":{"algorithm":"argon2id-v19","memory_kib":19456,"iterations":2,)"
                                 R"("parallelism":1,"salt":""},"nonce":"","ciphertext":""})");
    const auto schema = sftp_sync_status(context(first_, remote("v2.json")));
    ASSERT_FALSE(schema);
    EXPECT_EQ(schema.error().message(), "unsupported sync envelope schema 2");
}

TEST_F(SftpSync, AnUnknownHostKeyFailsWithoutAQuestion) {
    // Undoes what SetUp recorded, so the server's key is unknown again.
    fs::remove(known_hosts_);
    const auto status = sftp_sync_status(context(first_, remote()));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().kind(), SyncError::Kind::Io);
    // Neither file may appear: the key was not accepted on the quiet, and the failed status bound
    // the data file to nothing.
    EXPECT_FALSE(fs::exists(known_hosts_));
    EXPECT_FALSE(fs::exists(dir_ / "first" / "vault.sync-state.json"));
}

}  // namespace
