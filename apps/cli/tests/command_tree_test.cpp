#include <gtest/gtest.h>

#include <utility>

#include "cli_test_support.hpp"
#include "vorlinth_cli/parser_thread.hpp"

namespace vorlinth_cli {
namespace {

using namespace vorlinth_cli::testing;
using Args = std::vector<std::string>;

const std::vector<std::string> kTopLevel = {"diagnostics",
                                            "export",
                                            "import",
                                            "sync",
                                            "vaults",
                                            "vault-add",
                                            "vault-edit",
                                            "vault-remove",
                                            "groups",
                                            "tags",
                                            "hosts",
                                            "recents",
                                            "group-add",
                                            "group-edit",
                                            "group-remove",
                                            "group-startup",
                                            "group-sftp-path",
                                            "group-identity",
                                            "group-chain",
                                            "group-proxy",
                                            "group-terminal-defaults",
                                            "tag-add",
                                            "tag-edit",
                                            "tag-remove",
                                            "host-add",
                                            "host-remove",
                                            "host-upsert",
                                            "host-edit",
                                            "host-favorite",
                                            "host-appearance",
                                            "host-terminal-defaults",
                                            "host-startup",
                                            "host-sftp-path",
                                            "host-organize",
                                            "host-chain",
                                            "host-proxy",
                                            "host-auth",
                                            "identities",
                                            "identity-add-password",
                                            "identity-add-agent",
                                            "identity-add-certificate",
                                            "identity-generate-key",
                                            "identity-import-key",
                                            "identity-install-key",
                                            "identity-remove",
                                            "identity-passphrase-set",
                                            "identity-passphrase-delete",
                                            "identity-password-set",
                                            "identity-password-delete",
                                            "proxy-password-set",
                                            "proxy-password-delete",
                                            "group-proxy-password-set",
                                            "group-proxy-password-delete",
                                            "snippets",
                                            "logs",
                                            "password-set",
                                            "password-delete",
                                            "agent-identities",
                                            "connect",
                                            "mosh",
                                            "telnet",
                                            "serial-ports",
                                            "serial",
                                            "local",
                                            "sftp",
                                            "forward"};

const std::vector<std::pair<std::string, std::vector<std::string>>> kNested = {
    {"diagnostics", {"status", "configure", "preview", "send", "flush"}},
    {"export", {"native", "open-ssh", "csv"}},
    {"import",
     {"native", "open-ssh", "csv", "putty", "putty-registry", "moba-xterm", "secure-crt", "secure-crt-directory"}},
    {"sync", {"init", "status", "push", "pull"}},
    {"snippets",
     {"list", "add", "show", "edit", "remove", "render", "package-list", "package-add", "package-edit",
      "package-remove"}},
    {"logs", {"status", "enable", "disable", "list", "show", "review", "export", "remove", "clear"}},
    {"sftp",
     {"list", "get", "put", "discard-upload", "discard-download", "copy", "mkdir", "rename", "read-link", "symlink",
      "remove", "remove-dir", "chmod"}},
};

template <typename Variant>
std::vector<std::string> alternative_names() {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::vector<std::string>{std::string(std::variant_alternative_t<I, Variant>::kName)...};
    }
    (std::make_index_sequence<std::variant_size_v<Variant>>());
}

TEST(CliCommandTree, TopLevelCommandsInDeclaredOrder) {
    auto help = parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<CliExit>(help));
    EXPECT_EQ(std::get<CliExit>(help).status, 0);
    EXPECT_EQ(listed_commands(std::get<CliExit>(help).out), kTopLevel);
    EXPECT_EQ(alternative_names<CliCommand>(), kTopLevel);
}

TEST(CliCommandTree, NestedCommandsInDeclaredOrder) {
    for (const auto& [parent, names] : kNested) {
        auto help = parse({"help", parent});
        ASSERT_TRUE(std::holds_alternative<CliExit>(help));
        EXPECT_EQ(std::get<CliExit>(help).status, 0);
        EXPECT_EQ(listed_commands(std::get<CliExit>(help).out), names) << parent;
    }
    EXPECT_EQ(alternative_names<DiagnosticsCommand>(), kNested[0].second);
    EXPECT_EQ(alternative_names<ExportCommand>(), kNested[1].second);
    EXPECT_EQ(alternative_names<ImportCommand>(), kNested[2].second);
    EXPECT_EQ(alternative_names<SyncCommand>(), kNested[3].second);
    EXPECT_EQ(alternative_names<SnippetsCommand>(), kNested[4].second);
    EXPECT_EQ(alternative_names<LogsCommand>(), kNested[5].second);
    EXPECT_EQ(alternative_names<SftpCommand>(), kNested[6].second);
}

// A nested command's usage names the program as it is called and every word
// before the command, the host of "sftp" too, so that it can be typed as
// shown; "--help" after the command and "help" before it say the same.
TEST(CliCommandTree, NestedUsageLinesNameThePathTypedBeforeThem) {
    const auto first_line = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    for (const auto& [parent, names] : kNested) {
        const bool sftp = parent == "sftp";
        for (const auto& name : names) {
            SCOPED_TRACE(parent + " " + name);
            Args args{parent};
            if (sftp) args.push_back("web");
            args.insert(args.end(), {name, "--help"});
            auto help = parse(args);
            ASSERT_TRUE(std::holds_alternative<CliExit>(help));
            const auto& shown = std::get<CliExit>(help);
            EXPECT_EQ(shown.status, 0);
            const std::string before = "Usage: vorlinth-cli " + parent + (sftp ? " [OPTIONS] host " : " ") + name;
            EXPECT_EQ(first_line(shown.out).rfind(before, 0), 0u) << shown.out;
            auto asked = parse({"help", parent, name});
            ASSERT_TRUE(std::holds_alternative<CliExit>(asked));
            EXPECT_EQ(first_line(std::get<CliExit>(asked).out), first_line(shown.out));
        }
    }
    auto put = parse({"sftp", "web", "put", "--help"});
    ASSERT_TRUE(std::holds_alternative<CliExit>(put));
    EXPECT_EQ(first_line(std::get<CliExit>(put).out),
              "Usage: vorlinth-cli sftp [OPTIONS] host put [OPTIONS] local remote");
    // The line as shown, with values in its places, is a command line.
    const auto typed = command_of<Sftp>({"sftp", "web", "put", "a.txt", "b.txt"});
    EXPECT_EQ(typed.host, "web");
    EXPECT_NE(
        refusal({"sftp", "web", "put"}).find("Usage: vorlinth-cli sftp [OPTIONS] host put [OPTIONS] local remote"),
        std::string::npos);
    auto version = parse({"--version"});
    ASSERT_TRUE(std::holds_alternative<CliExit>(version));
    EXPECT_EQ(std::get<CliExit>(version).out.rfind("vorlinth-cli ", 0), 0u);
}

TEST(CliCommandTree, HelpListsValueWordsInDeclaredOrder) {
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"connect", "--help"}, "{saved,password,keyboard-interactive,key,certificate,agent,fido2}=saved"},
        {{"help", "host-auth"}, "{password,keyboard-interactive,agent,fido2,identity}"},
        {{"help", "group-terminal-defaults"}, "{workspace,midnight,light,high-contrast,system}"},
        {{"help", "forward"}, "{local,remote,dynamic}"},
        {{"help", "local"}, "{power-shell,command-prompt,posix}"},
    };
    for (const auto& [args, words] : cases) {
        auto help = parse(args);
        ASSERT_TRUE(std::holds_alternative<CliExit>(help));
        EXPECT_EQ(std::get<CliExit>(help).status, 0);
        EXPECT_NE(std::get<CliExit>(help).out.find(words), std::string::npos) << joined(args);
    }
}

TEST(CliCommandTree, GlobalOptionsStandAnywhere) {
    struct Case {
        Args args;
        bool json;
        bool debug;
        std::optional<std::string> data_file;
    };
    const std::vector<Case> cases = {
        {{"--json", "hosts"}, true, false, {}},
        {{"hosts", "--json"}, true, false, {}},
        {{"--data-file", "x.json", "--debug", "hosts"}, false, true, "x.json"},
        {{"hosts", "--data-file=x.json"}, false, false, "x.json"},
        {{"diagnostics", "--json", "status"}, true, false, {}},
        {{"diagnostics", "status", "--json"}, true, false, {}},
        {{"sftp", "web", "--debug", "list", "-a", "--json"}, true, true, {}},
        {{"sftp", "web", "list", "--data-file", "d.json"}, false, false, "d.json"},
        {{"snippets", "render", "x", "--var", "a=1", "--json"}, true, false, {}},
        // The data file goes back to the system unchanged, UTF-8 or not.
        {{"--data-file", "\xff\xfe.json", "vaults"}, false, false, "\xff\xfe.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Cli cli = accepted(c.args);
        EXPECT_EQ(cli.json, c.json);
        EXPECT_EQ(cli.debug, c.debug);
        EXPECT_EQ(cli.data_file.has_value(), c.data_file.has_value());
        if (c.data_file && cli.data_file) {
            EXPECT_EQ(cli.data_file->native(), *c.data_file);
        }
    }
}

TEST(CliCommandTree, RefusedCommandLines) {
    // Each line breaks one rule of its command; the message names it.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"sftp", "web", "list", "--auth", "key"}, "--auth"},
        {{"--json", "hosts", "--json"}, "--json"},
        {{"hosts", "--debug", "--debug"}, "--debug"},
        {{"--data-file", "a", "hosts", "--data-file", "b"}, "--data-file"},
        {{"--data-file", "", "hosts"}, "--data-file"},
        {{"--data-file=", "hosts"}, "--data-file"},
        {{"group-add", "g", "--port=", "--json"}, "--port"},
        {{"--json"}, "subcommand"},
        {{"diagnostics", "bogus"}, "bogus"},
        {{"export", "pdf", "x"}, "pdf"},
        {{"logs", "--json"}, "subcommand"},
        {{"sftp", "web"}, "subcommand"},
        {{"vaults", "extra"}, "extra"},
        {{"vault-add", "a", "hosts"}, "hosts"},
        {{"hosts", "-V"}, "-V"},
        {{"group-add", "g", "--tag", "a", "extra"}, "extra"},
        {{"group-add", "g", "--port", "1", "--port", "2"}, "--port"},
        // diagnostics, import, sync
        {{"diagnostics", "configure", "--enable", "--disable"}, "--disable"},
        {{"import", "open-ssh", "config", "--skip-existing"}, "--apply"},
        {{"import", "putty-registry", "--skip-existing"}, "--apply"},
        {{"import", "putty-registry", "file.reg"}, "file.reg"},
        {{"import", "csv", "hosts.csv", "--default-username", "admin"}, "--default-username"},
        {{"import", "native", "x", "--apply"}, "--apply"},
        {{"export", "csv", "x", "--replace"}, "--replace"},
        {{"export", "csv", ""}, "<DESTINATION>"},
        {{"sync", "push"}, "remote"},
        {{"sync", "push", "store.bin", "--overwrite-local"}, "--overwrite-local"},
        // vaults, groups, tags
        {{"group-edit", "g", "--parent", "p", "--clear-parent"}, "--clear-parent"},
        {{"group-startup", "g", "--shell", "PowerShell"}, "posix, power-shell"},
        {{"group-sftp-path", "g"}, "--path"},
        {{"group-sftp-path", "g", "--path", "/x", "--clear"}, "--clear"},
        {{"group-identity", "g"}, "--identity"},
        {{"group-chain", "g", "--jump", "j", "--inherit"}, "--inherit"},
        {{"group-chain", "g", "--clear", "--inherit"}, "--inherit"},
        {{"group-proxy", "g", "--kind", "socks5", "--address", "a"}, "--port"},
        {{"group-proxy", "g", "--direct", "--username", "u"}, "--username"},
        {{"group-proxy", "g", "--direct", "--inherit"}, "--inherit"},
        {{"group-terminal-defaults", "g", "--env", "A=1", "--clear-environment"}, "--clear-environment"},
        {{"group-terminal-defaults", "g", "--clear-environment", "--inherit-environment"}, "--inherit-environment"},
        {{"group-terminal-defaults", "g", "--protocol", "ssh", "--inherit-protocol"}, "--inherit-protocol"},
        {{"group-terminal-defaults", "g", "--theme", "light", "--inherit-theme"}, "--inherit-theme"},
        {{"tag-edit", "t"}, "name"},
        // hosts
        {{"host-add", "web", "10.0.0.1"}, "username"},
        {{"host-add", "web", "-u", "root"}, "address"},
        {{"host-add", "web", "a", "-u", "root", "-p", "65536"}, "65536"},
        {{"host-upsert", "web", "a", "-u", "root", "--allow-duplicate"}, "--allow-duplicate"},
        {{"host-edit", "web", "-p", "22"}, "-p"},
        {{"host-appearance", "web"}, "--icon <ICON>, --color <COLOR>"},
        {{"host-appearance", "web", "--icon", "server"}, "color"},
        {{"host-appearance", "web", "--icon", "Server", "--color", "slate"}, "server, terminal, cloud"},
        {{"host-terminal-defaults", "h", "--env", "A=1", "--clear-environment"}, "--clear-environment"},
        {{"host-terminal-defaults", "h", "--env", "TERM"}, "environment variables must use NAME=value"},
        {{"host-terminal-defaults", "h", "--inherit-theme", "--no-inherit-theme"}, "--no-inherit-theme"},
        {{"host-sftp-path", "h"}, "--path"},
        {{"host-sftp-path", "h", "--path", "/x", "--clear"}, "--clear"},
        {{"host-organize", "h", "--group", "g", "--clear-group"}, "--clear-group"},
        {{"host-organize", "h", "--inherit-port", "--no-inherit-port"}, "--no-inherit-port"},
        {{"host-organize", "h", "--inherit-jump-chain", "--no-inherit-jump-chain"}, "--no-inherit-jump-chain"},
        {{"host-chain", "h", "--jump", "j", "--clear"}, "--clear"},
        {{"host-proxy", "h"}, "--kind"},
        {{"host-proxy", "h", "--clear", "--username", "u"}, "--clear"},
        {{"host-proxy", "h", "--kind", "socks", "--address", "a", "--port", "1"}, "http-connect, socks5"},
        {{"host-auth", "h"}, "method"},
        {{"host-auth", "h", "saved"}, "password, keyboard-interactive, agent, fido2, identity"},
        {{"host-auth", "h", "key"}, "<METHOD>"},
        // identities and secrets
        {{"identity-add-certificate", "i", "--certificate", "c.pub"}, "--key"},
        {{"identity-generate-key", "i", "--algorithm", "RSA4096"}, "ed25519, rsa4096"},
        {{"identity-generate-key", "i", "--algorithm", "ecdsa"}, "--algorithm <ALGORITHM>"},
        {{"identity-install-key", "i", "h", "--use-for-host"}, "--yes"},
        {{"password-set", "h", "secret"}, "secret"},
        {{"identities", "x"}, "x"},
        {{"identity-add-agent", "i", "--agent-backend", "openssh"}, "auto, open-ssh, pageant"},
        // logs
        {{"logs", "show", "not-a-uuid"}, "<ID>"},
        {{"logs", "enable", "--retention-days", "65536"}, "--retention-days"},
        {{"logs", "enable", "--max-entries", "-1"}, "--max-entries"},
        {{"logs", "enable", "--max-entries", "10x"}, "--max-entries"},
        {{"logs", "review", "67e55044-10b1-426f-9247-bb680e5fe0c8", "--comment", "c", "--clear-comment"},
         "--clear-comment"},
        {{"logs", "review", "67e55044-10b1-426f-9247-bb680e5fe0c8", "--clear-comment", "--comment", "c"},
         "--clear-comment"},
        {{"logs", "review", "67e55044-10b1-426f-9247-bb680e5fe0c8", "--bookmark", "--clear-bookmark"},
         "--clear-bookmark"},
        {{"logs", "export", "67e55044-10b1-426f-9247-bb680e5fe0c8"}, "destination"},
        {{"logs", "status", "x"}, "x"},
        // snippets
        {{"snippets", "add", "deploy"}, "--file"},
        {{"snippets", "add", "deploy", "--file", "d.sh", "--choice-variable", "env"},
         "snippet variables must use name=value"},
        {{"snippets", "add", "deploy", "--file", "d.sh", "--choice-variable", "env="},
         "choice variables require name=option1,option2"},
        {{"snippets", "edit", "deploy", "--package", "tools", "--clear-package"}, "--clear-package"},
        {{"snippets", "render", "deploy", "--var", "na-me=x"}, "snippet variable names use letters"},
        {{"snippets", "show"}, "snippet"},
        {{"snippets", "show", "a", "b"}, "b"},
        {{"snippets", "package-list", "extra"}, "extra"},
        {{"snippets", "package-edit", "tools"}, "name"},
        // terminals
        {{"agent-identities", "--backend", "Pageant"}, "auto, open-ssh, pageant"},
        {{"connect"}, "host"},
        {{"connect", "web1", "web2"}, "web2"},
        {{"connect", "web1", "--auth", "Password"},
         "'--auth <AUTH>': possible values: saved, password, keyboard-interactive, key, certificate, agent, fido2"},
        {{"mosh", "web1", "--forward-agent"}, "--forward-agent"},
        {{"mosh", "web1", "--retries", "1"}, "--retries"},
        {{"mosh", "web1", "--columns", "70000"}, "--columns"},
        {{"mosh", "web1", "--udp-port", "65536"}, "--udp-port"},
        {{"mosh", "web1", "--prediction", "sometimes"}, "adaptive, always, never, experimental"},
        {{"telnet", "web1"}, "--confirm-plaintext"},
        {{"telnet", "web1", "--confirm-plaintext", "--columns", "70000"}, "--columns"},
        {{"local", "--columns", "70000"}, "--columns"},
        {{"local", "--shell", "bash"}, "power-shell, command-prompt, posix"},
        {{"serial", "COM3", "--dtr-on-open"}, "--dtr-on-open"},
        {{"serial", "COM3", "--dtr-on-open", "yes"}, "true, false"},
        {{"serial", "COM3", "--data-bits", "8"}, "five, six, seven, eight"},
        {{"serial", "COM3", "--parity", "mark"}, "none, odd, even"},
        {{"serial", "COM3", "--stop-bits", "1"}, "one, two"},
        {{"serial", "COM3", "--flow-control", "rts"}, "none, software, hardware"},
        {{"serial", "COM3", "--baud", "4294967296"}, "--baud"},
        {{"serial-ports", "x"}, "x"},
        // sftp
        {{"sftp", "web", "get", "a", "b", "--overwrite", "--keep-both"}, "--keep-both"},
        {{"sftp", "web", "put", "a", "b", "--overwrite", "--keep-both"}, "--keep-both"},
        {{"sftp", "web", "copy", "a", "b", "--overwrite", "--keep-both"}, "--keep-both"},
        {{"sftp", "web", "put", "a", "b", "--resumable", "--resume", "67e55044-10b1-426f-9247-bb680e5fe0c8"},
         "--resume"},
        {{"sftp", "web", "copy", "a", "b", "--resumable"}, "--resumable"},
        {{"sftp", "web", "discard-upload", "a"}, "token"},
        {{"sftp", "web", "chmod", "a", "0648"}, "permission mode must be 3 or 4 octal digits, such as 0644"},
        {{"sftp", "web", "--timeout", "-1", "list"}, "--timeout"},
        {{"sftp", "web", "--agent-backend", "openssh", "list"}, "auto, open-ssh, pageant"},
        {{"sftp", "web", "get", "a", ""}, "<LOCAL>"},
        {{"sftp", "web", "list", "--all=false"}, "all"},
        {{"import", "csv", "h.csv", "--apply=false"}, "apply"},
        // forward
        {{"forward"}, "<HOST>, <KIND>"},
        {{"forward", "web"}, "kind"},
        {{"forward", "web", "LOCAL"}, "'<KIND>': possible values: local, remote, dynamic"},
        {{"forward", "web", "socks"}, "local, remote, dynamic"},
        {{"forward", "web", ""}, "<KIND>"},
        {{"forward", "web", "local", "--kind", "local"}, "--kind"},
        {{"forward", "web", "local", "--bind-port", "65536"}, "--bind-port"},
        {{"forward", "web", "local", "--target-port", "-1"}, "--target-port"},
        {{"forward", "web", "local", "extra"}, "extra"},
        // text arguments must be UTF-8
        {{"vault-add", "\xff"}, "UTF-8"},
    };
    for (const auto& [args, needle] : cases) {
        const std::string err = refusal(args);
        EXPECT_NE(err.find(needle), std::string::npos) << joined(args) << "\n" << err;
        EXPECT_NE(err.find("Usage:"), std::string::npos) << joined(args);
    }
}

TEST(CliCommandTree, AcceptedCommandLines) {
    const std::vector<Args> cases = {
        {"diagnostics", "configure"},
        {"diagnostics", "configure", "--enable", "--automatic", "--endpoint", "anything"},
        {"import", "putty-registry", "--apply"},
        {"import", "open-ssh", "config", "--skip-existing", "--apply"},
        {"vault-add", ""},
        {"group-edit", "g", "--clear-parent", "--clear-port"},
        {"group-edit", "g", "--replace-tags"},
        {"group-startup", "g", "--clear", "--command", "ls"},
        {"group-identity", "g", "--clear"},
        {"group-chain", "g"},
        {"group-proxy", "g", "--direct"},
        {"group-proxy", "g", "--inherit"},
        {"group-terminal-defaults", "g"},
        {"group-terminal-defaults", "g", "--theme", "high-contrast"},
        {"host-edit", "h"},
        {"host-terminal-defaults", "h", "--env", "A=1", "--inherit-environment"},
        {"host-terminal-defaults", "h", "--protocol", "ssh", "--inherit-protocol", "--theme", "light",
         "--inherit-theme"},
        {"host-startup", "h", "--clear", "--inherit", "--command", "x", "--shell", "power-shell"},
        {"host-sftp-path", "h", "--inherit"},
        {"host-sftp-path", "h", "--clear"},
        {"host-sftp-path", "h", "--path", "/x", "--inherit"},
        {"host-sftp-path", "h", "--clear", "--inherit"},
        {"host-organize", "h", "--inherit-port", "--no-inherit-username"},
        {"host-proxy", "h", "--clear"},
        {"host-auth", "h", "identity"},
        {"host-auth", "h", "password", "--identity", "i"},
        {"identity-install-key", "i", "h", "--use-for-host", "--yes"},
        {"identity-import-key", "i", "--key", "/does/not/exist"},
        {"logs", "review", "67e55044-10b1-426f-9247-bb680e5fe0c8", "--bookmark", "--clear-comment"},
        {"logs", "list", "--query", "not-a-uuid"},
        {"logs", "enable", "--retention-days", "0", "--max-entries", "65535"},
        {"logs", "clear"},
        {"logs", "review", "67e55044-10b1-426f-9247-bb680e5fe0c8", "--comment=", "--bookmark"},
        {"snippets", "edit", "deploy", "--clear-package"},
        {"connect", "web1", "--columns", "70000", "--rows", "0"},
        {"mosh", "web1", "--udp-port", "65535", "--columns", "0"},
        {"telnet", "web1", "--confirm-plaintext", "--terminal-type", ""},
        {"serial", "COM3", "--baud", "0"},
        {"serial", "COM3", "--baud", "4294967295"},
        {"local", "--shell", "posix"},
        {"sftp", "web", "--auth", "key", "--key", "k", "list"},
        {"sftp", "web", "--timeout", "0", "get", "a", "b", "--overwrite"},
        {"sftp", "web", "--timeout", "18446744073709551615", "put", "a", "b", "--keep-both"},
        {"forward", "web", "dynamic", "--target-host", "x"},
        {"forward", "web", "local", "--bind-host", "0.0.0.0", "--bind-port", "65535", "--target-port", "0"},
        {"forward", "web", "local", "--bind-host", ""},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(joined(args));
        accepted(args);
    }
}

TEST(CliCommandTree, ParserThreadGivesTheSameResult) {
    const Args args = {"--json", "group-add", "g", "--tag", "a"};
    auto result = parse_on_parser_thread(args);
    ASSERT_TRUE(std::holds_alternative<Cli>(result));
    EXPECT_TRUE(std::get<Cli>(result).json);
    EXPECT_EQ(std::get<GroupAdd>(std::get<Cli>(result).command).tags, (std::vector<std::string>{"a"}));
    auto refused = parse_on_parser_thread(Args{"group-add"});
    ASSERT_TRUE(std::holds_alternative<CliExit>(refused));
    EXPECT_EQ(std::get<CliExit>(refused).status, 2);
}

TEST(CliCommandTree, RetriesRange) {
    for (const char* ok : {"0", "1", "2", "3", "4", "5", "005"}) {
        EXPECT_EQ(command_of<Connect>({"connect", "web1", "--retries", ok}).retries, std::stoi(ok));
    }
    for (const char* bad : {"6", "-1", "2.5", "256", ""}) {
        EXPECT_NE(refusal({"connect", "web1", "--retries", bad}).find("--retries <RETRIES>"), std::string::npos) << bad;
    }
}

TEST(CliCommandTree, UuidForms) {
    const std::string hyphenated = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    const Uuid id = std::get<logs::Show>(command_of<Logs>({"logs", "show", hyphenated}).command).id;
    EXPECT_EQ(id.hyphenated(), hyphenated);
    for (const char* form : {"67E5504410B1426F9247BB680E5FE0C8", "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
                             "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8"}) {
        auto get = std::get<sftp::Get>(command_of<Sftp>({"sftp", "web", "get", "a", "b", "--resume", form}).command);
        EXPECT_EQ(get.resume, id) << form;
        auto discard =
            std::get<sftp::DiscardUpload>(command_of<Sftp>({"sftp", "web", "discard-upload", "a", form}).command);
        EXPECT_EQ(discard.token, id) << form;
    }
    for (const char* bad : {"123", "67e55044-10b1-426f-9247-bb680e5fe0c", "67e55044-10b1-426f-9247-bb680e5fe0c8a",
                            "{67e5504410b1426f9247bb680e5fe0c8}", "67e55044_10b1_426f_9247_bb680e5fe0c8"}) {
        EXPECT_NE(refusal({"logs", "remove", bad}).find("<ID>"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace vorlinth_cli
