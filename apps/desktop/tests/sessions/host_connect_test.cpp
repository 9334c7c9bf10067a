// Connecting the selected host through the whole frame: the refusals that
// leave everything as it was, one session per call, a refused loopback port
// explained on the failure card, and a generated key that logs in to a real
// sshd through its identity.
#include <gtest/gtest.h>

#include <fstream>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "test_support/ports.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;
using vorlinth_vault_service::VaultService;

// Calls connect_selected_host inside real frames, on an app with a data file in a temporary folder
// and its secrets in memory. ConnectRig adds a host, can give it a generated key so that no
// password prompt holds the connection up, and makes the call from the before_update hook, where a
// Ui is at hand. The tests then draw frames until the session reaches the state they wait for,
// since a connection goes on across frames.
constexpr std::string_view kConnectRefusedExplained =
    "서버가 연결을 거부했습니다. 포트 번호와 SSH 서비스 동작 여부를 확인하세요.";

// An app on a data file in a fresh folder, its secrets in memory.
struct ConnectRig : testing::RunningAppWindow {
    explicit ConnectRig(const std::filesystem::path& data) : RunningAppWindow(testing::make_desktop_app(VaultService::open(data))) {
        // Set before any key is made, so the secrets the tests create go to this store.
        app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    }
    vorlinth_domain::Host add_host(std::uint16_t port, std::string user = "nobody") {
        auto host = app->store->create_host_in_default_vault("alpha", "127.0.0.1", port, std::move(user), std::nullopt);
        EXPECT_TRUE(host);
        // The app works from a cached view of the data file, so a host that is only in the store
        // would not be found when connecting.
        app->refresh_vault_view();
        return *host;
    }
    // The host logs in with a new managed key of `passphrase` (kept): no
    // prompt comes before the connection.
    std::string use_new_key(const vorlinth_domain::Host& host, std::string_view passphrase = {}) {
        auto created = create_managed_key_identity(managed_key_context(*app), {.name = "generated", .passphrase = passphrase},
                                                   std::nullopt, true);
        EXPECT_TRUE(created) << created.error();
        // EXPECT_TRUE does not end the function, so this return keeps a failed creation from being
        // dereferenced below. The caller then gets an empty key.
        if (!created) return {};
        // The identity is stored first and the host then refers to it by its id, not by the key
        // itself.
        EXPECT_TRUE(app->store->set_host_authentication(
            host.id.hyphenated(), vorlinth_domain::HostAuthentication{
                                      vorlinth_domain::HostAuthentication::StoredIdentity{created->identity.id}}));
        app->refresh_vault_view();
        return created->public_key;
    }
    // The selection is set in the same hook as the call, so nothing drawn earlier can change it in
    // between. Drawing one frame makes one connect.
    void connect(const vorlinth_domain::Uuid& host) {
        before_update = [this, host](ui_toolkit::Ui& ui) {
            app->selected_host = host;
            connect_selected_host(*app, ui);
        };
        frames(1);
    }
    std::vector<vorlinth_sessions::TerminalSession>& sessions() { return app->session_registry.sessions; }
};

TEST(ConnectSelectedHost, WithoutADataFileOrAHostNothingChangesButTheStatus) {
    // Declared before the rig, so that it is destroyed after it: the folder outlives the app that
    // uses the file inside.
    test_support::TempDir dir{"vorlinth-connect"};
    ConnectRig rig(dir / "vault.json");
    const auto host = rig.add_host(22);
    const auto before = rig.app->current_tab.value.index();
    struct Case {
        const char* name;
        std::function<void(DesktopApp&)> arrange;
    };
    // The cases share one rig and run in this order. The last one takes the store away for good,
    // so a case that needs the store has to stand before it.
    const Case cases[]{
        {"nothing selected", [](DesktopApp& app) { app.selected_host.reset(); }},
        {"the selected host was deleted", [](DesktopApp& app) { app.selected_host = Uuid::new_v4(); }},
        {"no data file", [&](DesktopApp& app) {
             app.selected_host = host.id;
             app.store.reset();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> status;
        rig.before_update = [&](ui_toolkit::Ui& ui) {
            c.arrange(*rig.app);
            // Clears the text left by the case before, which is the same sentence and would
            // otherwise pass for this call's answer.
            rig.app->status_message.reset();
            connect_selected_host(*rig.app, ui);
            // Copied right after the call, so whatever the rest of the frame does to the status
            // line has no bearing on the check.
            status = rig.app->status_message;
        };
        rig.frames(1);
        EXPECT_EQ(status, std::optional<std::string>("연결할 호스트를 고르세요"));
        EXPECT_EQ(testing::last_toast(*rig.app), std::make_pair(std::string("연결할 호스트를 고르세요"), true));
        EXPECT_TRUE(rig.sessions().empty());
        EXPECT_EQ(rig.app->current_tab.value.index(), before);
    }
}

TEST(ConnectSelectedHost, EveryCallOpensASessionAndARefusedPortIsExplained) {
    test_support::TempDir dir{"vorlinth-connect"};
    ConnectRig rig(dir / "vault.json");
    // Nothing listens on this port, so the connection is refused at once instead of running into a
    // timeout.
    const auto host = rig.add_host(test_support::free_loopback_port());
    rig.use_new_key(host);
    rig.connect(host.id);
    // The same host again: connecting does not reuse the first session, unlike opening a host. The
    // new session gets index 1 and becomes the current tab.
    rig.connect(host.id);
    ASSERT_EQ(rig.sessions().size(), 2u);
    ASSERT_TRUE(rig.app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(rig.app->current_tab.value).index, 1u) << "the second is current";
    ASSERT_TRUE(rig.frames_until([&] { return rig.sessions()[1].status == SessionState::Failed; }))
        << static_cast<int>(rig.sessions()[1].status) << (rig.sessions()[1].pending_password ? " password" : "");
    // A separate wait from the one for Failed, because the explanation is there only once a frame
    // has drawn the card.
    ASSERT_TRUE(rig.frames_until([&] { return rig.node(kConnectRefusedExplained) != nullptr; }))
        << (rig.sessions()[1].last_failure ? rig.sessions()[1].last_failure->message : "");
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        rig.app->theme = theme;
        rig.frames(3);
        testing::keep_screenshot(rig.shot(), theme == vorlinth_desktop_prefs::ThemeMode::Dark
                                                 ? "connect-refused-explained-dark"
                                                 : "connect-refused-explained-light");
    }
}

TEST(ConnectSelectedHost, AGeneratedKeyLogsInToSshdThroughItsIdentity) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    test_support::SshdServer sshd;
    test_support::TempDir dir{"vorlinth-connect"};
    ConnectRig rig(dir / "vault.json");
    const auto host = rig.add_host(sshd.port(), sshd.user());
    // The public key has to be in place before the connection starts. It is appended, so entries
    // already in the file stay.
    std::ofstream(sshd.dir() / "authorized_keys", std::ios::app) << rig.use_new_key(host, "kept phrase") << "\n";
    rig.connect(host.id);
    ASSERT_EQ(rig.sessions().size(), 1u);
    ASSERT_TRUE(rig.frames_until([&] {
        // Ends on the host key question or on any state past Connecting, so an early failure stops
        // the wait too and is reported below.
        return rig.sessions()[0].pending_host_key.has_value() || rig.sessions()[0].status != SessionState::Connecting;
    }));
    if (rig.sessions()[0].pending_host_key) {
        // The button is clicked by its label, so the question has to be drawn first.
        rig.frames(2);
        ASSERT_TRUE(rig.click("신뢰하고 연결"));
    }
    EXPECT_TRUE(rig.frames_until([&] { return rig.sessions()[0].status == SessionState::Connected; }))
        << (rig.sessions()[0].last_failure ? rig.sessions()[0].last_failure->message : "") << "\n"
        << sshd.log();
    // Connected alone does not tell how the login was made; the server's log shows that the key
    // did it.
    EXPECT_TRUE(sshd.wait_for_log("Accepted publickey")) << sshd.log();
}

}  // namespace
}  // namespace vorlinth_desktop
