// The host editor's save against a real data file and the test's Secret
// Service: the port and tag rules, the create and update paths with their
// credential entries, a key file turned into an identity and taken back,
// a new host whose group move fails, and the edited host's steps stored in
// one save as they were stored one by one, the lists then changed in place.
#include "vorlinth_desktop/hosts/host_editor_save.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/process.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/host_record_change.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::HostAuthentication;
using vorlinth_domain::Uuid;
using vorlinth_vault_service::VaultService;

// The failure text is recorded here with EXPECT, because gtest's ASSERT macros return without a
// value and cannot stand in a function that returns one. The caller wraps the result in
// ASSERT_TRUE, which is what stops its test when the keyring is not there.
bool host_editor_save_keyring_ready() {
    auto& keyring = test_support::SecretServiceSession::shared();
    EXPECT_TRUE(keyring.ok()) << keyring.error();
    return keyring.ok();
}

// Reads through a store of its own instead of the app's, so a value found here did reach the
// Secret Service. A failed read and a missing entry both give nullopt, while an entry that holds
// an empty text gives an empty string; the empty-password test rests on that difference.
std::optional<std::string> host_editor_save_secret(std::string_view account) {
    vorlinth_secrets::OsSecretStore store;
    auto read = store.read_secret(account);
    if (!read || !*read) return std::nullopt;
    return std::string((*read)->view());
}

// An app over a data file in a fresh folder; the entries its hosts and
// identities left in the credential store go with it.
struct SaveScene {
    // The order of these members matters. The app's initializer uses `dir`, so `dir` has to be
    // declared before it, and members are destroyed in reverse, so the app is gone before its
    // folder is removed.
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-host-editor-save"};
    std::unique_ptr<DesktopApp> app = [this] {
        auto made = testing::make_desktop_app(VaultService::open(dir / "vault.json"));
        // The folder for generated keys is derived from this path as well (see managed_keys_folder
        // in the tests further down), so setting it here keeps generated keys inside the scene's
        // own folder.
        made->known_hosts_path = dir / "known_hosts";
        made->refresh_vault_view();
        return made;
    }();
    // Host and identity ids are taken from the lists in memory, so the entries are deleted while
    // the app is still up and shutdown comes last. The results are dropped because many hosts have
    // no entry of one kind or the other, and a missing one is no failure here.
    ~SaveScene() {
        vorlinth_secrets::OsSecretStore store;
        for (const auto& host : app->vault_view.hosts) {
            (void)store.delete_secret(vorlinth_secrets::host_password_account(host.id));
            (void)store.delete_secret(vorlinth_secrets::host_proxy_password_account(host.id));
        }
        for (const auto& identity : app->vault_view.identities)
            (void)store.delete_secret(vorlinth_secrets::identity_passphrase_account(identity.id));
        app->shutdown();
    }
    forms::NewHostForm& form() { return app->host_editor.form; }
    // The reset comes first so that nothing typed for an earlier save carries over. The port is
    // left as the reset form has it, which the save accepts; a test that cares about the port sets
    // it after this call.
    void fill(std::string address, std::string user = "ops") {
        form().reset();
        form().address = std::move(address);
        form().username = std::move(user);
    }
    // The pointer leads into the view's own list and holds until that list is next changed or
    // reloaded. The tests therefore look a host up again after a save instead of keeping the
    // pointer across it.
    const vorlinth_domain::Host* host(const Uuid& id) const {
        const auto& hosts = app->vault_view.hosts;
        const auto found = std::find_if(hosts.begin(), hosts.end(), [&](const auto& h) { return h.id == id; });
        return found == hosts.end() ? nullptr : &*found;
    }
    const vorlinth_domain::Host* host_at(std::string_view address) const {
        const auto& hosts = app->vault_view.hosts;
        const auto found =
            std::find_if(hosts.begin(), hosts.end(), [&](const auto& h) { return h.address == address; });
        return found == hosts.end() ? nullptr : &*found;
    }
    // A stored host made through the editor, then opened for a change.
    Uuid saved_host(std::string address) {
        // The address is copied here because it is needed again after the save, where it is moved
        // into the reopened form. This save creates a host only while `editing_host` is empty, so
        // a test that calls this twice has to reset it in between.
        fill(address);
        form().password = "first";
        const auto id = save_host_form(*app, false);
        EXPECT_TRUE(id) << app->status_message.value_or("");
        form().reset();
        // `editing_host` is what turns the next save from a create into an update. The form is
        // refilled by hand, not loaded from the record: the password is left blank, and so is the
        // display name, which the save then fills from the address.
        app->editing_host = *id;
        form().address = std::move(address);
        form().username = "ops";
        return *id;
    }
    std::string status() const { return app->status_message.value_or(""); }
    // ssh-keygen takes an empty -N as "no passphrase", so the same helper makes plain and
    // encrypted keys. It also writes the public half beside the returned path, with .pub added.
    std::filesystem::path key_file(std::string_view name, std::string_view passphrase) const {
        const auto path = dir / std::string(name);
        const auto made = test_support::run_process(
            {"ssh-keygen", "-q", "-t", "ed25519", "-N", std::string(passphrase), "-C", "mine", "-f", path.string()});
        EXPECT_EQ(made.exit_code, 0) << made.err;
        return path;
    }
};

// The same reading of the status as SaveScene::status, for a test that builds its app without the
// scene.
std::string s_status(const DesktopApp& app) {
    return app.status_message.value_or("");
}

// Compared word for word with the status line: it tells the user that the port must lie between 1
// and 65535.
constexpr std::string_view kPortMessage = "포트는 1부터 65535 사이여야 합니다";

TEST(HostEditorSave, PortTextsAreTrimmedTakeOnePlusAndStayWithinRange) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    struct Case {
        std::string port;
        std::optional<std::uint16_t> stored;
    };
    // The accepted texts are " 2222 ", trimmed to 2222, and "+22", read as 22. The refused ones
    // are the two values just outside the range, 0 and 65536, then a minus sign, a plus with no
    // digits after it, and digits followed by a letter.
    const std::vector<Case> cases = {{" 2222 ", 2222},        {"+22", 22},           {"0", std::nullopt},
                                     {"65536", std::nullopt}, {"-22", std::nullopt}, {"+", std::nullopt},
                                     {"22a", std::nullopt}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        // A scene for each case, so that after a refused port the host list can be expected to be
        // empty, with no host left from the case before. The counter still runs on, giving
        // port1.example, port2.example and so forth.
        SaveScene s;
        s.fill("  port" + std::to_string(++n) + ".example  ");
        s.form().port = c.port;
        const auto id = save_host_form(*s.app, false);
        // A blank display name becomes the trimmed address before the port
        // is looked at.
        EXPECT_EQ(s.form().display_name, "port" + std::to_string(n) + ".example");
        if (c.stored) {
            ASSERT_TRUE(id) << s.status();
            EXPECT_EQ(s.host(*id)->port, *c.stored);
            EXPECT_EQ(s.host(*id)->name, "port" + std::to_string(n) + ".example");
            EXPECT_EQ(s.status(), "호스트를 저장했습니다");
            EXPECT_FALSE(s.app->status_is_error);
        } else {
            // A refusal has to leave three marks together: no id returned, no host in the list,
            // and the port message shown as an error.
            EXPECT_FALSE(id);
            EXPECT_TRUE(s.app->vault_view.hosts.empty());
            EXPECT_EQ(s.status(), kPortMessage);
            EXPECT_TRUE(s.app->status_is_error);
        }
    }
}

TEST(HostEditorSave, TagsTakeTheStoredSpellingAndANewOneIsMadeOnce) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    // This tag goes straight into the store, so its spelling exists before the form is saved. Of
    // the form's "Prod, prod, , web" the first two then fold into the one stored "PROD", the blank
    // entry is dropped, and "web" is the one tag that has to be made.
    ASSERT_TRUE(s.app->store->create_tag("PROD"));
    s.fill("tags.example");
    s.form().tags = "Prod, prod, , web";
    const auto id = save_host_form(*s.app, false);
    ASSERT_TRUE(id) << s.status();
    EXPECT_EQ(s.host(*id)->tags, (std::vector<std::string>{"PROD", "web"}));
    const auto tags = s.app->store->list_tags();
    ASSERT_TRUE(tags);
    std::vector<std::string> names;
    for (const auto& tag : *tags)
        names.push_back(tag.name);
    // Sorted because the order in which the store lists its tags is not what is checked; a second
    // "prod" or a blank tag would still show as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PROD", "web"}));
}

TEST(HostEditorSave, WithoutAVaultANewHostIsRefusedAndAnEditedOneStillSaves) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    const auto id = s.saved_host("edited.example");
    s.form().display_name = "renamed";
    // Only the list in memory is emptied; the data file keeps its vault. An update works on a host
    // that already has a vault, so it must not ask for one to be chosen.
    s.app->vault_view.vaults.clear();
    // Comparing the returned optional with the id covers two mistakes at once: a refused save, and
    // a save that made a second host instead of changing the opened one.
    EXPECT_EQ(save_host_form(*s.app, false), id) << s.status();
    EXPECT_EQ(s.status(), "호스트를 고쳤습니다");
    EXPECT_EQ(s.host(id)->name, "renamed");

    s.app->editing_host.reset();
    s.fill("new.example");
    // Cleared once more, so that the refusal does not depend on whether the save above filled the
    // view again.
    s.app->vault_view.vaults.clear();
    EXPECT_FALSE(save_host_form(*s.app, false));
    EXPECT_EQ(s.status(), "쓸 수 있는 볼트가 없습니다");
    EXPECT_TRUE(s.app->status_is_error);
    EXPECT_FALSE(s.host_at("new.example"));
}

TEST(HostEditorSave, AnEmptyPasswordIsStoredForANewHostAndKeepsTheStoredOneWhenEdited) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    s.fill("empty.example");
    const auto fresh = save_host_form(*s.app, false);
    ASSERT_TRUE(fresh) << s.status();
    // The comparison is with an existing entry that holds an empty text. Had the save written no
    // entry, the helper would return nullopt, which is not equal to an empty string.
    EXPECT_EQ(host_editor_save_secret(vorlinth_secrets::host_password_account(*fresh)), std::string());

    const auto edited = s.saved_host("kept.example");
    // saved_host stored "first" and left the form's password blank, so this update carries an
    // empty password. For an edited host that means "unchanged": writing it through would wipe the
    // stored password.
    ASSERT_TRUE(save_host_form(*s.app, false)) << s.status();
    EXPECT_EQ(host_editor_save_secret(vorlinth_secrets::host_password_account(edited)), "first");
    EXPECT_TRUE(s.host(edited)->authentication.is<HostAuthentication::Password>());
}

TEST(HostEditorSave, ACredentialStoreThatFailsCostsTheHostOnlyWhenAPasswordWasTyped) {
    SaveScene s;
    auto memory = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    memory->fail_with = "no Secret Service";
    memory->fail_kind = vorlinth_secrets::SecretStoreError::Kind::Unavailable;
    // Put in place before the first save, so both saves below meet the same failing store. No
    // keyring is needed here, as the app's writes go to this store instead of the Secret Service.
    s.app->session_registry.secrets = memory;
    s.fill("empty.example");
    const auto kept = save_host_form(*s.app, false);
    // With nothing typed there is no password to lose, so the failed write neither costs the host
    // nor shows in the status.
    ASSERT_TRUE(kept) << s.status();
    EXPECT_EQ(s.status(), "호스트를 저장했습니다");
    EXPECT_TRUE(s.host(*kept)->authentication.is<HostAuthentication::Password>());

    s.fill("typed.example");
    s.form().password = "secret";
    // With a typed password, keeping the host would silently drop what the user entered. The save
    // has to fail, and the record it had already made is removed again, leaving just the host from
    // the first save.
    EXPECT_FALSE(save_host_form(*s.app, false));
    EXPECT_TRUE(s.app->status_is_error);
    EXPECT_EQ(s.host_at("typed.example"), nullptr) << "the new host is taken back";
    EXPECT_EQ(s.app->vault_view.hosts.size(), 1u);
}

TEST(HostEditorSave, AStoredKeyboardInteractiveLoginStaysWithThePasswordMethod) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    const auto id = s.saved_host("kbd.example");
    // The login is changed in the store behind the editor's back, and the refresh after it brings
    // the change into the view. The form cannot say "keyboard-interactive"; it stands for both
    // logins with its password method.
    ASSERT_TRUE(s.app->store->set_host_authentication(id.hyphenated(),
                                                      HostAuthentication{HostAuthentication::KeyboardInteractive{}}));
    s.app->refresh_vault_view();
    s.form().login_method = forms::LoginMethod::Password;
    ASSERT_TRUE(save_host_form(*s.app, false)) << s.status();
    // Saving with the password method must not turn the record into a plain password login, and
    // the blank password field must leave the stored "first" alone. A save that mapped the form's
    // method directly onto the record would fail the first of these.
    EXPECT_TRUE(s.host(id)->authentication.is<HostAuthentication::KeyboardInteractive>());
    EXPECT_EQ(host_editor_save_secret(vorlinth_secrets::host_password_account(id)), "first");
}

TEST(HostEditorSave, AProxyWithoutPortIsRefusedAfterTheEarlierSettingsWereWritten) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    const auto hop = s.saved_host("hop.example");
    // Without this reset the next saved_host would update the hop host instead of creating a
    // second one, and the jump chain below would have no other host to point to.
    s.app->editing_host.reset();
    const auto id = s.saved_host("proxied.example");
    s.form().use_tmux = true;
    s.form().tmux_session = "work";
    s.form().appearance_icon = 2;
    s.form().appearance_color = 3;
    s.form().jump_host_ids = {hop};
    s.form().proxy_enabled = true;
    s.form().proxy_address = "proxy.example";
    // The blank port is the only bad value in the form. The proxy is handled after the session
    // mode, the appearance and the jump hosts, so those are expected in the record although the
    // save as a whole returns nothing.
    s.form().proxy_port = "";
    EXPECT_FALSE(save_host_form(*s.app, false));
    EXPECT_EQ(s.status(), "프록시 포트는 1부터 65535 사이여야 합니다");
    EXPECT_TRUE(s.app->status_is_error);
    // Looked up after the refused save and read from the view, so this also checks that the lists
    // follow what was stored before the refusal.
    const auto* host = s.host(id);
    ASSERT_TRUE(host);
    const auto* tmux = std::get_if<vorlinth_domain::SshSessionMode::Tmux>(&host->ssh_session_mode.value);
    ASSERT_TRUE(tmux);
    EXPECT_EQ(tmux->session_name, std::optional<std::string>("work"));
    EXPECT_EQ(static_cast<int>(host->appearance.icon), 2);
    EXPECT_EQ(static_cast<int>(host->appearance.color), 3);
    EXPECT_EQ(host->jump_host_ids, std::vector<Uuid>{hop});
    EXPECT_FALSE(host->proxy);
}

TEST(HostEditorSave, TheFormsTerminalFontGoesToThePreferencesOfTheSavedHost) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    s.fill("font.example");
    s.form().terminal_font = vorlinth_desktop_prefs::HostTerminalFont{.family = "Mono Test", .size = 15};
    const auto id = save_host_form(*s.app, false);
    ASSERT_TRUE(id) << s.status();
    // Read back from the preferences on disk and not from the app's memory, so the test sees that
    // the save really wrote them.
    const auto written = vorlinth_desktop_prefs::load_ui_prefs();
    ASSERT_TRUE(written.host_terminal_fonts.contains(*id));
    EXPECT_EQ(written.host_terminal_fonts.at(*id).family, std::optional<std::string>("Mono Test"));
    EXPECT_EQ(written.host_terminal_fonts.at(*id).size, 15);

    // Opened again, the form shows the override; saved without one, the
    // host's entry is gone from "ui.json".
    load_host_into_editor(*s.app, *id);
    ASSERT_TRUE(s.form().terminal_font);
    EXPECT_EQ(s.form().terminal_font->family, std::optional<std::string>("Mono Test"));
    // An unset font means "no override", which is different from an override with default values:
    // the host's entry has to be removed, not rewritten.
    s.form().terminal_font.reset();
    ASSERT_TRUE(save_host_form(*s.app, false)) << s.status();
    EXPECT_FALSE(vorlinth_desktop_prefs::load_ui_prefs().host_terminal_fonts.contains(*id));
    // The override lives in two places, the preferences file and the map the sessions read.
    // Dropping it from the file alone would leave the running app with the old font.
    EXPECT_FALSE(s.app->session_registry.terminal.host_fonts.contains(*id));
}

TEST(HostEditorSave, TheFormsThemeGoesToTheHostsRecordAndItsPresetToThePreferences) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    s.fill("theme.example");
    // The form holds the theme as the number of the enum value: 3 is HighContrast and 0 is
    // Workspace, as the two halves of this test show. Renumbering the enum would change what a
    // form means.
    s.form().terminal_theme = 3;
    s.form().terminal_theme_catalog = "some-preset";
    const auto id = save_host_form(*s.app, false);
    ASSERT_TRUE(id) << s.status();
    ASSERT_TRUE(s.host(*id));
    EXPECT_EQ(s.host(*id)->terminal_theme, vorlinth_domain::HostTerminalTheme::HighContrast);
    // Choosing a theme must also end the inheriting, or the record would carry a theme of its own
    // while still marked as taking it from elsewhere.
    EXPECT_FALSE(s.host(*id)->inherit_terminal_theme);
    const auto written = vorlinth_desktop_prefs::load_ui_prefs();
    ASSERT_TRUE(written.host_terminal_theme_catalogs.contains(*id));
    EXPECT_EQ(written.host_terminal_theme_catalogs.at(*id), "some-preset");

    // Opened again, the form shows both; back to following the app, the
    // record says so and the preset is gone from "ui.json".
    load_host_into_editor(*s.app, *id);
    s.app->editing_host = *id;
    EXPECT_EQ(s.form().terminal_theme, 3);
    EXPECT_EQ(s.form().terminal_theme_catalog, std::optional<std::string>("some-preset"));
    s.form().terminal_theme = 0;
    s.form().terminal_theme_catalog.reset();
    ASSERT_TRUE(save_host_form(*s.app, false)) << s.status();
    EXPECT_EQ(s.host(*id)->terminal_theme, vorlinth_domain::HostTerminalTheme::Workspace);
    EXPECT_FALSE(vorlinth_desktop_prefs::load_ui_prefs().host_terminal_theme_catalogs.contains(*id));
    EXPECT_FALSE(s.app->session_registry.terminal.host_theme_catalogs.contains(*id));
}

TEST(HostEditorSave, ANewHostWhoseGroupMoveFailsIsKeptSelectedAndTheMoveErrorShown) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    s.fill("lost-group.example");
    // A random id that belongs to no stored group: the host itself can be created, and the step
    // that moves it into its group is the one that fails.
    s.form().group_id = Uuid::new_v4();
    const auto id = save_host_form(*s.app, false);
    // The id is returned all the same. The host exists by now, and reporting it as unsaved would
    // invite a second save of the same address. Only the status tells of the move that failed.
    ASSERT_TRUE(id);
    EXPECT_TRUE(s.host(*id));
    EXPECT_EQ(s.app->selected_host, id);
    EXPECT_TRUE(s.app->status_is_error);
    // The wording of the move's error is not fixed here; it is enough that the success text did
    // not cover it and that something is shown.
    EXPECT_NE(s.status(), "호스트를 저장했습니다");
    EXPECT_FALSE(s.status().empty());
}

TEST(HostEditorSave, AnUnchangedLinkedKeyIsReusedAndAnyChangeRegistersANamedIdentity) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    const auto plain = s.key_file("id_plain", "");
    const auto locked = s.key_file("id_locked", "secret");
    // The identities are registered through the same credential store the app's sessions use, so a
    // later save meets them just as it would meet identities of its own making.
    auto& secrets = *session_runtime_context(*s.app).secrets;
    const auto plain_id = register_private_key_file(s.app->store, secrets, false, "plain", plain.string(), "", {});
    const auto locked_id =
        register_private_key_file(s.app->store, secrets, false, "locked", locked.string(), "secret", {});
    ASSERT_TRUE(plain_id) << plain_id.error();
    ASSERT_TRUE(locked_id) << locked_id.error();
    // The "one character" case below points to this path. The copy makes it a readable key, so the
    // case shows a new identity being registered instead of failing on a missing file.
    std::filesystem::copy_file(plain, plain.string() + "x");
    s.app->refresh_vault_view();
    // `linked` is the identity the form claims to use, `path` and `passphrase` are what its fields
    // hold at the save, and `reused` tells whether the save should keep the link or register the
    // file anew.
    struct Case {
        std::string label;
        Uuid linked;
        std::string path;
        std::string passphrase;
        bool reused;
    };
    // Spaces around the path do not count as a change, but one more character does. A typed
    // passphrase counts as a change even for the same file, since it may differ from the one the
    // linked identity was registered with.
    const std::vector<Case> cases = {{"unchanged", plain_id->id, plain.string(), "", true},
                                     {"trimmed", plain_id->id, " " + plain.string() + " ", "", true},
                                     {"one character", plain_id->id, plain.string() + "x", "", false},
                                     {"typed passphrase", locked_id->id, locked.string(), "secret", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        s.app->editing_host.reset();
        // The index of the case, taken from its address in the vector; this works because `c` is a
        // reference, and a copy would break it. It keeps the addresses apart, so no case is
        // refused as a duplicate of another.
        const auto n = std::to_string(&c - cases.data());
        const std::string display = "Key host " + n;
        s.fill("key-" + n + ".example");
        s.form().display_name = display;
        s.form().login_method = forms::LoginMethod::KeyFile;
        s.form().key_identity_id = c.linked;
        s.form().key_path = c.path;
        s.form().key_passphrase = c.passphrase;
        // Counted anew in each case because earlier ones add to the list. Two identities are
        // registered up front, the two reusing cases leave it at two, "one character" makes it
        // three and "typed passphrase" four.
        const auto before = s.app->vault_view.identities.size();
        const auto id = save_host_form(*s.app, false);
        ASSERT_TRUE(id) << s.status();
        const auto* login = s.host(*id)->authentication.get_if<HostAuthentication::StoredIdentity>();
        ASSERT_TRUE(login);
        if (c.reused) {
            EXPECT_EQ(login->identity_id, c.linked);
            EXPECT_EQ(s.app->vault_view.identities.size(), before);
            continue;
        }
        EXPECT_NE(login->identity_id, c.linked);
        ASSERT_EQ(s.app->vault_view.identities.size(), before + 1);
        // Found by the id the host's login names, not by position, so the check holds wherever the
        // list places a new identity.
        const auto made = std::find_if(s.app->vault_view.identities.begin(), s.app->vault_view.identities.end(),
                                       [&](const auto& identity) { return identity.id == login->identity_id; });
        ASSERT_NE(made, s.app->vault_view.identities.end());
        // "{name} ({8 characters})"
        EXPECT_EQ(made->name.size(), display.size() + std::string(" (12345678)").size()) << made->name;
        EXPECT_TRUE(made->name.starts_with(display + " (")) << made->name;
        EXPECT_TRUE(made->name.ends_with(")")) << made->name;
    }
}

TEST(HostEditorSave, AKeyIdentityOfAHostThatCannotBeStoredIsTakenBackWithItsPassphrase) {
    ASSERT_TRUE(host_editor_save_keyring_ready());
    SaveScene s;
    // A store of the test's own, so that the passphrase entry written and
    // taken back can be seen.
    auto memory = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    s.app->session_registry.secrets = memory;
    const auto key = s.key_file("id_dup", "secret");
    s.fill("dup.example");
    ASSERT_TRUE(save_host_form(*s.app, false)) << s.status();
    // The first host's own password entry is cleared away and the write count read afterwards, so
    // whatever the store shows from here on comes from the key save alone.
    memory->entries.clear();
    const int writes = memory->writes;
    // The same address and user again: a possible duplicate.
    s.fill("dup.example");
    s.form().login_method = forms::LoginMethod::KeyFile;
    s.form().key_path = key.string();
    s.form().key_passphrase = "secret";
    s.form().keep_passphrase = true;
    // The identity and its passphrase are stored before the host is created, because the host's
    // login has to name the identity. When the host is then refused, both have to be removed
    // again.
    EXPECT_FALSE(save_host_form(*s.app, false));
    EXPECT_TRUE(s.app->status_is_error);
    EXPECT_EQ(s.app->vault_view.hosts.size(), 1u);
    EXPECT_TRUE(s.app->vault_view.identities.empty());
    // These two lines belong together: one more write proves that the passphrase was stored at
    // all, and the empty map proves that it was deleted afterwards. An empty map alone would also
    // fit a save that stopped before writing.
    EXPECT_EQ(memory->writes, writes + 1);
    EXPECT_TRUE(memory->entries.empty());
    // The form keeps the key method, so the user can correct the address and save again without
    // choosing the file once more.
    EXPECT_EQ(s.form().login_method, forms::LoginMethod::KeyFile);
}

// An inventory of groups (one inside the other), tags and hosts, one of
// them a favourite.
struct EditedInventory {
    // `target` is the host being edited ("Mid"), `hop` the host it will jump through, and `nested`
    // the inner of the two groups. The ids are random, so tests have to take them from here.
    vorlinth_domain::AppData data;
    Uuid target;
    Uuid hop;
    Uuid nested;
};

EditedInventory edited_inventory() {
    using namespace vorlinth_domain;
    EditedInventory made;
    Vault vault;
    vault.id = Uuid::new_v4();
    vault.name = "Personal";
    made.data.vaults.push_back(vault);
    for (const char* name : {"eu", "eu-web"}) {
        Group group;
        group.id = Uuid::new_v4();
        group.vault_id = vault.id;
        group.name = name;
        // The first group finds the list empty and stays at the top; the second takes the first as
        // its parent, which puts "eu-web" inside "eu".
        if (!made.data.groups.empty()) group.parent_id = made.data.groups.front().id;
        made.data.groups.push_back(std::move(group));
    }
    made.nested = made.data.groups.back().id;
    for (const char* name : {"web", "db"}) {
        Tag tag;
        tag.id = Uuid::new_v4();
        tag.vault_id = vault.id;
        tag.name = name;
        made.data.tags.push_back(std::move(tag));
    }
    // The names differ in case and are not in sorted order, so the order of the listed hosts says
    // something. The lines below refer to them by position: 1 is "Mid", 2 "hop", 3 "omega" and 4
    // "zulu"; inserting a name has to move those indexes too.
    for (const char* name : {"alpha", "Mid", "hop", "omega", "zulu", "x-ray"}) {
        Host host;
        host.id = Uuid::new_v4();
        host.vault_id = vault.id;
        host.name = name;
        host.address = std::string(name) + ".example";
        host.username = "ops";
        made.data.hosts.push_back(std::move(host));
    }
    made.data.hosts[3].group_id = made.nested;
    made.data.hosts[4].favorite = true;
    made.target = made.data.hosts[1].id;
    made.hop = made.data.hosts[2].id;
    return made;
}

// The edited host's save as the editor made it before it changed the record
// in one save: each step an operation of its own, stopping at the first
// failure. The login is the one stored (the form keeps the password method).
void save_step_by_step(const VaultService& store, const Uuid& id, const forms::NewHostForm& form,
                       const std::vector<std::string>& tags) {
    const std::string ref = id.hyphenated();
    // std::stoi does none of the checks the editor makes, so the forms given to this function need
    // a port of plain digits, such as "2200". A blank or odd port belongs in a test of the editor
    // itself.
    auto updated = store.update_host_details(ref, form.display_name, form.address,
                                             static_cast<std::uint16_t>(std::stoi(form.port)), form.username);
    if (!updated) return;
    // The test is the other way round from its neighbours: this call returns something when it
    // failed, while the store's setters return something true when they succeeded.
    if (apply_host_group_and_tags(store, *updated, form.group_id, tags)) return;
    vorlinth_domain::SshSessionMode mode{vorlinth_domain::SshSessionMode::Standard{}};
    if (form.use_tmux) mode = {vorlinth_domain::SshSessionMode::Tmux{form.tmux_session}};
    if (!store.set_host_session_mode(ref, mode)) return;
    if (!store.set_host_appearance(ref, static_cast<vorlinth_domain::HostIcon>(form.appearance_icon),
                                   static_cast<vorlinth_domain::HostColor>(form.appearance_color)))
        return;
    std::vector<std::string> hops;
    for (const auto& hop : form.jump_host_ids)
        hops.push_back(hop.hyphenated());
    // The chain is replaced as a whole, so a form without jump hosts clears it. The undo case
    // depends on that, as it does on the empty proxy below removing the stored one.
    if (!store.set_host_jump_chain(ref, hops)) return;
    std::optional<vorlinth_domain::ProxyConfig> proxy;
    if (form.proxy_enabled) {
        // This is where the refused case ends: name, group, tags, session mode, appearance and
        // jump hosts are already stored, while the proxy and the theme keep the values they had.
        if (form.proxy_port.empty()) return;
        proxy =
            vorlinth_domain::ProxyConfig::create(vorlinth_domain::ProxyKind::Socks5, form.proxy_address,
                                                 static_cast<std::uint16_t>(std::stoi(form.proxy_port)), std::nullopt)
                .value();
    }
    if (!store.set_host_proxy(ref, proxy)) return;
    // Read after the steps above, so that the protocol and environment handed back below are the
    // current ones.
    const auto stored = store.find_host_by_reference(ref);
    ASSERT_TRUE(stored);
    const auto theme = static_cast<vorlinth_domain::HostTerminalTheme>(form.terminal_theme);
    // The setter takes protocol, environment and theme together, so the first two are passed back
    // as stored, along with whether they are inherited. The theme's own inheriting is switched
    // off, and an unchanged theme skips the call, leaving that flag as it was.
    if (stored->terminal_theme != theme)
        (void)store.set_host_terminal_settings(ref, stored->default_protocol, stored->environment, theme,
                                               {.protocol = stored->inherit_protocol,
                                                .environment = stored->inherit_environment,
                                                .terminal_theme = false});
}

vorlinth_domain::AppData stored_in(const std::filesystem::path& file) {
    // A handle of its own waits for the app's writer.
    auto data = vorlinth_storage::load_vault(vorlinth_storage::VaultHandle(file));
    EXPECT_TRUE(data) << data.error().message();
    // After a failed read the caller gets empty data instead of a crash. Two failed reads would
    // then compare as equal, but the expectation above has already failed the test.
    return data.value_or(vorlinth_domain::AppData{});
}

std::vector<vorlinth_domain::Host> found_in(const std::filesystem::path& file, std::optional<std::string_view> query) {
    // Opened afresh, so the answer comes from the file and not from anything the app holds.
    // Without a query it lists the whole set of hosts, in the order a reload would show.
    auto found = VaultService::open(file).search_hosts(query);
    EXPECT_TRUE(found) << found.error().message();
    return found.value_or(std::vector<vorlinth_domain::Host>{});
}

// A save, its undo (the values it had, saved again) and its redo, a save
// refused halfway, and saves under a search the host leaves or joins: the
// data file holds what the step-by-step save stores in a twin of it, and
// the lists, changed in place, what a reload of the file lists.
TEST(HostEditorSave, TheEditedHostsOneSaveStoresAndListsWhatItsStepsDidOneByOne) {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-host-editor-one-save"};
    const auto file = dir / "vault.json";
    const auto twin = dir / "twin.json";
    const EditedInventory inv = edited_inventory();
    // Both files start from the same data with the same ids. That is what allows the whole
    // contents to be compared later, not just chosen fields.
    ASSERT_TRUE(vorlinth_storage::save_vault(vorlinth_storage::VaultHandle(file), inv.data));
    ASSERT_TRUE(vorlinth_storage::save_vault(vorlinth_storage::VaultHandle(twin), inv.data));
    const VaultService twin_store = VaultService::open(twin);
    auto app = testing::make_desktop_app(VaultService::open(file));
    app->known_hosts_path = dir / "known_hosts";
    app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    app->refresh_vault_view();

    load_host_into_editor(*app, inv.target);
    // A copy, because the app's form is overwritten in the loop below. Loaded from the stored
    // record, it serves as the undo: saving it again has to bring back the values the host began
    // with.
    const forms::NewHostForm original = app->host_editor.form;
    forms::NewHostForm changed = original;
    changed.display_name = "aaa first now";
    changed.address = "10.9.8.7";
    changed.port = "2200";
    changed.username = "root";
    // Typed as "DB" while the stored tag is "db". The cases below give the twin the stored
    // spelling, since the step-by-step save takes tags that are already resolved.
    changed.tags = "web, DB";
    changed.group_id = inv.nested;
    changed.use_tmux = true;
    changed.tmux_session = "work";
    changed.appearance_icon = 2;
    changed.appearance_color = 3;
    changed.jump_host_ids = {inv.hop};
    changed.proxy_enabled = true;
    changed.proxy_kind = forms::ProxyKind::Socks5;
    changed.proxy_address = "proxy.example";
    changed.proxy_port = "1080";
    changed.terminal_theme = 3;
    // Copied after the last field of `changed` is set, so it differs in two things only: the name,
    // and the blank proxy port that gets it refused.
    forms::NewHostForm halfway = changed;
    halfway.display_name = "zz last now";
    halfway.proxy_port = "";
    forms::NewHostForm renamed = original;
    renamed.display_name = "Mid renamed";

    // `tags` is what the form's tag text should resolve to, needed by the twin's save, and `form`
    // points to one of the local forms above, which outlive the loop.
    struct Case {
        std::string name;
        const forms::NewHostForm* form;
        std::vector<std::string> tags;
        std::string search;
        bool saved;
    };
    // The cases build on one another and cannot be reordered freely: each starts from what the one
    // before stored. The refused save comes after the redo, so the file then holds the new name
    // "zz last now" beside the proxy the redo had stored.
    const std::vector<Case> cases = {
        {"the save", &changed, {"web", "db"}, "", true},
        {"its undo", &original, {}, "", true},
        {"its redo", &changed, {"web", "db"}, "", true},
        {"a save refused at the proxy", &halfway, {"web", "db"}, "", false},
        {"the values back under a search that finds them", &original, {}, "mid", true},
        {"a name the search finds no more", &changed, {"web", "db"}, "mid", true},
        {"a name the search finds again", &renamed, {}, "mid", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Done before the save, so the view is already filtered when the host changes. In the
        // fifth case the stored name is still "zz last now" when "mid" is searched, and the save
        // back to "Mid" has to bring the host into the list.
        if (app->vault_view.search != c.search) {
            app->vault_view.search = c.search;
            app->refresh_vault_search();
        }
        const auto revision = app->vault_view.revision;
        // Form and edited id are set again for each case, so that no case depends on what the
        // previous save left in the editor.
        app->host_editor.form = *c.form;
        app->editing_host = inv.target;
        EXPECT_EQ(save_host_form(*app, false).has_value(), c.saved) << s_status(*app);
        // The twin is saved in the refused case too, and stops at the same step; a save that
        // rolled everything back, or wrote a step more, would make the files differ.
        save_step_by_step(twin_store, inv.target, *c.form, c.tags);

        EXPECT_EQ(stored_in(file), stored_in(twin));
        const auto query = c.search.empty() ? std::nullopt : std::optional<std::string_view>(c.search);
        // Vector equality compares whole records and their order. "aaa first now" sorts before
        // "alpha" and "zz last now" after "zulu", so a changed host left in its old place in a
        // sorted list would show here.
        EXPECT_EQ(app->vault_view.hosts, found_in(file, query));
        // This holds for the refused case as well, because part of that save was stored and the
        // lists changed with it.
        EXPECT_GT(app->vault_view.revision, revision) << "what is computed from the lists is computed again";
    }
    app->shutdown();
}

TEST(HostEditorLoad, AKeyboardInteractiveHostShowsThePasswordMethodAndAKeyIdentityItsFile) {
    SaveScene s;
    s.app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    auto& store = *s.app->store;
    s.app->refresh_vault_view();
    const auto vault = s.app->vault_view.vaults.front().id;
    // Made through the store and not through the editor, so the records hold just what this test
    // sets. The view knows nothing of them until the refresh further down, which has to come
    // before the loading.
    const auto kbd = *store.create_host(vault, "kbd", "kbd.example", 22, "ops", std::nullopt, false);
    ASSERT_TRUE(store.set_host_authentication(kbd.id.hyphenated(),
                                              HostAuthentication{HostAuthentication::KeyboardInteractive{}}));
    const auto key = s.key_file("id_loaded", "");
    auto secrets = session_runtime_context(*s.app).secrets;
    const auto identity = register_private_key_file(s.app->store, *secrets, false, "loaded", key.string(), "", {});
    ASSERT_TRUE(identity) << identity.error();
    const auto keyed = *store.create_host(vault, "keyed", "keyed.example", 2222, "ops", std::nullopt, false);
    ASSERT_TRUE(store.set_host_authentication(keyed.id.hyphenated(),
                                              HostAuthentication{HostAuthentication::StoredIdentity{identity->id}}));
    s.app->refresh_vault_view();

    // A password typed for some other host. Were it to survive the loading, the next save would
    // store it for the host now opened.
    s.form().password = "left over";
    load_host_into_editor(*s.app, kbd.id);
    EXPECT_TRUE(s.app->host_editor_open);
    EXPECT_EQ(s.app->editing_host, kbd.id);
    EXPECT_FALSE(s.app->host_editor.quick_connect_mode);
    EXPECT_EQ(s.form().login_method, forms::LoginMethod::Password);
    EXPECT_TRUE(s.form().password.empty());

    load_host_into_editor(*s.app, keyed.id);
    EXPECT_EQ(s.form().login_method, forms::LoginMethod::KeyFile);
    EXPECT_EQ(s.form().key_path, key.string());
    // The id is loaded along with the path: it is the link that lets an unchanged key be reused on
    // the next save instead of being registered a second time.
    EXPECT_EQ(s.form().key_identity_id, identity->id);
    EXPECT_EQ(s.form().port, "2222");

    // An id the in-memory list does not hold changes nothing.
    load_host_into_editor(*s.app, Uuid::new_v4());
    EXPECT_EQ(s.app->editing_host, keyed.id);
}

TEST(HostEditorLoad, TheGroupEditorTakesTheStoredGroupsTexts) {
    SaveScene s;
    const auto group = *s.app->store->create_group("ops", std::nullopt, std::string("deploy"), 2200, {});
    // A group with neither user nor port. Loaded after the full one, it has to blank both fields;
    // otherwise "deploy" and "2200" would be left standing in its form.
    const auto bare = *s.app->store->create_group("bare", std::nullopt, std::nullopt, std::nullopt, {});
    s.app->refresh_vault_view();
    ASSERT_TRUE(edit_group_name(*s.app, group.id));
    // A reference to the one group editor the app has, so the second edit_group_name below shows
    // through it as well.
    const auto& editor = s.app->editors.group;
    EXPECT_TRUE(editor.open);
    EXPECT_EQ(editor.editing_group, group.id);
    EXPECT_EQ(editor.form.group_name, "ops");
    EXPECT_EQ(editor.form.group_user, "deploy");
    EXPECT_EQ(editor.form.group_port, "2200");
    ASSERT_TRUE(edit_group_name(*s.app, bare.id));
    EXPECT_TRUE(editor.form.group_user.empty());
    EXPECT_TRUE(editor.form.group_port.empty());
    EXPECT_FALSE(edit_group_name(*s.app, Uuid::new_v4()));
}

// The app's credential store replaced by one in memory, for the test to read.
std::shared_ptr<vorlinth_secrets::testing::MemorySecretStore> memory_secrets(SaveScene& s) {
    // The returned pointer shares the store with the app, so the test sees entries as they come
    // and go. Call this before anything that writes a credential, since earlier entries stay in
    // the store that was replaced.
    auto memory = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    s.app->session_registry.secrets = memory;
    return memory;
}

// "새 개인 키 생성" asked inside the editor's frames, so that the copy
// reaches the window's output; the key is taken on in a later frame.
struct HostEditorKeyFrame {
    std::unique_ptr<ui_toolkit::Application> platform = testing::headless_app();
    ui_toolkit::WindowHandle window{};
    DesktopApp& app;
    int asks = 0;
    std::optional<std::string> copied;

    explicit HostEditorKeyFrame(DesktopApp& app) : app(app) {
        app.host_editor_open = true;
        // The callback holds `this` and is called on every step, so the object has to stay where
        // it was constructed: it must not be copied or moved.
        window = platform->open_window({.title = "generate key", .size = {400, 300}}, [this, &app](ui_toolkit::Ui& ui) {
            show_host_editor(app, ui);
            // Counted down within one frame, so run(2) makes two requests before the frame ends,
            // the second while the first is still pending.
            for (; asks > 0; --asks)
                quick_connect_generate_key(app, ui);
        });
    }
    void step() {
        platform->step(true);
        // The output belongs to the latest frame alone. The copied text is therefore kept when it
        // appears, or the frames that follow would hide it.
        if (const auto* out = platform->last_output(window); out && out->copied_text) copied = out->copied_text;
    }
    // Asked `times` in one frame; then the frames until the key is taken on.
    void run(int times = 1) {
        asks = times;
        step();
        EXPECT_TRUE(app.host_editor.key_generation) << "made off the frame, taken on later";
        // The waiting has to step the window itself: the finished key is taken on inside a frame,
        // so waiting without frames would run into the timeout.
        EXPECT_TRUE(testing::wait_until([&] {
            step();
            return !app.host_editor.key_generation;
        }));
    }
};

TEST(HostEditorGenerateKey, ABlankFormGetsAnSshKeyItsPathAndThePassphraseBackWhenNotKept) {
    SaveScene s;
    const auto memory = memory_secrets(s);
    HostEditorKeyFrame frame(*s.app);
    // Done after the frame object is built and before its first step, so the first frame already
    // sees this form.
    s.form().reset();
    s.form().login_method = forms::LoginMethod::KeyFile;
    s.form().new_key_panel_open = true;
    s.form().key_passphrase = "typed";
    // Asked twice before it is done: the second starts nothing.
    frame.run(2);
    EXPECT_EQ(s.status(), "새 키를 만들고 공개 키를 클립보드로 복사했습니다.");
    EXPECT_FALSE(s.app->status_is_error);
    ASSERT_EQ(s.app->vault_view.identities.size(), 1u);
    const auto& made = s.app->vault_view.identities[0];
    EXPECT_TRUE(made.name.starts_with("SSH (")) << made.name;
    // With no address to name the key after, the name begins with "SSH", followed by eight
    // characters in brackets; the digits only stand for their length.
    EXPECT_EQ(made.name.size(), std::string("SSH (12345678)").size()) << made.name;
    const auto* key = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&made.kind.value);
    ASSERT_TRUE(key);
    EXPECT_EQ(s.form().login_method, forms::LoginMethod::KeyFile);
    EXPECT_EQ(s.form().key_path, key->path);
    EXPECT_EQ(s.form().key_identity_id, made.id);
    EXPECT_FALSE(s.form().new_key_panel_open);
    EXPECT_FALSE(s.form().keep_passphrase);
    EXPECT_EQ(s.form().key_passphrase, "typed") << "not kept: back for the first connection";
    EXPECT_TRUE(memory->entries.empty()) << "a passphrase not kept is not stored";
    ASSERT_TRUE(made.key);
    EXPECT_EQ(frame.copied, made.key->public_key);

    // Kept: stored, and the field is empty afterwards; named after the address.
    s.form().address = " web.example ";
    // The second key differs in two ways: there is an address to name it after, trimmed of its
    // spaces, and the passphrase is to be kept.
    s.form().key_passphrase = "kept";
    s.form().keep_passphrase = true;
    frame.run();
    ASSERT_EQ(s.app->vault_view.identities.size(), 2u);
    const auto named = std::ranges::find_if(s.app->vault_view.identities,
                                            [](const auto& i) { return i.name.starts_with("web.example ("); });
    EXPECT_NE(named, s.app->vault_view.identities.end());
    EXPECT_TRUE(s.form().key_passphrase.empty());
    // One entry in total: the first key's passphrase was not kept and must not have been stored
    // late.
    EXPECT_EQ(memory->entries.size(), 1u);
}

// The passphrase a generated key gets back in its field is the key's own:
// the save links the made key (and hands the passphrase to the first
// connection) instead of reading the file into a second identity, while a
// passphrase typed for another linked file is still read with it.
TEST(HostEditorGenerateKey, SavingWithTheGeneratedKeysPassphraseLinksTheMadeKey) {
    SaveScene s;
    const auto memory = memory_secrets(s);
    HostEditorKeyFrame frame(*s.app);
    s.fill("gen.example");
    s.form().login_method = forms::LoginMethod::KeyFile;
    s.form().new_key_panel_open = true;
    s.form().key_passphrase = "made with";
    frame.run();
    ASSERT_EQ(s.app->vault_view.identities.size(), 1u);
    const auto made = s.app->vault_view.identities[0].id;
    // A condition for the rest of the test. With the field empty, the save would link the key
    // simply as unchanged, and the case of a filled passphrase field would go unchecked.
    ASSERT_EQ(s.form().key_passphrase, "made with");
    // Saved with true, where the other saves here pass false. The passphrase is then expected
    // under the new host's id in `one_use_passwords`, and not in the credential store.
    const auto id = save_host_form(*s.app, true);
    ASSERT_TRUE(id) << s.status();
    EXPECT_EQ(s.app->vault_view.identities.size(), 1u) << "no second identity of the same file";
    const auto* login = s.host(*id)->authentication.get_if<HostAuthentication::StoredIdentity>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->identity_id, made);
    const auto once = s.app->session_registry.one_use_passwords.find(*id);
    ASSERT_NE(once, s.app->session_registry.one_use_passwords.end()) << "the first connection gets the passphrase";
    EXPECT_EQ(once->second.view(), "made with");
    EXPECT_TRUE(memory->entries.empty()) << "and it is not stored";
}

// The host dialog as the app shows it, on its credentials page, with the
// new-key panel open.
struct HostEditorPanelFrame {
    std::unique_ptr<ui_toolkit::Application> platform = testing::headless_app();
    ui_toolkit::WindowHandle window{};
    std::optional<std::string> copied;

    explicit HostEditorPanelFrame(DesktopApp& app) {
        // Here the window draws the editor and nothing else: keys are asked for by pointer input
        // on the drawn buttons, so the tests cover the way from the click to the stored key.
        window = platform->open_window({.title = "new key panel", .size = {1000, 860}},
                                       [&app](ui_toolkit::Ui& ui) { show_host_editor(app, ui); });
        forms::set_host_editor_page(platform->context(), 1);
    }
    // Steps frame by frame and looks at each output, since copied text shows in one frame's output
    // and is gone from the next.
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) {
            platform->step(true);
            if (const auto* out = platform->last_output(window); out && out->copied_text) copied = out->copied_text;
        }
    }
    std::optional<ui_toolkit::Rect> button(std::string_view label) const {
        const auto* n = node(label);
        return n ? std::optional(n->rect) : std::nullopt;
    }
    // The pointer leads into the last frame's output, so it has to be used, or its rectangle
    // copied, before the next frame is stepped. Only buttons are matched, not labels with the same
    // text.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : platform->last_output(window)->access)
            if (n.label == label && n.role == ui_toolkit::AccessRole::Button) return &n;
        return nullptr;
    }
    // Frames until the key being made is taken on.
    bool until_generated(const DesktopApp& app) {
        return testing::wait_until([&] {
            frames(1);
            return !app.host_editor.key_generation;
        });
    }
    // The button of that label; with `row`, the one on that row (the
    // panel's "취소" beside its "새 개인 키 생성", not the dialog's).
    bool click_button(std::string_view label, std::optional<float> row = std::nullopt) {
        frames();
        for (const auto& n : platform->last_output(window)->access) {
            if (n.label != label || n.role != ui_toolkit::AccessRole::Button) continue;
            if (row && std::abs(n.rect.center().y - *row) > 2) continue;
            // Copied out before any further frame, as `n` belongs to the output that the next
            // frame replaces. For the same reason the function returns right after the click and
            // does not go on with the loop.
            const auto at = n.rect.center();
            platform->input(window)->push(ui_toolkit::PointerMoved{at});
            platform->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
            // Press and release are put into different frames, so that the button sees the pointer
            // go down before it comes up.
            frames(1);
            platform->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
            frames(2);
            return true;
        }
        return false;
    }
};

TEST(HostEditorGenerateKey, ThePanelsButtonMakesTheKeySelectsItAndCopiesThePublicKey) {
    SaveScene s;
    (void)memory_secrets(s);
    // Opening the editor comes before the fields are set, so that the values below are not lost to
    // a fresh form.
    open_new_host_editor(*s.app);
    s.form().address = "db.internal";
    s.form().username = "ops";
    s.form().login_method = forms::LoginMethod::KeyFile;
    s.form().new_key_panel_open = true;
    HostEditorPanelFrame frame(*s.app);
    ASSERT_TRUE(frame.click_button("새 개인 키 생성"));
    ASSERT_TRUE(frame.until_generated(*s.app));
    EXPECT_EQ(s.status(), "새 키를 만들고 공개 키를 클립보드로 복사했습니다.");
    EXPECT_FALSE(s.app->status_is_error);
    ASSERT_EQ(s.app->vault_view.identities.size(), 1u);
    const auto& made = s.app->vault_view.identities[0];
    EXPECT_TRUE(made.name.starts_with("db.internal (")) << made.name;
    const auto* key = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&made.kind.value);
    ASSERT_TRUE(key);
    // Selected as a click on its keychain entry would.
    EXPECT_EQ(s.form().login_method, forms::LoginMethod::KeyFile);
    EXPECT_EQ(s.form().key_path, key->path);
    EXPECT_EQ(s.form().key_identity_id, made.id);
    EXPECT_FALSE(s.form().new_key_panel_open);
    EXPECT_FALSE(s.form().key_manual_entry);
    ASSERT_TRUE(made.key);
    EXPECT_EQ(frame.copied, made.key->public_key) << "the public key reached the clipboard";
    EXPECT_TRUE(std::filesystem::path(key->path).string().starts_with(s.dir.path().string()))
        << "the key is made under the test's own data folder: " << key->path;
}

TEST(HostEditorGenerateKey, AFailureKeepsThePanelWithTheErrorAndCancelClosesIt) {
    SaveScene s;
    (void)memory_secrets(s);
    // The keys folder would go under a plain file: it cannot be made.
    const auto blocker = s.dir / "not-a-folder";
    test_support::write_file(blocker, "x");
    // Set before the click, because the keys folder is worked out from this path when the key is
    // made.
    s.app->known_hosts_path = blocker / "known_hosts";
    open_new_host_editor(*s.app);
    s.form().address = "db.internal";
    s.form().username = "ops";
    s.form().login_method = forms::LoginMethod::KeyFile;
    s.form().new_key_panel_open = true;
    HostEditorPanelFrame frame(*s.app);
    ASSERT_TRUE(frame.click_button("새 개인 키 생성"));
    ASSERT_TRUE(frame.until_generated(*s.app));
    EXPECT_TRUE(s.app->status_is_error);
    EXPECT_FALSE(s.status().empty());
    EXPECT_TRUE(s.form().new_key_panel_open) << "the panel stays for another try";
    EXPECT_TRUE(s.app->vault_view.identities.empty());
    // A failed key must not reach the clipboard either: the user would paste a public key that has
    // no private half.
    EXPECT_FALSE(frame.copied);
    frame.frames();
    const auto make = frame.button("새 개인 키 생성");
    ASSERT_TRUE(make);
    ASSERT_TRUE(frame.click_button("취소", make->center().y));
    EXPECT_FALSE(s.form().new_key_panel_open);
    EXPECT_TRUE(s.app->host_editor_open) << "only the panel closed";
}

// The files in the keys folder beside the data file (none when it is not made).
std::size_t key_files_in(const std::filesystem::path& folder) {
    // The overload with an error code answers false for a missing folder instead of throwing, so
    // "no folder yet" counts as zero files. Both halves of a key are counted, which makes one key
    // two files.
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) return 0;
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST(HostEditorGenerateKey, TheKeyIsMadeOverFramesWithItsButtonsRestingAndStoredOnceDone) {
    SaveScene s;
    const auto memory = memory_secrets(s);
    open_new_host_editor(*s.app);
    s.form().address = "db.internal";
    s.form().username = "ops";
    s.form().login_method = forms::LoginMethod::KeyFile;
    s.form().new_key_panel_open = true;
    s.form().key_passphrase = "pass phrase";
    s.form().keep_passphrase = true;
    HostEditorPanelFrame frame(*s.app);
    frame.frames();
    const auto* make = frame.node("새 개인 키 생성");
    ASSERT_TRUE(make);
    ASSERT_TRUE(make->enabled);
    // The centre is copied before the next frame, after which `make` no longer points to anything
    // valid.
    const auto at = make->rect.center();
    // The click is spelled out here because click_button runs further frames after the release. A
    // quick key could be taken on in those, and the state right after the click would be missed.
    frame.platform->input(frame.window)->push(ui_toolkit::PointerMoved{at});
    frame.platform->input(frame.window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
    frame.frames(1);
    frame.platform->input(frame.window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
    frame.frames(1);
    // The click's frame only started it: nothing written, stored or copied.
    ASSERT_TRUE(s.app->host_editor.key_generation);
    const auto keys = managed_keys_folder(s.app->known_hosts_path);
    EXPECT_EQ(key_files_in(keys), 0u);
    EXPECT_TRUE(s.app->store->list_identities()->empty());
    EXPECT_FALSE(frame.copied);
    EXPECT_FALSE(s.app->status_message);
    // Each frame that still waits for it shows its button and the saves
    // resting.
    ASSERT_TRUE(testing::wait_until([&] {
        frame.frames(1);
        // Checked before the buttons: in the frame that takes the key on, they are free again, and
        // the expectations below would fail for no reason.
        if (!s.app->host_editor.key_generation) return true;
        const auto* resting = frame.node("새 개인 키 생성");
        EXPECT_TRUE(resting && !resting->enabled);
        for (const char* save : {"저장", "저장 후 접속"}) {
            const auto* button = frame.node(save);
            EXPECT_TRUE(button && !button->enabled) << save;
        }
        // Asked of the store and not of the view, so an identity written too early would show even
        // if the lists had not been refreshed.
        EXPECT_TRUE(s.app->store->list_identities()->empty());
        return false;
    }));
    frame.frames();
    EXPECT_EQ(s.status(), "새 키를 만들고 공개 키를 클립보드로 복사했습니다.");
    const auto identities = *s.app->store->list_identities();
    ASSERT_EQ(identities.size(), 1u);
    EXPECT_EQ(key_files_in(keys), 2u) << "one pair: the private key and its .pub";
    ASSERT_TRUE(identities[0].key);
    // The key was made with "pass phrase", so its record has to say that it is encrypted.
    EXPECT_TRUE(identities[0].key->encrypted);
    EXPECT_EQ(frame.copied, identities[0].key->public_key);
    EXPECT_EQ(s.form().key_identity_id, identities[0].id);
    EXPECT_TRUE(s.form().key_passphrase.empty()) << "kept in the store, wiped from the field";
    EXPECT_EQ(memory->entries.size(), 1u);
    const auto* again = frame.node("새 개인 키 생성");
    EXPECT_TRUE(!again || again->enabled) << "the panel closed, or its button back";
}

TEST(HostEditorGenerateKey, AnEditorClosedWhileTheKeyIsMadeStoresNothing) {
    SaveScene s;
    const auto memory = memory_secrets(s);
    HostEditorKeyFrame frame(*s.app);
    s.form().reset();
    s.form().address = "db.internal";
    s.form().login_method = forms::LoginMethod::KeyFile;
    s.form().key_passphrase = "pass phrase";
    s.form().keep_passphrase = true;
    // One request and one step, without run(), which would wait until the key is taken on. The
    // editor has to be closed while the job is still under way.
    frame.asks = 1;
    frame.step();
    ASSERT_TRUE(s.app->host_editor.key_generation);
    close_host_editor(*s.app, frame.platform->context());
    EXPECT_FALSE(s.app->host_editor.key_generation) << "the job dropped";
    // The dropped job ends before anything is looked at (and before the
    // test's end, which would tear OpenSSL down under it).
    if (const auto* runtime = s.app->native_runtime())
        const_cast<vorlinth_sessions::NativeRuntime*>(runtime)->shutdown(std::chrono::minutes(2));
    // Frames after the job has ended, to give a late result the chance to be taken on; the checks
    // below would otherwise pass just for want of a frame.
    frame.step();
    frame.step();
    EXPECT_TRUE(s.app->store->list_identities()->empty());
    // The folder is looked at as well as the store, since a key file left behind would be found by
    // no identity.
    EXPECT_EQ(key_files_in(managed_keys_folder(s.app->known_hosts_path)), 0u);
    EXPECT_TRUE(memory->entries.empty());
    EXPECT_FALSE(frame.copied);
    EXPECT_FALSE(s.app->status_message);
    EXPECT_TRUE(s.form().key_passphrase.empty()) << "the closed editor keeps no passphrase";
}

// "직접 입력" in the editor's key box: the path field it brings takes the
// keyboard at once, so the path is typed next with no click on the field.
TEST(HostEditorKeyPath, TypingByHandTakesTheKeyboardAtOnce) {
    SaveScene s;
    open_new_host_editor(*s.app);
    s.form().login_method = forms::LoginMethod::KeyFile;
    HostEditorPanelFrame frame(*s.app);
    frame.frames();
    // Like the panel's click_button, but with the role as an argument: the box is a combo box and
    // the entries of its open list are labels, neither of which a search for buttons would find.
    const auto click = [&](std::string_view label, ui_toolkit::AccessRole role) {
        frame.frames();
        const ui_toolkit::AccessNode* found = nullptr;
        // The last one drawn: the open list's entry over the dialog.
        for (const auto& n : frame.platform->last_output(frame.window)->access)
            if (n.label == label && n.role == role) found = &n;
        // Nothing is pressed when the label is not drawn, so the caller's ASSERT_TRUE names the
        // step that went wrong.
        if (!found) return false;
        const auto at = found->rect.center();
        frame.platform->input(frame.window)->push(ui_toolkit::PointerMoved{at});
        frame.platform->input(frame.window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
        frame.frames(1);
        frame.platform->input(frame.window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
        frame.frames(1);
        return true;
    };
    // The order is fixed: the entry for typing by hand is drawn only once the box has been opened.
    ASSERT_TRUE(click("SSH 개인 키 경로", ui_toolkit::AccessRole::ComboBox));
    ASSERT_TRUE(click("직접 입력", ui_toolkit::AccessRole::Label));
    ASSERT_TRUE(s.form().key_manual_entry);
    frame.frames();
    // Text events go to whatever has the keyboard. No pointer input comes between choosing the
    // entry and this text, so the path arrives in the form only if the new field took the focus by
    // itself.
    frame.platform->input(frame.window)->push(ui_toolkit::TextEvent{"~/.ssh/id_work"});
    frame.frames();
    EXPECT_EQ(s.form().key_path, "~/.ssh/id_work") << "typed into the path field without clicking it";
}

}  // namespace
}  // namespace vorlinth_desktop
