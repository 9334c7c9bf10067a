/*
 * Exercises the service calls that change a stored host: details, group, authentication, proxy,
 * terminal settings and deletion. The tests build the data in memory, store it, call the service
 * with a host reference and check the returned host, often reading the file back to see that it
 * holds the same. Refused calls are checked for the kind of error and, for moves, for leaving the
 * stored host as it was. Two checks damage the data file on purpose, to show that bad values are
 * refused before it is read.
 */
#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace service_tests {
namespace {

class HostOperationsTest : public ServiceTest {
protected:
    Identity make_identity(const Uuid& owner_vault, std::string name) {
        auto identity = Identity::password(owner_vault, std::move(name), std::nullopt);
        // ASSERT can't be used here, as it returns without a value and this method returns an
        // Identity.
        EXPECT_TRUE(identity.has_value());
        return *identity;
    }
};

// set_host_favorite serves as a plain way to look a host up, since it returns the host it found.
// An id is accepted without hyphens, in upper case, in braces or as a URN.
TEST_F(HostOperationsTest, ReferencesByEveryIdFormOrByNameIgnoringAsciiCaseOnly) {
    AppData data = data_with_vault();
    data.hosts.push_back(make_host(vault_id, "Ärger-Web"));
    store(data);
    const Uuid id = data.hosts[0].id;
    std::string upper_hyphenated = id.hyphenated();
    for (char& c : upper_hyphenated)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    for (const std::string& reference :
         {id.simple(), upper_hyphenated, "{" + id.hyphenated() + "}", "urn:uuid:" + id.hyphenated(),
          std::string("ÄRGER-web"), std::string("Ärger-Web")}) {
        SCOPED_TRACE(reference);
        const auto host = service.set_host_favorite(reference, true);
        ASSERT_TRUE(host.has_value()) << host.error().message();
        EXPECT_EQ(host->id, id);
    }
    // Non-ASCII letters compare exactly and the text is not trimmed.
    for (const char* reference : {"äRGER-WEB", " Ärger-Web", "Ärger-Web "}) {
        SCOPED_TRACE(reference);
        // Only the ASCII letters fold: "ÄRGER-web" above matches because its first letter is
        // unchanged, while "äRGER-WEB" differs in just that letter and is not found.
        EXPECT_EQ(not_found_entity(service.set_host_favorite(reference, false).error()), "host");
    }
}

// Id and name are compared record by record, so an id has no precedence over a name. The first
// host is named with the second one's id and comes earlier in the list, so it is the one returned.
TEST_F(HostOperationsTest, AUuidReferenceMatchesWhicheverRecordComesFirst) {
    AppData data = data_with_vault();
    data.hosts.push_back(make_host(vault_id, "a"));
    data.hosts.push_back(make_host(vault_id, "b"));
    data.hosts[0].name = data.hosts[1].id.hyphenated();  // named like the other host's id
    store(data);
    const auto host = service.set_host_favorite(data.hosts[1].id.hyphenated(), true);
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(host->id, data.hosts[0].id);
}

TEST_F(HostOperationsTest, UpdateDetailsTrimsAndChangesOnlyTheFourValues) {
    AppData data = data_with_vault();
    Host host = make_host(vault_id, "web");
    // Stored with blanks on purpose. The reference has to match them exactly, while the update
    // trims the name even though no new one is given.
    host.name = "  web  ";
    host.tags = {"x"};
    host.favorite = true;
    host.port = 2222;
    data.hosts.push_back(host);
    store(data);

    const auto kept = service.update_host_details("  web  ", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(kept.has_value()) << kept.error().message();
    EXPECT_EQ(kept->name, "web");
    EXPECT_EQ(kept->port, 2222);

    // Found as "web" because the previous call stored the trimmed name.
    const auto changed = service.update_host_details("web", "api", " api.example ", 443, " admin ");
    ASSERT_TRUE(changed.has_value());
    // Built from the whole host with four fields replaced, so the comparison also covers the tags
    // and the favorite flag, which must stay as they were.
    Host expected = host;
    expected.name = "api";
    expected.address = "api.example";
    expected.port = 443;
    expected.username = "admin";
    EXPECT_EQ(*changed, expected);
    EXPECT_EQ(stored().hosts[0], expected);

    // A single blank trims to nothing, and an empty address is refused. A missing value would have
    // kept the old address instead.
    const auto refused = service.update_host_details("api", std::nullopt, " ", std::nullopt, std::nullopt);
    ASSERT_EQ(kind_of(refused), VaultError::Kind::Validation);
    EXPECT_EQ(refused.error().validation()->field(), "host address");
}

TEST_F(HostOperationsTest, MoveHostSetsGroupTagsAndFlagsAndChecksWhatItInherits) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "ops");
    data.groups.push_back(group);
    // Tags given to a move must already exist in the vault, whatever their case; "prod" is
    // accepted because of this one.
    data.tags = {make_tag(vault_id, "Prod")};
    Host host = make_host(vault_id, "web");
    // The host starts with inherit_startup and inherit_protocol on. Joining a group leaves the
    // protocol flag on, and leaving the group turns it off, while the startup flag survives both
    // moves.
    host.inherit_startup = true;
    host.inherit_protocol = true;
    data.hosts.push_back(host);
    store(data);
    const HostInheritance all{true, true, true, true, true, true};

    // The two spellings are the same tag, so one remains: the first as the caller wrote it, and
    // not the vault's "Prod".
    const auto moved = service.move_host("web", group.id, {"prod", "PROD"}, all);
    ASSERT_TRUE(moved.has_value()) << moved.error().message();
    EXPECT_EQ(moved->group_id, group.id);
    EXPECT_EQ(moved->tags, std::vector<std::string>{"prod"});  // the caller's spelling
    EXPECT_TRUE(moved->inherit_username && moved->inherit_proxy && moved->inherit_protocol);

    // Out of every group: every flag off except inherit_startup.
    const auto out = service.move_host("web", std::nullopt, {}, all);
    ASSERT_TRUE(out.has_value());
    // The call asked for inheritance with all flags on, but without a group there is nothing to
    // inherit from and they are stored as off.
    EXPECT_FALSE(out->inherit_username || out->inherit_port || out->inherit_tags || out->inherit_identity ||
                 out->inherit_jump_chain || out->inherit_proxy || out->inherit_protocol);
    EXPECT_TRUE(out->inherit_startup);
    EXPECT_EQ(stored().hosts[0], *out);

    const auto unknown = service.move_host("web", group.id, {"staging"}, all);
    ASSERT_EQ(kind_of(unknown), VaultError::Kind::UnknownTag);
    EXPECT_EQ(unknown.error().name(), "staging");
    EXPECT_EQ(kind_of(service.move_host("web", Uuid::new_v4(), {}, all)), VaultError::Kind::GroupNotFound);
    // Neither the unknown tag nor the unknown group may leave a half done move behind, so the
    // stored host still equals the result of the last successful one.
    EXPECT_EQ(stored().hosts[0], *out);
}

TEST_F(HostOperationsTest, MoveHostChecksTheEffectiveUserNameAndPortButStoresTheHostsOwn) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "ops");
    group.username = "ops";
    group.port = 2200;
    data.groups.push_back(group);
    Host host = make_host(vault_id, "web");
    // An empty username can be stored, but it passes the check only when a group supplies one.
    host.username = "";
    data.hosts.push_back(host);
    store(data);

    // Nothing is inherited here, so the effective username is the host's empty one and the move is
    // refused, although the group has "ops".
    const auto refused = service.move_host("web", group.id, {}, HostInheritance{});
    ASSERT_EQ(kind_of(refused), VaultError::Kind::Validation);
    EXPECT_EQ(refused.error().validation()->field(), "username");

    const auto moved = service.move_host("web", group.id, {}, HostInheritance{.username = true, .port = true});
    ASSERT_TRUE(moved.has_value()) << moved.error().message();
    // The check saw "ops" and 2200, but those values are not copied into the host. It keeps its
    // empty username and port 22, so a later change in the group still takes effect.
    EXPECT_EQ(moved->username, "");
    EXPECT_EQ(moved->port, 22);
}

// Unlike host references, an identity is never matched by name. No identity has the ghost id, yet
// the decoy is named with its text; a lookup that also compared names would return the decoy and
// log in with the wrong credentials.
TEST_F(HostOperationsTest, SetAuthenticationLooksTheIdentityUpByIdOnly) {
    AppData data = data_with_vault();
    data.vaults.push_back(make_vault("Work"));
    Identity mine = make_identity(vault_id, "mine");
    Identity theirs = make_identity(data.vaults[1].id, "theirs");
    // An identity named with the id text of another one must never stand in for it.
    Identity decoy = make_identity(vault_id, "decoy");
    const Uuid ghost = Uuid::new_v4();
    decoy.name = ghost.hyphenated();
    // The decoy comes first, so a lookup by name would reach it before the other two.
    data.identities = {decoy, mine, theirs};
    Host host = make_host(vault_id, "web");
    host.inherit_identity = true;
    data.hosts.push_back(host);
    store(data);

    using Auth = HostAuthentication;
    const auto set = service.set_host_authentication("web", Auth{Auth::StoredIdentity{mine.id}});
    ASSERT_TRUE(set.has_value()) << set.error().message();
    EXPECT_EQ(set->identity_id, mine.id);
    // Choosing an identity on the host turns inheritance off, or the group's could still replace
    // it.
    EXPECT_FALSE(set->inherit_identity);

    EXPECT_EQ(not_found_entity(service.set_host_authentication("web", Auth{Auth::StoredIdentity{ghost}}).error()),
              "identity");
    // The identity exists, so this is not a failed lookup: it belongs to the other vault, and a
    // host may use identities of its own vault only.
    EXPECT_EQ(kind_of(service.set_host_authentication("web", Auth{Auth::StoredIdentity{theirs.id}})),
              VaultError::Kind::CrossVaultIdentity);

    const auto agent = service.set_host_authentication(
        "web", Auth{Auth::Agent{SshAgentBackend::Auto, "  SHA256:" + std::string(43, 'A') + " "}});
    ASSERT_TRUE(agent.has_value()) << agent.error().message();
    EXPECT_EQ(agent->authentication.get_if<Auth::Agent>()->identity_fingerprint, "SHA256:" + std::string(43, 'A'));
    // Changing to the agent also clears the identity id stored by the first call, so the host does
    // not keep two ways to log in.
    EXPECT_EQ(agent->identity_id, std::nullopt);
    EXPECT_EQ(kind_of(service.set_host_authentication("web", Auth{Auth::Agent{SshAgentBackend::Auto, "md5"}})),
              VaultError::Kind::Validation);
}

// A setter for a single value clears its flag, as for the proxy. The terminal settings take their
// flags from the caller, and those hold only for a host that is in a group.
TEST_F(HostOperationsTest, SettersClearTheMatchingInheritFlag) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "ops");
    data.groups.push_back(group);
    Host grouped = make_host(vault_id, "grouped", "", group.id);
    grouped.inherit_proxy = true;
    data.hosts.push_back(grouped);
    Host loose = make_host(vault_id, "loose");
    data.hosts.push_back(loose);
    store(data);

    ProxyConfig proxy;
    proxy.address = "proxy.example";
    proxy.port = 3128;
    const auto with_proxy = service.set_host_proxy("grouped", proxy);
    ASSERT_TRUE(with_proxy.has_value());
    EXPECT_EQ(with_proxy->proxy, proxy);
    EXPECT_FALSE(with_proxy->inherit_proxy);
    // Zero is not a usable port, so the same proxy is now refused.
    proxy.port = 0;
    EXPECT_EQ(kind_of(service.set_host_proxy("grouped", proxy)), VaultError::Kind::Validation);

    const TerminalInheritance all{true, true, true};
    const std::vector<EnvironmentVariable> env{{"LANG", "C.UTF-8"}};
    const auto in_group =
        service.set_host_terminal_settings("grouped", HostTerminalProtocol::Mosh, env, HostTerminalTheme::Light, all);
    ASSERT_TRUE(in_group.has_value());
    EXPECT_TRUE(in_group->inherit_protocol && in_group->inherit_environment && in_group->inherit_terminal_theme);
    const auto alone =
        service.set_host_terminal_settings("loose", HostTerminalProtocol::Mosh, env, HostTerminalTheme::Light, all);
    // The loose host gets the same arguments as the grouped one. Its values are stored, but the
    // three flags are dropped because it has no group.
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(alone->environment, env);
    EXPECT_FALSE(alone->inherit_protocol || alone->inherit_environment || alone->inherit_terminal_theme);

    // Checked before the data file is read.
    test_support::write_file(dir / "vault.json", "{ damaged");
    // The file can't be parsed at this point, so a Validation error shows that the arguments were
    // judged first; reading first would have failed in another way.
    EXPECT_EQ(kind_of(service.set_host_terminal_settings("loose", HostTerminalProtocol::Ssh, {{"1X", ""}},
                                                         HostTerminalTheme::Light, all)),
              VaultError::Kind::Validation);
    EXPECT_EQ(kind_of(service.set_host_session_mode("loose", SshSessionMode{SshSessionMode::Tmux{"bad name"}})),
              VaultError::Kind::Validation);
}

// One host is mentioned in five places: another host's chain, a group's chain, a forward, the
// recent list and a session log. Deleting it must clear the first four, as they would point at a
// host that is gone. The log is a record of the past and stays.
TEST_F(HostOperationsTest, DeleteHostTakesItsForwardsRecentsAndJumpMentionsButKeepsSessionLogs) {
    AppData data = data_with_vault();
    data.hosts.push_back(make_host(vault_id, "bastion"));
    data.hosts.push_back(make_host(vault_id, "web"));
    const Uuid bastion = data.hosts[0].id;
    data.hosts[1].jump_host_ids = {bastion};
    Group group = make_group(vault_id, "ops");
    group.jump_host_ids = std::vector{bastion};
    data.groups.push_back(group);
    ForwardRule rule;
    rule.id = Uuid::new_v4();
    rule.host_id = bastion;
    rule.name = "db";
    rule.bind_host = "127.0.0.1";
    rule.bind_port = 5432;
    rule.target_host = "db";
    rule.target_port = 5432;
    data.forwards.push_back(rule);
    data.recent_hosts.push_back(RecentHost{bastion, 1, RecentConnectionProtocol::Ssh});
    SessionLog log;
    log.id = Uuid::new_v4();
    log.vault_id = vault_id;
    log.host_id = bastion;
    // The log holds the host's name as well as its id, so it stays readable once the host is
    // deleted.
    log.host_name = "bastion";
    data.session_logs.push_back(log);
    store(data);

    ASSERT_TRUE(service.delete_host("BASTION").has_value());
    const AppData after = stored();
    ASSERT_EQ(after.hosts.size(), 1u);
    EXPECT_TRUE(after.hosts[0].jump_host_ids.empty());
    // The group is left with an empty list and not with none. The difference matters, because an
    // empty list still hides the chains of groups further up.
    EXPECT_EQ(after.groups[0].jump_host_ids, std::vector<Uuid>{});
    EXPECT_TRUE(after.forwards.empty());
    EXPECT_TRUE(after.recent_hosts.empty());
    // Logs are compared whole, so the deleted host's id must remain in the entry too.
    EXPECT_EQ(after.session_logs, data.session_logs);

    // Deleting again is reported as not found and does not pass silently.
    EXPECT_EQ(not_found_entity(service.delete_host("bastion").error()), "host");
}

}  // namespace
}  // namespace service_tests
