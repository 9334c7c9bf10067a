// Opening, reconnecting and replacing sessions through their spawners, on a
// real runtime: SSH hosts on loopback (a refused port, the test sshd) and
// local shells.
#include "vorlinth_sessions/session_opening.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <regex>

#include "local_worker_harness.hpp"
#include "ssh_worker_fixture.hpp"
#include "test_support/ports.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_sessions/session_lifecycle.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_sessions {
namespace {

struct OpeningNoticeSink : SessionNoticeSink {
    void session_failed(const TerminalSession&, const ConnectionFailure& failure) override {
        failures.push_back(failure.message);
    }
    void reply_failed(const TerminalSession&, const SessionsError& error) override { ADD_FAILURE() << error.message(); }
    std::vector<std::string> failures;
};

// The app's side: a runtime, the services the workers get, the session list
// and a frame loop that polls until a condition holds.
class OpeningApp {
public:
    OpeningApp() {
        runtime.emplace(*build_native_runtime(2));
        context.runtime = &*runtime;
        context.secrets = std::make_shared<testing::WorkerSecretStore>();
        context.ssh_runtime = std::make_shared<vorlinth_ssh::Runtime>();
        context.elevation = testing::unused_elevation(false);
    }
    ~OpeningApp() {
        sessions.clear();
        runtime->shutdown(std::chrono::seconds(5));
        context.ssh_runtime->stop();
    }

    // A stored password for the host: its connection goes to the network
    // without asking for one.
    void store_password(const vorlinth_domain::Uuid& host) {
        static_cast<testing::WorkerSecretStore&>(*context.secrets)
            .entries[vorlinth_secrets::host_password_account(host)] = "not asked";
    }

    // Polls frames until `done` or 30 seconds; whether `done` came.
    bool frames_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        LifecycleSettings settings{.plan = {}, .auto_reconnect = false, .recording = true, .vault = context.vault.get()};
        while (true) {
            std::uint64_t seen = 0;
            {
                std::lock_guard lock(gui->mutex);
                seen = gui->requests;
            }
            // Past its time budget a poll leaves the other sessions' events
            // for the next frame, which the app then runs without a repaint.
            const bool more = poll_session_lifecycle(sessions, rotating_start, settings, notices).more_pending;
            if (done()) return true;
            if (more) continue;
            std::unique_lock lock(gui->mutex);
            if (!gui->repainted.wait_until(lock, deadline, [&] { return gui->requests != seen; })) return done();
        }
    }

    void type(std::size_t index, std::string_view text) {
        const auto bytes = std::as_bytes(std::span(text));
        ASSERT_TRUE(send_session_input(*sessions[index].connection, InputChunk(bytes.begin(), bytes.end())));
    }

    std::string screen_text(std::size_t index) const {
        const auto& screen = sessions[index].screen;
        return screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()}).value_or("");
    }

    // The local shells are /bin/sh while the app lives; first, so that it is
    // put back only after every session has ended.
    test_support::ScopedEnv shell{"SHELL", "/bin/sh"};
    std::optional<NativeRuntime> runtime;
    SessionRuntimeContext context;
    std::shared_ptr<testing::WorkerGui> gui = std::make_shared<testing::WorkerGui>();
    std::vector<TerminalSession> sessions;
    std::vector<vorlinth_domain::Uuid> recent_hosts;
    std::size_t rotating_start = 0;
    OpeningNoticeSink notices;
};

TEST(SessionOpening, HostSessionsAreTitledThemedAndRememberedOnce) {
    OpeningApp app;
    testing::WorkerVault vault;
    // A port bound and never listened on: connections to it are refused, and
    // no other test's server can take it meanwhile.
    const vorlinth_domain::UniqueFd held(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_GE(held.get(), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(held.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(held.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    auto& host = vault.add_host("db", "127.0.0.1", ntohs(address.sin_port), "ops", {});
    host.terminal_theme = vorlinth_domain::HostTerminalTheme::Light;
    const auto host_id = host.id;
    const auto other = vault.add_host("web", "127.0.0.1", 1, "ops", {}).id;
    app.store_password(host_id);
    app.store_password(other);
    app.context.vault = vault.save();
    app.context.known_hosts = vault.dir / "known_hosts";
    const HostConnectRequest request{host_id, "db", "ops", "127.0.0.1", 2200, 0};
    app.sessions.reserve(4);
    ASSERT_TRUE(connect_host_terminal(app.sessions, app.recent_hosts, app.gui, app.context, request, {}));
    ASSERT_TRUE(connect_host_terminal(app.sessions, app.recent_hosts, app.gui, app.context,
                                      {other, "web", "ops", "127.0.0.1", 1, 0}, {}));
    auto third = connect_host_terminal(app.sessions, app.recent_hosts, app.gui, app.context, request, {});
    ASSERT_TRUE(third);
    EXPECT_EQ(*third, 2U);

    EXPECT_EQ(app.recent_hosts, (std::vector{host_id, other}));
    const auto& session = app.sessions[0];
    EXPECT_EQ(session.title, "db");
    EXPECT_EQ(session.subtitle, "ops@127.0.0.1:2200");
    EXPECT_EQ(session.theme_choice, static_cast<std::uint8_t>(vorlinth_domain::HostTerminalTheme::Light))
        << "the host's own theme, as the data file resolves it";
    EXPECT_EQ(session.host_id, host_id);
    EXPECT_FALSE(session.is_local);
    EXPECT_TRUE(session.log_pending);
    EXPECT_EQ(session.status, SessionState::Connecting);
    EXPECT_GT(session.started_at_ms, 0U);
    EXPECT_TRUE(app.frames_until([&] { return app.notices.failures.size() == 3; }))
        << "nothing listens on the hosts' ports";
}

TEST(SessionOpening, AnElevatedProgramOpensAdministratorTerminals) {
    OpeningApp app;
    app.context.elevation = testing::unused_elevation(true);
    auto index = open_local_terminal(app.sessions, app.gui, app.context, false, {});
    ASSERT_TRUE(index);
    EXPECT_EQ(app.sessions[*index].title, "관리자 터미널");
    EXPECT_TRUE(app.sessions[*index].elevated);
    EXPECT_TRUE(app.sessions[*index].is_local);
    EXPECT_EQ(app.sessions[*index].subtitle, "POSIX shell");

    app.context.elevation = testing::unused_elevation(false);
    auto plain = open_local_terminal(app.sessions, app.gui, app.context, false, {});
    ASSERT_TRUE(plain);
    EXPECT_EQ(app.sessions[*plain].title, "로컬");
    EXPECT_FALSE(app.sessions[*plain].elevated);
}

TEST(SessionOpening, WithoutTheRuntimeNothingOpens) {
    OpeningApp app;
    app.context.runtime = nullptr;
    auto local = open_local_terminal(app.sessions, app.gui, app.context, false, {});
    ASSERT_FALSE(local);
    EXPECT_EQ(local.error().message(), "native runtime used after shutdown");
    EXPECT_FALSE(connect_host_terminal(app.sessions, app.recent_hosts, app.gui, app.context,
                                       {vorlinth_domain::Uuid::new_v4(), "x", "u", "h", 22, 0}, {}));
    EXPECT_TRUE(app.sessions.empty());
    EXPECT_TRUE(app.recent_hosts.empty());
}

TEST(SessionOpening, WithoutADataFileNoHostSessionStarts) {
    OpeningApp app;
    // The worker would read the host from the data file; without one nothing
    // starts (and no worker is left to read from nowhere).
    auto refused = connect_host_terminal(app.sessions, app.recent_hosts, app.gui, app.context,
                                         {vorlinth_domain::Uuid::new_v4(), "x", "u", "127.0.0.1", 1, 0}, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), SessionsError::Kind::NoDataFile);
    EXPECT_EQ(refused.error().debug(), "NoDataFile");
    EXPECT_TRUE(app.sessions.empty());
    EXPECT_TRUE(app.recent_hosts.empty());
    // A local shell needs no data file.
    EXPECT_TRUE(open_local_terminal(app.sessions, app.gui, app.context, false, {}));
}

TEST(SessionOpening, ReconnectingALocalShellStartsANewRunBelowItsOldText) {
    OpeningApp app;
    auto index = open_local_terminal(app.sessions, app.gui, app.context, false, {.scrollback = 100});
    ASSERT_TRUE(index);
    app.type(0, "echo first-$((20+1))\n");
    ASSERT_TRUE(app.frames_until([&] { return app.screen_text(0).find("first-21") != std::string::npos; }));
    app.sessions[0].reconnect.attempts = 2;

    const SessionScreenPrefs prefs{.scrollback = 100, .keep_history = true};
    ASSERT_TRUE(reconnect_session(app.sessions, app.gui, app.context, 0, std::nullopt, prefs));
    ASSERT_TRUE(reconnect_session(app.sessions, app.gui, app.context, 0, std::nullopt, prefs));
    auto& session = app.sessions[0];
    EXPECT_EQ(session.status, SessionState::Connecting);
    EXPECT_EQ(session.reconnect.attempts, 2) << "the lifecycle counts attempts, not the reconnect";
    EXPECT_TRUE(session.log_pending);
    const std::string carried = app.screen_text(0);
    EXPECT_NE(carried.find("first-21"), std::string::npos);
    const std::string marker = "── 다시 연결 ──";
    const auto first_marker = carried.find(marker);
    ASSERT_NE(first_marker, std::string::npos);
    EXPECT_EQ(carried.find(marker, first_marker + 1), std::string::npos) << "one marker after two reconnects";

    app.type(0, "echo second-$((40+2))\n");
    EXPECT_TRUE(app.frames_until([&] { return app.screen_text(0).find("second-42") != std::string::npos; }));
    EXPECT_TRUE(reconnect_session(app.sessions, app.gui, app.context, 7, std::nullopt, prefs))
        << "a stale index does nothing";
    EXPECT_EQ(app.sessions.size(), 1U);
}

// A local terminal put back from the last run waits to run under its
// "waiting to run" subtitle; started again, it names its shell as a new one.
TEST(SessionOpening, AReconnectedLocalShellNamesItsShell) {
    OpeningApp app;
    auto index = open_local_terminal(app.sessions, app.gui, app.context, false, {.scrollback = 100});
    ASSERT_TRUE(index);
    const std::string shell = app.sessions[0].subtitle;
    ASSERT_FALSE(shell.empty());
    app.sessions[0].subtitle = "실행 대기";
    ASSERT_TRUE(reconnect_session(app.sessions, app.gui, app.context, 0, std::nullopt, {.scrollback = 100}));
    EXPECT_EQ(app.sessions[0].status, SessionState::Connecting);
    EXPECT_EQ(app.sessions[0].subtitle, shell);
}

// A terminal the user opens starts in the home folder, wherever the program
// itself was started.
TEST(SessionOpening, ALocalShellStartsInTheHomeFolder) {
    test_support::TempDir home("vorlinth-sessions-home");
    const test_support::ScopedEnv home_variable("HOME", home.path().string());
    OpeningApp app;
    ASSERT_NE(std::filesystem::current_path(), home.path());
    auto index = open_local_terminal(app.sessions, app.gui, app.context, false, {.scrollback = 100});
    ASSERT_TRUE(index);
    app.type(0, "echo \"at:$(pwd -P):\"\n");
    const std::string expected = "at:" + std::filesystem::canonical(home.path()).string() + ":";
    EXPECT_TRUE(app.frames_until([&] { return app.screen_text(0).find(expected) != std::string::npos; }))
        << app.screen_text(0);
}

TEST(SessionOpening, ABlankScreenIsRebuiltFromThePreviousLogWithoutItsControls) {
    OpeningApp app;
    testing::WorkerVault vault;
    const auto host_id = vault.add_host("db", "127.0.0.1", 1, "ops", {}).id;
    app.store_password(host_id);
    app.context.vault = vault.save();
    ASSERT_TRUE(connect_host_terminal(app.sessions, app.recent_hosts, app.gui, app.context,
                                      {host_id, "db", "ops", "127.0.0.1", 1, 0}, {}));
    ASSERT_TRUE(app.frames_until([&] { return app.sessions[0].status == SessionState::Failed; }));
    app.sessions[0].screen = vorlinth_terminal::TerminalScreen(36, 120, 100);
    SessionLogRecord previous;
    previous.host_id = host_id;
    previous.content = "\x1b[1mbold\x1b[0m line\r\n";
    ASSERT_TRUE(reconnect_session(app.sessions, app.gui, app.context, 0, previous, {.keep_history = true}));
    EXPECT_NE(app.screen_text(0).find("bold line"), std::string::npos);

    app.context.vault.reset();
    app.sessions[0].connection.reset();
    ASSERT_TRUE(reconnect_session(app.sessions, app.gui, app.context, 0, std::nullopt, {}));
    EXPECT_FALSE(app.sessions[0].connection.has_value()) << "an SSH session needs the data file to reconnect";
}

// The report of a cursor-position query reaches an SSH program: the
// terminal answers queries for every kind of session.
TEST(SessionOpening, AnSshProgramGetsItsCursorReport) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    OpeningApp app;
    testing::WorkerVault vault;
    auto& identity = vault.add_key_identity("sshd key", sshd.user_key_path().string());
    const auto host_id =
        vault.add_host("target", "127.0.0.1", sshd.port(), sshd.user(), testing::WorkerVault::with_identity(identity))
            .id;
    app.context.vault = vault.save();
    app.context.known_hosts = vault.dir / "known_hosts";
    test_support::write_file(app.context.known_hosts, vorlinth_ssh::known_hosts_lookup_name("127.0.0.1", sshd.port()) +
                                                          " " + sshd.host_public_key() + "\n");
    ASSERT_TRUE(connect_host_terminal(app.sessions, app.recent_hosts, app.gui, app.context,
                                      {host_id, "target", sshd.user(), "127.0.0.1", sshd.port(), 0}, {}));
    ASSERT_TRUE(app.frames_until([&] { return app.sessions[0].status == SessionState::Connected; }))
        << (app.notices.failures.empty() ? "no end" : app.notices.failures.front());

    // A plain shell with a prompt of its own. A line typed before it starts
    // can be read ahead by the login shell's line editor and go with it, so
    // the next line waits for the prompt; the quotes keep the echoed command
    // from showing the prompt's text.
    app.type(0, "exec env PS1='plain''-ready> ' bash --norc --noprofile\n");
    ASSERT_TRUE(app.frames_until([&] { return app.screen_text(0).find("plain-ready>") != std::string::npos; }))
        << app.screen_text(0);
    // Raw mode hands the report to `read` without waiting for a line end.
    app.type(0, "stty raw -echo; printf '\\033[6n'; IFS= read -r -t 5 -d R r; stty sane; echo \"got[${r#?}]\"\n");
    const std::regex report(R"(got\[\[[0-9]+;[0-9]+\])");
    EXPECT_TRUE(app.frames_until([&] { return std::regex_search(app.screen_text(0), report); }))
        << app.screen_text(0);
}

}  // namespace
}  // namespace vorlinth_sessions
