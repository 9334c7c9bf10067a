// The credential dialogs in the app's frame over a real data file and the
// test's own Secret Service: the password asked for first, the Vault
// address and mount, a refused secret that leaves no credential behind, and
// Windows Hello, which this platform does not have.
#include "vorlinth_desktop/library/credential_dialogs.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// A credential store that refuses every secret.
class RefusingSecretStore : public vorlinth_secrets::SecretStore {
public:
    // Fails each write whatever the account, which drives the callers into their path for undoing
    // a credential already made.
    std::expected<void, vorlinth_secrets::SecretStoreError> write_secret(std::string_view, std::string_view) override {
        return std::unexpected(vorlinth_secrets::SecretStoreError::keyring("locked for the test"));
    }
    // Succeeds with an empty optional, which means that nothing is stored under the account, as
    // distinct from a store that cannot be read.
    std::expected<std::optional<vorlinth_secrets::SecretBuffer>, vorlinth_secrets::SecretStoreError> read_secret(
        std::string_view) override {
        return std::optional<vorlinth_secrets::SecretBuffer>();
    }
    // Deleting succeeds, so an error seen in a rollback has to come from the vault and not from
    // this store.
    std::expected<void, vorlinth_secrets::SecretStoreError> delete_secret(std::string_view) override { return {}; }
};

// One app over its own data file, drawn without a real window. The order of the members matters:
// app is built by calling service(), which needs dir to exist already, and window goes away before
// the app that its draw function uses.
struct CredentialScene {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-credentials"};
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(service());
    testing::DialogWindow window;
    CredentialScene() {
        window.draw = [this](ui_toolkit::Ui& ui) { (void)app->update(ui); };
        window.frames();
    }
    // Shuts the app down while the window, the folder and the preferences still exist, since
    // members are destroyed after this body ends.
    ~CredentialScene() { app->shutdown(); }
    // Opens the data file anew on each call, so the checks see what was saved and not what the app
    // holds in memory.
    VaultService service() const { return VaultService::open(dir / "vault.json"); }
    std::vector<vorlinth_domain::Identity> identities() const { return *service().list_identities(); }
    // The second value tells an error toast from a plain one: the tests expect false after a save
    // and true after a refused secret.
    std::pair<std::string, bool> last_toast() { return testing::last_toast_once_saved(window, *app); }
    forms::FormDraft& draft() { return app->credentials.draft; }
};

// Reads from the system's store, past the app. A failed read and a missing secret both give
// nullopt, and the text is copied out because the view points into a buffer that ends with this
// function.
std::optional<std::string> stored_secret(const std::string& account) {
    vorlinth_secrets::OsSecretStore store;
    auto read = store.read_secret(account);
    if (!read || !*read) return std::nullopt;
    return std::string((*read)->view());
}

TEST(CredentialDialogs, APasswordIsAskedForThenStoredWithItsSecret) {
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    CredentialScene s;
    open_new_credential(*s.app);
    s.draft().identity_name = "deploy";
    s.draft().identity_user = "  ops ";
    // A frame is drawn before the click, so that the button is there for the changed draft, and
    // again after it, so that the click's result shows.
    s.window.frames();
    ASSERT_TRUE(s.window.click("자격 증명 저장"));
    s.window.frames();
    EXPECT_TRUE(s.window.has("자격 증명의 비밀번호를 입력하세요"));
    s.window.shoot("credential-password-missing");
    // The missing password has to stop the save before a credential is written, not only show a
    // message.
    EXPECT_TRUE(s.identities().empty());

    s.draft().identity_password = "s3cret pass";
    ASSERT_TRUE(s.window.click("자격 증명 저장"));
    s.window.frames();
    EXPECT_FALSE(s.app->credentials.new_open);
    EXPECT_TRUE(s.draft().identity_password.empty()) << "the form was reset";
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("자격 증명을 저장했습니다"), false));
    const auto identities = s.identities();
    ASSERT_EQ(identities.size(), 1u);
    EXPECT_EQ(identities[0].name, "deploy");
    // The user name was given as "  ops " and is saved without its outer spaces.
    EXPECT_EQ(identities[0].username, "ops");
    // The secret is filed under an account derived from the new credential's id, so it can only be
    // stored once the credential exists. The space inside the password is kept.
    EXPECT_EQ(stored_secret(vorlinth_secrets::identity_password_account(identities[0].id)), "s3cret pass");
}

TEST(CredentialDialogs, AVaultCertificateNeedsHttpsAndTakesTheDefaultMount) {
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    CredentialScene s;
    const auto public_key = testing::ed25519_test_key('v');
    auto metadata = vorlinth_domain::SshKeyMetadata::create(
        std::string(public_key.algorithm()), public_key.fingerprint(), public_key.to_openssh(), false, false);
    ASSERT_TRUE(metadata);
    // The certificate form needs a private key credential to refer to. The path is only recorded:
    // no key file is written in this test, and the metadata comes from a generated test key.
    auto key = s.service().create_private_key_identity("key", std::nullopt, (s.dir / "id_ed25519").string(), *metadata);
    ASSERT_TRUE(key);
    open_new_credential(*s.app);
    auto& d = s.draft();
    d.identity_kind = forms::IdentityFormKind::VaultCertificate;
    d.identity_name = "vault cert";
    d.vault_key_identity = key->id;
    d.vault_address = "http://vault.example:8200";
    d.vault_role = "ops";
    d.vault_token = " hvs.token ";
    s.window.frames();
    ASSERT_TRUE(s.window.click("자격 증명 저장"));
    s.window.frames();
    EXPECT_TRUE(s.app->credentials.new_open) << "plain HTTP cannot be saved";
    // The one credential left is the private key made above, so the refused address added nothing.
    EXPECT_EQ(s.identities().size(), 1u);

    // The dialog stayed open with its draft, so changing the address alone is enough for the
    // second try.
    d.vault_address = "https://vault.example:8200";
    ASSERT_TRUE(s.window.click("자격 증명 저장"));
    s.window.frames();
    EXPECT_FALSE(s.app->credentials.new_open) << s.last_toast().first;
    const auto identities = s.identities();
    ASSERT_EQ(identities.size(), 2u);
    const auto* vault = identities[1].kind.get_if<vorlinth_domain::IdentityKind::VaultCertificate>();
    ASSERT_TRUE(vault);
    // The draft's mount was never set in this test, so this value is the form's default.
    EXPECT_EQ(vault->issuer.mount, "ssh-client-signer");
    // The token was given with a space on each side and is stored without them.
    EXPECT_EQ(stored_secret(vorlinth_secrets::identity_vault_token_account(identities[1].id)), "hvs.token");
}

TEST(CredentialDialogs, ARefusedSecretLeavesNoCredentialAndTheDialogOpen) {
    CredentialScene s;
    // Replaced before the dialog opens, so the save meets the refusal and no Secret Service is
    // needed.
    s.app->session_registry.secrets = std::make_shared<RefusingSecretStore>();
    open_new_credential(*s.app);
    s.draft().identity_name = "deploy";
    s.draft().identity_password = "pw";
    s.window.frames();
    ASSERT_TRUE(s.window.click("자격 증명 저장"));
    s.window.frames();
    EXPECT_TRUE(s.app->credentials.new_open);
    EXPECT_EQ(s.draft().identity_name, "deploy") << "the contents stay";
    EXPECT_TRUE(s.identities().empty());
    EXPECT_TRUE(s.last_toast().second);
}

TEST(CredentialDialogs, AFailedRollbackIsReported) {
    CredentialScene s;
    RefusingSecretStore store;
    const VaultService vault = s.service();
    // The credential is made first, because its id names the account for the secret. The store
    // then refuses the write, and the attempt to delete the credential fails as well.
    auto made = create_identity_with_secret(
        vault, store,
        [&]() -> vorlinth_vault_service::VaultResult<vorlinth_domain::Identity> {
            auto identity = vault.create_password_identity("in use", std::nullopt);
            // A group naming it keeps the rollback from deleting it.
            if (identity) {
                auto group = vault.create_group("team", std::nullopt, std::nullopt, std::nullopt, {});
                // EXPECT and not ASSERT: a fatal check returns without a value, which a lambda
                // with a result cannot do. The && keeps the group from being read when it was not
                // made.
                EXPECT_TRUE(group && vault.set_group_identity(group->id.hyphenated(), identity->id));
            }
            return identity;
        },
        vorlinth_secrets::identity_password_account, "pw");
    ASSERT_FALSE(made);
    // The error has to hold more than one line, so that the failed undo is told along with the
    // refused secret.
    EXPECT_NE(made.error().find('\n'), std::string::npos) << made.error();
    // The credential is still there because the group uses it, which is what the message has to
    // make known.
    EXPECT_EQ(s.identities().size(), 1u);
}

// Windows Hello exists only on Windows: the form offers no such key here,
// and a draft left on that kind is a password credential's, which asks for
// its password instead of starting a key that always fails.
TEST(CredentialDialogs, NoWindowsHelloKeyIsMadeHere) {
    CredentialScene s;
    open_new_credential(*s.app);
    s.draft().identity_kind = forms::IdentityFormKind::WindowsHello;
    s.draft().identity_name = "hello";
    // Drawing the form is what moves the draft from Windows Hello to the password kind, so the
    // kind is checked after this frame.
    s.window.frames();
    EXPECT_FALSE(s.window.has("Windows Hello 키"));
    EXPECT_EQ(s.draft().identity_kind, forms::IdentityFormKind::Password);
    ASSERT_TRUE(s.window.click("자격 증명 저장"));
    s.window.frames();
    EXPECT_TRUE(s.app->credentials.new_open);
    EXPECT_TRUE(s.window.has("자격 증명의 비밀번호를 입력하세요"));
    EXPECT_TRUE(s.identities().empty());
}

// A Windows Hello credential of a data file made on Windows is kept on that
// computer: a new Vault certificate here is offered no key but a private
// key's, and says to make one first when there is none.
TEST(CredentialDialogs, AWindowsHelloKeyIsNoKeyForAVaultCertificateHere) {
    CredentialScene s;
    const auto public_key = testing::ed25519_test_key('h');
    auto metadata = vorlinth_domain::SshKeyMetadata::create(
        std::string(public_key.algorithm()), public_key.fingerprint(), public_key.to_openssh(), false, true);
    ASSERT_TRUE(metadata);
    ASSERT_TRUE(s.service().create_windows_hello_identity("laptop hello", std::nullopt, "vorlinth-laptop", *metadata));
    // The credential was written through a separate service, so the app has to read the data file
    // again. Without this, the dialog would miss the key for the wrong reason and the test would
    // prove nothing.
    s.app->refresh_vault_view();
    open_new_credential(*s.app);
    s.draft().identity_kind = forms::IdentityFormKind::VaultCertificate;
    s.window.frames();
    EXPECT_TRUE(s.window.has("먼저 개인 키 자격 증명을 만드세요"));
    EXPECT_FALSE(s.window.has("laptop hello"));
}

TEST(CredentialDialogs, EditingAnAgentCredentialSavesTheNameAndIgnoresTheSecret) {
    CredentialScene s;
    // An agent credential has no secret of its own. With a store that refuses writes, an attempt
    // to save the typed one would fail and keep the dialog open.
    s.app->session_registry.secrets = std::make_shared<RefusingSecretStore>();
    auto agent =
        s.service().create_agent_identity("agent", std::nullopt, vorlinth_domain::SshAgentBackend::Auto, std::nullopt);
    ASSERT_TRUE(agent);
    s.app->refresh_vault_view();
    open_credential_edit(*s.app, *agent);
    s.app->credentials.edit_name = "laptop agent";
    s.app->credentials.edit_secret = "ignored";
    s.window.frames();
    ASSERT_TRUE(s.window.click("저장"));
    s.window.frames();
    EXPECT_FALSE(s.app->credentials.edit_open) << s.last_toast().first;
    // The ignored text is also cleared, so it does not wait in the form for the next edit.
    EXPECT_TRUE(s.app->credentials.edit_secret.empty());
    EXPECT_EQ(s.identities()[0].name, "laptop agent");
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("자격 증명을 고쳤습니다"), false));
}

TEST(CredentialDialogs, TheKeyFileChosenInTheFileDialogFillsThePathAndKeepsThePassphrase) {
    CredentialScene s;
    vorlinth_app_widgets::file_dialog_fakes::FakeZenity zenity;
    open_new_credential(*s.app);
    // The bus address names a socket that this test never makes, which leaves the fake zenity to
    // answer in place of a desktop's file chooser.
    s.app->credentials.key_dialog_options = vorlinth_app_widgets::FileDialogOptions{
        {}, "unix:path=" + (zenity.folder() / "no-bus").string(), zenity.program().string()};
    s.draft().identity_kind = forms::IdentityFormKind::PrivateKey;
    s.draft().identity_key_path = "typed";
    s.draft().identity_passphrase = "kept";
    // The fake prints a path with a newline and exits with 0. The draft is expected to get the
    // path without the newline, in place of "typed".
    zenity.script("/keys/deploy\n", 0);
    s.window.frames();
    ASSERT_TRUE(s.window.click("찾아보기…"));
    // The answer comes from another process, so each try draws one more frame to let the app take
    // it up.
    ASSERT_TRUE(testing::wait_until([&] {
        s.window.frames(1);
        return s.draft().identity_key_path == "/keys/deploy";
    }));
    EXPECT_EQ(s.draft().identity_passphrase, "kept");
    EXPECT_TRUE(s.app->credentials.new_open);
    const auto args = zenity.arguments();
    EXPECT_NE(std::find(args.begin(), args.end(), "--title=개인 키 파일"), args.end());
}

}  // namespace
}  // namespace vorlinth_desktop
