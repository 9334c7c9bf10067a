// Moving a host between groups and copying it, against a real data file,
// the test's Secret Service and a preferences folder of the test's own.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_state_fixture.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_move_copy.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::HostAuthentication;
using vorlinth_domain::Uuid;
using vorlinth_vault_service::VaultService;

// The expectation prints the keyring's own error, and the returned flag lets each test stop at
// once with ASSERT_TRUE, which cannot be used inside a function that returns a value.
bool host_move_copy_keyring_ready() {
    auto& keyring = test_support::SecretServiceSession::shared();
    EXPECT_TRUE(keyring.ok()) << keyring.error();
    return keyring.ok();
}

// A failed read and a missing secret both come back as nullopt. The text is copied out because the
// view refers to the secret held by `read`, which ends with this function.
std::optional<std::string> host_move_copy_secret(std::string_view account) {
    vorlinth_secrets::OsSecretStore store;
    auto read = store.read_secret(account);
    if (!read || !*read) return std::nullopt;
    return std::string((*read)->view());
}

struct MoveCopyScene {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-host-move-copy"};
    // Built by an initializer that uses `dir`, so it has to stay declared after it. The known
    // hosts path is moved into the test's folder as well, which keeps the user's own file out of
    // the test.
    std::unique_ptr<DesktopApp> app = [this] {
        auto made = testing::make_desktop_app(VaultService::open(dir / "vault.json"));
        made->known_hosts_path = dir / "known_hosts";
        made->refresh_vault_view();
        return made;
    }();
    ~MoveCopyScene() {
        vorlinth_secrets::OsSecretStore store;
        // The keyring session is shared and outlives the scene, so the passwords are removed here.
        // Only hosts in the app's current list are covered; copies enter it when a test reloads.
        // This needs the list, so it comes before the shutdown.
        for (const auto& host : app->vault_view.hosts) {
            (void)store.delete_secret(vorlinth_secrets::host_password_account(host.id));
            (void)store.delete_secret(vorlinth_secrets::host_proxy_password_account(host.id));
        }
        app->shutdown();
    }
    VaultService& store() { return *app->store; }
    // Uses the address as the name too and puts the host, without a group, into the first vault.
    // The refresh afterwards makes it visible to find().
    vorlinth_domain::Host host(std::string address) {
        auto made = store().create_host(app->vault_view.vaults.front().id, address, address, 22, "ops", std::nullopt,
                                        false);
        EXPECT_TRUE(made);
        app->refresh_vault_view();
        return *made;
    }
    // The pointer refers into the app's host list and is valid only until the list is next
    // reloaded; null means the id is not in it.
    const vorlinth_domain::Host* find(const Uuid& id) const {
        const auto& hosts = app->vault_view.hosts;
        const auto found = std::find_if(hosts.begin(), hosts.end(), [&](const auto& h) { return h.id == id; });
        return found == hosts.end() ? nullptr : &*found;
    }
    // Returns a copy, which stays valid over later reloads. The id has to be that of a stored
    // host, since the result of find() is dereferenced directly.
    vorlinth_domain::Host reloaded(const Uuid& id) {
        app->refresh_vault_view();
        return *find(id);
    }
    std::string status() const { return app->status_message.value_or(""); }
};

TEST(HostMoveCopy, MovingIntoTheCurrentGroupStillMovesAndReports) {
    ASSERT_TRUE(host_move_copy_keyring_ready());
    MoveCopyScene s;
    const auto group = s.store().create_group("web", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(group);
    auto host = s.host("move.example");
    move_host_to_group(*s.app, host.id, group->id);
    EXPECT_EQ(s.status(), "호스트를 옮겼습니다.");
    // Read without a refresh by the test, so the move itself has to bring the app's list up to
    // date.
    EXPECT_EQ(s.find(host.id)->group_id, group->id);
    // Clears the message so that the same text after the second move can only come from that move.
    s.app->set_status("", false);
    move_host_to_group(*s.app, host.id, group->id);
    EXPECT_EQ(s.status(), "호스트를 옮겼습니다.");
    EXPECT_FALSE(s.app->status_is_error);
    move_host_to_group(*s.app, host.id, std::nullopt);
    EXPECT_FALSE(s.find(host.id)->group_id);
}

TEST(HostMoveCopy, WithoutADataFileMovingDoesNothing) {
    ASSERT_TRUE(host_move_copy_keyring_ready());
    MoveCopyScene s;
    auto host = s.host("nofile.example");
    // From here on the app has no service, while its host list is still filled and serves the
    // cleanup in the destructor.
    s.app->store.reset();
    s.app->set_status("before", false);
    move_host_to_group(*s.app, host.id, Uuid::new_v4());
    // The earlier message still stands, so the move reported neither success nor an error.
    EXPECT_EQ(s.status(), "before");
}

TEST(HostMoveCopy, ACopyCarriesTheLoginAndOnlyASavedPassword) {
    ASSERT_TRUE(host_move_copy_keyring_ready());
    MoveCopyScene s;
    struct Case {
        std::string label;
        HostAuthentication login;
        std::optional<std::string> copied_password;
    };
    // Both sources get the same password in the keyring and differ only in the login. It may be
    // carried over only where the login says that a password is saved.
    const std::vector<Case> cases = {{"saved password", {HostAuthentication::Password{}}, "hunter2"},
                                     {"ask password", {HostAuthentication::AskPassword{}}, std::nullopt}};
    vorlinth_secrets::OsSecretStore secrets;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto source = s.host(c.label + ".example");
        ASSERT_TRUE(s.store().set_host_authentication(source.id.hyphenated(), c.login));
        // Written for the ask-password host too, so that a copy without a password shows a
        // decision and not just an empty source.
        ASSERT_TRUE(secrets.write_secret(vorlinth_secrets::host_password_account(source.id), "hunter2"));
        // The copy matches its source in address, port and user: the
        // duplicate review never stops it.
        const auto copy = duplicate_host(*s.app, s.reloaded(source.id), c.label + " copy", std::nullopt);
        ASSERT_TRUE(copy) << copy.error();
        EXPECT_FALSE(copy->warning) << *copy->warning;
        const auto stored = s.reloaded(copy->id);
        // The copy is read back from the data file, so this checks the stored login and not the
        // value returned by the call.
        EXPECT_EQ(stored.authentication, c.login);
        EXPECT_EQ(stored.address, c.label + ".example");
        EXPECT_EQ(host_move_copy_secret(vorlinth_secrets::host_password_account(copy->id)), c.copied_password);
    }
}

TEST(HostMoveCopy, AProxyIsCopiedWithoutItsPassword) {
    ASSERT_TRUE(host_move_copy_keyring_ready());
    MoveCopyScene s;
    const auto source = s.host("proxied.example");
    auto proxy = vorlinth_domain::ProxyConfig::create(vorlinth_domain::ProxyKind::Socks5, "proxy.example", 1080,
                                                      std::string("relay"));
    ASSERT_TRUE(proxy);
    ASSERT_TRUE(s.store().set_host_proxy(source.id.hyphenated(), *proxy));
    vorlinth_secrets::OsSecretStore secrets;
    // The source needs a stored proxy password, or its absence from the copy would prove nothing.
    ASSERT_TRUE(secrets.write_secret(vorlinth_secrets::host_proxy_password_account(source.id), "relay-secret"));
    const auto copy = duplicate_host(*s.app, s.reloaded(source.id), "proxied copy", std::nullopt);
    ASSERT_TRUE(copy) << copy.error();
    // The whole proxy setting has to match, the user name "relay" included; only the secret in the
    // keyring stays behind.
    EXPECT_EQ(s.reloaded(copy->id).proxy, std::optional(*proxy));
    EXPECT_FALSE(host_move_copy_secret(vorlinth_secrets::host_proxy_password_account(copy->id)));
}

TEST(HostMoveCopy, AFailedMoveLeavesTheCopyWithoutGroupAndTagsButWithItsSettings) {
    ASSERT_TRUE(host_move_copy_keyring_ready());
    MoveCopyScene s;
    auto source = s.host("settings.example");
    ASSERT_TRUE(s.store().set_host_appearance(source.id.hyphenated(), vorlinth_domain::HostIcon{2},
                                              vorlinth_domain::HostColor{3}));
    ASSERT_TRUE(s.store().set_host_session_mode(
        source.id.hyphenated(), {vorlinth_domain::SshSessionMode::Tmux{std::string("work")}}));
    ASSERT_TRUE(s.store().create_tag("prod"));
    // Tags are set through the same call that moves a host, here with no group and the tag "prod"
    // added.
    ASSERT_TRUE(s.store().move_host(source.id.hyphenated(), std::nullopt, {"prod"}, {}));
    // A random id names no group in the file, so the step that places the copy fails after the
    // host has been created.
    const auto copy = duplicate_host(*s.app, s.reloaded(source.id), "settings copy", Uuid::new_v4());
    ASSERT_TRUE(copy) << copy.error();
    // The failed move is reported as a warning on a successful result, so a caller has to look at
    // both.
    ASSERT_TRUE(copy->warning);
    EXPECT_FALSE(copy->warning->empty());
    const auto stored = s.reloaded(copy->id);
    EXPECT_FALSE(stored.group_id);
    // Tags go with the move, so they are lost together with the group, while icon, color and
    // session mode are kept.
    EXPECT_TRUE(stored.tags.empty());
    EXPECT_EQ(stored.appearance, s.reloaded(source.id).appearance);
    EXPECT_EQ(stored.ssh_session_mode, s.reloaded(source.id).ssh_session_mode);
}

TEST(HostMoveCopy, PerHostTerminalPreferencesAreCopiedAndWritten) {
    ASSERT_TRUE(host_move_copy_keyring_ready());
    MoveCopyScene s;
    const auto source = s.host("font.example");
    auto& terminal = s.app->session_registry.terminal;
    // The terminal settings live in maps keyed by host id, outside the data file, so copying the
    // host record alone would not carry them over.
    terminal.host_fonts[source.id] = {.family = std::string("Mono Test"), .size = 15.0f};
    terminal.host_theme_catalogs[source.id] = "catalog-7";
    const auto copy = duplicate_host(*s.app, source, "font copy", std::nullopt);
    ASSERT_TRUE(copy) << copy.error();
    // Loaded afresh from the preferences folder, which shows that the copied entries were written
    // and not only changed in memory.
    const auto written = vorlinth_desktop_prefs::load_ui_prefs();
    ASSERT_TRUE(written.host_terminal_fonts.contains(copy->id));
    EXPECT_EQ(written.host_terminal_fonts.at(copy->id), terminal.host_fonts.at(source.id));
    ASSERT_TRUE(written.host_terminal_theme_catalogs.contains(copy->id));
    EXPECT_EQ(written.host_terminal_theme_catalogs.at(copy->id), "catalog-7");
}

TEST(HostMoveCopy, AnUngroupedHostOfAnotherVaultIsCopiedIntoItsOwnVault) {
    ASSERT_TRUE(host_move_copy_keyring_ready());
    MoveCopyScene s;
    auto second = s.store().create_vault("Team");
    ASSERT_TRUE(second) << "no second vault";
    s.app->refresh_vault_view();
    ASSERT_GE(s.app->vault_view.vaults.size(), 2u);
    // Created directly, because the scene's own helper uses the first vault.
    auto made = s.store().create_host(second->id, "team.example", "team.example", 22, "ops", std::nullopt, false);
    ASSERT_TRUE(made);
    s.app->refresh_vault_view();
    // Without a target group nothing but the source host tells which vault is meant. A copy placed
    // in the first vault would fail the check below.
    const auto copy = duplicate_host(*s.app, *made, "team copy", std::nullopt);
    ASSERT_TRUE(copy) << copy.error();
    EXPECT_EQ(s.reloaded(copy->id).vault_id, second->id);
}

}  // namespace
}  // namespace vorlinth_desktop
