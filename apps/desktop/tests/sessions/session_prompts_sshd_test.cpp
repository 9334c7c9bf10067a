// What connections ask of the user, against a real sshd through the whole
// frame: host-key decisions one session at a time, and the password prompt
// (its button, Escape, and a worker that stops waiting).
#include <gtest/gtest.h>

#include <thread>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "sshd_logins.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::HostAuthentication;
using vorlinth_sessions::SessionState;

// The sshd and the data file, made before the app that connects to them.
struct SshdPromptServer {
    test_support::SshdServer sshd;
    test_support::TempDir dir{"vorlinth-desktop-sshd-prompts"};
};

// The app on a data file with one host of the sshd, in a headless window;
// sessions of that host are opened as the hosts page opens them. With
// `ask_password` the host asks for its password (before it connects), else
// it logs in with the server's authorized user key.
class SshdPromptRig : private SshdPromptServer, public testing::RunningAppWindow {
public:
    explicit SshdPromptRig(bool ask_password) : RunningAppWindow(app_with_host(*this, ask_password)) {}

    using SshdPromptServer::sshd;

    vorlinth_sessions::TerminalSession& session(std::size_t index) { return app->session_registry.sessions.at(index); }
    std::size_t connections_logged() const { return testing::sshd_connections_logged(sshd); }

private:
    static std::unique_ptr<DesktopApp> app_with_host(const SshdPromptServer& server, bool ask_password) {
        auto service = vorlinth_vault_service::VaultService::open(server.dir.path() / "vault.json");
        const auto host = service.create_host_in_default_vault("alpha", "127.0.0.1", server.sshd.port(),
                                                               server.sshd.user(), std::nullopt);
        EXPECT_TRUE(host);
        EXPECT_TRUE(service.set_host_authentication(
            host->id.hyphenated(), ask_password ? HostAuthentication{HostAuthentication::AskPassword{}}
                                                : testing::sshd_user_key_authentication(server.sshd, service)));
        auto app = testing::make_desktop_app(service);
        // No keyring on the test machine.
        app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
        return app;
    }
};

bool session_ended(const vorlinth_sessions::TerminalSession& session) {
    return session.status == SessionState::Closed || session.status == SessionState::Failed;
}

TEST(SshdSessionPrompts, TwoHostKeyDecisionsAreAskedInTurn) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    SshdPromptRig rig(false);
    rig.open_first_host_sessions(2);
    ASSERT_EQ(rig.app->session_registry.sessions.size(), 2u);
    ASSERT_TRUE(rig.frames_until([&] { return rig.session(0).pending_host_key && rig.session(1).pending_host_key; }))
        << rig.describe_sessions();
    rig.frames(2);
    ASSERT_TRUE(rig.node("신뢰하고 연결"));

    // The first session's question is answered (it logs in); the second's
    // stays and is asked next.
    ASSERT_TRUE(rig.click("신뢰하고 연결"));
    EXPECT_FALSE(rig.session(0).pending_host_key.has_value());
    ASSERT_TRUE(rig.session(1).pending_host_key.has_value());
    rig.frames(1);
    EXPECT_TRUE(rig.node("신뢰하고 연결")) << "the second session is asked";
    EXPECT_TRUE(rig.frames_until([&] { return rig.session(0).status == SessionState::Connected; }))
        << rig.describe_sessions();
    EXPECT_FALSE(session_ended(rig.session(1)));

    rig.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(rig.session(1).pending_host_key.has_value());
    EXPECT_TRUE(rig.frames_until([&] { return session_ended(rig.session(1)); }));
    // The session says why it never began.
    EXPECT_EQ(rig.session(1).status, SessionState::Closed);
    EXPECT_NE(rig.describe_sessions().find("[호스트 키를 신뢰하지 않아 연결하지 않았습니다]"), std::string::npos)
        << rig.describe_sessions();
    EXPECT_EQ(rig.describe_sessions().find("세션 종료"), std::string::npos) << rig.describe_sessions();
    rig.frames(1);
    EXPECT_FALSE(rig.node("신뢰하고 연결"));
    EXPECT_EQ(rig.session(0).status, SessionState::Connected) << "the refusal was the second session's";
}

TEST(SshdSessionPrompts, PasswordPromptButtonEscapeAndAWorkerThatStopsWaiting) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    SshdPromptRig rig(true);
    // The fixture's own readiness checks connect too.
    const auto connections_before = rig.connections_logged();
    rig.open_first_host_sessions(2);
    ASSERT_TRUE(rig.frames_until([&] { return rig.session(0).pending_password && rig.session(1).pending_password; }));
    rig.frames(2);
    const auto* connect = rig.node("연결");
    ASSERT_TRUE(connect);
    EXPECT_FALSE(connect->enabled) << "nothing typed yet";
    rig.type("pw");
    EXPECT_EQ(rig.app->connection_password_input, "pw");
    ASSERT_TRUE(rig.node("연결"));
    EXPECT_TRUE(rig.node("연결")->enabled);

    // Escape cancels: the worker sees the cancellation and ends the run.
    rig.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(rig.session(0).pending_password.has_value());
    EXPECT_TRUE(rig.app->connection_password_input.empty());
    EXPECT_TRUE(rig.frames_until([&] { return session_ended(rig.session(0)); }));

    // The second session's prompt; its worker gives up while a password is
    // typed: the dialog goes in the next frame and the text is wiped.
    rig.frames(2);
    ASSERT_TRUE(rig.node("비밀번호 묻기"));
    rig.type("hunter2");
    EXPECT_EQ(rig.app->connection_password_input, "hunter2");
    rig.session(1).connection->cancel.cancel();
    ASSERT_TRUE(testing::wait_until([&] { return rig.session(1).pending_password->reply.is_closed(); }));
    rig.frames(1);
    EXPECT_FALSE(rig.session(1).pending_password.has_value());
    EXPECT_TRUE(rig.app->connection_password_input.empty());
    rig.frames(1);
    EXPECT_FALSE(rig.node("비밀번호 묻기"));
    EXPECT_TRUE(rig.frames_until([&] { return session_ended(rig.session(1)); }));
    // Neither prompt sent anything: the server never saw a connection.
    EXPECT_EQ(rig.connections_logged(), connections_before) << rig.sshd.log();
}

}  // namespace
}  // namespace vorlinth_desktop
