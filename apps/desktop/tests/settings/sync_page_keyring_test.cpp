// The sync page's remembered passphrase in a real Secret Service (the
// fixture's gnome-keyring on a bus of its own): stored under the data
// folder's account after a push, read back when the page is next drawn,
// wiped by a lock and read again after the unlock, deleted by the switch.
#include <gtest/gtest.h>

#include "sync_page_window.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {
namespace {

using testing::kSyncPagePassphrase;
using testing::SyncPageWindow;
namespace fs = std::filesystem;

std::string sync_keyring_entry(vorlinth_secrets::SecretStore& store, const std::string& account) {
    auto found = store.read_secret(account);
    if (!found) return "<error: " + found.error().message() + ">";
    if (!*found) return "<absent>";
    return std::string((*found)->view());
}

TEST(SyncPageKeyring, TheRememberedPassphraseFollowsTheSwitchAndTheLock) {
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    auto store = std::make_shared<vorlinth_secrets::OsSecretStore>();
    test_support::TempDir dir;
    const fs::path folder = dir / "a";
    const fs::path remote = dir / "share" / "sync.json";
    const std::string account = vorlinth_secrets::sync_passphrase_account(folder);
    ASSERT_EQ(sync_keyring_entry(*store, account), "<absent>");
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.sync_remember_passphrase = true;
    {
        SyncPageWindow w(folder, remote, store, prefs);
        EXPECT_TRUE(w.app->sync.passphrase.empty()) << "nothing stored yet";
        ASSERT_TRUE(w.click(w.node("패스프레이즈")));
        w.type(std::string(kSyncPagePassphrase));
        ASSERT_EQ(w.press("올리기 (Push)"), "동기화: 올리기 완료.");
        EXPECT_EQ(sync_keyring_entry(*store, account), kSyncPagePassphrase);
    }

    // The next opening of the page fills the field from the store.
    SyncPageWindow w(folder, remote, store, prefs);
    EXPECT_EQ(w.app->sync.passphrase, kSyncPagePassphrase);
    EXPECT_FALSE(w.painted(kSyncPagePassphrase)) << "masked";

    // A lock wipes the typed passphrase; the page looks it up again after.
    w.app->app_lock.state.configured = true;
    w.app->app_lock.loaded = true;
    w.app->lock_requested = true;
    w.frame();
    ASSERT_TRUE(w.app->locked);
    EXPECT_TRUE(w.app->sync.passphrase.empty());
    EXPECT_FALSE(w.app->sync.passphrase_loaded);
    w.app->locked = false;
    w.frames(3);
    EXPECT_EQ(w.app->sync.passphrase, kSyncPagePassphrase);

    // Turned off: the entry goes at once, the field keeps its text, and a
    // later push stores nothing.
    ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::CheckBox, "패스프레이즈를 OS 키체인에 보관")));
    EXPECT_FALSE(w.app->sync.remember_passphrase);
    EXPECT_EQ(sync_keyring_entry(*store, account), "<absent>");
    EXPECT_EQ(w.app->sync.passphrase, kSyncPagePassphrase);
    ASSERT_EQ(w.press("올리기 (Push)"), "동기화: 올리기 완료.");
    EXPECT_EQ(sync_keyring_entry(*store, account), "<absent>");
}

}  // namespace
}  // namespace vorlinth_desktop
