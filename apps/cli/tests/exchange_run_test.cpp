#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli_run_fixture.hpp"
#include "pane_run.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// "import" and "export" as a person runs them: previews that leave the data
// file alone, applied imports with their collisions, and the passphrase-sealed
// native file typed at hidden prompts.
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

class CliExchange : public vorlinth_cli::testing::CliRun {
protected:
    vorlinth_vault_service::VaultService vault() const { return vorlinth_vault_service::VaultService::open(data_file); }
};

constexpr std::string_view kPreviewOnly = "Preview only. Re-run with --apply to persist these entries.\n";
constexpr std::string_view kCollision =
    "Error: import would replace or collide with existing metadata; explicit resolution is required\n";

TEST_F(CliExchange, OpenSshPreviewLeavesTheFileAloneApplyImportsOnceAndSkipExistingAddsNothing) {
    ASSERT_TRUE(vault().create_host_in_default_vault("stored", "192.0.2.1", 22, "me", std::nullopt));
    const auto config = home / "ssh_config";
    write_file(config,
               "Host web\n  HostName web.example\n  User ops\n  Port 2222\n  IdentityFile ~/.ssh/id_web\n"
               "Host db\n  HostName 10.0.0.5\n  ProxyJump web\n"
               "Host *\n  User nobody\n"
               "Bogus line here\n");
    const std::string before = read_file(data_file);

    const auto preview = run({"import", "open-ssh", config.string(), "--default-username", "deploy"});
    EXPECT_EQ(preview.exit_code, 0) << preview.err;
    EXPECT_EQ(preview.out, "Preview: 2 host(s), 1 identity reference(s), " + std::to_string(1) +
                               " warning(s)\n  web\tops@web.example:2222\n  db\tdeploy@10.0.0.5:22\n" +
                               std::string(kPreviewOnly));
    EXPECT_TRUE(preview.err.starts_with("Warning at line ")) << preview.err;
    EXPECT_EQ(read_file(data_file), before);

    const auto applied = run({"import", "open-ssh", config.string(), "--default-username", "deploy", "--apply"});
    EXPECT_EQ(applied.exit_code, 0) << applied.err;
    EXPECT_TRUE(applied.out.ends_with("Imported 2 host(s) and 1 identity reference(s)\n")) << applied.out;
    const auto hosts = vault().search_hosts(std::nullopt);
    ASSERT_TRUE(hosts);
    EXPECT_EQ(hosts->size(), 3u);

    // The preview lines stay on the output of a refused commit.
    const std::string imported = read_file(data_file);
    const auto again = run({"import", "open-ssh", config.string(), "--default-username", "deploy", "--apply"});
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_TRUE(again.out.starts_with("Preview: 2 host(s)")) << again.out;
    EXPECT_TRUE(again.err.ends_with(kCollision)) << again.err;
    EXPECT_EQ(read_file(data_file), imported);

    const auto skipped =
        run({"import", "open-ssh", config.string(), "--default-username", "deploy", "--apply", "--skip-existing"});
    EXPECT_EQ(skipped.exit_code, 0) << skipped.err;
    EXPECT_TRUE(skipped.out.ends_with("Imported 0 host(s) and 0 identity reference(s)\n")) << skipped.out;
    EXPECT_EQ(vault().search_hosts(std::nullopt)->size(), 3u);
}

TEST_F(CliExchange, EveryFileFormatPreviewsWithItsOwnWordsAndWritesNothing) {
    const auto crt_dir = home / "crt" / "Sessions";
    fs::create_directories(crt_dir / "Team");
    write_file(crt_dir / "Team" / "app.ini",
               "S:\"Protocol Name\"=SSH2\r\nS:\"Hostname\"=app.example\r\n"
               "S:\"Username\"=ops\r\nD:\"[SSH2] Port\"=00000016\r\n");
    struct Case {
        std::string format;
        std::string file;
        std::string bytes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"csv", "hosts.csv", "name,address,port,username,group\nweb,web.example,22,ops,Prod\n",
         "Preview: 1 host(s), 1 group(s), 0 warning(s)\n  web\tops@web.example:22\n"},
        {"putty", "putty.reg",
         "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\SimonTatham\\PuTTY\\Sessions\\box]\r\n\"HostName\"=\"box.example\"\r\n"
         "\"UserName\"=\"root\"\r\n\"PortNumber\"=dword:00000016\r\n",
         "Preview: 1 PuTTY SSH host(s), 1 group(s), 0 warning(s)\n  box\troot@box.example:22\n"},
        {"moba-xterm", "moba.csv", "Session type,Remote Host,Session name,User name\nssh,m.example,mob,root\n",
         "Preview: 1 MobaXterm SSH host(s), 1 group(s), 0 warning(s)\n  mob\troot@m.example:22\n"},
        {"secure-crt", "crt.csv", "Name,Hostname,Username,Protocol\ncrt,c.example,ops,SSH2\n",
         "Preview: 1 SecureCRT SSH2 host(s), 1 group(s), 0 warning(s)\n  crt\tops@c.example:22\n"},
        {"secure-crt-directory", "", "",
         "Preview: 1 SecureCRT directory SSH2 host(s), 2 group(s), 0 warning(s)\n  app\tops@app.example:22\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        fs::path source = crt_dir.parent_path();
        if (!c.file.empty()) write_file(source = home / c.file, c.bytes);
        const auto result = run({"import", c.format, source.string()});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, c.expected + std::string(kPreviewOnly)) << result.err;
        EXPECT_EQ(result.err, "");
        // No data file yet, and a preview does not make one.
        EXPECT_FALSE(fs::exists(data_file));
    }

    // Applied, the first import makes the default vault.
    const auto applied = run({"import", "csv", (home / "hosts.csv").string(), "--apply"});
    EXPECT_EQ(applied.exit_code, 0) << applied.err;
    EXPECT_TRUE(applied.out.ends_with("Imported 1 host(s) and 1 group(s)\n")) << applied.out;
    const auto vaults = vault().list_vaults();
    ASSERT_TRUE(vaults);
    ASSERT_EQ(vaults->size(), 1u);
    EXPECT_EQ(vaults->front().name, "Personal");
}

TEST_F(CliExchange, RefusalsOfImportsAndExports) {
    write_file(home / "empty.csv", "name,address,port,username\n");
    const auto empty = run({"import", "csv", (home / "empty.csv").string(), "--apply"});
    EXPECT_EQ(empty.exit_code, 1);
    EXPECT_EQ(empty.out, "Preview: 0 host(s), 0 group(s), 0 warning(s)\n");
    EXPECT_EQ(empty.err, "Error: import selection must contain only unique Host IDs from the reviewed preview\n");

    write_file(home / "nocol.csv", "name,address\n");
    const auto missing = run({"import", "csv", (home / "nocol.csv").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(missing.err.starts_with("Error: ")) << missing.err;

    ASSERT_TRUE(vault().create_host_in_default_vault("web", "192.0.2.1", 2200, "ops", std::nullopt));
    for (const std::string format : {"open-ssh", "csv"}) {
        SCOPED_TRACE(format);
        const auto target = home / ("out-" + format);
        write_file(target, "keep");
        const auto refused = run({"export", format, target.string()});
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "Error: export destination already exists; explicit overwrite is required\n");
        EXPECT_EQ(read_file(target), "keep");
        const auto replaced = run({"export", format, target.string(), "--overwrite"});
        EXPECT_EQ(replaced.exit_code, 0) << replaced.err;
        EXPECT_NE(read_file(target).find("web"), std::string::npos);
    }
    const auto ssh = run({"export", "open-ssh", (home / "fresh-config").string()});
    EXPECT_EQ(ssh.out, "OpenSSH metadata exported to " + (home / "fresh-config").string() +
                           "\nPasswords, proxy shell commands, and session logs were excluded.\n");
    EXPECT_EQ(ssh.err, "");
    // A name that cannot be an alias is rewritten, and the user is told.
    const auto spaced = vault().create_host_in_default_vault("db server", "192.0.2.2", 22, "ops", std::nullopt);
    ASSERT_TRUE(spaced);
    const auto renamed = run({"export", "open-ssh", (home / "renamed-config").string()});
    EXPECT_EQ(renamed.exit_code, 0) << renamed.err;
    EXPECT_EQ(renamed.err, "Warning: host db server (" + spaced->id.hyphenated() + ") is exported as db-server\n");
    EXPECT_NE(read_file(home / "renamed-config").find("Host db-server\n"), std::string::npos);
    const auto csv = run({"export", "csv", (home / "fresh.csv").string()});
    EXPECT_EQ(csv.out, "CSV host metadata exported to " + (home / "fresh.csv").string() +
                           "\nCredentials, private-key contents, and session logs were excluded.\n");
}

// A file that is not there, or a folder where a file is written, is said
// with its path and what is wrong with it, not as the bare system error.
TEST_F(CliExchange, ImportsAndExportsNameTheFileTheyCannotUse) {
    const auto absent = (home / "missing.csv").string();
    for (const char* format : {"csv", "open-ssh", "putty", "moba-xterm", "secure-crt"}) {
        SCOPED_TRACE(format);
        const auto refused = run({"import", format, absent});
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "Error: " + absent + " does not exist\n");
    }
    ASSERT_TRUE(vault().create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    const auto folder = home / "exports";
    fs::create_directories(folder);
    for (const char* format : {"csv", "open-ssh"}) {
        SCOPED_TRACE(format);
        const auto refused = run({"export", format, folder.string(), "--overwrite"});
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "Error: " + folder.string() + " is a folder: give the path of the file to write\n");
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

// The encrypted export's passphrase is asked for, and refused, in the
// export's own words; the import asks for that same passphrase.
TEST_F(CliExchange, TheNativeFilesPassphraseIsCalledTheExportPassphrase) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(vault().create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
    const auto sealed = home / "short.vlth";
    const auto short_export = vorlinth_cli::testing::run_in_pane(
        home.path(), {"--data-file", data_file.string(), "export", "native", sealed.string()},
        {{"New export passphrase (12+ characters):", "short"}, {"Confirm export passphrase:", "short"}});
    EXPECT_EQ(short_export.status, 1) << short_export.screen;
    EXPECT_EQ(short_export.err, "Error: export passphrase must contain at least 12 characters\n");
    EXPECT_FALSE(fs::exists(sealed));

    write_file(sealed, "not an export");
    const auto short_import = vorlinth_cli::testing::run_in_pane(
        home.path(), {"--data-file", (home / "other.json").string(), "import", "native", sealed.string()},
        {{"Export passphrase:", "short"}});
    EXPECT_EQ(short_import.status, 1) << short_import.screen;
    EXPECT_EQ(short_import.screen.find("Sync passphrase"), std::string::npos) << short_import.screen;
    EXPECT_EQ(short_import.err, "Error: export passphrase must contain at least 12 characters\n");
}

TEST_F(CliExchange, NativeExportImportsIntoANewDataFileWithoutSessionLogs) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    auto host = vault().create_host_in_default_vault("web", "192.0.2.1", 2200, "ops", std::nullopt);
    ASSERT_TRUE(host);
    {
        auto data = vorlinth_storage::load_vault(vault().handle());
        ASSERT_TRUE(data);
        vorlinth_domain::SessionLog log;
        log.id = vorlinth_domain::Uuid::new_v4();
        log.vault_id = host->vault_id;
        log.host_id = host->id;
        log.host_name = "web";
        log.content = "secret transcript";
        data->session_logs.push_back(log);
        ASSERT_TRUE(vorlinth_storage::save_vault(vault().handle(), *data));
    }
    const std::string passphrase = "correct horse battery";
    const auto sealed = home / "export.vlth";

    const auto mismatch = vorlinth_cli::testing::run_in_pane(
        home.path(), {"--data-file", data_file.string(), "export", "native", sealed.string()},
        {{"New export passphrase (12+ characters):", passphrase}, {"Confirm export passphrase:", passphrase + "x"}});
    EXPECT_EQ(mismatch.status, 1) << mismatch.screen;
    EXPECT_EQ(mismatch.err, "Error: export passphrases do not match\n");
    EXPECT_FALSE(fs::exists(sealed));

    const auto exported = vorlinth_cli::testing::run_in_pane(
        home.path(), {"--data-file", data_file.string(), "export", "native", sealed.string()},
        {{"New export passphrase (12+ characters):", passphrase}, {"Confirm export passphrase:", passphrase}});
    ASSERT_EQ(exported.status, 0) << exported.screen << exported.err;
    EXPECT_EQ(exported.out, "Encrypted metadata exported to " + sealed.string() +
                                "\nOS credentials, private-key contents, and session logs were excluded.\n");
    EXPECT_EQ(read_file(sealed).find("secret transcript"), std::string::npos);
    EXPECT_EQ(read_file(sealed).find("192.0.2.1"), std::string::npos);

    // Into a data file that already holds a host: wrong passphrase first,
    // then the right one without --replace; neither changes a byte.
    const auto other = home / "other" / "vault.json";
    ASSERT_TRUE(vorlinth_vault_service::VaultService::open(other).create_host_in_default_vault("mine", "192.0.2.9", 22,
                                                                                               "me", std::nullopt));
    const std::string other_before = read_file(other);
    const auto wrong = vorlinth_cli::testing::run_in_pane(
        home.path(), {"--data-file", other.string(), "import", "native", sealed.string()},
        {{"Export passphrase:", "not the passphrase"}});
    EXPECT_EQ(wrong.status, 1) << wrong.screen;
    EXPECT_EQ(wrong.err, "Error: sync data authentication failed (wrong passphrase or damaged data)\n");
    EXPECT_EQ(wrong.out, "");
    const auto collide = vorlinth_cli::testing::run_in_pane(
        home.path(), {"--data-file", other.string(), "import", "native", sealed.string()},
        {{"Export passphrase:", passphrase}});
    EXPECT_EQ(collide.status, 1) << collide.screen;
    EXPECT_EQ(collide.err, kCollision);
    EXPECT_EQ(read_file(other), other_before);

    const auto fresh = home / "fresh" / "vault.json";
    const auto imported = vorlinth_cli::testing::run_in_pane(
        home.path(), {"--data-file", fresh.string(), "import", "native", sealed.string()},
        {{"Export passphrase:", passphrase}});
    ASSERT_EQ(imported.status, 0) << imported.screen << imported.err;
    EXPECT_EQ(imported.out, "Encrypted metadata imported from " + sealed.string() +
                                "\nLocal session logs and their policy were preserved.\n");
    const auto source = vorlinth_storage::load_vault(vault().handle());
    const auto copy = vorlinth_storage::load_vault(vorlinth_vault_service::VaultService::open(fresh).handle());
    ASSERT_TRUE(source && copy);
    EXPECT_EQ(copy->hosts, source->hosts);
    EXPECT_EQ(copy->vaults, source->vaults);
    EXPECT_TRUE(copy->session_logs.empty());

    // With --replace the fresh file's inventory is replaced.
    const auto replaced = vorlinth_cli::testing::run_in_pane(
        home.path(), {"--data-file", other.string(), "import", "native", sealed.string(), "--replace"},
        {{"Export passphrase:", passphrase}});
    ASSERT_EQ(replaced.status, 0) << replaced.screen << replaced.err;
    const auto hosts = vorlinth_vault_service::VaultService::open(other).search_hosts(std::nullopt);
    ASSERT_TRUE(hosts);
    ASSERT_EQ(hosts->size(), 1u);
    EXPECT_EQ(hosts->front().name, "web");
}

}  // namespace
