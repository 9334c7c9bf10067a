// "Disconnect" on lock against a real sshd: two live sessions are cut once
// per locked period and both their logs are stored.
#include <gtest/gtest.h>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"

namespace vorlinth_desktop {
namespace {

struct LockSshdServer {
    test_support::SshdServer sshd;
    test_support::TempDir dir{"vorlinth-desktop-lock-sshd"};
};

class LockSshdRig : private LockSshdServer, public testing::RunningAppWindow {
public:
    LockSshdRig() : RunningAppWindow(app_with_host(*this)) {}

    bool asking() {
        for (const auto& s : app->session_registry.sessions)
            if (s.pending_host_key) return true;
        return false;
    }
    bool all_connected() {
        for (const auto& s : app->session_registry.sessions)
            if (s.status != vorlinth_sessions::SessionState::Connected) return false;
        return !app->session_registry.sessions.empty();
    }
    std::size_t logs() { return app->store->search_session_logs(std::nullopt)->size(); }

private:
    static std::unique_ptr<DesktopApp> app_with_host(const LockSshdServer& server) {
        auto service = vorlinth_vault_service::VaultService::open(server.dir.path() / "vault.json");
        const auto host = service.create_host_in_default_vault("alpha", "127.0.0.1", server.sshd.port(),
                                                               server.sshd.user(), std::nullopt);
        EXPECT_TRUE(host);
        EXPECT_TRUE(service.set_host_authentication(host->id.hyphenated(),
                                                    testing::sshd_user_key_authentication(server.sshd, service)));
        EXPECT_TRUE(service.set_session_log_settings(true, 30, 100, 0));
        auto app = testing::make_desktop_app(service);
        app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
        app->session_registry.terminal.lock_work = vorlinth_desktop_prefs::LockWorkPref::Disconnect;
        app->app_lock.state.configured = true;
        app->app_lock.loaded = true;
        return app;
    }
};

TEST(AppLockSshd, DisconnectCutsTwoLiveSessionsOncePerLockAndStoresBothLogs) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    LockSshdRig rig;
    rig.open_first_host_sessions(2);
    ASSERT_EQ(rig.app->session_registry.sessions.size(), 2u);
    // Each session asks about the new host key in turn. A question is
    // answered once its dialog has settled; a click the dialog did not take
    // leaves the question, which is then answered on a later frame.
    ASSERT_TRUE(rig.frames_until([&] {
        if (rig.all_connected()) return true;
        if (rig.asking()) {
            rig.frames(2);
            rig.click("신뢰하고 연결");
        }
        return false;
    })) << rig.describe_sessions();
    const std::size_t before = rig.logs();

    rig.app->lock_requested = true;
    rig.frames(2);
    ASSERT_TRUE(rig.app->locked);
    for (const auto& session : rig.app->session_registry.sessions)
        EXPECT_FALSE(session.connection.has_value());
    EXPECT_EQ(rig.logs(), before + 2);
    const auto stored = rig.app->store->search_session_logs(std::nullopt);
    ASSERT_TRUE(stored);
    for (const auto& log : *stored)
        EXPECT_EQ(log.reason, "closed by app lock");

    // Locking again within the same period cuts nothing more.
    lock_now(*rig.app);
    rig.frames(2);
    EXPECT_EQ(rig.logs(), before + 2);
}

}  // namespace
}  // namespace vorlinth_desktop
