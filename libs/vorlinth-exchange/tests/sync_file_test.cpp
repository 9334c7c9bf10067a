#include "vorlinth_exchange/sync_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "sync_sample.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_exchange/sync_merge.hpp"
#include "vorlinth_storage/vault_store.hpp"

using namespace vorlinth_exchange;
using namespace vorlinth_domain;
using vorlinth_vault_service::VaultService;

namespace {

namespace fs = std::filesystem;
constexpr std::string_view kPassphrase = "twelve chars or more";

TEST(SyncStateFile, NamesAndTheStoredForm) {
    const std::vector<std::pair<fs::path, fs::path>> names = {
        {"/d/vault.json", "/d/vault.sync-state.json"}, {"/d/vault", "/d/vault.sync-state.json"},
        {"/d/.hidden", "/d/.hidden.sync-state.json"},  {"/d/a.b.c", "/d/a.b.sync-state.json"},
        {"vault.json", "vault.sync-state.json"},
    };
    for (const auto& [path, expected] : names)
        EXPECT_EQ(with_sync_extension(path, "sync-state.json"), expected) << path;
    EXPECT_EQ(with_sync_extension("/r/sync.json", "sync.lock"), fs::path("/r/sync.sync.lock"));

    test_support::TempDir dir;
    const SyncState state{"/r/sync.json", Uuid::new_v4(), "digest"};
    ASSERT_TRUE(save_sync_state(dir / "s.json", state));
    EXPECT_EQ(test_support::read_file(dir / "s.json"), "{\n  \"remote\": \"/r/sync.json\",\n  \"remoteRevision\": \"" +
                                                           state.remote_revision->hyphenated() +
                                                           "\",\n  \"localDigest\": \"digest\"\n}");
    EXPECT_EQ(load_sync_state(dir / "s.json").value(), state);
    EXPECT_EQ(load_sync_state(dir / "missing.json").value(), std::nullopt);

    EXPECT_EQ(parse_sync_state(R"({"remote":"x","extra":1})").value(), (SyncState{"x", {}, {}}));
    EXPECT_EQ(parse_sync_state(R"({"remote":"x","remoteRevision":null})").value(), (SyncState{"x", {}, {}}));
    for (const char* bad : {R"({"remote":"x","remote":"y"})", R"({"localDigest":"d"})", R"({"remote":1})"}) {
        const auto parsed = parse_sync_state(bad);
        ASSERT_FALSE(parsed) << bad;
        EXPECT_EQ(parsed.error().kind(), SyncError::Kind::Json) << bad;
    }
}

// Two computers' data files sharing one remote file.
class FileSync : public ::testing::Test {
protected:
    test_support::TempDir dir;
    fs::path remote = dir / "cloud" / "sync.json";
    VaultService first = VaultService::open(dir / "first" / "vault.json");
    VaultService second = VaultService::open(dir / "second" / "vault.json");

    SyncContext context(const VaultService& vault) const { return with_sync_state_path(vault, remote); }
    static AppData load(const VaultService& vault) { return *vorlinth_storage::load_vault(vault.handle()); }
    static SyncError::Kind failure(const SyncResult<SyncState>& result) {
        EXPECT_FALSE(result);
        return result ? SyncError::Kind::Io : result.error().kind();
    }
};

TEST_F(FileSync, TwoComputersTakeTurnsAndEveryConflictIsRefused) {
    ASSERT_TRUE(first.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    const auto never = sync_file_status(context(first));
    ASSERT_TRUE(never);
    EXPECT_EQ(*never, SyncStatus{});
    EXPECT_FALSE(fs::exists(dir / "first" / "sync-state.json"));

    const auto pushed = push_sync_file(context(first), kPassphrase, false);
    ASSERT_TRUE(pushed) << pushed.error().message();
    EXPECT_EQ(pushed->remote, remote.string());
    const auto envelope = EncryptedEnvelope::deserialize(test_support::read_file(remote));
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->parent_revision, std::nullopt);
    EXPECT_EQ(pushed->remote_revision, envelope->revision);
    EXPECT_EQ(load_sync_state(dir / "first" / "sync-state.json").value(), *pushed);
    EXPECT_EQ(*sync_file_status(context(first)), (SyncStatus{true, true, envelope->revision, false, false}));

    // The second computer holds no records yet, so its first pull needs no force.
    const auto pulled = pull_sync_file(context(second), kPassphrase, false);
    ASSERT_TRUE(pulled) << pulled.error().message();
    EXPECT_EQ(pulled->remote_revision, envelope->revision);
    EXPECT_EQ(load(second).hosts, load(first).hosts);

    // The second computer changes and pushes; the first sees the remote move.
    ASSERT_TRUE(second.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    EXPECT_TRUE(sync_file_status(context(second))->local_changed);
    const auto second_push = push_sync_file(context(second), kPassphrase, false);
    ASSERT_TRUE(second_push) << second_push.error().message();
    const auto moved = sync_file_status(context(first));
    EXPECT_TRUE(moved->remote_changed);
    EXPECT_FALSE(moved->local_changed);

    // The first computer changed too: its push and its pull are both refused
    // and change nothing.
    ASSERT_TRUE(first.create_host_in_default_vault("mail", "192.0.2.3", 22, "ops", std::nullopt));
    const std::string remote_bytes = test_support::read_file(remote);
    const std::string first_bytes = test_support::read_file(first.vault_path());
    EXPECT_EQ(failure(push_sync_file(context(first), kPassphrase, false)), SyncError::Kind::RemoteConflict);
    EXPECT_EQ(failure(pull_sync_file(context(first), kPassphrase, false)), SyncError::Kind::LocalConflict);
    EXPECT_EQ(failure(pull_sync_file(context(first), "wrong passphrase!", true)),
              SyncError::Kind::AuthenticationFailed);
    EXPECT_EQ(test_support::read_file(remote), remote_bytes);
    EXPECT_EQ(test_support::read_file(first.vault_path()), first_bytes);

    // Forced, the push replaces the other computer's envelope and names it as parent.
    const auto forced = push_sync_file(context(first), kPassphrase, true);
    ASSERT_TRUE(forced) << forced.error().message();
    EXPECT_EQ(EncryptedEnvelope::deserialize(test_support::read_file(remote))->parent_revision,
              second_push->remote_revision);

    // Another remote is refused while the state is bound to this one.
    const auto other = with_sync_state_path(first, dir / "elsewhere.json");
    const auto refused = push_sync_file(other, kPassphrase, false);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "sync state belongs to a different remote: " + remote.string());
    EXPECT_EQ(sync_file_status(other).error().kind(), SyncError::Kind::DifferentRemote);
}

TEST_F(FileSync, PullRefusalsBeforeTheRemoteIsUsed) {
    // Nothing on the remote: refused forced or not, and the binding stays.
    EXPECT_EQ(failure(pull_sync_file(context(first), kPassphrase, true)), SyncError::Kind::RemoteMissing);
    EXPECT_TRUE(fs::exists(dir / "first" / "sync-state.json"));
    EXPECT_EQ(failure(pull_sync_file(context(first), "short", true)), SyncError::Kind::WeakPassphrase);

    ASSERT_TRUE(second.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    ASSERT_TRUE(push_sync_file(context(second), kPassphrase, false));
    ASSERT_TRUE(first.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    EXPECT_EQ(failure(pull_sync_file(context(first), kPassphrase, false)),
              SyncError::Kind::InitialPullRequiresConfirmation);
    const auto forced = pull_sync_file(context(first), kPassphrase, true);
    ASSERT_TRUE(forced) << forced.error().message();
    EXPECT_EQ(load(first).hosts, load(second).hosts);

    // A relative remote binds as the current folder joined with it.
    const auto relative = with_sync_state_path(VaultService::open(dir / "third" / "vault.json"), "rel/sync.json");
    const auto bound = init_sync_state(relative);
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->remote, (fs::current_path() / "rel/sync.json").string());
}

TEST_F(FileSync, RemoteSizeLimit) {
    fs::create_directories(remote.parent_path());
    test_support::write_file(remote, "");
    fs::resize_file(remote, kEnvelopeSizeLimit);
    // Read, and then refused as no envelope.
    EXPECT_EQ(sync_file_status(context(first)).error().kind(), SyncError::Kind::Json);
    fs::resize_file(remote, kEnvelopeSizeLimit + 1);
    EXPECT_EQ(read_remote_file(remote).error().kind(), SyncError::Kind::RemoteTooLarge);
    EXPECT_EQ(sync_file_status(context(first)).error().kind(), SyncError::Kind::RemoteTooLarge);
}

TEST(SyncMerge, ThisComputersOwnDataSurvivesAPull) {
    AppData local = samples::sample_sync_data();
    const Host host = local.hosts.front();
    const Identity hello = local.identities.front();
    auto logged_vault = *Vault::create("Logged");
    local.vaults.push_back(logged_vault);
    SessionLog log;
    log.vault_id = logged_vault.id;
    local.session_logs.push_back(log);

    // What another computer pushed: this host renamed, no Windows Hello, no logged vault.
    AppData pulled = strip_for_sync(local);
    pulled.vaults.pop_back();
    pulled.hosts.front().name = "web-renamed";
    const AppData merged = merge_pulled_data(pulled, local);
    EXPECT_EQ(merged.hosts.front().name, "web-renamed");
    EXPECT_EQ(merged.hosts.front().identity_id, hello.id);
    EXPECT_EQ(merged.hosts.front().authentication, host.authentication);
    EXPECT_EQ(merged.identities, std::vector<Identity>{hello});
    EXPECT_EQ(merged.recent_hosts, local.recent_hosts);
    EXPECT_EQ(merged.session_logs, local.session_logs);
    EXPECT_EQ(merged.session_log_settings, local.session_log_settings);
    EXPECT_EQ(merged.vaults, local.vaults);
    EXPECT_TRUE(holds_synced_records(merged));
    EXPECT_FALSE(holds_synced_records(AppData{}));
}

}  // namespace
