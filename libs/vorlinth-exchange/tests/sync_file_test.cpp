#include "vorlinth_exchange/sync_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "sync_sample.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_exchange/sync_merge.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_storage/companion_paths.hpp"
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
    EXPECT_FALSE(fs::exists(dir / "first" / "vault.sync-state.json"));

    const auto pushed = push_sync_file(context(first), kPassphrase, {});
    ASSERT_TRUE(pushed) << pushed.error().message();
    EXPECT_EQ(pushed->remote, remote.string());
    const auto envelope = EncryptedEnvelope::deserialize(test_support::read_file(remote));
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->parent_revision, std::nullopt);
    EXPECT_EQ(pushed->remote_revision, envelope->revision);
    EXPECT_EQ(load_sync_state(dir / "first" / "vault.sync-state.json").value(), *pushed);
    EXPECT_EQ(*sync_file_status(context(first)), (SyncStatus{true, true, envelope->revision, false, false}));

    // The second computer's first push meets the first one's envelope: refused,
    // with the binding made and nothing recorded.
    EXPECT_EQ(failure(push_sync_file(context(second), kPassphrase, {})), SyncError::Kind::RemoteConflict);
    EXPECT_EQ(load_sync_state(dir / "second" / "vault.sync-state.json").value(), (SyncState{remote.string(), {}, {}}));

    // The second computer holds no records yet, so its first pull needs no force.
    const auto pulled = pull_sync_file(context(second), kPassphrase, false);
    ASSERT_TRUE(pulled) << pulled.error().message();
    EXPECT_EQ(pulled->remote_revision, envelope->revision);
    EXPECT_EQ(load(second).hosts, load(first).hosts);

    // The second computer changes and pushes; the first sees the remote move.
    ASSERT_TRUE(second.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    EXPECT_TRUE(sync_file_status(context(second))->local_changed);
    const auto second_push = push_sync_file(context(second), kPassphrase, {});
    ASSERT_TRUE(second_push) << second_push.error().message();
    const auto moved = sync_file_status(context(first));
    EXPECT_TRUE(moved->remote_changed);
    EXPECT_FALSE(moved->local_changed);

    // The first computer changed too: its push and its pull are both refused
    // and change nothing.
    ASSERT_TRUE(first.create_host_in_default_vault("mail", "192.0.2.3", 22, "ops", std::nullopt));
    const std::string remote_bytes = test_support::read_file(remote);
    const std::string first_bytes = test_support::read_file(first.vault_path());
    EXPECT_EQ(failure(push_sync_file(context(first), kPassphrase, {})), SyncError::Kind::RemoteConflict);
    EXPECT_EQ(failure(pull_sync_file(context(first), kPassphrase, false)), SyncError::Kind::LocalConflict);
    EXPECT_EQ(failure(pull_sync_file(context(first), "wrong passphrase!", true)),
              SyncError::Kind::AuthenticationFailed);
    EXPECT_EQ(test_support::read_file(remote), remote_bytes);
    EXPECT_EQ(test_support::read_file(first.vault_path()), first_bytes);

    // Forced, the push replaces the other computer's envelope and names it as parent.
    const auto forced = push_sync_file(context(first), kPassphrase, {.remote_changed = true});
    ASSERT_TRUE(forced) << forced.error().message();
    EXPECT_EQ(EncryptedEnvelope::deserialize(test_support::read_file(remote))->parent_revision,
              second_push->remote_revision);

    // Another remote is refused while the state is bound to this one.
    const auto other = with_sync_state_path(first, dir / "elsewhere.json");
    const auto refused = push_sync_file(other, kPassphrase, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "sync state belongs to a different remote: " + remote.string());
    EXPECT_EQ(sync_file_status(other).error().kind(), SyncError::Kind::DifferentRemote);
}

TEST_F(FileSync, APassphraseThatDoesNotOpenTheRemoteReplacesItOnlyWhenAskedTo) {
    ASSERT_TRUE(first.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    ASSERT_TRUE(push_sync_file(context(first), kPassphrase, {}));
    ASSERT_TRUE(pull_sync_file(context(second), kPassphrase, false));
    const std::string remote_bytes = test_support::read_file(remote);
    const std::string state_bytes = test_support::read_file(dir / "first" / "vault.sync-state.json");

    // A mistyped passphrase: refused, whether or not the remote moved, and
    // the remote conflict asked about first.
    constexpr std::string_view typo = "twelve chars or mroe";
    EXPECT_EQ(failure(push_sync_file(context(first), typo, {})), SyncError::Kind::PassphraseMismatch);
    EXPECT_EQ(failure(push_sync_file(context(first), typo, {.remote_changed = true})),
              SyncError::Kind::PassphraseMismatch);
    EXPECT_EQ(test_support::read_file(remote), remote_bytes);
    EXPECT_EQ(test_support::read_file(dir / "first" / "vault.sync-state.json"), state_bytes);
    ASSERT_TRUE(push_sync_file(context(second), kPassphrase, {}));
    EXPECT_EQ(failure(push_sync_file(context(first), typo, {})), SyncError::Kind::RemoteConflict);

    // Asked for, the push seals the remote under the new passphrase: the old
    // one no longer opens it.
    const auto replaced = push_sync_file(context(first), typo, {.remote_changed = true, .other_passphrase = true});
    ASSERT_TRUE(replaced) << replaced.error().message();
    EXPECT_EQ(failure(pull_sync_file(context(second), kPassphrase, true)), SyncError::Kind::AuthenticationFailed);
    EXPECT_TRUE(pull_sync_file(context(second), typo, true));

    // An envelope that fails before its tag is checked (a salt of 15 bytes)
    // says nothing of the passphrase: replaced as before.
    std::string damaged = test_support::read_file(remote);
    const std::size_t salt = damaged.find("\"salt\": \"") + 9;
    damaged.replace(salt, 24, "AAAAAAAAAAAAAAAAAAAA");
    test_support::write_file(remote, damaged);
    EXPECT_TRUE(push_sync_file(context(first), kPassphrase, {.remote_changed = true}));
}

TEST_F(FileSync, TheConsoleProgramsOldStateIsReadAndThenMovedOnce) {
    ASSERT_TRUE(first.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    ASSERT_TRUE(push_sync_file(context(first), kPassphrase, {}));
    // The state as the console program used to keep it.
    const fs::path own = dir / "first" / "vault.sync-state.json";
    const fs::path old = dir / "first" / "sync-state.json";
    fs::rename(own, old);
    const std::string old_bytes = test_support::read_file(old);

    const auto status = sync_file_status(context(first));
    ASSERT_TRUE(status) << status.error().message();
    EXPECT_TRUE(status->has_state);
    EXPECT_FALSE(status->remote_changed) << "the old state's revision was read";
    EXPECT_FALSE(fs::exists(own)) << "a status moves nothing";

    ASSERT_TRUE(first.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    const auto pushed = push_sync_file(context(first), kPassphrase, {});
    ASSERT_TRUE(pushed) << pushed.error().message() << " (the old state's revision passed the check)";
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(load_sync_state(own).value(), *pushed);

    // Under both names at once, the data file's own wins; a reset removes both.
    test_support::write_file(old, old_bytes);
    EXPECT_FALSE(sync_file_status(context(first))->remote_changed);
    EXPECT_EQ(remove_sync_state(first.vault_path()).value(), true);
    EXPECT_FALSE(fs::exists(own));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(remove_sync_state(first.vault_path()).value(), false);

    // A data file named like the old state is never taken for it, nor removed.
    const VaultService odd = VaultService::open(dir / "odd" / "sync-state.json");
    ASSERT_TRUE(odd.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    EXPECT_FALSE(sync_file_status(context(odd))->has_state);
    ASSERT_TRUE(push_sync_file(context(odd), kPassphrase, {.remote_changed = true}));
    EXPECT_TRUE(remove_sync_state(odd.vault_path()).value());
    EXPECT_TRUE(fs::exists(odd.vault_path()));
}

TEST_F(FileSync, PullRefusalsBeforeTheRemoteIsUsed) {
    // Nothing on the remote: refused forced or not, and the binding stays.
    EXPECT_EQ(failure(pull_sync_file(context(first), kPassphrase, true)), SyncError::Kind::RemoteMissing);
    EXPECT_TRUE(fs::exists(dir / "first" / "vault.sync-state.json"));
    EXPECT_EQ(failure(pull_sync_file(context(first), "short", true)), SyncError::Kind::WeakPassphrase);

    ASSERT_TRUE(second.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    ASSERT_TRUE(push_sync_file(context(second), kPassphrase, {}));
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

// A named pipe (no writer would ever come), a link to /dev/zero or a folder
// at the remote's path: "init" refuses it, and a status, push or pull neither
// waits nor reads without end; each says what stands there.
TEST_F(FileSync, ARemoteThatIsNoRegularFileIsRefused) {
    fs::create_directories(remote.parent_path());
    const struct {
        const char* name;
        void (*make)(const fs::path&);
        const char* said;
    } places[] = {
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         " is a named pipe, not a regular file"},
        {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         " is a character device, not a regular file"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, " is a folder, not a regular file"},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        place.make(remote);
        const std::string said = remote.string() + place.said;
        const auto init = init_sync_state(context(first));
        ASSERT_FALSE(init);
        EXPECT_EQ(init.error().message(), said);
        EXPECT_FALSE(fs::exists(context(first).state_path)) << "nothing is bound to it";
        const auto status = sync_file_status(context(first));
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().message(), said);
        const auto pushed = push_sync_file(context(first), kPassphrase, {.remote_changed = true});
        ASSERT_FALSE(pushed);
        EXPECT_EQ(pushed.error().message(), said);
        EXPECT_EQ(fs::symlink_status(remote).type(), place.name == std::string("zero")   ? fs::file_type::symlink
                                                     : place.name == std::string("pipe") ? fs::file_type::fifo
                                                                                         : fs::file_type::directory)
            << "the push left the remote's path as it was";
        fs::remove(remote);
        // The push's first use bound the data file to the remote.
        fs::remove(context(first).state_path);
    }
}

// A forked helper of this test: runs `body` in a child that leaves with
// _exit, and reaps it when it goes away.
class SyncFileChild {
public:
    template <class Body>
    explicit SyncFileChild(Body body) {
        pid_ = ::fork();
        if (pid_ == 0) ::_exit(body());
    }
    ~SyncFileChild() { (void)wait(); }
    SyncFileChild(const SyncFileChild&) = delete;
    SyncFileChild& operator=(const SyncFileChild&) = delete;
    // The child's exit code, -1 when it did not exit normally.
    int wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code_;
    }

private:
    pid_t pid_ = -1;
    int code_ = -1;
};

// Both ends of a pipe; one byte on it is the go-ahead between test and child.
struct SyncFilePipe {
    UniqueFd read_end;
    UniqueFd write_end;
    SyncFilePipe() {
        int ends[2] = {-1, -1};
        if (::pipe(ends) == 0) {
            read_end = UniqueFd(ends[0]);
            write_end = UniqueFd(ends[1]);
        }
    }
    bool signal() const { return ::write(write_end.get(), "x", 1) == 1; }
    // A byte within a minute.
    bool wait() const {
        pollfd ready{read_end.get(), POLLIN, 0};
        char byte = 0;
        return ::poll(&ready, 1, 60'000) == 1 && ::read(read_end.get(), &byte, 1) == 1;
    }
};

int sync_file_flock(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return -1;
    return fd;
}

TEST_F(FileSync, APushGivesUpOnALockAnotherProgramKeeps) {
    ASSERT_TRUE(first.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    ASSERT_TRUE(push_sync_file(context(first), kPassphrase, {}));
    ASSERT_TRUE(first.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    const std::string remote_bytes = test_support::read_file(remote);
    const std::string state_bytes = test_support::read_file(dir / "first" / "vault.sync-state.json");

    SyncFilePipe held;
    SyncFilePipe done;
    const fs::path lock_file = context(first).lock_path;
    SyncFileChild keeper([&] {
        if (sync_file_flock(lock_file) < 0 || !held.signal()) return 1;
        return done.wait() ? 0 : 2;
    });
    ASSERT_TRUE(held.wait());
    const auto started = std::chrono::steady_clock::now();
    const auto refused = push_sync_file(context(first), kPassphrase, {});
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(done.signal());
    EXPECT_EQ(keeper.wait(), 0);

    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), SyncError::Kind::Io);
    EXPECT_NE(refused.error().message().find("another program is syncing"), std::string::npos)
        << refused.error().message();
    EXPECT_GE(waited, std::chrono::seconds(5)) << "tried until the time limit";
    EXPECT_LT(waited, std::chrono::seconds(60)) << "and not for ever";
    EXPECT_EQ(test_support::read_file(remote), remote_bytes);
    EXPECT_EQ(test_support::read_file(dir / "first" / "vault.sync-state.json"), state_bytes);

    // Free again, the same push goes through.
    EXPECT_TRUE(push_sync_file(context(first), kPassphrase, {}));
}

TEST_F(FileSync, APullRereadsTheDataFileUnderItsLockBeforeSaving) {
    ASSERT_TRUE(first.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    ASSERT_TRUE(push_sync_file(context(first), kPassphrase, {}));
    ASSERT_TRUE(pull_sync_file(context(second), kPassphrase, false));
    ASSERT_TRUE(first.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    ASSERT_TRUE(push_sync_file(context(first), kPassphrase, {}));
    const std::string state_bytes = test_support::read_file(dir / "second" / "vault.sync-state.json");

    // The writer takes the data file's lock before the pull starts, and saves
    // its change once the pull has read the local data and then the remote
    // file (the remote is read only after the local data): the change lands
    // between the pull's first look and its save.
    const UniqueFd watch(::inotify_init1(IN_CLOEXEC));
    ASSERT_GE(watch.get(), 0);
    ASSERT_GE(::inotify_add_watch(watch.get(), remote.c_str(), IN_CLOSE_NOWRITE), 0);
    SyncFilePipe held;
    const VaultService& writer_vault = second;
    SyncFileChild writer([&] {
        // Taken as the storage takes it, so that this program's own load
        // below does not wait for its own lock as for another program's.
        auto guard = vorlinth_storage::acquire_vault_lock(writer_vault.handle());
        if (!guard || !held.signal()) return 1;
        pollfd read_done{watch.get(), POLLIN, 0};
        if (::poll(&read_done, 1, 60'000) != 1) return 2;
        auto data = vorlinth_storage::load_vault(writer_vault.handle());
        if (!data) return 3;
        auto host = Host::create(data->vaults.front().id, "written meanwhile", "192.0.2.9", 22, "ops");
        if (!host) return 4;
        data->hosts.push_back(*host);
        return vorlinth_storage::save_vault(writer_vault.handle(), *data) ? 0 : 5;
    });
    ASSERT_TRUE(held.wait());
    const auto pulled = pull_sync_file(context(second), kPassphrase, false);
    EXPECT_EQ(writer.wait(), 0);

    EXPECT_EQ(failure(pulled), SyncError::Kind::LocalConflict);
    const AppData kept = load(second);
    EXPECT_TRUE(std::any_of(kept.hosts.begin(), kept.hosts.end(),
                            [](const Host& host) { return host.name == "written meanwhile"; }))
        << "the change saved meanwhile is still there";
    EXPECT_EQ(test_support::read_file(dir / "second" / "vault.sync-state.json"), state_bytes);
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
