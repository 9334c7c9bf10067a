// "identity-install-key" against sshd on loopback with StrictModes on: the
// account's home is the SFTP session's root, and sshd reads its
// authorized_keys from there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli_run_fixture.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/ssh_agent.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace {

namespace fs = std::filesystem;
namespace vd = vorlinth_domain;
using test_support::read_file;

// Strips line feeds from the end and nothing else, so a trailing space or carriage return would
// survive. Key lines read from .pub files pass through here because the test joins them with line
// breaks of its own.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

class CliInstallKey : public vorlinth_cli::testing::CliRun {
protected:
    // The base class goes first because home and data_file come from it. Each skip returns before
    // sshd_ and agent_ are made, so they stay null, and account_ stays empty until the folder
    // really exists; TearDown relies on that.
    void SetUp() override {
        CliRun::SetUp();
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        const auto parent = test_support::strict_modes_parent();
        if (!parent) GTEST_SKIP() << "no folder passes StrictModes here";
        std::string pattern = (*parent / "vorlinth-account-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself, so the string names the real
        // folder only after the call has succeeded. That is why account_ is assigned afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "cannot make a folder in " << *parent;
        account_ = pattern;
        test_support::SshdOptions options;
        // These are the same three keywords that extra_config sets below. sshd keeps the first
        // value it reads for a keyword, so a second AuthorizedKeysFile or StrictModes line would
        // not override an earlier one.
        options.replace = {"AuthorizedKeysFile", "StrictModes", "Subsystem"};
        // "internal-sftp -d" makes the session start in the account folder. SFTP clients therefore
        // work under account_ and leave the real home of the user running the tests alone.
        options.extra_config = {"AuthorizedKeysFile " + authorized_keys().string(), "StrictModes yes",
                                "Subsystem sftp internal-sftp -d " + account_.string()};
        sshd_ = std::make_unique<test_support::SshdServer>(options);
        agent_ = std::make_unique<test_support::SshAgentProcess>();
        // The agent holds the test server's own user key, not the key to be installed. It gives
        // the preview and the install a way to log in before the new key is there.
        agent_->add(sshd_->user_key_path());
    }
    // Runs after a skipped SetUp as well, so both pointers may be null and account_ may be empty.
    // The processes are stopped before the folder that sshd reads from is deleted.
    void TearDown() override {
        agent_.reset();
        sshd_.reset();
        if (!account_.empty()) fs::remove_all(account_);
    }

    fs::path authorized_keys() const { return account_ / ".ssh" / "authorized_keys"; }

    // Needs a live agent_, because its socket path is read on each call; once a test has reset the
    // agent it has to call run() with an environment of its own. The app-data folder is the same
    // for all these calls.
    test_support::ProcessResult cli(std::vector<std::string> args) {
        auto& secrets = test_support::SecretServiceSession::shared();
        return run(std::move(args), true,
                   {{"SSH_AUTH_SOCK", agent_->socket().string()},
                    {"DBUS_SESSION_BUS_ADDRESS", secrets.bus_address()},
                    {"KESTRUNE_DATA_HOME", (home / "app-data").string()}});
    }

    // A managed ed25519 key in the keys folder, as an identity; gives its
    // public line and fingerprint.
    std::pair<std::string, std::string> managed_identity(vorlinth_vault_service::VaultService& vault,
                                                         const std::string& name) {
        // The file is named by a fresh UUID, so ssh-keygen finds no existing file and does not
        // stop to ask about overwriting one.
        const auto keys = data_file.parent_path() / "keys";
        fs::create_directories(keys);
        const auto key = keys / vd::Uuid::new_v4().hyphenated();
        EXPECT_TRUE(
            test_support::run_process({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", name, "-f", key.string()})
                .ok());
        const std::string line = trimmed(read_file(key.string() + ".pub"));
        const auto listed = test_support::run_process({"ssh-keygen", "-lf", key.string() + ".pub"});
        // Takes the text between the first and second space. For "256 SHA256:abc deploy (ED25519)"
        // the spaces are at 3 and 14, so substr(4, 10) gives "SHA256:abc".
        const std::string fingerprint = listed.out.substr(
            listed.out.find(' ') + 1, listed.out.find(' ', listed.out.find(' ') + 1) - listed.out.find(' ') - 1);
        auto metadata = vd::SshKeyMetadata::create("ssh-ed25519", fingerprint, line, false, true);
        EXPECT_TRUE(metadata);
        EXPECT_TRUE(vault.create_private_key_identity(name, std::nullopt, key.string(), *metadata));
        return {line, fingerprint};
    }

    fs::path account_;
    std::unique_ptr<test_support::SshdServer> sshd_;
    std::unique_ptr<test_support::SshAgentProcess> agent_;
};

TEST_F(CliInstallKey, PreviewInstallLoginAndAKeyAlreadyPresent) {
    auto& secrets = test_support::SecretServiceSession::shared();
    if (!secrets.ok()) GTEST_SKIP() << secrets.error();
    vorlinth_vault_service::VaultService vault(data_file);
    ASSERT_TRUE(vault.create_host_in_default_vault("web", "127.0.0.1", sshd_->port(), sshd_->user(), std::nullopt));
    // The host starts on agent authentication, so the first two runs log in with the key the agent
    // holds. The install with --use-for-host later switches the host to the identity.
    ASSERT_TRUE(vault.set_host_authentication(
        "web", *vd::HostAuthentication::agent(vd::SshAgentBackend::OpenSsh, std::nullopt)));
    const auto [line, fingerprint] = managed_identity(vault, "deploy");
    // Each part would expose a rewrite that tidies the file: a comment ending in CRLF, a key with
    // an option in front, and a last line that is no key and has no line break. Only the middle
    // line parses, hence "Existing parsed keys: 1" below. It also admits the agent's key, and only
    // from loopback.
    const std::string earlier = "# earlier keys\r\nfrom=\"127.0.0.1\" " +
                                trimmed(read_file(sshd_->user_key_path().string() + ".pub")) + "\ndamaged line";
    fs::create_directories(authorized_keys().parent_path());
    // With StrictModes on, sshd ignores a key file that others can write to, or one in such a
    // folder. The modes are set explicitly so that the umask has no say.
    fs::permissions(authorized_keys().parent_path(), fs::perms(0700));
    test_support::write_file(authorized_keys(), earlier);
    fs::permissions(authorized_keys(), fs::perms(0600));
    const std::string data_before = read_file(data_file);

    const auto preview = cli({"identity-install-key", "deploy", "web", "--accept-new-host-key"});
    ASSERT_EQ(preview.exit_code, 0) << preview.err;
    EXPECT_EQ(preview.out, "Host: web (" + sshd_->user() + "@127.0.0.1:" + std::to_string(sshd_->port()) +
                               ")\nPath: " + authorized_keys().string() + "\nFingerprint: " + fingerprint +
                               "\nExisting parsed keys: 1\nAction: append the key through an atomic replacement\n"
                               "Preview only. Run again with --yes to install.\n");
    EXPECT_EQ(read_file(authorized_keys()), earlier);
    // The preview leaves the vault's data file unchanged byte for byte too, even though this run
    // was allowed to accept a new host key.
    EXPECT_EQ(read_file(data_file), data_before);

    const auto installed = cli({"identity-install-key", "deploy", "web", "--yes", "--use-for-host"});
    ASSERT_EQ(installed.exit_code, 0) << installed.err;
    EXPECT_TRUE(installed.out.ends_with("Installed key in " + authorized_keys().string() + " (" + fingerprint +
                                        ")\nUpdated web to use identity deploy\n"))
        << installed.out;
    // Earlier lines kept byte for byte, the missing final line break added.
    EXPECT_EQ(read_file(authorized_keys()), earlier + "\n" + line + "\n");
    // Replacing a file atomically puts a new file in its place, so the mode is checked apart from
    // the content. It must still be the 0600 set above.
    EXPECT_EQ((fs::status(authorized_keys()).permissions() & fs::perms::all), fs::perms(0600));

    // The host now logs in with the installed key alone: no agent, no password.
    // The remote shell is told to leave, as a person at the terminal would.
    agent_.reset();
    // SSH_AUTH_SOCK names a path where no agent listens, so the login has to come from the
    // identity that --use-for-host attached to the host.
    const auto connected = run({"connect", "web"}, true,
                               {{"SSH_AUTH_SOCK", (home / "no-agent").string()},
                                {"DBUS_SESSION_BUS_ADDRESS", secrets.bus_address()},
                                {"KESTRUNE_DATA_HOME", (home / "app-data").string()}},
                               "exit\n");
    EXPECT_EQ(connected.exit_code, 0) << connected.err << sshd_->log();
    // The runs before this one also logged in by public key, with the agent's key. The fingerprint
    // looked for on the next line is what ties a login to the installed key.
    EXPECT_TRUE(sshd_->wait_for_log("Accepted publickey")) << sshd_->log();
    EXPECT_NE(sshd_->log().find(fingerprint), std::string::npos) << sshd_->log();

    // Once more: present already, nothing written.
    const std::string after = read_file(authorized_keys());
    // cli() cannot be used here because agent_ is already null. The host now carries the identity,
    // so this run logs in with the very key it is asked to install.
    const auto again = run(
        {"identity-install-key", "deploy", "web", "--yes"}, true,
        {{"DBUS_SESSION_BUS_ADDRESS", secrets.bus_address()}, {"KESTRUNE_DATA_HOME", (home / "app-data").string()}});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_TRUE(again.out.find("Action: already installed; no file change required\n") != std::string::npos)
        << again.out;
    EXPECT_TRUE(
        again.out.ends_with("Key already present in " + authorized_keys().string() + " (" + fingerprint + ")\n"))
        << again.out;
    EXPECT_EQ(read_file(authorized_keys()), after);
}

TEST_F(CliInstallKey, OnlyManagedPrivateKeysOfTheHostsVault) {
    vorlinth_vault_service::VaultService vault(data_file);
    ASSERT_TRUE(vault.create_host_in_default_vault("web", "127.0.0.1", sshd_->port(), sshd_->user(), std::nullopt));
    ASSERT_TRUE(vault.create_password_identity("pw", std::nullopt));
    // The length of the log is noted before the two refusals. If it is the same afterwards, sshd
    // logged nothing, so both were turned down without a connection: the wrong kind of identity
    // with status 1, the unknown one with status 3.
    const auto logged = sshd_->log().size();
    const auto refused = run({"identity-install-key", "pw", "web"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "Error: only managed private-key identities can be installed\n");
    const auto missing = run({"identity-install-key", "nobody", "web"});
    EXPECT_EQ(missing.exit_code, 3);
    EXPECT_EQ(missing.err, "Error: identity was not found\n");
    EXPECT_EQ(sshd_->log().size(), logged);
}

}  // namespace
