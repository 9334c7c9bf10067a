// The start-up sync check with two data files in temporary folders as two
// computers sharing one sync file, and the credential store in memory.
#include "vorlinth_desktop/settings/sync_actions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "frame_window.hpp"
#include "lock/lock_test_store.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_exchange/sync_error.hpp"
#include "vorlinth_exchange/sync_file.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {
namespace {

namespace fs = std::filesystem;
namespace ex = vorlinth_exchange;
using vorlinth_vault_service::VaultService;

// The one passphrase for each push and pull here, and the one kept in the credential store at
// first, so a check can open the shared file until a case stores a different one.
constexpr std::string_view kAutoSyncPassphrase = "correct horse battery";
// Compared letter for letter with the status and toast texts, so rewording the message in the
// program has to be followed here.
constexpr std::string_view kAutoSyncPulled = "동기화: 원격 변경을 내려받았습니다.";
constexpr std::string_view kAutoSyncBothChanged = "동기화: 원격에 새 변경이 있습니다. 설정 › 동기화에서 내려받으세요.";

std::string auto_sync_read(const fs::path& path) {
    return test_support::read_file(path);
}

// Only the prefix is fixed here. The rest comes from the same error-text function for the same
// error kind, so expectations follow changes to that wording.
std::string auto_sync_failure_text(ex::SyncError::Kind kind) {
    return "자동 동기화 실패: " + vorlinth_i18n::user_error_chain_text(ex::SyncError(kind));
}

// "Here" is the computer whose check runs, "there" the one that pushes. Here
// starts as there's copy, plus what never leaves this computer (a recent
// host, a session log, a Windows Hello identity that a host logs in with),
// bound to the sync file by a pull; then there pushes one more host, so
// only the remote changed.
struct AutoSyncDevices {
    // Members are built in the order they are declared. The folder has to come first because
    // remote, there and here are all made from its path, and it is destroyed last, after both
    // vaults.
    test_support::TempDir dir;
    fs::path remote = dir / "share" / "sync.json";
    VaultService there = open_in(dir / "there");
    VaultService here = open_in(dir / "here");
    // Shared ownership lets the window fixture hand this same store to the app, while the cases go
    // on changing it through the fixture.
    std::shared_ptr<vorlinth_secrets::testing::MemorySecretStore> secrets =
        std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    // Here's data as saved just before the binding pull. Later comparisons use it to show that
    // pulls left the local parts alone.
    vorlinth_domain::AppData local_only;

    // The order matters: there pushes "web", here is saved and bound to that state, then there
    // pushes "db". It ends with 1 host here and 2 in the sync file. Fatal googletest assertions
    // cannot be used in a constructor, so a failed step is reported and the set-up carries on.
    AutoSyncDevices() {
        EXPECT_TRUE(there.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
        EXPECT_TRUE(ex::push_sync_file(context(there), kAutoSyncPassphrase, {}));

        // Starting from there's own records gives both computers the same vault and host ids, so
        // "web" is one host on both sides and not two that share a name.
        auto data = *vorlinth_storage::load_vault(there.handle());
        // Made as a password identity to get a filled-in record, then switched to the Windows
        // Hello kind and given key metadata.
        auto hello = *vorlinth_domain::Identity::password(data.vaults.front().id, "hello", std::nullopt);
        hello.kind.value = vorlinth_domain::IdentityKind::WindowsHello{"vorlinth"};
        // The filler has the length of a real fingerprint: a 32-byte SHA-256 digest is 43
        // characters in unpadded base64.
        hello.key = vorlinth_domain::SshKeyMetadata{"ssh-ed25519", "SHA256:" + std::string(43, 'h'), "AAAA", false, false};
        data.identities.push_back(hello);
        // The host names its identity in two places, here and in the authentication below. Both
        // take the same id, and the reload test compares both after a pull.
        data.hosts.front().identity_id = hello.id;
        data.hosts.front().authentication.value = vorlinth_domain::HostAuthentication::StoredIdentity{hello.id};
        data.recent_hosts.push_back(vorlinth_domain::RecentHost{});
        data.recent_hosts.back().host_id = data.hosts.front().id;
        data.session_log_settings.enabled = true;
        vorlinth_domain::SessionLog log;
        log.id = vorlinth_domain::Uuid::new_v4();
        log.host_name = "web";
        log.started_at_ms = 1'000;
        log.ended_at_ms = 2'000;
        log.content = "uptime\n";
        log.vault_id = data.vaults.front().id;
        log.host_id = data.hosts.front().id;
        data.session_logs.push_back(log);
        const auto saved = vorlinth_storage::save_vault(here.handle(), data);
        // The streamed part is evaluated only when the expectation fails, so error() is not called
        // on a successful save.
        EXPECT_TRUE(saved) << saved.error().message();
        local_only = data;
        // Here holds records already, so binding it takes the forced pull.
        EXPECT_TRUE(ex::pull_sync_file(context(here), kAutoSyncPassphrase, true));

        // Here does not pull after this push. Tests that expect 2 hosts after a check rely on it:
        // "web" was there already and "db" arrives.
        EXPECT_TRUE(there.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
        EXPECT_TRUE(ex::push_sync_file(context(there), kAutoSyncPassphrase, {}));
        remember(kAutoSyncPassphrase);
    }
    // Static, so the member initialisers can call it while the object is still half built. The
    // folder is made first, and one that exists already is no error.
    static VaultService open_in(const fs::path& folder) {
        fs::create_directories(folder);
        return VaultService::open(folder / "vault.json");
    }
    // Both computers get the same remote and differ in the vault. The state_path filled in here is
    // what the cases delete, rewrite or compare.
    ex::SyncContext context(const VaultService& vault) const { return ex::with_sync_state_path(vault, remote); }
    // The account is derived from here's folder, the same one its vault was opened in. A later
    // call replaces the kept passphrase, which the wrong-passphrase case uses. A failed assertion
    // leaves only this function, not the calling test.
    void remember(std::string_view passphrase) {
        ASSERT_TRUE(secrets->write_secret(vorlinth_secrets::sync_passphrase_account(dir / "here"), passphrase));
    }
    // What the user turned on: the start-up check of a file target with the
    // passphrase kept in the keychain.
    SyncSettingsState settings() const {
        SyncSettingsState sync;
        sync.file_path = remote.string();
        sync.remember_passphrase = true;
        sync.auto_check = true;
        return sync;
    }
    // Loads the data file afresh, so it counts what a pull has written to disk and not what a view
    // holds in memory.
    std::size_t here_hosts() const { return vorlinth_storage::load_vault(here.handle())->hosts.size(); }
};

// What one check said on the status line, and whether it pulled.
struct AutoSyncRun {
    bool pulled = false;
    std::optional<std::string> message;
    bool is_error = false;
};

AutoSyncRun run_check(const SyncSettingsState& settings, const std::optional<VaultService>& store,
                      vorlinth_secrets::SecretStore* secrets) {
    AutoSyncRun run;
    // The status line is built over run's own fields, so whatever the check reports lands in run,
    // which must stay alive for the whole call. A message still empty afterwards means that
    // nothing was said.
    run.pulled = check_remote_sync(settings, store, secrets, SyncStatusLine{run.message, run.is_error});
    return run;
}

TEST(AutoSyncCheck, NothingHappensAndNothingIsSaidUnlessEverythingIsInPlace) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and reach the set-up through
        // their arguments. The store is passed as an optional so that a case can take it away.
        void (*change)(AutoSyncDevices&, SyncSettingsState&, std::optional<VaultService>&);
    };
    const Case cases[] = {
        {"the check is off", [](AutoSyncDevices&, SyncSettingsState& s, auto&) { s.auto_check = false; }},
        {"the SFTP target is chosen",
         [](AutoSyncDevices&, SyncSettingsState& s, auto&) {
             // Host and path are filled in as well, so the silence cannot be put down to an
             // incomplete SFTP target.
             s.use_sftp = true;
             s.sftp_host = vorlinth_domain::Uuid::new_v4();
             s.sftp_path = ".vorlinth/sync.json";
         }},
        {"the passphrase is not kept", [](AutoSyncDevices&, SyncSettingsState& s, auto&) { s.remember_passphrase = false; }},
        {"no passphrase is stored",
         [](AutoSyncDevices& d, SyncSettingsState&, auto&) {
             ASSERT_TRUE(d.secrets->delete_secret(vorlinth_secrets::sync_passphrase_account(d.dir / "here")));
         }},
        {"the credential store fails", [](AutoSyncDevices& d, SyncSettingsState&, auto&) { d.secrets->fail_with = "locked"; }},
        {"the remote path is blank", [](AutoSyncDevices&, SyncSettingsState& s, auto&) { s.file_path = " \t "; }},
        {"no data file is open", [](AutoSyncDevices&, SyncSettingsState&, auto& store) { store.reset(); }},
        {"no state file (never synced)",
         [](AutoSyncDevices& d, SyncSettingsState&, auto&) { fs::remove(d.context(d.here).state_path); }},
        {"the status cannot be read (another remote is bound)",
         [](AutoSyncDevices& d, SyncSettingsState& s, auto&) { s.file_path = (d.dir / "other.json").string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a deleted passphrase or state file does not carry over into
        // the next one.
        AutoSyncDevices d;
        SyncSettingsState settings = d.settings();
        std::optional<VaultService> store = d.here;
        // The change has to come before the snapshots below, since a case may itself delete the
        // state file. What is compared is then the effect of the check alone.
        c.change(d, settings, store);
        const std::string data_before = auto_sync_read(d.here.vault_path());
        const fs::path state_file = d.context(d.here).state_path;
        const bool had_state = fs::exists(state_file);
        const std::string state_before = had_state ? auto_sync_read(state_file) : std::string();

        const AutoSyncRun run = run_check(settings, store, d.secrets.get());
        EXPECT_FALSE(run.pulled);
        // No value at all is expected; an empty string would count as something said.
        EXPECT_EQ(run.message, std::nullopt);
        EXPECT_EQ(auto_sync_read(d.here.vault_path()), data_before);
        EXPECT_EQ(fs::exists(state_file), had_state) << "the check makes no state file";
        // Where the case removed the state file there is nothing to read, and its continued
        // absence has been checked just above.
        if (had_state) {
            EXPECT_EQ(auto_sync_read(state_file), state_before);
        }
    }
}

TEST(AutoSyncCheck, OnlyARemoteChangeOnItsOwnIsPulledAndEveryOtherOutcomeIsSaid) {
    struct Case {
        const char* name;
        void (*change)(AutoSyncDevices&);
        bool pulls;
        // Empty means that no message is expected, and is_error is then not compared.
        std::string message;
        bool is_error;
    };
    const Case cases[] = {
        {"only the remote changed", [](AutoSyncDevices&) {}, true, "", false},
        {"both sides changed",
         [](AutoSyncDevices& d) {
             ASSERT_TRUE(d.here.create_host_in_default_vault("mail", "192.0.2.3", 22, "ops", std::nullopt));
         },
         false, std::string(kAutoSyncBothChanged), false},
        {"the kept passphrase no longer opens the envelope",
         [](AutoSyncDevices& d) { d.remember("another passphrase entirely"); }, false,
         auto_sync_failure_text(ex::SyncError::Kind::AuthenticationFailed), true},
        {"no digest recorded over local data",
         [](AutoSyncDevices& d) {
             const auto context = d.context(d.here);
             // The remote is normalised so the state still counts as bound to this file, unlike
             // the silent case with another remote. The other two fields are left empty, and as
             // here already holds "web", the check asks for confirmation instead of overwriting
             // it.
             ASSERT_TRUE(ex::save_sync_state(context.state_path, {*ex::normalize_sync_remote(d.remote), {}, {}}));
         },
         false, auto_sync_failure_text(ex::SyncError::Kind::InitialPullRequiresConfirmation), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoSyncDevices d;
        c.change(d);
        // Counted after the change, because the case where both sides changed adds "mail": 2 hosts
        // before the check there, 1 in the others.
        const std::size_t hosts_before = d.here_hosts();
        const AutoSyncRun run = run_check(d.settings(), d.here, d.secrets.get());
        EXPECT_EQ(run.pulled, c.pulls);
        EXPECT_EQ(d.here_hosts(), c.pulls ? 2U : hosts_before);
        if (c.message.empty()) {
            EXPECT_EQ(run.message, std::nullopt);
        } else {
            EXPECT_EQ(run.message, c.message);
            EXPECT_EQ(run.is_error, c.is_error);
        }
    }
    // The authentication text is the one the user reads for that failure.
    EXPECT_NE(auto_sync_failure_text(ex::SyncError::Kind::AuthenticationFailed).find("패스프레이즈가 틀렸거나"),
              std::string::npos);
}

// The app with here's data file, its credential store in memory.
struct AutoSyncWindow {
    AutoSyncDevices d;
    // Must follow d, whose vault it is built from.
    testing::FrameWindow w{d.here, 1280};
    AutoSyncWindow() {
        w.app->session_registry.secrets = d.secrets;
        w.app->sync = d.settings();
        // Clears anything said while the window was being built, so a message seen later comes
        // from the test's own steps.
        w.app->status_message.reset();
    }
    // Reads the view held in memory, which shows whether the app reloaded after a pull. Sorting
    // keeps the comparison independent of display order.
    std::vector<std::string> shown_hosts() const {
        std::vector<std::string> names;
        for (const auto& host : w.app->vault_view.hosts)
            names.push_back(host.name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(AutoSyncCheck, APullReloadsTheViewsSaysSoAndKeepsThisComputersOwnData) {
    AutoSyncWindow s;
    // An old error is put up first, so the checks below show that the pull replaces both the text
    // and the error flag.
    s.w.app->set_status("an earlier message", true);
    ASSERT_EQ(s.shown_hosts(), std::vector<std::string>{"web"});
    poll_auto_sync(*s.w.app);
    EXPECT_EQ(s.shown_hosts(), (std::vector<std::string>{"db", "web"}));
    EXPECT_EQ(s.w.app->status_message, std::string(kAutoSyncPulled));
    EXPECT_FALSE(s.w.app->status_is_error);

    const auto after = *vorlinth_storage::load_vault(s.d.here.handle());
    EXPECT_EQ(after.recent_hosts, s.d.local_only.recent_hosts);
    EXPECT_EQ(after.session_logs, s.d.local_only.session_logs);
    EXPECT_EQ(after.session_log_settings, s.d.local_only.session_log_settings);
    EXPECT_EQ(after.identities, s.d.local_only.identities) << "the Windows Hello identity stays";
    // Relies on "web" still being the first host after the pull, with "db" behind it.
    EXPECT_EQ(after.hosts.front().identity_id, s.d.local_only.hosts.front().identity_id);
    EXPECT_EQ(after.hosts.front().authentication, s.d.local_only.hosts.front().authentication);

    // Once pulled, a second look finds nothing new.
    s.w.app->status_message.reset();
    poll_auto_sync(*s.w.app);
    EXPECT_EQ(s.w.app->status_message, std::nullopt);
}

TEST(AutoSyncCheck, AnUnlockedStartChecksAtOnce) {
    AutoSyncWindow s;
    // No lock has been started and no frame is drawn, so the pull must have happened within this
    // call.
    start_auto_sync(*s.w.app);
    EXPECT_EQ(s.d.here_hosts(), 2U);
    EXPECT_FALSE(s.w.app->app_lock.sync_deferred);
}

// The app lock's jobs, run when the test says so.
struct AutoSyncLockPool {
    std::deque<vorlinth_sessions::BackgroundJob> queued;
    // The returned function keeps a pointer to this pool, so the pool must stay where it is and be
    // alive whenever a job is submitted. Submitting always reports success and runs nothing.
    AppLockJobSubmit submit() {
        return [this](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
            queued.push_back(std::move(job));
            return {};
        };
    }
    void run_all() {
        while (!queued.empty()) {
            // Each job is taken off the queue before it runs, so it may queue further jobs, and
            // the loop runs those too.
            auto job = std::move(queued.front());
            queued.pop_front();
            job();
        }
    }
};

TEST(AutoSyncCheck, ALockedStartChecksOnceAfterTheFirstUnlockOnly) {
    constexpr std::string_view kAccount = "app-lock/auto-sync-test";
    AutoSyncWindow s;
    AutoSyncLockPool pool;
    auto lock_store = std::make_shared<testing::LockTestStore>();
    ASSERT_TRUE(vorlinth_secrets::set_app_lock_password(*lock_store, kAccount, std::nullopt, "correct horse", true, 0));
    DesktopApp& app = *s.w.app;
    // Set before the lock starts, so its start-up jobs also wait in this queue.
    app.app_lock.submit_job = pool.submit();
    // Queues the unlock, runs it on this thread, then draws frames so the app can act on the
    // result.
    const auto unlock = [&] {
        submit_app_lock_job(app, {vorlinth_secrets::AppLockRequest::Unlock{vorlinth_secrets::SecretBuffer("correct horse")}},
                            nullptr);
        pool.run_all();
        s.w.frame();
        s.w.frame();
    };

    // Start-up as the program does it: the lock first, then the check.
    start_app_lock(app, lock_store, std::string(kAccount));
    // With no lock in place this call would check at once, as the unlocked test shows, so it must
    // come after the lock has started.
    start_auto_sync(app);
    pool.run_all();
    for (int i = 0; i < 3; ++i)
        s.w.frame();
    ASSERT_TRUE(app.locked) << "locked on start";
    EXPECT_EQ(s.d.here_hosts(), 1U) << "nothing is checked behind the lock screen";

    unlock();
    ASSERT_FALSE(app.locked);
    EXPECT_EQ(s.d.here_hosts(), 2U) << "checked right after the unlock";
    EXPECT_EQ(s.shown_hosts(), (std::vector<std::string>{"db", "web"}));
    EXPECT_EQ(s.w.toasts_saying(kAutoSyncPulled), 1);

    // The other computer pushes again; locking and unlocking does not look.
    ASSERT_TRUE(s.d.there.create_host_in_default_vault("mail", "192.0.2.3", 22, "ops", std::nullopt));
    // The sync file now holds 3 hosts: "web", "db" and "mail". A second check would bring here
    // from 2 to 3, so a count that stays at 2 shows that none ran.
    ASSERT_TRUE(ex::push_sync_file(s.d.context(s.d.there), kAutoSyncPassphrase, {}));
    lock_now(app);
    s.w.frame();
    ASSERT_TRUE(app.locked);
    unlock();
    ASSERT_FALSE(app.locked);
    for (int i = 0; i < 3; ++i)
        s.w.frame();
    EXPECT_EQ(s.d.here_hosts(), 2U) << "the check runs once per run of the program";
    EXPECT_EQ(s.w.toasts_saying(kAutoSyncPulled), 1);
}

}  // namespace
}  // namespace vorlinth_desktop
