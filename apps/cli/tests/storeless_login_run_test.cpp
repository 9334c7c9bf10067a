// The console program where people use a console client most (over SSH on a
// server, in a container, from cron): no session bus and no display, so no
// credential store. Logins that need nothing stored work; what the store
// would only have spared the user is asked for at the terminal; storing and
// deleting a secret fail naming the store and change nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli_run_fixture.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/ssh_agent.hpp"
#include "test_support/sshd.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace {

namespace fs = std::filesystem;
namespace vd = vorlinth_domain;

constexpr const char* kLoginPassword = "typed login password";
constexpr const char* kKeyPhrase = "typed key phrase";
constexpr const char* kStoreWarning = "Warning: the OS credential store could not be reached";
// What takes the credential store away: the session bus, the runtime folder
// where GLib finds it by default ("$XDG_RUNTIME_DIR/bus"), and the display
// that could start one.
constexpr const char* kWithoutStore =
    "env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY -u SSH_AUTH_SOCK ";

std::size_t times_in(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// One sshd that takes keys, the agent and passwords (through a PAM set-up of
// the test's own), shared by the suite; each test has its own home and data.
class CliWithoutStore : public vorlinth_cli::testing::CliRun {
protected:
    static inline std::unique_ptr<test_support::PamMatrix> pam_;
    static inline std::unique_ptr<test_support::SshdServer> server_;
    static inline std::unique_ptr<test_support::SshAgentProcess> agent_;

    static void SetUpTestSuite() {
        if (!test_support::SshdServer::available()) return;
        pam_ = std::make_unique<test_support::PamMatrix>(
            "sshd", std::vector<test_support::PamUser>{{test_support::PamMatrix::current_user(), kLoginPassword}});
        if (!pam_->ok()) return;
        server_ = std::make_unique<test_support::SshdServer>(pam_->sshd_options());
        agent_ = std::make_unique<test_support::SshAgentProcess>();
        agent_->add(server_->user_key_path());
    }
    static void TearDownTestSuite() {
        agent_.reset();
        server_.reset();
        pam_.reset();
    }

    vorlinth_vault_service::VaultService vault{data_file};

    void SetUp() override {
        CliRun::SetUp();
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        ASSERT_TRUE(pam_ && pam_->ok()) << (pam_ ? pam_->error() : "");
        ASSERT_TRUE(server_);
        std::ofstream(data_file.parent_path() / "known_hosts")
            << "[127.0.0.1]:" << server_->port() << ' ' << server_->host_public_key() << '\n';
    }

    // The program with no credential store to reach, standard input read from
    // a file holding `input`; `agent` hands it the test's agent.
    test_support::ProcessResult run_without_store(std::vector<std::string> args, const std::string& input = "",
                                                  bool agent = false) {
        const auto file = home / "input.txt";
        std::ofstream(file, std::ios::trunc) << input;
        std::vector<std::string> argv{"sh",
                                      "-c",
                                      "exec \"$0\" \"$@\" < \"$PROGRAM_INPUT\"",
                                      VORLINTH_CLI_PROGRAM,
                                      "--data-file",
                                      data_file.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        test_support::ProcessOptions options;
        options.env = {{"HOME", home.path().string()},
                       {"XDG_DATA_HOME", (home / "share").string()},
                       {"PROGRAM_INPUT", file.string()}};
        // KESTRUNE_DATA_HOME (the test program's private one) would win over
        // this home's data folder.
        options.unset_env = {"SPDLOG_LEVEL",    "LOCALAPPDATA", "KESTRUNE_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS",
                             "XDG_RUNTIME_DIR", "DISPLAY",      "WAYLAND_DISPLAY",    "SSH_AUTH_SOCK"};
        if (agent) {
            options.env["SSH_AUTH_SOCK"] = agent_->socket().string();
            std::erase(options.unset_env, "SSH_AUTH_SOCK");
        }
        return test_support::run_process(argv, std::chrono::seconds(60), options);
    }

    // A command that must succeed without a store, and prints no warning.
    void ok_without_store(std::vector<std::string> args) {
        const auto result = run_without_store(args);
        EXPECT_EQ(result.exit_code, 0) << ::testing::PrintToString(args) << result.err;
        EXPECT_EQ(result.err, "") << ::testing::PrintToString(args);
    }

    void add_web_host() {
        ok_without_store(
            {"host-add", "web", "127.0.0.1", "-u", server_->user(), "-p", std::to_string(server_->port())});
    }

    // A terminal without a store, where the program is typed as a person would.
    std::unique_ptr<test_support::TmuxSession> terminal() {
        return std::make_unique<test_support::TmuxSession>(
            std::vector<std::pair<std::string, std::string>>{{"HOME", home.path().string()},
                                                             {"XDG_DATA_HOME", (home / "share").string()}},
            200, 40);
    }
    std::string typed_command(const std::vector<std::string>& args) const {
        std::string line =
            std::string(kWithoutStore) + VORLINTH_CLI_PROGRAM + " --data-file '" + data_file.string() + "'";
        for (const auto& arg : args)
            line += " '" + arg + "'";
        return line + "; echo status=$?";
    }

    // An encrypted key that sshd accepts, as ssh-keygen writes it.
    fs::path encrypted_key() {
        const auto path = home / "id_locked";
        const auto made = test_support::run_process(
            {"ssh-keygen", "-q", "-t", "ed25519", "-N", kKeyPhrase, "-C", "", "-f", path.string()});
        EXPECT_TRUE(made.ok()) << made.err;
        std::ofstream(server_->dir() / "authorized_keys", std::ios::app)
            << test_support::read_file(path.string() + ".pub");
        return path;
    }

    // Logs in through the pane's pending connection and leaves with status 3.
    static void use_remote_shell(test_support::TmuxSession& pane) {
        pane.type("echo remote-$((6*7))");
        ASSERT_TRUE(pane.wait_for_text("remote-42")) << pane.capture();
        pane.type("exit 3");
        ASSERT_TRUE(pane.wait_for_text("status=3")) << pane.capture();
    }
};

// The issue's own steps: an unencrypted key imported, the host set to it,
// then "connect". Nothing is stored, so the store is never asked or missed.
TEST_F(CliWithoutStore, AnUnencryptedKeyIdentityLogsInWithoutTheStore) {
    add_web_host();
    const auto imported = run_without_store({"identity-import-key", "kid", "--key", server_->user_key_path().string()});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    ok_without_store({"host-auth", "web", "identity", "--identity", "kid"});

    const auto result = run_without_store({"connect", "web"}, "exit\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("SSH authentication succeeded host=web"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(kStoreWarning), std::string::npos) << result.err;
    EXPECT_TRUE(server_->wait_for_log("Accepted publickey"));
}

TEST_F(CliWithoutStore, AnAgentLoginNeedsNoStore) {
    add_web_host();
    ok_without_store({"host-auth", "web", "agent"});
    const auto result = run_without_store({"connect", "web"}, "exit\n", true);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("SSH authentication succeeded host=web"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(kStoreWarning), std::string::npos) << result.err;
}

// The passphrase that the store would have held is asked for at the
// terminal, and the program says once why it asks.
TEST_F(CliWithoutStore, AnEncryptedKeysPassphraseIsTypedAtTheTerminal) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    add_web_host();
    const auto key = encrypted_key();
    const auto metadata = vd::SshKeyMetadata::create("ssh-ed25519", "SHA256:x", "ssh-ed25519 AAAA", true, false);
    ASSERT_TRUE(metadata);
    const auto identity = vault.create_private_key_identity("locked", std::nullopt, key.string(), *metadata);
    ASSERT_TRUE(identity);
    ok_without_store({"host-auth", "web", "identity", "--identity", "locked"});

    auto pane = terminal();
    pane->type(typed_command({"connect", "web"}));
    ASSERT_TRUE(pane->wait_for_text("Key passphrase (empty if none):")) << pane->capture();
    pane->type(kKeyPhrase);
    use_remote_shell(*pane);
    const auto screen = pane->capture();
    EXPECT_EQ(times_in(screen, kStoreWarning), 1u) << screen;
    EXPECT_EQ(times_in(screen, kKeyPhrase), 0u) << screen;
}

// A password is asked at the terminal as always; one the user asked to take
// from the store is "not stored", with the store's absence said once.
TEST_F(CliWithoutStore, APasswordIsTypedAndAStoredOneIsNotThere) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    add_web_host();
    ok_without_store({"host-auth", "web", "password"});

    auto pane = terminal();
    pane->type(typed_command({"connect", "web"}));
    ASSERT_TRUE(pane->wait_for_text("SSH password:")) << pane->capture();
    pane->type(kLoginPassword);
    use_remote_shell(*pane);
    const auto screen = pane->capture();
    EXPECT_EQ(times_in(screen, kLoginPassword), 0u) << screen;
    // A saved password login asks and never looks in the store: nothing
    // was missed, so nothing is said about it.
    EXPECT_EQ(times_in(screen, kStoreWarning), 0u) << screen;
    EXPECT_TRUE(server_->wait_for_log("Accepted password"));

    const auto stored = run_without_store({"connect", "web", "--stored-password"});
    EXPECT_EQ(stored.exit_code, 1);
    EXPECT_EQ(times_in(stored.err, "\n"), 2u) << stored.err;
    EXPECT_EQ(times_in(stored.err, kStoreWarning), 1u) << stored.err;
    EXPECT_EQ(stored.err.rfind(std::string(kStoreWarning) + ", so no stored secret is used: ", 0), 0u) << stored.err;
    EXPECT_NE(stored.err.find("\nError: no password is stored for this host\n"), std::string::npos) << stored.err;
}

// Storing or deleting a secret is the command's purpose: without a store it
// fails naming the store, and the host, identity and key files stay as they were.
TEST_F(CliWithoutStore, StoringOrDeletingASecretFailsAndChangesNothing) {
    add_web_host();
    const std::string store_failure = "Error: OS credential store operation failed: ";
    for (const auto& args : {std::vector<std::string>{"password-delete", "web"}, {"host-remove", "web"}}) {
        const auto result = run_without_store(args);
        EXPECT_EQ(result.exit_code, 1) << ::testing::PrintToString(args);
        EXPECT_EQ(result.err.rfind(store_failure, 0), 0u) << result.err;
        EXPECT_EQ(times_in(result.err, "\n"), 1u) << result.err;
    }
    EXPECT_TRUE(vault.find_host_by_reference("web"));

    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const auto key = encrypted_key();
    auto pane = terminal();
    pane->type(typed_command({"identity-import-key", "locked", "--key", key.string()}));
    ASSERT_TRUE(pane->wait_for_text("Existing key passphrase:")) << pane->capture();
    pane->type(kKeyPhrase);
    ASSERT_TRUE(pane->wait_for_text("status=1")) << pane->capture();
    EXPECT_NE(pane->capture().find(store_failure), std::string::npos) << pane->capture();
    auto identities = vault.list_identities();
    ASSERT_TRUE(identities);
    EXPECT_TRUE(identities->empty());
    const auto keys = data_file.parent_path() / "keys";
    EXPECT_TRUE(!fs::exists(keys) || fs::is_empty(keys));
}

// Removing an identity deletes its stored secrets: one whose secret the
// store may hold is not removed while the store cannot be reached, and its
// record and key files stay; one that never has a secret goes as usual.
TEST_F(CliWithoutStore, AnIdentityIsRemovedOnlyWhereItsSecretCanGoToo) {
    const auto keys = data_file.parent_path() / "keys";
    const auto key_files = [&] {
        return fs::exists(keys) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(keys), {})) : 0u;
    };
    const auto imported = run_without_store({"identity-import-key", "kid", "--key", server_->user_key_path().string()});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    ASSERT_EQ(key_files(), 2u);
    const auto plain = run_without_store({"identity-remove", "kid"});
    EXPECT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_EQ(plain.out, "Removed identity kid\n");
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(key_files(), 0u) << "the managed copy went with it";

    // A managed encrypted key, as "identity-import-key" keeps one, and a
    // password identity.
    const auto source = encrypted_key();
    fs::create_directories(keys);
    const auto copy = keys / "4f0c8a52-2d1e-4d6b-9a57-0d6f3c1b7e21";
    fs::copy_file(source, copy);
    fs::copy_file(source.string() + ".pub", copy.string() + ".pub");
    const auto metadata = vd::SshKeyMetadata::create("ssh-ed25519", "SHA256:x", "ssh-ed25519 AAAA", true, true);
    ASSERT_TRUE(metadata);
    ASSERT_TRUE(vault.create_private_key_identity("locked", std::nullopt, copy.string(), *metadata));
    ASSERT_TRUE(vault.create_password_identity("typed", std::nullopt));
    for (const char* name : {"locked", "typed"}) {
        const auto result = run_without_store({"identity-remove", name});
        EXPECT_EQ(result.exit_code, 1) << name;
        EXPECT_EQ(result.out, "") << name;
        EXPECT_EQ(result.err.rfind("Error: OS credential store operation failed: ", 0), 0u) << result.err;
        EXPECT_EQ(times_in(result.err, "\n"), 1u) << result.err;
    }
    const auto identities = vault.list_identities();
    ASSERT_TRUE(identities);
    EXPECT_EQ(identities->size(), 2u) << "both identities are still there";
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(copy.string() + ".pub"));
}

}  // namespace
