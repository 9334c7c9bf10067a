/*
 * Runs the secret commands of the real program against a saved vault and then looks in the
 * credential store for the result. The fixture writes the records once per test and keeps them in
 * data, whose ids give the account names to look up. Commands that must fail before prompting run
 * without a terminal; the others run in a terminal pane where the prompt is awaited and answered.
 * A pane is reused for several commands, so it is cleared before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_console_fixture.hpp"
#include "test_support/process.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_storage/vault_store.hpp"

// The commands that store and delete the secrets of existing records: their
// preconditions come before the prompt, the value rule before the store.
namespace vorlinth_cli::testing {
namespace {

using namespace vorlinth_domain;

class SecretCommands : public CliConsole {
protected:
    // The records as saved by SetUp. Tests read the ids from here to work out account names; a
    // change made after SetUp would not reach the file.
    AppData data;

    // Needs data.vaults to hold a vault already. Without a value for encrypted, no key metadata is
    // attached, which gives three cases: known encrypted (enc), known unencrypted (plain) and
    // unknown (nometa).
    Identity identity(std::string name, IdentityKind kind, std::optional<bool> encrypted = std::nullopt) {
        Identity record;
        record.id = Uuid::new_v4();
        record.vault_id = data.vaults[0].id;
        record.name = std::move(name);
        record.kind = std::move(kind);
        if (encrypted) record.key = SshKeyMetadata{"ssh-ed25519", "SHA256:abc", "ssh-ed25519 AAAA", *encrypted, true};
        return record;
    }

    Host host(std::string name, std::optional<ProxyConfig> proxy, std::optional<Uuid> group = std::nullopt) {
        Host record;
        record.id = Uuid::new_v4();
        record.vault_id = data.vaults[0].id;
        record.name = std::move(name);
        record.address = "192.0.2.1";
        record.port = 22;
        record.username = "deploy";
        record.proxy = std::move(proxy);
        record.group_id = group;
        // Inheritance is on just for a host with a group and no proxy of its own. The test reads
        // record.proxy because the parameter has been moved from by now.
        record.inherit_proxy = group.has_value() && !record.proxy;
        return record;
    }

    Group group(std::string name, GroupProxyMode mode, std::optional<ProxyConfig> proxy) {
        Group record;
        record.id = Uuid::new_v4();
        record.vault_id = data.vaults[0].id;
        record.name = std::move(name);
        record.proxy_mode = mode;
        record.proxy = std::move(proxy);
        return record;
    }

    // Without a username the proxy is one that needs no login, so there is no password to store
    // for it.
    static ProxyConfig proxy(std::optional<std::string> username) {
        return ProxyConfig{ProxyKind::HttpConnect, "proxy.example.net", 3128, std::move(username)};
    }

    void SetUp() override {
        CliConsole::SetUp();
        Vault vault;
        vault.id = Uuid::new_v4();
        vault.name = "Personal";
        // The order of these steps matters: the helpers read data.vaults[0], and the host member
        // takes the id of data.groups[0], so the vault comes first and the groups before the
        // hosts.
        data.vaults = {vault};
        // The tests refer to records by position: identities 0 and 1 are pw and enc, group 0 is
        // edge and host 0 is the first web. Add new records at the end, or the expected accounts
        // will belong to other records.
        data.identities = {identity("pw", IdentityKind{IdentityKind::Password{}}),
                           identity("enc", IdentityKind{IdentityKind::PrivateKey{"/k/enc"}}, true),
                           identity("plain", IdentityKind{IdentityKind::PrivateKey{"/k/plain"}}, false),
                           identity("nometa", IdentityKind{IdentityKind::PrivateKey{"/k/nometa"}}),
                           identity("cert", IdentityKind{IdentityKind::Certificate{"/k/c", "/k/c-cert.pub"}}),
                           identity("agent", IdentityKind{IdentityKind::Agent{}})};
        data.groups = {group("edge", GroupProxyMode::Proxy, proxy("relay")),
                       group("direct", GroupProxyMode::Direct, std::nullopt),
                       group("inherit", GroupProxyMode::Inherit, std::nullopt),
                       group("nouser", GroupProxyMode::Proxy, proxy(std::nullopt))};
        // Two hosts are named web, the first with a proxy and the second without, so a lookup that
        // picked the second would fail the proxy commands.
        data.hosts = {host("web", proxy("alice")), host("bare", std::nullopt), host("anon", proxy(std::nullopt)),
                      host("member", std::nullopt, data.groups[0].id), host("web", std::nullopt)};
        auto saved = vorlinth_storage::save_vault(vorlinth_storage::VaultHandle(data_file), data);
        // A fatal failure here keeps the test body from running against a vault that was not
        // written.
        ASSERT_TRUE(saved.has_value()) << saved.error().message();
    }

    // Without any console, so a command that would prompt fails at once.
    test_support::ProcessResult run_detached(const std::vector<std::string>& args) {
        // setsid starts the program in a new session, which has no controlling terminal even if
        // the test runner has one. -w makes setsid wait and pass on the program's exit status;
        // without it the status checked could be that of setsid itself.
        std::vector<std::string> argv{"setsid", "-w", VORLINTH_CLI_PROGRAM, "--data-file", data_file.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return test_support::run_process(argv, std::chrono::seconds(30));
    }
};

TEST_F(SecretCommands, PreconditionsAreTestedBeforeAnythingIsAsked) {
    // This error serves as proof that a command passed its preconditions: it tried to open the
    // console and failed there. The ending is the system's text for ENXIO.
    const std::string no_console = "cannot open the console: No such device or address";
    struct Case {
        std::vector<std::string> args;
        std::string error;
        int status = 1;
    };
    // PLAIN and EDGE differ in case from the stored names and still match. nometa and cert reach
    // the prompt because a passphrase is refused only when the key is known to be unencrypted.
    // member uses the proxy of its group, which does not count as a proxy of its own, so the host
    // command refuses it. An unknown name gives status 3, the other refusals 1.
    const Case cases[] = {
        {{"identity-passphrase-set", "pw"}, "only key-based identities have a passphrase"},
        {{"identity-passphrase-set", "agent"}, "only key-based identities have a passphrase"},
        {{"identity-passphrase-set", "PLAIN"},
         "this managed private key is unencrypted; changing file encryption is required before storing a passphrase"},
        {{"identity-passphrase-set", "enc"}, no_console},
        {{"identity-passphrase-set", "nometa"}, no_console},
        {{"identity-passphrase-set", "cert"}, no_console},
        {{"identity-passphrase-set", "nobody"}, "identity was not found", 3},
        {{"identity-password-set", "enc"}, "only password identities have a password"},
        {{"identity-password-delete", "cert"}, "only password identities have a password"},
        {{"identity-password-set", "pw"}, no_console},
        {{"proxy-password-set", "member"}, "configure an authenticated proxy before storing its password"},
        {{"proxy-password-set", "bare"}, "configure an authenticated proxy before storing its password"},
        {{"proxy-password-set", "anon"}, "configure --username before storing a proxy password"},
        {{"proxy-password-set", "web"}, no_console},
        {{"group-proxy-password-set", "direct"}, "configure an authenticated Group proxy before storing its password"},
        {{"group-proxy-password-set", "inherit"}, "configure an authenticated Group proxy before storing its password"},
        {{"group-proxy-password-set", "nouser"}, "configure --username before storing a Group proxy password"},
        {{"group-proxy-password-set", "EDGE"}, no_console},
        {{"password-set", "bare"}, no_console},
    };
    for (const auto& c : cases) {
        const auto result = run_detached(c.args);
        EXPECT_EQ(result.exit_code, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(result.err, "Error: " + c.error + "\n") << c.args[0] << " " << c.args[1];
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(SecretCommands, EachSetStoresUnderItsAccountAndEachDeleteRemovesItTwice) {
    struct Case {
        std::string set;
        std::string del;
        std::string record;
        std::string prompt;
        std::string account;
        std::string stored_line;
        std::string deleted_line;
    };
    // The rows pair each set command with its delete command and the account both must use.
    // stored_line has no newline because it is searched for on the screen, while deleted_line is
    // compared with the complete standard output.
    const Case cases[] = {
        {"identity-passphrase-set", "identity-passphrase-delete", "enc",
         "Key passphrase:", vorlinth_secrets::identity_passphrase_account(data.identities[1].id),
         "Stored passphrase for enc in the OS credential store", "Deleted stored passphrase for enc\n"},
        {"identity-password-set", "identity-password-delete", "pw",
         "Identity password:", vorlinth_secrets::identity_password_account(data.identities[0].id),
         "Stored password for pw in the OS credential store", "Deleted stored password for pw\n"},
        // The first stored host of the name wins.
        {"password-set", "password-delete", "WEB",
         "SSH password:", vorlinth_secrets::host_password_account(data.hosts[0].id),
         "Stored password for web in the OS credential store", "Deleted stored password for web\n"},
        {"proxy-password-set", "proxy-password-delete", "web",
         "Proxy password:", vorlinth_secrets::host_proxy_password_account(data.hosts[0].id),
         "Stored proxy password for web in the OS credential store", "Deleted stored proxy password for web\n"},
        {"group-proxy-password-set", "group-proxy-password-delete", "edge",
         "Group proxy password:", vorlinth_secrets::group_proxy_password_account(data.groups[0].id),
         "Stored proxy password for Group edge in the OS credential store",
         "Deleted stored proxy password for Group edge\n"},
    };
    auto pane = terminal();
    for (const auto& c : cases) {
        // The secret differs from row to row, so a value left over from another command cannot
        // pass for this one.
        const std::string secret = "s3cret for " + c.set;
        // Clearing removes the previous round's text, which the wait and the searches below could
        // otherwise match.
        pane->type("clear");
        pane->type(command_line({c.set, c.record}));
        // Waiting for the prompt matters: text typed earlier could be echoed before the program
        // has turned echo off, and the check that the secret is not on screen would fail.
        ASSERT_TRUE(pane->wait_for_text(c.prompt)) << pane->capture();
        pane->type(secret);
        ASSERT_EQ(status_of(*pane), 0) << pane->capture();
        EXPECT_NE(pane->capture().find(c.stored_line), std::string::npos) << pane->capture();
        EXPECT_EQ(pane->capture().find(secret), std::string::npos);
        EXPECT_EQ(stored_secret(c.account), secret) << c.set;

        // Deleting is repeatable: the second round finds nothing stored, yet gives the same status
        // and the same message. The deletes run outside the pane because they ask nothing.
        for (int round = 0; round < 2; ++round) {
            const auto deleted = run({c.del, c.record});
            EXPECT_EQ(deleted.exit_code, 0) << deleted.err;
            EXPECT_EQ(deleted.out, c.deleted_line);
        }
        EXPECT_EQ(stored_secret(c.account), std::nullopt) << c.del;
    }
}

// An empty secret would be offered at every login; it is refused for every
// record kind and the stored one stays.
TEST_F(SecretCommands, AnEmptySecretIsRefusedAndTheStoredOneStays) {
    struct Case {
        std::string command;
        std::string record;
        std::string account;
        std::string what;
    };
    const Case cases[] = {
        {"password-set", "web", vorlinth_secrets::host_password_account(data.hosts[0].id), "password"},
        {"proxy-password-set", "web", vorlinth_secrets::host_proxy_password_account(data.hosts[0].id), "password"},
        {"group-proxy-password-set", "edge", vorlinth_secrets::group_proxy_password_account(data.groups[0].id),
         "password"},
        {"identity-password-set", "pw", vorlinth_secrets::identity_password_account(data.identities[0].id), "password"},
        {"identity-passphrase-set", "enc", vorlinth_secrets::identity_passphrase_account(data.identities[1].id),
         "passphrase"},
    };
    // Writes to the store directly, so the value that must survive does not depend on the set
    // commands under test.
    vorlinth_secrets::OsSecretStore store;
    auto pane = terminal();
    for (const auto& c : cases) {
        ASSERT_TRUE(store.write_secret(c.account, "kept").has_value());
        pane->type("clear");
        pane->type(command_line({c.command, c.record}));
        // The colon keeps this from matching too early: the echoed command line has password-set
        // or passphrase-set, with a hyphen after the word, and only the prompt ends in word: or
        // phrase:.
        ASSERT_TRUE(pane->wait_for([](const std::string& s) {
            return s.find("word:") != std::string::npos || s.find("phrase:") != std::string::npos;
        }));
        pane->type("");
        ASSERT_EQ(status_of(*pane), 1) << pane->capture();
        EXPECT_NE(pane->capture().find("Error: " + c.what + " must contain 1 to 4096 bytes without NUL characters"),
                  std::string::npos)
            << pane->capture();
        EXPECT_EQ(stored_secret(c.account), "kept") << c.command;
    }
}

// The terminal keeps 4095 bytes of a line and silently drops the rest, so an
// answer that long is refused rather than stored cut short.
TEST_F(SecretCommands, AnOverlongTypedSecretIsRefusedNotCut) {
    const auto account = vorlinth_secrets::host_password_account(data.hosts[0].id);
    auto pane = terminal();
    // A typed line of 4097 bytes arrives as 4095, exactly like one that was 4095 long to begin
    // with. The program cannot tell the two apart, so both lengths must be refused and nothing
    // stored.
    for (std::size_t length : {4097u, 4095u}) {
        pane->type("clear");
        pane->type(command_line({"password-set", "web"}));
        ASSERT_TRUE(pane->wait_for_text("SSH password:"));
        pane->type(std::string(length, 'x'));
        ASSERT_EQ(status_of(*pane), 1) << pane->capture();
        EXPECT_NE(pane->capture().find("may have been cut"), std::string::npos) << pane->capture();
        EXPECT_EQ(stored_secret(account), std::nullopt);
    }
    // 4094 is the longest typed answer that is known to be complete, so it must be stored
    // unchanged. The limit for typing is thus lower than the 4096 bytes allowed for the value
    // itself.
    pane->type("clear");
    pane->type(command_line({"password-set", "web"}));
    ASSERT_TRUE(pane->wait_for_text("SSH password:"));
    pane->type(std::string(4094, 'x'));
    ASSERT_EQ(status_of(*pane), 0) << pane->capture();
    EXPECT_EQ(stored_secret(account), std::string(4094, 'x'));
}

}  // namespace
}  // namespace vorlinth_cli::testing
