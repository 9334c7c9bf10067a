/*
 * Drives the service against a stored vault file and checks both the returned result and the data
 * read back. Typically a test builds an AppData, writes it with store, calls the service and
 * compares stored() with what is expected. Where a call must be refused, the file's bytes taken
 * beforehand can show that nothing was written. Some inputs would fail more than one check, so the
 * expected error also pins the order of the checks. The two closing tests call the field checks
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service_fixture.hpp"
#include "vorlinth_vault_service/field_checks.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

// The vault, tag, group-default and host-setting operations that the console
// program calls one setting at a time.
namespace service_tests {
namespace {

class EntitySetters : public ServiceTest {};

// The entity a `Storage` error names, for `InUse`.
std::string_view in_use_entity(const VaultError& error) {
    // Empty for any other error, so a comparison with the expected name fails as a test result
    // instead of reading a wrong variant member.
    if (const StorageError* storage = error.storage()) {
        if (const auto* in_use = std::get_if<StorageError::InUse>(&storage->value())) return in_use->entity;
    }
    return "";
}

TEST_F(EntitySetters, VaultNamesAreUniqueIgnoringAsciiCaseOnly) {
    const auto work = service.create_vault("  Work ");
    ASSERT_TRUE(work.has_value()) << work.error().message();
    EXPECT_EQ(work->name, "Work");
    EXPECT_EQ(service.create_vault("WORK").error(), VaultError::duplicate_vault("WORK"));
    // The first two bytes are UTF-8 for a capital and a small A with diaeresis, C3 84 against C3
    // A4. ASCII folding leaves both alone, so the two names count as different and both vaults are
    // stored.
    ASSERT_TRUE(service.create_vault("\xC3\x84rger").has_value());
    EXPECT_TRUE(service.create_vault("\xC3\xA4rger").has_value());  // non-ASCII letters compared exactly

    // A rename to its own name in another case is no clash; another vault's name is.
    const auto renamed = service.rename_vault("work", "WORK");
    // The reference work finds the vault stored as Work, and the name check leaves out the vault's
    // own id; without that, a change of case alone would be a clash.
    ASSERT_TRUE(renamed.has_value()) << renamed.error().message();
    EXPECT_EQ(renamed->id, work->id);
    EXPECT_EQ(renamed->name, "WORK");
    const std::string before = file_bytes();
    EXPECT_EQ(service.rename_vault(work->id.hyphenated(), "\xC3\xA4RGER").error(),
              VaultError::duplicate_vault("\xC3\xA4RGER"));  // "\xC3\xA4rger" ignoring ASCII case
    EXPECT_EQ(kind_of(service.rename_vault("nowhere", "x")), VaultError::Kind::VaultNotFound);
    EXPECT_EQ(file_bytes(), before);
}

TEST_F(EntitySetters, AVaultIsRemovedOnlyWhenEmptyAndNotTheLast) {
    AppData data = data_with_vault();
    data.vaults.push_back(make_vault("Team"));
    data.tags.push_back(make_tag(data.vaults[1].id, "web"));
    store(data);

    const std::string before = file_bytes();
    const auto held = service.delete_vault("team");
    ASSERT_FALSE(held.has_value());
    EXPECT_EQ(in_use_entity(held.error()), "vault");
    EXPECT_EQ(held.error().message(), "vault is still referenced and cannot be removed");
    EXPECT_EQ(file_bytes(), before);

    ASSERT_TRUE(service.delete_tag("web").has_value());
    ASSERT_TRUE(service.delete_vault("TEAM").has_value());
    EXPECT_EQ(stored().vaults.size(), 1u);
    // The look-up runs first, then the last-vault check, then the check for records. Hence the one
    // remaining vault gives LastVault, while the removed name gives VaultNotFound although just
    // one vault is left.
    EXPECT_EQ(kind_of(service.delete_vault("personal")), VaultError::Kind::LastVault);
    EXPECT_EQ(kind_of(service.delete_vault("Team")), VaultError::Kind::VaultNotFound);
}

TEST_F(EntitySetters, RenamingAndRemovingATagRewritesItsVaultsListsInAnyCase) {
    AppData data = data_with_vault();
    data.vaults.push_back(make_vault("Other"));
    const Uuid other = data.vaults[1].id;
    // Tag names are unique within a vault only, so Prod and prod can coexist. The look-up by name
    // takes the first match in list order, which makes the reference prod below mean the first
    // tag.
    data.tags = {make_tag(vault_id, "Prod"), make_tag(vault_id, "web"), make_tag(other, "prod")};
    Host mixed = make_host(vault_id, "mixed");
    mixed.tags = {"web", "PROD"};
    Group group = make_group(vault_id, "servers");
    group.tags = {"prod"};
    Host elsewhere = make_host(other, "elsewhere");
    elsewhere.tags = {"prod"};
    data.hosts = {mixed, elsewhere};
    data.groups = {group};
    store(data);

    EXPECT_EQ(service.rename_tag("prod", "WEB").error(), VaultError::duplicate_tag("WEB"));
    ASSERT_TRUE(service.rename_tag("prod", "PROD").has_value());  // its own name in another case
    const auto renamed = service.rename_tag(data.tags[0].id.hyphenated(), " production ");
    ASSERT_TRUE(renamed.has_value()) << renamed.error().message();
    EXPECT_EQ(renamed->name, "production");
    AppData after = stored();
    // The host's list went from web, PROD to web, production: the entry is replaced in place and
    // the order kept.
    EXPECT_EQ(after.hosts[0].tags, (std::vector<std::string>{"web", "production"}));
    EXPECT_EQ(after.groups[0].tags, std::vector<std::string>{"production"});
    EXPECT_EQ(after.hosts[1].tags, std::vector<std::string>{"prod"});  // another vault keeps its entry

    ASSERT_TRUE(service.delete_tag("PRODUCTION").has_value());
    after = stored();
    // Three tags were stored and one is gone; the two left are web and the other vault's prod,
    // which also keeps its host entry below.
    EXPECT_EQ(after.tags.size(), 2u);
    EXPECT_EQ(after.hosts[0].tags, std::vector<std::string>{"web"});
    EXPECT_TRUE(after.groups[0].tags.empty());
    EXPECT_EQ(after.hosts[1].tags, std::vector<std::string>{"prod"});
    EXPECT_EQ(not_found_entity(service.delete_tag("production").error()), "tag");
}

TEST_F(EntitySetters, GroupProxyModeAndProxyMustAgreeBeforeTheGroupIsLookedUp) {
    ProxyConfig proxy{ProxyKind::Socks5, "proxy.example", 1080, std::nullopt};
    const VaultError inconsistent{ValidationError(ValidationError::Kind::InvalidGroupProxy)};
    // No group named missing exists, so getting the proxy error shows that mode and proxy are
    // compared first. Mode Proxy needs a proxy, Direct must come without one; the consistent third
    // call gets as far as the look-up.
    EXPECT_EQ(service.set_group_proxy("missing", GroupProxyMode::Proxy, std::nullopt).error(), inconsistent);
    EXPECT_EQ(service.set_group_proxy("missing", GroupProxyMode::Direct, proxy).error(), inconsistent);
    EXPECT_EQ(kind_of(service.set_group_proxy("missing", GroupProxyMode::Direct, std::nullopt)),
              VaultError::Kind::GroupNotFound);

    AppData data = data_with_vault();
    data.groups = {make_group(vault_id, "web")};
    store(data);
    const auto set = service.set_group_proxy("WEB", GroupProxyMode::Proxy, proxy);
    ASSERT_TRUE(set.has_value()) << set.error().message();
    EXPECT_EQ(stored().groups[0].proxy, proxy);
    ASSERT_TRUE(service.set_group_proxy("web", GroupProxyMode::Inherit, std::nullopt).has_value());
    EXPECT_EQ(stored().groups[0].proxy_mode, GroupProxyMode::Inherit);
    EXPECT_FALSE(stored().groups[0].proxy.has_value());
}

TEST_F(EntitySetters, GroupJumpChainsAreCheckedForEveryHostThatInheritsThem) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "web");
    Host member = make_host(vault_id, "member");
    // The member has both a group and the inherit flag, so a chain set on the group becomes its
    // own chain.
    member.group_id = group.id;
    member.inherit_jump_chain = true;
    Host bastion = make_host(vault_id, "bastion");
    data.groups = {group};
    data.hosts = {member, bastion};
    store(data);

    // Nine references fail before any is looked up; eight unknown ones fail on the look-up.
    const std::vector<std::string> nine(9, "nowhere");
    EXPECT_EQ(service.set_group_jump_chain("web", nine).error(), VaultError::too_many_jump_hosts(9, 8));
    EXPECT_EQ(not_found_entity(service.set_group_jump_chain("web", std::vector<std::string>(8, "nowhere")).error()),
              "jump host");

    // The member would jump through itself.
    const std::string before = file_bytes();
    // Both references resolve and the count is within the limit, so the refusal comes from
    // checking the chain against the hosts that inherit it.
    EXPECT_EQ(kind_of(service.set_group_jump_chain("web", std::vector<std::string>{"bastion", "member"})),
              VaultError::Kind::SelfJumpHost);
    EXPECT_EQ(file_bytes(), before);

    ASSERT_TRUE(service.set_group_jump_chain("web", std::vector<std::string>{"BASTION"}).has_value());
    EXPECT_EQ(stored().groups[0].jump_host_ids, std::vector{bastion.id});
    ASSERT_TRUE(service.set_group_jump_chain("web", std::vector<std::string>{}).has_value());
    EXPECT_EQ(stored().groups[0].jump_host_ids, std::vector<Uuid>{});  // direct, not inherited
    // Passing nullopt removes the group's setting, while the empty list before it is a setting of
    // its own: no jump hosts.
    ASSERT_TRUE(service.set_group_jump_chain("web", std::nullopt).has_value());
    EXPECT_FALSE(stored().groups[0].jump_host_ids.has_value());
}

TEST_F(EntitySetters, GroupIdentityMustBeStoredInTheGroupsVault) {
    AppData data = data_with_vault();
    data.vaults.push_back(make_vault("Other"));
    data.groups = {make_group(vault_id, "web")};
    auto own = Identity::password(vault_id, "own", std::nullopt);
    auto foreign = Identity::password(data.vaults[1].id, "foreign", std::nullopt);
    ASSERT_TRUE(own && foreign);
    data.identities = {*own, *foreign};
    store(data);

    // The identity exists, but in the other vault; an id that no vault has gives not found
    // instead.
    EXPECT_EQ(kind_of(service.set_group_identity("web", foreign->id)), VaultError::Kind::CrossVaultIdentity);
    EXPECT_EQ(not_found_entity(service.set_group_identity("web", Uuid::new_v4()).error()), "identity");
    ASSERT_TRUE(service.set_group_identity("web", own->id).has_value());
    EXPECT_EQ(stored().groups[0].identity_id, own->id);
    ASSERT_TRUE(service.set_group_identity("web", std::nullopt).has_value());
    EXPECT_FALSE(stored().groups[0].identity_id.has_value());
}

TEST_F(EntitySetters, HostPathAndStartupKeepTheirInheritFlagOnlyInAGroup) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "web");
    Host grouped = make_host(vault_id, "grouped");
    grouped.group_id = group.id;
    data.groups = {group};
    data.hosts = {grouped, make_host(vault_id, "loose")};
    store(data);

    const auto path = service.set_host_sftp_start_path("grouped", "  /srv/www ", true);
    // The surrounding blanks are cut, and the flag stays because the host has a group.
    ASSERT_TRUE(path.has_value()) << path.error().message();
    EXPECT_EQ(path->sftp_start_path, "/srv/www");
    EXPECT_TRUE(path->inherit_sftp_start_path);
    // A blank path counts as no path. The host has no group to inherit from, so the requested flag
    // comes back as false.
    const auto loose = service.set_host_sftp_start_path("loose", "   ", true);
    ASSERT_TRUE(loose.has_value());
    EXPECT_FALSE(loose->sftp_start_path.has_value());
    EXPECT_FALSE(loose->inherit_sftp_start_path);

    const WorkspaceStartup startup{WorkspaceStartupShell::Posix, std::nullopt, "make run"};
    EXPECT_TRUE(service.set_host_startup("grouped", startup, true)->inherit_startup);
    EXPECT_FALSE(service.set_host_startup("loose", startup, true)->inherit_startup);
    const std::string before = file_bytes();
    const WorkspaceStartup empty{WorkspaceStartupShell::Posix, std::nullopt, std::nullopt};
    EXPECT_EQ(service.set_host_startup("nowhere", empty, false).error(),
              VaultError(WorkspaceError(WorkspaceError::Kind::InvalidStartupCommand)));  // checked before the look-up
    EXPECT_EQ(service.set_group_startup("web", empty).error(),
              VaultError(WorkspaceError(WorkspaceError::Kind::InvalidStartupCommand)));
    EXPECT_EQ(file_bytes(), before);
}

TEST_F(EntitySetters, EditHostReviewsWithTheInheritedPortAndStoresOnlyWhenReviewed) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "web");
    group.port = 2222;
    Host edited = make_host(vault_id, "edited", "10.0.0.9", group.id);
    edited.port = 22;
    // The port compared in the review is the group's 2222, not the host's own 22. Together with
    // the new address, that equals twin on both points.
    edited.inherit_port = true;
    Host twin = make_host(vault_id, "twin", "10.0.0.1");
    twin.port = 2222;
    data.groups = {group};
    data.hosts = {edited, twin};
    store(data);

    // Its own port 22 is no match; the inherited 2222 is.
    const std::string before = file_bytes();
    const auto refused = service.edit_host("edited", std::nullopt, "10.0.0.1", 22, std::nullopt, false);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), VaultError::duplicate_host_review_required(1));
    EXPECT_EQ(file_bytes(), before);

    // Same arguments with the last flag true: the duplicate is accepted as reviewed and the edit
    // is stored.
    const auto stored_edit = service.edit_host("edited", std::nullopt, "10.0.0.1", 22, std::nullopt, true);
    ASSERT_TRUE(stored_edit.has_value()) << stored_edit.error().message();
    EXPECT_EQ(stored().hosts[0].address, "10.0.0.1");
    // An edit of nothing still runs the review.
    EXPECT_EQ(kind_of(service.edit_host("edited", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false)),
              VaultError::Kind::DuplicateHostReviewRequired);
}

TEST_F(EntitySetters, RemovingAGroupDetachesItsHostsAndChildGroups) {
    AppData data = data_with_vault();
    Group parent = make_group(vault_id, "parent");
    Group removed = make_group(vault_id, "removed", parent.id);
    Group child = make_group(vault_id, "child", removed.id);
    Host member = make_host(vault_id, "member", "", removed.id);
    member.inherit_port = member.inherit_username = member.inherit_terminal_theme = true;
    data.groups = {parent, removed, child};
    data.hosts = {member};
    store(data);

    const auto gone = service.delete_group_detaching("REMOVED");
    ASSERT_TRUE(gone.has_value()) << gone.error().message();
    EXPECT_EQ(gone->id, removed.id);
    const AppData after = stored();
    ASSERT_EQ(after.groups.size(), 2u);
    // The child sits at index 1 once the removed group is gone. It becomes a top-level group and
    // is not moved up to parent.
    EXPECT_FALSE(after.groups[1].parent_id.has_value());
    EXPECT_FALSE(after.hosts[0].group_id.has_value());
    // Without a group there is nothing to inherit, so the three flags are cleared along with the
    // group id.
    EXPECT_FALSE(after.hosts[0].inherit_port || after.hosts[0].inherit_username ||
                 after.hosts[0].inherit_terminal_theme);
    EXPECT_EQ(kind_of(service.delete_group_detaching("removed")), VaultError::Kind::GroupNotFound);
}

TEST(FieldChecks, SftpStartPathsAreTrimmedAndBounded) {
    const std::string longest(4096, 'p');
    EXPECT_EQ(normalize_sftp_start_path(std::nullopt).value(), std::nullopt);
    EXPECT_EQ(normalize_sftp_start_path(" \t ").value(), std::nullopt);
    // 4099 bytes shrink to 4096 once the blanks are cut, so the length is taken after trimming
    // here. One more byte, 4097, is refused below.
    EXPECT_EQ(normalize_sftp_start_path("  " + longest + " ").value(), longest);
    const ValidationError invalid(ValidationError::Kind::InvalidSftpStartPath);
    EXPECT_EQ(normalize_sftp_start_path(longest + "p").error(), invalid);
    EXPECT_EQ(normalize_sftp_start_path("/srv/\x1b[2J").error(), invalid);
    // This control character is two bytes in UTF-8, C2 85, both above the ASCII control range, so
    // a test for bytes below 0x20 would miss it.
    EXPECT_EQ(normalize_sftp_start_path("/srv/\xC2\x85x").error(), invalid);  // U+0085
}

TEST(FieldChecks, StartupDirectoryThenCommand) {
    using Kind = WorkspaceError::Kind;
    const std::string dir_4096(4096, 'd');
    // An empty error means that the input must be accepted.
    struct Case {
        std::optional<std::string> directory;
        std::optional<std::string> command;
        std::optional<Kind> error;
    };
    // Tab, line feed and carriage return are allowed in a command, while NUL and escape are not. A
    // command may have 16384 bytes and fails at 16385; a directory may have 4096 counted with its
    // blanks, so one leading space makes 4097. A directory of blanks alone is an error, not a
    // missing one. The NUL case gives the length 3 explicitly, since a string built from the plain
    // literal would end at ls.
    const std::vector<Case> cases = {
        {std::nullopt, "make\n\tinstall\r\n", std::nullopt},
        {"/srv", std::nullopt, std::nullopt},
        {dir_4096, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, Kind::InvalidStartupCommand},
        {" " + dir_4096, std::nullopt, Kind::InvalidStartupDirectory},  // length taken before trimming
        {"  ", "ls", Kind::InvalidStartupDirectory},
        {"/srv", std::string("ls\0", 3), Kind::InvalidStartupCommand},
        {"/srv", "ls \x1b", Kind::InvalidStartupCommand},
        {"/srv", std::string(16385, 'c'), Kind::InvalidStartupCommand},
        {"/sr\x01v", "\x1b", Kind::InvalidStartupDirectory},  // the directory is examined first
        {std::nullopt, std::string(16384, 'c'), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = validate_workspace_startup({WorkspaceStartupShell::Posix, c.directory, c.command});
        EXPECT_EQ(result.has_value(), !c.error.has_value()) << c.directory.value_or("-") << c.command.value_or("-");
        // Guards the two reads below: on a mismatch already reported above, one side has no error
        // to read.
        if (!result && c.error) {
            EXPECT_EQ(result.error().kind(), *c.error);
        }
    }
}

}  // namespace
}  // namespace service_tests
