// The new-credential dialog's key kinds in the app's frame over a real data
// file: a key file imported into the managed keys folder, and keys
// generated there (RSA on the runtime while the frames go on), the public
// line on the clipboard and the dialog's notices.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/credential_dialogs.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// Member order matters: the folder has to exist before the app opens its data file there, and as
// members go in reverse, the window is gone before the app it draws. Keys' passphrases go to a
// store in memory, whose entries the tests can count.
struct KeyCredentialScene {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-key-credentials"};
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(VaultService::open(dir / "vault.json"));
    testing::DialogWindow window;
    std::shared_ptr<vorlinth_secrets::testing::MemorySecretStore> secrets =
        std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    // What any frame since the last look put on the clipboard, and every
    // toast seen since the scene began: a toast may have timed out by the
    // time a loaded machine gets to look.
    std::optional<std::string> copied;
    // The text and whether it was an error.
    std::vector<std::pair<std::string, bool>> toasts_seen;

    // Theme and secret store are set before the first frame, so no frame is drawn with the app's
    // own. The draw callback holds `this`, so a scene must stay where it was built.
    explicit KeyCredentialScene(vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light) {
        app->theme = theme;
        app->session_registry.secrets = secrets;
        window.draw = [this](ui_toolkit::Ui& ui) { (void)app->update(ui); };
        window.frames();
    }
    ~KeyCredentialScene() { app->shutdown(); }
    // Read from the file through a new service, so the tests see what was stored and not what the
    // app remembers.
    std::vector<vorlinth_domain::Identity> identities() const {
        return *VaultService::open(dir / "vault.json").list_identities();
    }
    forms::FormDraft& draft() { return app->credentials.draft; }
    // Clicks "자격 증명 저장" and steps frames until the dialog closed or
    // `frames` passed, keeping what was copied.
    void save(int frames = 3) {
        // A frame first, so that the button is found as the present draft draws it. A missing
        // button ends this helper alone, and the test goes on to its own checks.
        window.frames(1);
        const auto* button = window.node("자격 증명 저장");
        ASSERT_TRUE(button);
        // Copied, since the node belongs to a frame that the next step replaces.
        const auto at = button->rect.center();
        window.app->input(window.window)->push(ui_toolkit::PointerMoved{at});
        window.frames(1);
        window.app->input(window.window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        window.app->input(window.window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        collect_copies(frames);
    }
    // Steps one frame at a time because copied text is reported with the frame that copied it, and
    // a later frame would hide it. A frame without a copy leaves the last one standing. A toast is
    // recorded again for each frame it is shown, which does no harm to a search.
    void collect_copies(int frames) {
        for (int i = 0; i < frames; ++i) {
            window.app->step(true);
            if (const auto* out = window.app->last_output(window.window); out && out->copied_text)
                copied = out->copied_text;
            for (const auto& toast : app->toasts().items())
                toasts_seen.emplace_back(toast.message, toast.level == kestrune_ui_kit::ToastLevel::Error);
        }
    }
    // Makes a real Ed25519 key; an empty passphrase would leave it unencrypted. The path is fixed,
    // so call it once per scene, as ssh-keygen asks before overwriting a file. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::string user_key(std::string_view passphrase) const {
        const auto path = dir / "id_user";
        const auto made = test_support::run_process(
            {"ssh-keygen", "-q", "-t", "ed25519", "-N", std::string(passphrase), "-f", path.string()});
        EXPECT_EQ(made.exit_code, 0) << made.err;
        return path.string();
    }
};

// Whether a toast with this text and error mark was shown.
bool key_credentials_toasted(const KeyCredentialScene& scene, std::string_view text, bool error) {
    // Looks at the toasts on screen as well as the recorded ones, since a toast may have come up
    // in a frame that collect_copies did not step.
    const bool now = std::ranges::any_of(scene.app->toasts().items(), [&](const auto& toast) {
        return toast.message == text && (toast.level == kestrune_ui_kit::ToastLevel::Error) == error;
    });
    return now ||
           std::ranges::find(scene.toasts_seen, std::make_pair(std::string(text), error)) != scene.toasts_seen.end();
}

std::string_view theme_name(vorlinth_desktop_prefs::ThemeMode theme) {
    return theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light";
}

// The same dialog is saved twice: refused without the passphrase, then accepted with it. The theme
// changes nothing in the expectations, just the look of the pictures taken.
TEST(KeyCredentials, AnImportedKeyIsSavedAndAnEncryptedOneAsksForItsPassphrase) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        SCOPED_TRACE(std::string(theme_name(theme)));
        KeyCredentialScene s(theme);
        const auto key = s.user_key("secret");
        open_new_credential(*s.app);
        s.draft().identity_kind = forms::IdentityFormKind::PrivateKey;
        s.draft().identity_name = "imported";
        s.draft().identity_key_path = key;
        s.window.frames();

        // Without the passphrase the dialog stays, with the form's own words.
        s.save();
        EXPECT_TRUE(s.app->credentials.new_open);
        EXPECT_EQ(testing::last_toast_once_saved(s.window, *s.app),
                  std::make_pair(std::string("이 키는 암호화되어 있습니다. 패스프레이즈를 입력하세요."), true));
        // The refusal must come before anything is stored, or the second save would leave two
        // identities and fail the count below.
        EXPECT_TRUE(s.identities().empty());

        // Nothing but the passphrase is added; name, path and kind have to be still there from the
        // refused attempt.
        s.draft().identity_passphrase = "secret";
        s.window.frames();
        s.window.shoot("credential-import-key-" + std::string(theme_name(theme)));
        s.save();
        EXPECT_FALSE(s.app->credentials.new_open);
        EXPECT_TRUE(key_credentials_toasted(s, "자격 증명을 저장했습니다", false));
        s.window.frames();
        s.window.shoot("credential-import-key-saved-" + std::string(theme_name(theme)));
        const auto identities = s.identities();
        ASSERT_EQ(identities.size(), 1u);
        EXPECT_EQ(identities[0].name, "imported");
        ASSERT_TRUE(identities[0].key);
        // Managed means that the key now lives in the app's own keys folder, no longer depending
        // on the user's file.
        EXPECT_TRUE(identities[0].key->managed);
        EXPECT_TRUE(identities[0].key->encrypted);
        EXPECT_EQ(s.secrets->entries.size(), 1u) << "the passphrase is kept";
        EXPECT_EQ(s.copied, std::nullopt) << "an import copies nothing";
    }
}

TEST(KeyCredentials, AGeneratedKeyPutsItsPublicLineOnTheClipboard) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        SCOPED_TRACE(std::string(theme_name(theme)));
        KeyCredentialScene s(theme);
        open_new_credential(*s.app);
        s.draft().identity_kind = forms::IdentityFormKind::GenerateKey;
        s.draft().identity_name = "made here";
        s.window.frames();
        s.window.shoot("credential-generate-key-" + std::string(theme_name(theme)));
        // One frame only after the click, to catch the dialog while the job is still pending; with
        // more frames the key could be finished and the dialog closed.
        s.save(1);
        // Made on the runtime as an RSA key is; the dialog closes once it is stored.
        ASSERT_TRUE(s.app->credentials.key_job);
        EXPECT_TRUE(s.app->credentials.new_open);
        // Frames are stepped through collect_copies while waiting, because the public line shows
        // up in the output of a single frame that a plain wait would miss.
        ASSERT_TRUE(testing::wait_until([&] {
            s.collect_copies(1);
            return !s.app->credentials.new_open;
        }));
        EXPECT_EQ(testing::last_toast_once_saved(s.window, *s.app),
                  std::make_pair(std::string("새 키를 만들고 공개 키를 클립보드로 복사했습니다."), false));
        s.window.frames();
        s.window.shoot("credential-generate-key-saved-" + std::string(theme_name(theme)));
        const auto identities = s.identities();
        ASSERT_EQ(identities.size(), 1u);
        ASSERT_TRUE(identities[0].key);
        // The draft's algorithm was left alone, so this is also the check of the dialog's default.
        EXPECT_EQ(identities[0].key->algorithm, "ssh-ed25519");
        EXPECT_EQ(s.copied, identities[0].key->public_key);
    }
}

// The save starts a job and returns. The dialog stays open with its button off until the key is
// stored, while frames go on being drawn.
TEST(KeyCredentials, AnRsaKeyIsGeneratedOnTheRuntimeWhileTheFramesGoOn) {
    KeyCredentialScene s;
    open_new_credential(*s.app);
    s.draft().identity_kind = forms::IdentityFormKind::GenerateKey;
    s.draft().identity_name = "big key";
    s.draft().identity_passphrase = "phrase";
    // Picks RSA by its place in the dialog's list, as the stored algorithm below confirms; the
    // default gives an Ed25519 key.
    s.draft().key_algorithm = 1;
    s.window.frames();
    s.save(1);
    ASSERT_TRUE(s.app->credentials.key_job) << "the save waits for the key";
    EXPECT_TRUE(s.app->credentials.new_open);
    s.collect_copies(1);
    ASSERT_TRUE(s.window.node("자격 증명 저장"));
    // The button is still drawn but disabled, so a second click cannot start another key while the
    // first is being made.
    EXPECT_FALSE(s.window.node("자격 증명 저장")->enabled) << "one key at a time";
    ASSERT_TRUE(testing::wait_until([&] {
        s.collect_copies(1);
        return !s.app->credentials.new_open;
    }));
    EXPECT_EQ(testing::last_toast_once_saved(s.window, *s.app),
              std::make_pair(std::string("새 키를 만들고 공개 키를 클립보드로 복사했습니다."), false));
    const auto identities = s.identities();
    ASSERT_EQ(identities.size(), 1u);
    EXPECT_EQ(identities[0].key->algorithm, "ssh-rsa");
    EXPECT_TRUE(identities[0].key->encrypted);
    EXPECT_EQ(s.copied, identities[0].key->public_key);
    // The passphrase went two ways: it encrypted the key file and was kept in the secret store, as
    // its single entry.
    EXPECT_EQ(s.secrets->entries.size(), 1u);
}

}  // namespace
}  // namespace vorlinth_desktop
