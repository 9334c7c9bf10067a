/*
 * Pins the defaults of the record types and the exact texts they are known by: wire and display
 * names of enumerations, kind names of tagged unions, the name lists quoted in messages, and
 * credential account strings. A template helper walks an enumeration by numeric value against a
 * list of names, and one test calls it for type after type. The other tests build records directly
 * and compare the results, sharing no state.
 */
#include "vorlinth_domain/records.hpp"

#include <gtest/gtest.h>

namespace vorlinth_domain {
namespace {

TEST(Records, EmptyDataSetHasSchema25AndDefaultLogSettings) {
    const AppData data;
    EXPECT_EQ(data.schema_version, 25u);
    // One expectation covers the ten lists, so a failure says that some list is not empty but not
    // which one.
    EXPECT_TRUE(data.vaults.empty() && data.groups.empty() && data.tags.empty() && data.hosts.empty() &&
                data.identities.empty() && data.forwards.empty() && data.snippet_packages.empty() &&
                data.snippets.empty() && data.session_logs.empty() && data.recent_hosts.empty());
    EXPECT_FALSE(data.session_log_settings.enabled);
    EXPECT_EQ(data.session_log_settings.retention_days, 30);
    EXPECT_EQ(data.session_log_settings.max_entries, 100);
}

// Checks an enumeration against its full list of names in both directions. The position in the
// list is the enumerator's numeric value: for VaultKind, "personal" must be 0 and "team" 1.
// Reordering enumerators, or adding one with its name, therefore fails until the list in the test
// is changed too.
template <typename E>
void expect_wire_names(std::initializer_list<std::string_view> names) {
    // The expectations below sit on the same lines whichever type is checked, so the trace tells
    // which enumeration failed.
    SCOPED_TRACE(WireNames<E>::type_name);
    // A differing count has to stop here, or the loop could cast numbers that have no name. The
    // ASSERT leaves only this helper; the calling test goes on with its next enumeration.
    ASSERT_EQ(WireNames<E>::names.size(), names.size());
    std::size_t i = 0;
    for (std::string_view name : names) {
        const E value = static_cast<E>(i++);
        EXPECT_EQ(wire_name(value), name);
        EXPECT_EQ(parse_wire<E>(name), value);
    }
}

TEST(Records, EnumerationsUseTheirWireNamesInDeclarationOrder) {
    expect_wire_names<VaultKind>({"personal", "team"});
    expect_wire_names<VaultMemberRole>({"owner", "editor", "viewer"});
    expect_wire_names<VaultMemberStatus>({"invited", "active"});
    expect_wire_names<SshAgentBackend>({"auto", "openSsh", "pageant"});
    expect_wire_names<ForwardRuleKind>({"local", "remote", "dynamic"});
    expect_wire_names<SnippetVariableKind>({"text", "secret", "choice"});
    expect_wire_names<RecentConnectionProtocol>({"ssh", "mosh", "telnet"});
    expect_wire_names<GroupProxyMode>({"inherit", "direct", "proxy"});
    expect_wire_names<HostIcon>({"server", "terminal", "cloud", "database", "router"});
    expect_wire_names<HostColor>({"green", "blue", "violet", "amber", "rose", "slate"});
    expect_wire_names<ProxyKind>({"httpConnect", "socks5"});
    expect_wire_names<WorkspaceStartupShell>({"posix", "powerShell"});
    expect_wire_names<HostTerminalProtocol>({"ssh", "mosh", "telnet"});
    expect_wire_names<HostTerminalTheme>({"workspace", "midnight", "light", "highContrast", "system"});
    expect_wire_names<LocalShellKind>({"powerShell", "commandPrompt", "posix"});

    // Names are case-sensitive and exact.
    EXPECT_EQ(parse_wire<SshAgentBackend>("openssh"), std::nullopt);
    EXPECT_EQ(parse_wire<VaultKind>("Team"), std::nullopt);
    EXPECT_EQ(parse_wire<VaultKind>("team "), std::nullopt);
    EXPECT_EQ(parse_wire<VaultKind>(""), std::nullopt);

    // The wire name and the name shown to people are separate texts: "commandPrompt" is parsed,
    // "Command Prompt" is displayed.
    EXPECT_EQ(parse_wire<LocalShellKind>("commandPrompt"), LocalShellKind::CommandPrompt);
    EXPECT_EQ(display_name(LocalShellKind::CommandPrompt), "Command Prompt");
    EXPECT_EQ(display_name(LocalShellKind::PowerShell), "PowerShell");
    EXPECT_EQ(display_name(LocalShellKind::Posix), "POSIX shell");
}

TEST(Records, ExpectedNameListsReadAsMessagesGiveThem) {
    // Two names are joined with "or", while longer lists become "one of" with commas.
    EXPECT_EQ(expected_names<VaultKind>(), "`personal` or `team`");
    EXPECT_EQ(expected_names<ForwardRuleKind>(), "one of `local`, `remote`, `dynamic`");
    // The unions spell their kinds differently, `password` here but `Password` below, and the list
    // repeats them as they are held.
    EXPECT_EQ(format_name_list(HostAuthentication::kind_names),
              "one of `password`, `askPassword`, `keyboardInteractive`, `agent`, `securityKey`, `identity`");
    EXPECT_EQ(format_name_list(IdentityKind::kind_names),
              "one of `Password`, `PrivateKey`, `Certificate`, `Agent`, `WindowsHello`, `VaultCertificate`");
    EXPECT_EQ(format_name_list(SshSessionMode::kind_names), "`standard` or `tmux`");
}

TEST(Records, TaggedUnionsDefaultToTheirFirstCaseAndNameTheirKind) {
    const Host host;
    EXPECT_TRUE(host.authentication.is<HostAuthentication::Password>());
    EXPECT_EQ(host.ssh_session_mode.kind_name(), "standard");
    // The kind name need not match the case's type name: StoredIdentity is called "identity".
    const HostAuthentication by_identity{HostAuthentication::StoredIdentity{Uuid::new_v4()}};
    EXPECT_EQ(by_identity.kind_name(), "identity");
    const IdentityKind certificate{IdentityKind::VaultCertificate{}};
    EXPECT_EQ(certificate.kind_name(), "VaultCertificate");
    // Stops the test before the next line would dereference a null pointer.
    ASSERT_NE(certificate.get_if<IdentityKind::VaultCertificate>(), nullptr);
    EXPECT_FALSE(certificate.get_if<IdentityKind::VaultCertificate>()->issuer.ca_file.has_value());
}

TEST(Records, GroupListsKeepAbsentAndEmptyApartThroughCopies) {
    Group inherits;
    Group none = inherits;
    none.jump_host_ids = std::vector<Uuid>{};
    none.environment = std::vector<EnvironmentVariable>{};
    // The two groups differ only in that one holds empty lists and the other holds none, so
    // equality has to look at presence as well as content.
    EXPECT_NE(inherits, none);

    Group copy = none;
    // Writes through the copy; if the two groups shared storage, the entry would show up in none
    // as well.
    copy.environment->push_back({"LANG", "C"});
    EXPECT_TRUE(none.environment->empty()) << "a copy is deep";
    EXPECT_FALSE(inherits.jump_host_ids.has_value());
}

TEST(Records, ProxyCredentialAccounts) {
    // Given in upper case on purpose: the accounts below must contain the lower-case form,
    // whatever the spelling that was parsed.
    const Uuid id = *Uuid::parse("67E55044-10B1-426F-9247-BB680E5FE0C8");
    EXPECT_EQ(ProxyCredentialOwner{ProxyCredentialOwner::HostOwner{id}}.credential_account(),
              "host/67e55044-10b1-426f-9247-bb680e5fe0c8/proxy/password");
    EXPECT_EQ(ProxyCredentialOwner{ProxyCredentialOwner::GroupOwner{id}}.credential_account(),
              "group/67e55044-10b1-426f-9247-bb680e5fe0c8/proxy/password");
}

}  // namespace
}  // namespace vorlinth_domain
