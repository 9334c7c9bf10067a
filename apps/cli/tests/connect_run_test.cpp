// "connect" run as a person runs it, against sshd and ssh-agent on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "cli_run_fixture.hpp"
#include "test_support/ports.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/ssh_agent.hpp"
#include "test_support/sshd.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace {

namespace fs = std::filesystem;
namespace vd = vorlinth_domain;

std::size_t occurrences(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One sshd and an agent holding the key it authorizes, shared by the suite;
// each test has a home, data file and known_hosts of its own.
class CliConnect : public vorlinth_cli::testing::CliRun {
protected:
    static inline std::unique_ptr<test_support::SshdServer> server_;
    static inline std::unique_ptr<test_support::SshAgentProcess> agent_;

    static void SetUpTestSuite() {
        if (!test_support::SshdServer::available()) return;
        server_ = std::make_unique<test_support::SshdServer>();
        agent_ = std::make_unique<test_support::SshAgentProcess>();
        agent_->add(server_->user_key_path());
    }
    static void TearDownTestSuite() {
        agent_.reset();
        server_.reset();
    }

    vorlinth_vault_service::VaultService vault{data_file};

    void SetUp() override {
        CliRun::SetUp();
        if (!server_) GTEST_SKIP() << "sshd is not installed";
    }

    fs::path known_hosts() const { return data_file.parent_path() / "known_hosts"; }

    vd::Host add_host(const std::string& name, std::uint16_t port) {
        auto host = vault.create_host_in_default_vault(name, "127.0.0.1", port, server_->user(), std::nullopt);
        EXPECT_TRUE(host);
        EXPECT_TRUE(vault.set_host_authentication(
            name, *vd::HostAuthentication::agent(vd::SshAgentBackend::OpenSsh, std::nullopt)));
        return *host;
    }

    // The program's own folder named outright, so the report queue is found
    // without the folder look-up this process made once for all tests.
    fs::path app_data() const { return home / "app-data"; }

    // "connect" with standard input redirected from a regular file, one of
    // its own so that runs on threads of their own never share it.
    std::atomic<int> inputs_{0};
    test_support::ProcessResult connect_reading(const std::string& input, std::vector<std::string> args) {
        const auto file = home / ("input-" + std::to_string(inputs_++) + ".txt");
        std::ofstream(file) << input;
        std::vector<std::string> argv{"sh",
                                      "-c",
                                      "exec \"$0\" \"$@\" < \"$CONNECT_INPUT\"",
                                      VORLINTH_CLI_PROGRAM,
                                      "--data-file",
                                      data_file.string(),
                                      "connect"};
        argv.insert(argv.end(), args.begin(), args.end());
        test_support::ProcessOptions options;
        options.env = {{"HOME", home.path().string()},
                       {"XDG_DATA_HOME", (home / "share").string()},
                       {"SSH_AUTH_SOCK", agent_->socket().string()},
                       {"CONNECT_INPUT", file.string()},
                       {"KESTRUNE_DATA_HOME", app_data().string()}};
        options.unset_env = {"SPDLOG_LEVEL", "LOCALAPPDATA"};
        return test_support::run_process(argv, std::chrono::seconds(60), options);
    }

    // A session that ends as soon as it starts.
    test_support::ProcessResult connect(std::vector<std::string> args) { return connect_reading("exit\n", args); }

    // Automatic error reports on; gives the queue's folder.
    fs::path enable_reports() {
        EXPECT_EQ(run({"diagnostics", "configure", "--enable", "--automatic", "--endpoint",
                       "https://127.0.0.1:9/api/telemetry/v2/reports"},
                      true, {{"KESTRUNE_DATA_HOME", app_data().string()}})
                      .exit_code,
                  0);
        return app_data() / "kestrune" / "ssh" / "diagnostics-v2" / "queue";
    }
    // How a queued report's payload (JSON inside a JSON string) holds its code.
    static std::string coded(const std::string& code) { return "\\\"errorCode\\\":\\\"" + code + "\\\""; }
    static std::string queued_reports(const fs::path& queue) {
        std::string all;
        if (!fs::exists(queue)) return all;
        for (const auto& entry : fs::directory_iterator(queue))
            if (entry.path().extension() == ".json") all += read_text(entry.path());
        return all;
    }
};

TEST_F(CliConnect, HostKeysAreNeverAskedAboutAndOnlyUnknownOnesAreAccepted) {
    const auto queue = enable_reports();
    add_host("web", server_->port());

    auto result = connect({"web"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Error: Unknown host key\n"
              "Phase/category: hostKey/unknownHostKey\n"
              "Next step: Verify the SHA-256 fingerprint through an independent channel before trusting "
              "it.\n"
              "Details: host key is unknown: " +
                  server_->host_key_fingerprint() +
                  "; reconnect with --accept-new-host-key after independently verifying it\n");
    EXPECT_EQ(result.out, "");
    EXPECT_NE(queued_reports(queue).find(coded("VLTH_HOST_KEY_UNKNOWN")), std::string::npos) << queued_reports(queue);
    EXPECT_EQ(run({"recents"}).out, "No successful recent connections\n");

    result = connect({"--accept-new-host-key", "web"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("SSH authentication succeeded host=web"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Automatic retries are disabled while --accept-new-host-key is active so one "
                              "approval cannot trust keys across multiple attempts\n"),
              std::string::npos);
    EXPECT_NE(result.err.find("\nSSH security: KEX="), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("; keepalive=30s/3 unanswered; rekey write=1073741824 bytes, read=1073741824 bytes, "
                              "time=3600s\n"),
              std::string::npos)
        << result.err;
    const auto recorded = read_text(known_hosts());
    EXPECT_NE(recorded.find(server_->host_public_key()), std::string::npos) << recorded;
    EXPECT_NE(run({"recents"}).out.find("\tSsh\tweb\t"), std::string::npos) << run({"recents"}).out;

    // Known now: no flag needed, and no retry note without one.
    result = connect({"web"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err.find("Automatic retries"), std::string::npos);

    // A changed key is refused even with the flag, and the record stays.
    server_->restart(true);
    result = connect({"--accept-new-host-key", "web"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Phase/category: hostKey/hostKeyRejected\n"), std::string::npos) << result.err;
    EXPECT_EQ(read_text(known_hosts()), recorded);
    EXPECT_NE(queued_reports(queue).find(coded("VLTH_HOST_KEY_REJECTED")), std::string::npos);
}

TEST_F(CliConnect, ClosedPortIsRetriedWithGrowingDelaysUnlessNewKeysAreAccepted) {
    const auto queue = enable_reports();
    add_host("closed", test_support::free_loopback_port());

    // The runs are independent, so the retry pauses (2.25 s and 5.25 s)
    // run side by side and beside the runs that do not retry.
    const auto started = [this](std::vector<std::string> args) {
        return std::async(std::launch::async, [this, args = std::move(args)] { return connect(args); });
    };
    auto twice = started({"closed"});
    auto thrice = started({"--retries", "3", "closed"});
    const std::vector<std::vector<std::string>> unretried = {{"--accept-new-host-key", "closed"},
                                                             {"--retries", "0", "closed"},
                                                             {"--retries", "0", "--accept-new-host-key", "closed"}};
    std::vector<std::future<test_support::ProcessResult>> once;
    for (const auto& args : unretried)
        once.push_back(started(args));

    auto result = twice.get();
    EXPECT_EQ(result.exit_code, 1);
    const std::string first = "Transient connection failure; retrying in 750 ms (1/2)\n";
    const std::string second = "Transient connection failure; retrying in 1500 ms (2/2)\n";
    EXPECT_EQ(result.err.find(first + second +
                              "Error: SSH connection could not be established\n"
                              "Phase/category: connect/network\n"),
              0u)
        << result.err;
    EXPECT_NE(queued_reports(queue).find(coded("VLTH_NETWORK_FAILED")), std::string::npos) << queued_reports(queue);

    // Three retries: the third waits the cap.
    result = thrice.get();
    EXPECT_NE(result.err.find("retrying in 3000 ms (3/3)\n"), std::string::npos) << result.err;
    EXPECT_EQ(occurrences(result.err, "Transient connection failure"), 3u);

    for (std::size_t i = 0; i < unretried.size(); ++i) {
        const auto& args = unretried[i];
        result = once[i].get();
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(occurrences(result.err, "Transient connection failure"), 0u) << result.err;
        EXPECT_EQ(occurrences(result.err, "Automatic retries are disabled"), args.size() == 2 ? 1u : 0u) << result.err;
        EXPECT_NE(result.err.find("Phase/category: connect/network\n"), std::string::npos) << result.err;
    }
}

TEST_F(CliConnect, InputFromAFileRunsRemotelyAndTheSessionIsLoggedWithItsStatus) {
    const auto web = add_host("web", server_->port());
    ASSERT_TRUE(vault.set_session_log_settings(true, 30, 100, 0));
    // More output than the transcript keeps, then a marker it must keep.
    const auto result = connect_reading("head -c 3000000 /dev/zero | tr '\\0' x; echo; echo marker-$((6*7))\nexit 3\n",
                                        {"--accept-new-host-key", "web"});
    EXPECT_EQ(result.exit_code, 3) << result.err;
    EXPECT_NE(result.out.find("marker-42"), std::string::npos);
    EXPECT_GE(occurrences(result.out, "x"), 3000000u);
    EXPECT_NE(result.err.find("SSH session ended exit_code=3"), std::string::npos) << result.err;

    auto logs = vault.search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 1u);
    const auto& log = logs->front();
    EXPECT_EQ(log.host_id, web.id);
    EXPECT_EQ(log.reason, "remoteExit");
    EXPECT_EQ(log.exit_code, 3u);
    EXPECT_LE(log.started_at_ms, log.ended_at_ms);
    EXPECT_LE(log.content.size(), 2'097'152u);
    EXPECT_GT(log.content.size(), 1'000'000u);
    EXPECT_NE(log.content.find("marker-42"), std::string::npos);
}

// Piped, the program's standard output is the remote side's bytes and
// nothing else, to the byte, whatever it logs (the session log's transcript
// holds what the remote side sent); its own lines go to standard error.
TEST_F(CliConnect, StandardOutputHoldsOnlyTheRemoteSidesBytes) {
    add_host("web", server_->port());
    ASSERT_TRUE(vault.set_session_log_settings(true, 30, 100, 0));
    const auto result = connect_reading("printf 'a\\tb\\n'; echo marker-$((6*7))\nexit 3\n",
                                        {"--debug", "--accept-new-host-key", "web"});
    EXPECT_EQ(result.exit_code, 3) << result.err;
    auto logs = vault.search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 1u);
    ASSERT_NE(logs->front().content.find("marker-42"), std::string::npos) << logs->front().content;
    EXPECT_EQ(result.out, logs->front().content);
    for (const char* line : {"SSH authentication succeeded host=web", "SSH session ended exit_code=3"}) {
        EXPECT_EQ(result.out.find(line), std::string::npos) << line;
        EXPECT_NE(result.err.find(line), std::string::npos) << result.err;
    }
}

TEST_F(CliConnect, ShellEndingWithoutAnExitStatusIsAFailureAndLoggedAsSuch) {
    test_support::SshdOptions options;
    options.extra_config = {"ForceCommand kill -9 $$"};
    test_support::SshdServer killed(options);
    agent_->add(killed.user_key_path());
    add_host("killed", killed.port());
    ASSERT_TRUE(vault.set_session_log_settings(true, 30, 100, 0));

    const auto result = connect({"--accept-new-host-key", "killed"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Phase/category: terminal/unexpectedClose\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Details: remote shell closed without an SSH exit status\n"), std::string::npos);
    auto logs = vault.search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 1u);
    EXPECT_EQ(logs->front().reason, "error");
    EXPECT_FALSE(logs->front().exit_code);
}

TEST_F(CliConnect, ForwardedAgentServesTheRemoteSide) {
    add_host("web", server_->port());
    const auto listed = test_support::run_process({"ssh-keygen", "-lf", server_->user_key_path().string()});
    ASSERT_TRUE(listed.ok());
    const auto fingerprint = listed.out.substr(listed.out.find("SHA256:"), 50);

    const auto result = connect_reading("ssh-add -l\nexit\n", {"--accept-new-host-key", "--forward-agent", "--auth",
                                                               "agent", "--agent-backend", "open-ssh", "web"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("SSH agent forwarding is enabled for this session only; the remote host can request "
                              "signatures from your local agent\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find(fingerprint), std::string::npos) << result.out;

    // Without the flag the remote side has no agent.
    const auto plain = connect_reading("ssh-add -l; echo agent-status=$?\nexit\n", {"web"});
    EXPECT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_EQ(plain.out.find(fingerprint), std::string::npos);
    EXPECT_NE(plain.out.find("agent-status=2"), std::string::npos) << plain.out;
}

TEST_F(CliConnect, RefusedSettingsFailBeforeAnyConnection) {
    add_host("web", server_->port());
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases{
        {{"--forward-agent", "--auth", "keyboard-interactive", "web"},
         "Error: --forward-agent requires agent or security-key authentication so the local agent backend is "
         "explicit\n"},
        {{"--stored-password", "web"}, "Error: --stored-password requires password authentication\n"},
        {{"--auth", "key", "web"}, "Error: --key is required when --auth key is used\n"},
    };
    const auto logged = server_->log().size();
    for (const auto& c : cases) {
        const auto result = connect(c.args);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, c.error);
    }
    // An id that names no host is a missing record of the data file.
    const auto unknown = connect({"--accept-new-host-key", "00000000-0000-4000-8000-000000000000"});
    EXPECT_EQ(unknown.exit_code, 3) << unknown.err;

    // A key file that is not there is said first, naming it, with no prompt
    // for its passphrase: also where there is no console to ask at.
    const auto missing = (home / "missing-key").string();
    const auto keyless =
        test_support::run_process({"setsid", "-w", VORLINTH_CLI_PROGRAM, "--data-file", data_file.string(), "connect",
                                   "--auth", "key", "--key", missing, "web"},
                                  std::chrono::seconds(60), process_options());
    EXPECT_EQ(keyless.exit_code, 1) << keyless.err;
    EXPECT_EQ(keyless.err.find("Key passphrase"), std::string::npos) << keyless.err;
    EXPECT_EQ(keyless.err.find("console"), std::string::npos) << keyless.err;
    EXPECT_EQ(keyless.err.rfind("Error: SSH identity could not be used\nPhase/category: authenticate/identity\n", 0),
              0u)
        << keyless.err;
    EXPECT_NE(keyless.err.find("\nDetails: private key could not be loaded: " + missing + ": "), std::string::npos)
        << keyless.err;
    EXPECT_EQ(server_->log().size(), logged);

    // A security key is an agent login, so forwarding is allowed; the agent
    // here has none, which fails the login itself, after one attempt.
    const auto fido2 = connect({"--accept-new-host-key", "--forward-agent", "--auth", "fido2", "web"});
    EXPECT_EQ(fido2.exit_code, 1);
    EXPECT_NE(fido2.err.find("Phase/category: authenticate/agent\n"), std::string::npos) << fido2.err;
}

// A host whose key is kept in Windows Hello (a data file made on Windows)
// fails at its login, before anything is signed, and the report's headline
// and next step say why and what to do, not to look at an agent.
TEST_F(CliConnect, AWindowsHelloKeySaysSoFirst) {
    add_host("web", server_->port());
    const auto metadata = vd::SshKeyMetadata::create("ssh-ed25519", "SHA256:x", "ssh-ed25519 AAAA", false, false);
    ASSERT_TRUE(metadata);
    const auto identity = vault.create_windows_hello_identity("laptop key", std::nullopt, "laptop", *metadata);
    ASSERT_TRUE(identity) << identity.error().message();
    ASSERT_TRUE(vault.set_host_authentication(
        "web", vd::HostAuthentication{vd::HostAuthentication::StoredIdentity{identity->id}}));
    const auto result = connect({"--accept-new-host-key", "web"});
    EXPECT_EQ(result.exit_code, 1);
    const std::string report =
        "Error: Windows Hello key cannot be used on this system\n"
        "Phase/category: authenticate/agent\n"
        "Next step: Choose another key for this host (host-auth HOST identity --identity NAME), or connect with "
        "--auth key --key FILE.\n"
        "Details: Windows Hello key: kept in Windows Hello on a Windows computer, it cannot be used on this system; "
        "choose another key for the host\n";
    EXPECT_NE(result.err.find(report), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("SSH agent"), std::string::npos) << result.err;
}

// A jump host and a destination, each with its own sshd and host key, both
// recorded in known_hosts beforehand: a new key is accepted only once per
// attempt, so a chain meets only keys it knows.
class CliJumpChain : public CliConnect {
protected:
    static inline std::unique_ptr<test_support::SshdServer> jump_server_;

    static void SetUpTestSuite() {
        CliConnect::SetUpTestSuite();
        if (!server_) return;
        jump_server_ = std::make_unique<test_support::SshdServer>();
        agent_->add(jump_server_->user_key_path());
    }
    static void TearDownTestSuite() {
        jump_server_.reset();
        CliConnect::TearDownTestSuite();
    }

    void SetUp() override {
        CliConnect::SetUp();
        if (IsSkipped()) return;
        std::ofstream out(known_hosts());
        for (const auto* server : {server_.get(), jump_server_.get()})
            out << "[127.0.0.1]:" << server->port() << ' ' << server->host_public_key() << '\n';
    }
};

TEST_F(CliJumpChain, DestinationIsReachedThroughItsJumpHost) {
    add_host("bastion", jump_server_->port());
    add_host("web", server_->port());
    ASSERT_TRUE(vault.set_host_jump_chain("web", {"bastion"}));

    const auto result = connect({"web"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("SSH authentication succeeded host=web"), std::string::npos) << result.err;
    // The jump host forwarded the destination's connection.
    EXPECT_TRUE(jump_server_->wait_for_log("direct-tcpip")) << jump_server_->log();
    EXPECT_TRUE(server_->wait_for_log("Accepted publickey"));
}

// The destination's login fails: behind a jump host the details name its
// hop, and the same host reached directly is told without one.
TEST_F(CliJumpChain, AFailingDestinationNamesItsHopOnlyBehindAJumpHost) {
    add_host("bastion", jump_server_->port());
    ASSERT_TRUE(
        vault.create_host_in_default_vault("web", "127.0.0.1", server_->port(), "nobody-logs-in-here", std::nullopt));
    ASSERT_TRUE(vault.set_host_authentication(
        "web", *vd::HostAuthentication::agent(vd::SshAgentBackend::OpenSsh, std::nullopt)));
    const std::string summary =
        "Error: Authentication failed\n"
        "Phase/category: authenticate/authentication\n";

    ASSERT_TRUE(vault.set_host_jump_chain("web", {"bastion"}));
    const auto chained = connect({"web"});
    EXPECT_EQ(chained.exit_code, 1);
    EXPECT_EQ(chained.err.rfind(summary, 0), 0u) << chained.err;
    EXPECT_NE(chained.err.find("\nDetails: SSH chain failed at hop 2 (web): authentication failed\n"),
              std::string::npos)
        << chained.err;

    ASSERT_TRUE(vault.set_host_jump_chain("web", {}));
    const auto direct = connect({"web"});
    EXPECT_EQ(direct.exit_code, 1);
    EXPECT_EQ(direct.err.rfind(summary, 0), 0u) << direct.err;
    EXPECT_NE(direct.err.find("\nDetails: authentication failed\n"), std::string::npos) << direct.err;
}

TEST_F(CliJumpChain, JumpHostWithoutItsStoredPasswordFailsBeforeAnyTraffic) {
    auto& secrets = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(secrets.ok()) << secrets.error();
    const auto bastion = add_host("bastion", jump_server_->port());
    add_host("web", server_->port());
    ASSERT_TRUE(vault.set_host_jump_chain("web", {"bastion"}));
    ASSERT_TRUE(vault.set_host_authentication("bastion", vd::HostAuthentication{vd::HostAuthentication::Password{}}));

    const auto jump_logged = jump_server_->log().size();
    const auto destination_logged = server_->log().size();
    const auto result = connect({"web"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Error: no password is stored for jump host bastion; run password-set " + bastion.id.hyphenated() + "\n");
    EXPECT_EQ(jump_server_->log().size(), jump_logged);
    EXPECT_EQ(server_->log().size(), destination_logged);
}

}  // namespace

namespace {

TEST_F(CliConnect, TerminalFollowsTheConsoleAndHandsOnTheExitStatus) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    add_host("web", server_->port());
    const auto before = home / "stty-before";
    const auto after = home / "stty-after";
    test_support::TmuxSession tmux({{"HOME", home.path().string()},
                                    {"XDG_DATA_HOME", (home / "share").string()},
                                    {"SSH_AUTH_SOCK", agent_->socket().string()}},
                                   100, 30);
    tmux.type("stty -a > " + before.string() + "; " + VORLINTH_CLI_PROGRAM + " --data-file " + data_file.string() +
              " connect --accept-new-host-key web; echo status=$?; stty -a > " + after.string());
    ASSERT_TRUE(tmux.wait_for_text("SSH security:")) << tmux.capture();

    tmux.type("clear; stty size");
    ASSERT_TRUE(tmux.wait_for_text("30 100")) << tmux.capture();
    // The watcher polls the console's size, so ask until the change is in.
    tmux.resize(80, 24);
    bool resized = false;
    for (int attempt = 0; attempt < 20 && !resized; ++attempt) {
        tmux.type("clear; stty size");
        resized = tmux.wait_for_text("24 80", std::chrono::seconds(1)).has_value();
    }
    ASSERT_TRUE(resized) << tmux.capture();

    // Ctrl+] is an ordinary key here: it reaches the remote side.
    tmux.type("clear; read -r key; printf '%s' \"$key\" | od -An -tx1");
    tmux.send_key("C-]");
    tmux.send_key("Enter");
    ASSERT_TRUE(tmux.wait_for_text(" 1d")) << tmux.capture();

    // Back to the first size, so the settings compare whole: asked until the
    // change has reached the remote side, and so the local console too.
    tmux.resize(100, 30);
    bool restored = false;
    for (int attempt = 0; attempt < 20 && !restored; ++attempt) {
        tmux.type("clear; stty size");
        restored = tmux.wait_for_text("30 100", std::chrono::seconds(1)).has_value();
    }
    ASSERT_TRUE(restored) << tmux.capture();
    tmux.type("exit 3");
    ASSERT_TRUE(tmux.wait_for_text("status=3")) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return fs::exists(after) && fs::file_size(after) > 0; }));
    EXPECT_EQ(read_text(after), read_text(before));
}

}  // namespace
