/*
 * Parses argument lists into command records and compares the fields with expected values.
 * command_of yields a top-level record, and nested_of goes one level further for parents that hold
 * their subcommand in a variant. The expectations pin down the defaults a command sees when an
 * option is left out, and how raw text is turned into enums, numbers, pairs and lists. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "cli_test_support.hpp"

// What the typed records hold: defaults, optional fields left absent, and
// repeated options in command-line order.
namespace vorlinth_cli {
namespace {

using namespace vorlinth_cli::testing;

// Parses args as Parent and returns a copy of the Nested alternative in its command variant; a
// pointer would dangle, since parent is local. If another alternative is held, ADD_FAILURE marks
// the test failed without returning, and the caller goes on with a default Nested. Nested must
// therefore be default constructible.
template <typename Nested, typename Parent>
Nested nested_of(const std::vector<std::string>& args) {
    auto parent = command_of<Parent>(args);
    if (auto* nested = std::get_if<Nested>(&parent.command)) return *nested;
    ADD_FAILURE() << "another nested command";
    return Nested{};
}

TEST(CliRecords, TransferCommands) {
    const auto configure = nested_of<diagnostics::Configure, Diagnostics>({"diagnostics", "configure"});
    EXPECT_FALSE(configure.enable || configure.disable || configure.automatic);
    EXPECT_FALSE(configure.endpoint);
    // The extra parentheses keep the comma between the template arguments from being read by the
    // preprocessor as a separator of macro arguments.
    EXPECT_FALSE((nested_of<exports::Csv, Export>({"export", "csv", "out.csv"}).overwrite));
    EXPECT_TRUE((nested_of<exports::Csv, Export>({"export", "csv", "--overwrite", "out.csv"}).overwrite));
    const auto ssh = nested_of<imports::OpenSsh, Import>(
        {"import", "open-ssh", "config", "--skip-existing", "--apply", "--default-username", "admin"});
    EXPECT_EQ(ssh.source, "config");
    EXPECT_EQ(ssh.default_username, "admin");
    EXPECT_TRUE(ssh.apply && ssh.skip_existing);
    EXPECT_TRUE((nested_of<sync::Pull, Sync>({"sync", "pull", "s.bin", "--overwrite-local"}).overwrite_local));
    const auto push = nested_of<sync::Push, Sync>({"sync", "push", "s.bin", "--replace-passphrase"});
    EXPECT_TRUE(push.replace_passphrase);
    EXPECT_FALSE(push.overwrite_remote);
}

TEST(CliRecords, InventoryCommands) {
    EXPECT_FALSE(command_of<VaultRemove>({"vault-remove", "v"}).confirm);
    EXPECT_FALSE(command_of<Hosts>({"hosts"}).search);
    // Repeated --tag values are appended as given: the second a is kept, and b,c stays one tag
    // because commas do not split here. The port 010 is read as decimal 10, not as octal 8.
    const auto group =
        command_of<GroupAdd>({"group-add", "g", "--tag", "a", "--tag", "b,c", "--tag", "a", "--port", "010"});
    EXPECT_EQ(group.tags, (std::vector<std::string>{"a", "b,c", "a"}));
    EXPECT_EQ(group.port, 10);
    const auto startup = command_of<GroupStartup>({"group-startup", "g"});
    EXPECT_EQ(startup.shell, WorkspaceStartupShell::Posix);
    EXPECT_FALSE(startup.directory || startup.command || startup.clear);
    // Port 0 passes parsing, so code that needs a usable port cannot count on the parser to have
    // refused it.
    const auto proxy =
        command_of<GroupProxy>({"group-proxy", "g", "--kind", "http-connect", "--address", "p", "--port", "0"});
    EXPECT_EQ(proxy.kind, ProxyKind::HttpConnect);
    EXPECT_EQ(proxy.port, 0);
    EXPECT_FALSE(proxy.username);
    // Each --env value is split at the equals sign into name and value, and the pairs keep the
    // order typed: B stays before A.
    const auto defaults = command_of<GroupTerminalDefaults>(
        {"group-terminal-defaults", "g", "--env", "B=2", "--env", "A=1", "--theme", "high-contrast"});
    EXPECT_EQ(defaults.environment, (std::vector<EnvironmentVariable>{{"B", "2"}, {"A", "1"}}));
    EXPECT_EQ(defaults.theme, HostTerminalTheme::HighContrast);
    const auto tag = command_of<TagEdit>({"tag-edit", "old", "new"});
    EXPECT_EQ(tag.tag, "old");
    EXPECT_EQ(tag.name, "new");
}

TEST(CliRecords, HostCommands) {
    const auto host = command_of<HostAdd>({"host-add", "web", "10.0.0.1", "-u", "root"});
    EXPECT_EQ(host.port, 22);
    EXPECT_EQ(host.username, "root");
    EXPECT_FALSE(host.group || host.allow_duplicate);
    EXPECT_EQ(command_of<HostUpsert>({"host-upsert", "web", "a", "--username", "u", "-p", "2222"}).port, 2222);
    EXPECT_EQ(command_of<HostUpsert>({"host-upsert", "web", "a", "--username", "u", "--port", "2222"}).port, 2222);
    // With just the host named, the fields checked here stay unset, so an edit can tell a field
    // that was not mentioned from one given a new value.
    const auto edit = command_of<HostEdit>({"host-edit", "web"});
    EXPECT_FALSE(edit.name || edit.address || edit.port || edit.username || edit.allow_duplicate);
    const auto look = command_of<HostAppearance>({"host-appearance", "h", "--icon", "router", "--color", "slate"});
    EXPECT_EQ(look.icon, HostIcon::Router);
    EXPECT_EQ(look.color, HostColor::Slate);
    // The negative switch has a flag of its own: --no-inherit-proxy sets no_inherit_proxy and
    // leaves inherit_proxy false. A false inherit_proxy alone therefore does not mean that
    // inheritance was turned off.
    const auto organize = command_of<HostOrganize>(
        {"host-organize", "h", "--clear-group", "--tag", "x", "--tag", "y", "--replace-tags", "--no-inherit-proxy"});
    EXPECT_EQ(organize.tags, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(organize.clear_group && organize.replace_tags && organize.no_inherit_proxy);
    EXPECT_FALSE(organize.inherit_proxy);
    EXPECT_EQ(command_of<HostChain>({"host-chain", "h", "--jump", "b", "--jump", "a"}).jumps,
              (std::vector<std::string>{"b", "a"}));
    const auto auth = command_of<HostAuth>({"host-auth", "h", "agent"});
    EXPECT_EQ(auth.method, CliHostAuthKind::Agent);
    EXPECT_EQ(auth.agent_backend, SshAgentBackend::Auto);
    EXPECT_FALSE(auth.agent_identity || auth.identity);
}

TEST(CliRecords, IdentityCommands) {
    const auto key = command_of<IdentityGenerateKey>({"identity-generate-key", "k"});
    EXPECT_EQ(key.algorithm, KeyAlgorithm::Ed25519);
    EXPECT_FALSE(key.unencrypted || key.username);
    EXPECT_EQ(command_of<IdentityGenerateKey>({"identity-generate-key", "k", "--algorithm", "rsa4096"}).algorithm,
              KeyAlgorithm::Rsa4096);
    const auto agent = command_of<IdentityAddAgent>({"identity-add-agent", "a"});
    EXPECT_EQ(agent.agent_backend, SshAgentBackend::Auto);
    EXPECT_FALSE(agent.agent_identity);
    // Both positionals are plain text, so a swapped order would still parse; the distinct values i
    // and h catch that.
    const auto install = command_of<IdentityInstallKey>({"identity-install-key", "i", "h"});
    EXPECT_EQ(install.identity, "i");
    EXPECT_EQ(install.host, "h");
    EXPECT_FALSE(install.yes || install.use_for_host || install.accept_new_host_key);
    EXPECT_EQ(command_of<GroupProxyPasswordDelete>({"group-proxy-password-delete", "g"}).group, "g");
    EXPECT_EQ(command_of<PasswordSet>({"password-set", "h"}).host, "h");
}

TEST(CliRecords, LogAndSnippetCommands) {
    const auto enable = nested_of<logs::Enable, Logs>({"logs", "enable"});
    EXPECT_EQ(enable.retention_days, 30);
    EXPECT_EQ(enable.max_entries, 100);
    // An empty comment is a valid value, whether given as a separate empty argument or as nothing
    // after the equals sign. It does not set clear_comment, which is a separate request.
    const auto review =
        nested_of<logs::Review, Logs>({"logs", "review", "67e55044-10b1-426f-9247-bb680e5fe0c8", "--comment", ""});
    EXPECT_EQ(review.comment, "");
    EXPECT_FALSE(review.bookmark || review.clear_bookmark || review.clear_comment);
    EXPECT_EQ((nested_of<logs::Review, Logs>(
                   {"logs", "review", "67e55044-10b1-426f-9247-bb680e5fe0c8", "--comment=", "--bookmark"})
                   .comment),
              "");
    EXPECT_FALSE((nested_of<logs::Clear, Logs>({"logs", "clear"}).yes));

    // Duplicates are not merged, so token appears twice. A choice variable is cut at the equals
    // sign and then at the commas: env=dev,prod becomes the name env with the choices dev and
    // prod, and region=eu becomes a list of one.
    const auto add = nested_of<snippets::Add, Snippets>(
        {"snippets", "add", "deploy", "--file", "deploy.sh", "--secret-variable", "token", "--secret-variable", "token",
         "--choice-variable", "env=dev,prod", "--choice-variable", "region=eu"});
    EXPECT_EQ(add.description, "");
    EXPECT_FALSE(add.package);
    EXPECT_EQ(add.file, "deploy.sh");
    EXPECT_EQ(add.secret_variables, (std::vector<std::string>{"token", "token"}));
    EXPECT_EQ(add.choice_variables, (std::vector<ChoiceVariable>{{"env", {"dev", "prod"}}, {"region", {"eu"}}}));
    const auto edit = nested_of<snippets::Edit, Snippets>({"snippets", "edit", "deploy"});
    EXPECT_FALSE(edit.name || edit.description || edit.package || edit.file || edit.clear_package);
    // Both assignments to host survive in order, web1 then web2. The parser neither refuses the
    // repeat nor lets the last one win, so the code that uses the list has to settle it.
    EXPECT_EQ((nested_of<snippets::Render, Snippets>(
                   {"snippets", "render", "deploy", "--var", "host=web1", "--var", "host=web2"})
                   .variables),
              (std::vector<SnippetAssignment>{{"host", "web1"}, {"host", "web2"}}));
    const auto rename = nested_of<snippets::PackageEdit, Snippets>({"snippets", "package-edit", "tools", "ops"});
    EXPECT_EQ(rename.package, "tools");
    EXPECT_EQ(rename.name, "ops");
}

TEST(CliRecords, TerminalCommands) {
    EXPECT_EQ(command_of<AgentIdentities>({"agent-identities"}).backend, SshAgentBackend::Auto);
    EXPECT_EQ(command_of<AgentIdentities>({"agent-identities", "--backend", "pageant"}).backend,
              SshAgentBackend::Pageant);
    const auto connect = command_of<Connect>({"connect", "web1"});
    EXPECT_EQ(connect.connection.auth, CliAuthMethod::Saved);
    EXPECT_EQ(connect.connection.agent_backend, SshAgentBackend::Auto);
    EXPECT_EQ(connect.connection.timeout, 15u);
    EXPECT_EQ(connect.retries, 2);
    EXPECT_FALSE(connect.connection.stored_password || connect.connection.accept_new_host_key || connect.forward_agent);
    EXPECT_FALSE(connect.connection.key || connect.connection.certificate || connect.connection.agent_identity ||
                 connect.columns || connect.rows);
    // 70000 does not fit in 16 bits, where it would wrap to 70000 - 65536 = 4464. The record keeps
    // the full number, so code that narrows it to a terminal size has to handle such values.
    EXPECT_EQ(command_of<Connect>({"connect", "web1", "--columns", "70000"}).columns, 70000u);
    const auto mosh = command_of<Mosh>({"mosh", "web1"});
    EXPECT_EQ(mosh.prediction, CliMoshPrediction::Adaptive);
    EXPECT_FALSE(mosh.client || mosh.udp_port);
    const auto telnet = command_of<Telnet>({"telnet", "web1", "--confirm-plaintext"});
    EXPECT_TRUE(telnet.confirm_plaintext);
    EXPECT_EQ(telnet.terminal_type, "xterm-256color");
    EXPECT_EQ(telnet.timeout, 15u);
    const auto serial = command_of<Serial>({"serial", "COM3"});
    EXPECT_EQ(serial.baud, 115200u);
    EXPECT_EQ(serial.data_bits, CliDataBits::Eight);
    EXPECT_EQ(serial.parity, CliParity::None);
    EXPECT_EQ(serial.stop_bits, CliStopBits::One);
    EXPECT_EQ(serial.flow_control, CliFlowControl::None);
    EXPECT_FALSE(serial.dtr_on_open);
    EXPECT_EQ(serial.open_timeout_ms, 5000u);
    // This option takes a value instead of being a bare switch, so false can be stated outright.
    EXPECT_EQ(command_of<Serial>({"serial", "COM3", "--dtr-on-open", "false"}).dtr_on_open, false);
    const auto local = command_of<Local>({"local"});
    EXPECT_FALSE(local.shell || local.working_directory || local.columns || local.rows);
}

TEST(CliRecords, SftpAndForward) {
    // std::get throws bad_variant_access if the parser picked another subcommand, so a wrong
    // choice fails the test here. A listing without a path gets a dot.
    const auto list = command_of<Sftp>({"sftp", "web", "list"});
    EXPECT_EQ(std::get<sftp::List>(list.command).path, ".");
    EXPECT_FALSE(std::get<sftp::List>(list.command).all);
    const auto listed = command_of<Sftp>({"sftp", "web", "list", "-a", "/srv"});
    EXPECT_EQ(std::get<sftp::List>(listed.command).path, "/srv");
    EXPECT_TRUE(std::get<sftp::List>(listed.command).all);

    const auto get = command_of<Sftp>({"sftp", "web", "get", "remote.txt", "local.txt"});
    EXPECT_EQ(get.host, "web");
    EXPECT_EQ(get.connection.auth, CliAuthMethod::Saved);
    EXPECT_EQ(get.connection.timeout, 15u);
    // flags refers into get, which lives to the end of the test. put and copy below are held by
    // value instead, because they are taken out of records that have no name of their own.
    const auto& flags = std::get<sftp::Get>(get.command);
    EXPECT_EQ(flags.remote, "remote.txt");
    EXPECT_EQ(flags.local, "local.txt");
    EXPECT_FALSE(flags.overwrite || flags.keep_both || flags.verify_sha256 || flags.recursive || flags.resumable ||
                 flags.resume);
    const auto put =
        std::get<sftp::Put>(command_of<Sftp>({"sftp", "web", "put", "l", "r", "-r", "--resumable"}).command);
    EXPECT_EQ(put.local, "l");
    EXPECT_TRUE(put.recursive && put.resumable);
    const auto copy = std::get<sftp::Copy>(command_of<Sftp>({"sftp", "web", "copy", "a", "b"}).command);
    EXPECT_FALSE(copy.destination_host);
    // The mode is read as octal: 644 is 6*64 + 4*8 + 4 = 420.
    EXPECT_EQ(std::get<sftp::Chmod>(command_of<Sftp>({"sftp", "web", "chmod", "f", "644"}).command).mode.bits, 420u);
    EXPECT_EQ(std::get<sftp::Symlink>(command_of<Sftp>({"sftp", "web", "symlink", "l", "t"}).command).target, "t");

    // Without bind options the record holds the loopback address and port 0, and
    // allow_non_loopback stays false. The target fields also stay unset, so parsing alone does not
    // guarantee that a local forward has somewhere to go.
    const auto forward = command_of<Forward>({"forward", "web", "local"});
    EXPECT_EQ(forward.kind, ForwardRuleKind::Local);
    EXPECT_EQ(forward.bind_host, "127.0.0.1");
    EXPECT_EQ(forward.bind_port, 0);
    EXPECT_FALSE(forward.target_host || forward.target_port || forward.allow_non_loopback);
    EXPECT_EQ(forward.connection.agent_backend, SshAgentBackend::Auto);
    EXPECT_FALSE(forward.connection.key || forward.connection.certificate || forward.connection.agent_identity);
}

}  // namespace
}  // namespace vorlinth_cli
