/*
 * Covers the OpenSSH config format from the word splitter up to the import and the export. The
 * splitter follows shell quoting but expands nothing; the import builds hosts, identities and jump
 * links from exact Host patterns and reports what it leaves out as notes. One large fixture is
 * used twice: first to check hosts and notes one by one, then as the source of an export that the
 * installed ssh program reads back. Bad quoting, a bad port or too much input refuses the whole
 * text, while other problems cost a host, a chain or a single option.
 */
#include "vorlinth_exchange/openssh_config.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_exchange/shell_words.hpp"

using namespace vorlinth_exchange;
using vorlinth_domain::IdentityKind;

namespace {

using Words = std::optional<std::vector<std::string>>;

// Words are split the way a shell would, but variables, commands and `~` stay as plain text.
TEST(ShellWords, SplitsByTheQuotingRulesOnly) {
    // No value means a quote or an escape was left open, which differs from an empty list, the
    // result for a blank or comment line.
    struct Row {
        std::string line;
        Words words;
    };
    // `#` opens a comment only where a word would begin, so `a#` is a word. Quoted and bare parts
    // that touch form one word, and `''` alone is one empty word. In double quotes a backslash
    // escapes only `"`, `$`, the backquote and itself, so `\f` keeps its backslash; in single
    // quotes it has no effect. In the last row the backslash takes the closing quote, which leaves
    // the word open.
    const std::vector<Row> rows = {
        {"", Words(std::vector<std::string>{})},
        {"  a \t b  ", Words({"a", "b"})},
        {"# all comment", Words(std::vector<std::string>{})},
        {"a #rest is comment", Words({"a"})},
        {"a# not a comment", Words({"a#", "not", "a", "comment"})},
        {"'a b'c\"d e\"", Words({"a bcd e"})},
        {"''", Words({""})},
        {R"(a\ b)", Words({"a b"})},
        {R"("a\"b\$c\`d\\e\f")", Words({R"(a"b$c`d\e\f)"})},
        {R"('a\b')", Words({R"(a\b)"})},
        {"$HOME $(rm -rf x) `id` ~/k", Words({"$HOME", "$(rm", "-rf", "x)", "`id`", "~/k"})},
        {"\"$(id)\" '`id`'", Words({"$(id)", "`id`"})},
        {"'open", std::nullopt},
        {"\"open", std::nullopt},
        {"a\\", std::nullopt},
        {"\"a\\\"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(split_shell_words(row.line), row.words) << row.line;
}

constexpr std::string_view kFixture =
    "\xEF\xBB\xBFUser root\n"                               // 1
    "ProxyCommand nc %h %p\n"                               // 2
    "Include ~/.ssh/other\n"                                // 3
    "\n"                                                    // 4
    "Host web web2\n"                                       // 5
    "    HostName 10.0.0.5\n"                               // 6
    "    HOSTNAME 10.9.9.9\n"                               // 7
    "    User ops\n"                                        // 8
    "    IdentityFile ~/.ssh/id_$(whoami)`id`$HOME\n"       // 9
    "    ProxyCommand ssh -W %h:%p gw\n"                    // 10
    "# a comment line\r\n"                                  // 11
    "Host * !bad\n"                                         // 12
    "    User x\n"                                          // 13
    "Host app *.corp\n"                                     // 14
    "    User 'ops two'\n"                                  // 15
    "    Port +2222\n"                                      // 16
    "    Port 0\n"                                          // 17
    "    IdentityFile ~/.ssh/id_$(whoami)`id`$HOME\n"       // 18
    "    CertificateFile \"~/.ssh/cert 50%%.pub\"\n"        // 19
    "Host\n"                                                // 20
    "Port 1\n"                                              // 21
    "Match host foo\n"                                      // 22
    "    Port 0\n"                                          // 23
    "    Include x\n"                                       // 24
    "Host nouser WEB\n"                                     // 25
    "    HostName 10.1.1.1\n"                               // 26
    "Host jumper\n"                                         // 27
    "    User ops\n"                                        // 28
    "    HostName fe80::1%%eth0\n"                          // 29
    "    ProxyJump none\n"                                  // 30
    "    ProxyJump ssh://ops@web:22,[web2]:2200,jumper\n"   // 31
    "Host unlinked\n"                                       // 32
    "    User ops\n"                                        // 33
    "    ProxyJump nowhere, web ,ghost\n"                   // 34
    "Host nine\n"                                           // 35
    "    User ops\n"                                        // 36
    "    ProxyJump web,web,web,web,web,web,web,web,web2\n"  // 37
    "Host tabbed\n"                                         // 38
    "    User \"a\tb\"\n"                                   // 39
    "Host noid\n"                                           // 40
    "    User ops\n"                                        // 41
    "    IdentityFile none\n";                              // 42

TEST(OpenSshImport, FixtureGivesExactlyTheExpectedHostsAndNotes) {
    const auto vault = vorlinth_domain::Uuid::new_v4();
    // No default user is given, so a block without User cannot produce a host.
    const auto preview = parse_openssh_config(kFixture, vault, std::nullopt);
    ASSERT_TRUE(preview) << preview.error().message();

    std::vector<std::string> names;
    for (const auto& host : preview->hosts)
        names.push_back(host.name);
    // Hosts keep the order of the file, and one block gives a host for each exact pattern. `app`
    // is imported although `*.corp` stands beside it. `nouser` lacks a user, `WEB` repeats `web`
    // in another case, and `tabbed` has a tab in its user name.
    EXPECT_EQ(names, (std::vector<std::string>{"web", "web2", "app", "jumper", "unlinked", "nine", "noid"}));
    const auto& hosts = preview->hosts;
    EXPECT_EQ(hosts[0].address, "10.0.0.5");
    EXPECT_EQ(hosts[1].address, "10.0.0.5");
    EXPECT_EQ(hosts[0].username, "ops");
    EXPECT_EQ(hosts[0].port, 22);
    // Without a HostName the alias itself is the address.
    EXPECT_EQ(hosts[2].address, "app");
    EXPECT_EQ(hosts[2].username, "ops two");
    // `+2222` is read as 2222. The port is then settled, so the invalid `Port 0` in the next line
    // is passed over and does not fail the file.
    EXPECT_EQ(hosts[2].port, 2222);
    // `%%` in a HostName stands for one percent sign.
    EXPECT_EQ(hosts[3].address, "fe80::1%eth0");
    EXPECT_EQ(hosts[3].jump_host_ids, (std::vector{hosts[0].id, hosts[1].id}));
    // `web` could be linked, but a chain with a missing hop would take another route, so the whole
    // chain is dropped. Each missing hop gets its own note.
    EXPECT_TRUE(hosts[4].jump_host_ids.empty());
    // The list has nine entries, though only two different hosts. Hops are counted before repeats
    // are removed.
    EXPECT_TRUE(hosts[5].jump_host_ids.empty());
    // `IdentityFile none` means no key and must not become an identity with the path `none`.
    EXPECT_FALSE(hosts[6].identity_id);
    for (const auto& host : hosts)
        EXPECT_EQ(host.vault_id, vault);

    // `web` and `web2` share one identity. `app` names the same key file but has a certificate and
    // another user, so it gets its own.
    ASSERT_EQ(preview->identities.size(), 2u);
    EXPECT_EQ(hosts[0].identity_id, preview->identities[0].id);
    EXPECT_EQ(hosts[1].identity_id, preview->identities[0].id);
    EXPECT_EQ(hosts[2].identity_id, preview->identities[1].id);
    // A shared identity takes its name from the first host that uses it.
    EXPECT_EQ(preview->identities[0].name, "Imported web");
    // The path is kept letter for letter: the command and the variable in it are neither run nor
    // replaced.
    EXPECT_EQ(preview->identities[0].kind.get_if<IdentityKind::PrivateKey>()->path, "~/.ssh/id_$(whoami)`id`$HOME");
    const auto* cert = preview->identities[1].kind.get_if<IdentityKind::Certificate>();
    ASSERT_TRUE(cert);
    EXPECT_EQ(cert->certificate_path, "~/.ssh/cert 50%.pub");
    EXPECT_EQ(preview->identities[1].username, "ops two");
    EXPECT_TRUE(hosts[0].authentication.is<vorlinth_domain::HostAuthentication::StoredIdentity>());

    const std::vector<ImportNote> notes = {
        {1, "global options were not applied; only exact Host blocks are imported"},
        {3, "Include was not opened; import each referenced file explicitly"},
        {10, "ProxyCommand was omitted because importing shell commands is unsafe"},
        {20, "empty Host block was skipped"},
        {21, "global options were not applied; only exact Host blocks are imported"},
        {22, "Match blocks are not imported because their runtime predicates cannot be preserved"},
        {12, "wildcard or negated Host block was skipped"},
        {25, "Host nouser was skipped because User is missing"},
        {25, "duplicate Host alias WEB was skipped"},
        {35, "Host nine has more than 8 ProxyJump hops; its chain was omitted"},
        {38, "Host tabbed contains an unsafe or oversized value and was skipped"},
        {32, "ProxyJump nowhere was not linked because its Host block is unavailable"},
        {32, "ProxyJump ghost was not linked because its Host block is unavailable"},
    };
    EXPECT_EQ(preview->notes, notes);
}

// A pattern holding a blank or a control character is not exact: it is
// passed over without a note of its own, the block's exact patterns are
// imported, and a block left with none is noted as any other block without
// an exact pattern. The note never repeats the pattern's control characters.
TEST(OpenSshImport, APatternWithABlankOrAControlCharacterIsNotExact) {
    const auto vault = vorlinth_domain::Uuid::new_v4();
    struct Case {
        std::string text;
        std::vector<std::string> hosts;
        std::vector<ImportNote> notes;
    };
    const std::vector<ImportNote> skipped = {{1, "wildcard or negated Host block was skipped"}};
    // The first two cases keep an exact pattern and expect no note at all, the other three keep
    // none.
    const Case cases[] = {
        {"Host \"two words\" tail\n  User ops\n", {"tail"}, {}},
        {"Host ok 'a\tb' \"bell\x07\"\n  User ops\n", {"ok"}, {}},
        {"Host \"two words\"\n  User ops\n", {}, skipped},
        {"Host esc\x1b[31m\n  User ops\n", {}, skipped},
        {"Host * bell\x07\n  User ops\n", {}, skipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto preview = parse_openssh_config(c.text, vault, std::nullopt);
        ASSERT_TRUE(preview) << preview.error().message();
        std::vector<std::string> names;
        for (const auto& host : preview->hosts)
            names.push_back(host.name);
        EXPECT_EQ(names, c.hosts);
        EXPECT_EQ(preview->notes, c.notes);
    }
}

TEST(OpenSshImport, WholeInputFailures) {
    const auto vault = vorlinth_domain::Uuid::new_v4();
    // A default user is passed, so a block with just a Host line is valid and each failure below
    // comes from the line under test.
    const auto message = [&](std::string_view text) {
        const auto result = parse_openssh_config(text, vault, std::string("me"));
        return result ? std::string("ok") : result.error().message();
    };
    EXPECT_EQ(message("Host a\n  User 'x\n"), "OpenSSH config line 2 has invalid quoting");
    EXPECT_EQ(message("Host a\n\n  HostName x\\\n"), "OpenSSH config line 3 has invalid quoting");
    // Here the bad port is the first one in its block, so no earlier value settles it and the
    // whole file is refused. A missing value counts as a bad port too.
    EXPECT_EQ(message("Host a\n  Port 0\n"), "OpenSSH config line 2 has an invalid port");
    EXPECT_EQ(message("Host a\n  Port abc\n"), "OpenSSH config line 2 has an invalid port");
    EXPECT_EQ(message("Host a\n  Port\n"), "OpenSSH config line 2 has an invalid port");
    EXPECT_EQ(message("Host a\n  Port=22\n"), "ok");  // an unknown keyword
    // The line limit holds exactly: 100,000 line ends pass and one more fails.
    EXPECT_EQ(message(std::string(100'000, '\n')), "ok");
    EXPECT_EQ(message(std::string(100'001, '\n')), "exchange text contains more than 100,000 lines");
    // A default user of blanks is refused at once, before it could be given to a host.
    EXPECT_EQ(parse_openssh_config("Host a\n", vault, std::string("  ")).error().kind(),
              ExchangeError::Kind::UnsafeExportValue);

    std::string many;
    // The loop includes its upper bound and so makes 10,001 hosts, one over the limit.
    for (int i = 0; i <= 10'000; ++i)
        many += "Host h" + std::to_string(i) + "\n";
    EXPECT_EQ(message(many), "exchange import contains more than 10,000 hosts");
    const auto defaulted = parse_openssh_config("Host a\n", vault, std::string("me"));
    EXPECT_EQ(defaulted->hosts.at(0).username, "me");
}

// Eight hops are the longest chain allowed, one less than the fixture's `nine`.
TEST(OpenSshImport, EightHopsLinkAndCertificatesSplitIdentities) {
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += "Host j" + std::to_string(i) + "\n User u\n IdentityFile k\n";
    // Same user and key as the hops, but with a certificate. The eight hops share one identity and
    // this host gets the second.
    text += "Host target\n User u\n IdentityFile k\n CertificateFile c\n ProxyJump j0,j1,j2,j3,j4,j5,j6,j7\n";
    const auto preview = parse_openssh_config(text, vorlinth_domain::Uuid::new_v4(), std::nullopt);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->hosts.back().jump_host_ids.size(), 8u);
    EXPECT_EQ(preview->identities.size(), 2u);
}

// Copies only hosts and identities; the remaining lists stay empty, and the export works without
// them.
vorlinth_domain::AppData data_from(const OpenSshImportPreview& preview) {
    vorlinth_domain::AppData data;
    data.hosts = preview.hosts;
    data.identities = preview.identities;
    return data;
}

// `ssh -G` prints the settings it would use and exits without connecting. `-F` makes it read this
// file in place of the user's own configuration and the system-wide one, so the machine's setup
// does not affect the result.
std::map<std::string, std::string> ssh_settings(const std::filesystem::path& config, const std::string& alias) {
    const auto result = test_support::run_process({"ssh", "-G", "-F", config.string(), alias});
    EXPECT_TRUE(result.ok()) << result.err;
    std::map<std::string, std::string> settings;
    std::istringstream lines(result.out);
    // The text up to the first blank is the key and the rest is the value, so a user name with
    // blanks stays whole. If a key is printed more than once, `emplace` keeps the first value.
    for (std::string line; std::getline(lines, line);) {
        const auto blank = line.find(' ');
        if (blank != std::string::npos) settings.emplace(line.substr(0, blank), line.substr(blank + 1));
    }
    return settings;
}

// ssh -G shows key and certificate paths before it expands their tokens.
std::string unescape_percent(std::string text) {
    // Each round removes one sign of a pair and resumes after the sign that stays, so that sign is
    // not paired again: `%%%%` becomes `%%`, not `%`.
    for (std::size_t at = text.find("%%"); at != std::string::npos; at = text.find("%%", at + 1))
        text.erase(at, 1);
    return text;
}

TEST(OpenSshExport, SshReadsBackEveryExportedHost) {
    if (!test_support::find_program("ssh")) GTEST_SKIP() << "ssh is not installed";
    auto preview = parse_openssh_config(kFixture, vorlinth_domain::Uuid::new_v4(), std::nullopt);
    ASSERT_TRUE(preview);
    // The changes must come before `data_from`, which copies the hosts. The user names mix quotes,
    // a backslash, `#` and `%`, which the export has to quote so that ssh reads them back
    // unchanged.
    preview->hosts[4].username = "user with \"quote\" and \\ and # and % and it's";
    preview->hosts[5].username = "it's";
    preview->hosts[6].name = "\xD0\xB8\xD0\xBC\xD1\x8F";  // only non-Latin letters
    auto data = data_from(*preview);
    test_support::TempDir dir;
    const auto path = dir / "exported" / "config";
    ASSERT_TRUE(export_openssh_config(data, path, false));
    const std::string text = test_support::read_file(path);
    EXPECT_TRUE(text.starts_with(
        "# VORLINTH metadata export\n# Secrets and session logs are intentionally excluded.\n\nHost web\n"));
    // A name without usable letters leaves nothing to build an alias from, so the host id takes
    // its place.
    EXPECT_NE(text.find("Host host-" + data.hosts[6].id.simple() + "\n"), std::string::npos);

    // Only `web` and `web2` serve as hops in this data. A hop to any other host would make `at`
    // below throw.
    std::map<vorlinth_domain::Uuid, std::string> aliases = {{data.hosts[0].id, "web"}, {data.hosts[1].id, "web2"}};
    for (std::size_t i = 0; i < data.hosts.size(); ++i) {
        const auto& host = data.hosts[i];
        // Index 6 is the host renamed above; the other names are already valid aliases and are
        // exported as they are.
        const std::string alias = i == 6 ? "host-" + host.id.simple() : host.name;
        const auto settings = ssh_settings(path, alias);
        EXPECT_EQ(settings.at("hostname"), host.address) << alias;
        EXPECT_EQ(settings.at("user"), host.username) << alias;
        EXPECT_EQ(settings.at("port"), std::to_string(host.port)) << alias;
        std::string identity_file, certificate_file;
        for (const auto& identity : data.identities) {
            // A host without an identity matches none, so both paths stay empty and the two checks
            // below are skipped.
            if (host.identity_id != identity.id) continue;
            if (const auto* key = identity.kind.get_if<IdentityKind::PrivateKey>()) identity_file = key->path;
            if (const auto* cert = identity.kind.get_if<IdentityKind::Certificate>()) {
                identity_file = cert->key_path;
                certificate_file = cert->certificate_path;
            }
        }
        // Without a configured key ssh lists its default key files, so there would be nothing of
        // the export to compare.
        if (!identity_file.empty()) {
            EXPECT_EQ(unescape_percent(settings.at("identityfile")), identity_file) << alias;
        }
        if (!certificate_file.empty()) {
            EXPECT_EQ(unescape_percent(settings.at("certificatefile")), certificate_file) << alias;
        }
        // Builds the list as ssh prints it, joined by commas in the order of the hops; the order
        // matters because it is the route.
        std::string jumps;
        for (const auto& jump : host.jump_host_ids)
            jumps += (jumps.empty() ? "" : ",") + aliases.at(jump);
        if (!jumps.empty()) {
            EXPECT_EQ(settings.at("proxyjump"), jumps) << alias;
        }
    }
}

TEST(OpenSshExport, AliasesQuotingAndRefusals) {
    const auto vault = vorlinth_domain::Uuid::new_v4();
    vorlinth_domain::AppData data;
    // The blank becomes a hyphen, giving `web-server`. The next name differs from that only in
    // case, so it gets the suffix `-2`; two equal aliases would make the second block unreachable.
    data.hosts.push_back(*vorlinth_domain::Host::create(vault, "web server", "a", 22, "o p"));
    data.hosts.push_back(*vorlinth_domain::Host::create(vault, "Web-Server", "b", 22, "u"));
    // An empty user name is left out of this format, so the block simply has no User line, whereas
    // the CSV export refuses such a host.
    data.hosts.back().username.clear();
    data.hosts.back().proxy =
        *vorlinth_domain::ProxyConfig::create(vorlinth_domain::ProxyKind::Socks5, "p", 1080, std::nullopt);
    const auto text = render_openssh_config(data);
    ASSERT_TRUE(text);
    // `o p` is quoted because of its blank. The proxy leaves only a comment in the block, with no
    // command that ssh could run.
    EXPECT_EQ(*text,
              "# VORLINTH metadata export\n# Secrets and session logs are intentionally excluded.\n\n"
              "Host web-server\n    HostName a\n    User \"o p\"\n    Port 22\n\n"
              "Host Web-Server-2\n    HostName b\n    Port 22\n"
              "    # Upstream proxy omitted: no shell ProxyCommand is exported.\n\n");
    // Each rewritten alias is named, so the caller can tell the user.
    const std::vector<RenamedAlias> renamed = {{data.hosts[0].id, "web server", "web-server"},
                                               {data.hosts[1].id, "Web-Server", "Web-Server-2"}};
    EXPECT_EQ(renamed_openssh_aliases(data), renamed);
    // One control character in one host fails the whole text. The message names the host and its
    // id but not the field.
    data.hosts[0].username = "a\tb";
    EXPECT_EQ(render_openssh_config(data).error().message(),
              "export contains an unsafe control character in host web server (" + data.hosts[0].id.hyphenated() + ")");
    test_support::TempDir dir;
    // The export to a file is refused for the same reason and creates nothing.
    EXPECT_FALSE(export_openssh_config(data, dir / "config", false));
    EXPECT_FALSE(std::filesystem::exists(dir / "config"));
}

}  // namespace
