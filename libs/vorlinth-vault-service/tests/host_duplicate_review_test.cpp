/*
 * Checks how a planned host is matched against the stored hosts of a vault, and how creating a
 * host depends on that review. The tests build an AppData, write it with store() and call the
 * fixture's service, so later edits to the AppData need another store() to count. A match is made
 * on the address in a normalised form plus the port and user name that are in effect after group
 * inheritance, with weaker matches on address and port or on the display name. The last tests
 * follow create_host through its order of checks and contrast it with the default vault call,
 * which skips the review.
 */
#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace service_tests {
namespace {

using Reason = DuplicateHostReason;

// `stored` is saved as a host's address, and `planned` is the text handed to the review.
struct SameTargetCase {
    const char* stored;
    const char* planned;
};

class DuplicateReviewTest : public ServiceTest {};

// Each planned address is the same SSH target as the stored one.
TEST_F(DuplicateReviewTest, AddressSpellingsOfOneTargetMatch) {
    // The rows cover letter case, trailing dots, surrounding blanks including a no-break space,
    // brackets round an IPv4 address, long and short IPv6 forms, and a non-ASCII capital. Unlike
    // group names, addresses are folded beyond ASCII: "Ü" matches "ü".
    const SameTargetCase cases[] = {
        {"db.example.net", "DB.Example.NET"},
        {"db.example.net", "db.example.net.."},
        {"db.example.net", " \t db.example.net\u00a0 "},
        {"10.0.0.5", "[10.0.0.5]"},
        {"[0:0:0:0:0:0:0:1]", "::1"},
        {"2001:DB8:0:0:0:0:0:1", "[2001:db8::1]"},
        {"ÜBER.example", "über.example."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.planned);
        AppData data = data_with_vault();
        // The review below asks for port 22 and user "deploy", so a full target match also depends
        // on make_host giving a host these values.
        data.hosts.push_back(make_host(vault_id, "existing", c.stored));
        store(data);

        const auto found = service.review_duplicate_hosts(vault_id, "new", c.planned, 22, "deploy", std::nullopt);
        ASSERT_TRUE(found.has_value()) << found.error().message();
        ASSERT_EQ(found->size(), 1u);
        // The names "new" and "existing" differ, so the address, port and user name alone must
        // produce the match, with no second reason.
        EXPECT_EQ((*found)[0].reasons, std::vector{Reason::SameSshTarget});
        EXPECT_EQ((*found)[0].address, c.stored);  // as stored, not the key
    }
}

// An import's planned hosts against the stored ones: only the same target
// (another user or only the same name is no match), with the stored host's
// inherited port and user name, and nothing from another vault.
TEST_F(DuplicateReviewTest, SameSshTargetsOfManyPlannedHostsInOneRead) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "ops");
    group.port = 2200;
    group.username = "ops";
    data.groups.push_back(group);
    // Both flags are set, so this host counts as port 2200 and user "ops", whatever port and user
    // name it holds itself.
    Host inherited = make_host(vault_id, "db", "DB.example.net", group.id);
    inherited.inherit_port = true;
    inherited.inherit_username = true;
    data.hosts.push_back(inherited);
    Host web = make_host(vault_id, "web", "10.0.0.5");
    web.username = "deploy";
    data.hosts.push_back(web);
    Vault other = *Vault::create("Other");
    data.vaults.push_back(other);
    Host elsewhere = make_host(other.id, "cache", "10.0.0.9");
    elsewhere.username = "deploy";
    data.hosts.push_back(elsewhere);
    store(data);

    // Builds each planned host in the vault under test. These hosts are passed to the service but
    // not stored.
    const auto planned = [&](const char* name, const char* address, std::uint16_t port, const char* user) {
        return *Host::create(vault_id, name, address, port, user);
    };
    // In order: a match through inherited values and a trailing dot, the right address with
    // another user, a match through brackets, and a target that is stored only in the other vault.
    const std::vector<Host> hosts{planned("db copy", "db.example.net.", 2200, "ops"),
                                  planned("web", "10.0.0.5", 22, "admin"),
                                  planned("web again", "[10.0.0.5]", 22, "deploy"),
                                  planned("cache", "10.0.0.9", 22, "deploy")};
    const auto found = service.find_same_ssh_targets(vault_id, hosts);
    ASSERT_TRUE(found.has_value()) << found.error().message();
    // The answer has one entry per planned host at the same position, empty where nothing matches,
    // so a caller can pair the two lists by index.
    ASSERT_EQ(found->size(), 4u);
    ASSERT_TRUE((*found)[0]);
    EXPECT_EQ((*found)[0]->host_id, inherited.id);
    EXPECT_EQ((*found)[0]->port, 2200);
    EXPECT_FALSE((*found)[1]) << "a second account on the same server";
    ASSERT_TRUE((*found)[2]);
    EXPECT_EQ((*found)[2]->name, "web");
    EXPECT_FALSE((*found)[3]) << "the same target in another vault";

    // An unknown vault fails the call as a whole, which differs from a list of empty entries.
    EXPECT_FALSE(service.find_same_ssh_targets(Uuid::new_v4(), hosts)) << "no such vault";
}

TEST(DuplicateAddressKey, KeepsDifferentTargetsApart) {
    // Keys are compared whole, so a name that merely starts like another is a different target.
    EXPECT_NE(duplicate_address_key("db.example.net"), duplicate_address_key("db.example.net.com"));
    EXPECT_NE(duplicate_address_key("10.0.0.5"), duplicate_address_key("10.0.0.50"));
    // Leading zeros make no IPv4 address, so the text is compared as a name.
    EXPECT_NE(duplicate_address_key("010.0.0.5"), duplicate_address_key("10.0.0.5"));
    // The brackets are dropped even with nothing between them, which leaves an empty key.
    EXPECT_EQ(duplicate_address_key("[]"), "");
}

TEST_F(DuplicateReviewTest, CandidatesSortByStrengthThenLowerCasedNameThenId) {
    AppData data = data_with_vault();
    // The planned host is " planned " at db.example.net, port 22, user "deploy". Each stored host
    // differs from it in a chosen way, and their order here is not the expected one, so the
    // sorting has work to do.
    data.hosts.push_back(make_host(vault_id, "zeta", "db.example.net"));  // other user: address and port
    data.hosts.back().username = "root";
    data.hosts.push_back(make_host(vault_id, "Planned", "other.example.net"));  // name only
    data.hosts.push_back(make_host(vault_id, "beta", "DB.example.net"));        // same target
    data.hosts.push_back(make_host(vault_id, "Alpha", "db.example.net"));       // same target
    data.hosts.push_back(make_host(vault_id, "PLANNED", "db.example.net."));    // same target and name
    data.hosts.push_back(make_host(vault_id, "far", "db.example.net"));         // another port: nothing
    data.hosts.back().port = 2222;
    // The vault id given here is a placeholder, replaced below by that of "Work". Name and address
    // would both match, so its absence from the result is due to the vault alone.
    Host other_vault_host = make_host(Uuid::new_v4(), "planned", "db.example.net");
    data.vaults.push_back(make_vault("Work"));
    other_vault_host.vault_id = data.vaults[1].id;
    data.hosts.push_back(other_vault_host);
    store(data);

    const auto found =
        service.review_duplicate_hosts(vault_id, " planned ", "db.example.net", 22, "deploy", std::nullopt);
    ASSERT_TRUE(found.has_value()) << found.error().message();
    std::vector<std::string> names;
    for (const auto& candidate : *found)
        names.push_back(candidate.name);
    // Three full targets come first, then the match on address and port, then the match on name.
    // Within the first three the lower-cased names decide; a plain byte order would put "PLANNED"
    // before "beta".
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "PLANNED", "zeta", "Planned"}));
    // A host may match for several reasons, listed strongest first. The extra one does not lift it
    // above the other full targets.
    EXPECT_EQ((*found)[2].reasons, (std::vector{Reason::SameSshTarget, Reason::SameDisplayName}));
    EXPECT_EQ((*found)[3].reasons, std::vector{Reason::SameAddressAndPort});
    EXPECT_EQ((*found)[4].reasons, std::vector{Reason::SameDisplayName});

    // A host left out is skipped.
    const auto without =
        service.review_duplicate_hosts(vault_id, "planned", "x.example", 22, "deploy", data.hosts[4].id);
    // The excluded host is "PLANNED" at index 4. No stored host has the address x.example, so the
    // name match at index 1 is all that remains.
    ASSERT_TRUE(without.has_value());
    ASSERT_EQ(without->size(), 1u);
    EXPECT_EQ((*without)[0].host_id, data.hosts[1].id);
}

TEST_F(DuplicateReviewTest, SameNamesOrderByIdWhateverTheirStoredOrder) {
    AppData data = data_with_vault();
    data.hosts.push_back(make_host(vault_id, "web"));
    data.hosts.push_back(make_host(vault_id, "WEB"));
    // The ids run against the stored order. Both names become "web" when lower-cased, so the id
    // decides and the host stored second comes first.
    data.hosts[0].id = *Uuid::parse("ffffffff-0000-4000-8000-000000000000");
    data.hosts[1].id = *Uuid::parse("00000000-0000-4000-8000-000000000000");
    store(data);
    const auto found = service.review_duplicate_hosts(vault_id, "Web", "elsewhere", 22, "deploy", std::nullopt);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)[0].name, "WEB");
}

TEST_F(DuplicateReviewTest, ComparesWithInheritedPortAndUserName) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "ops");
    group.port = 2200;
    group.username = "ops";
    data.groups.push_back(group);
    Host host = make_host(vault_id, "db", "db.example.net", group.id);
    host.inherit_port = true;
    host.inherit_username = true;
    data.hosts.push_back(host);
    store(data);

    // The address matches, but the host counts with the group's port 2200, so asking for port 22
    // finds not even a match on address and port.
    const auto on_own_port =
        service.review_duplicate_hosts(vault_id, "x", "db.example.net", 22, "deploy", std::nullopt);
    ASSERT_TRUE(on_own_port.has_value());
    EXPECT_TRUE(on_own_port->empty());

    const auto on_group_port =
        service.review_duplicate_hosts(vault_id, "x", "db.example.net", 2200, "ops", std::nullopt);
    ASSERT_TRUE(on_group_port.has_value());
    ASSERT_EQ(on_group_port->size(), 1u);
    EXPECT_EQ((*on_group_port)[0].reasons, std::vector{Reason::SameSshTarget});
    // The candidate reports the values in effect, taken from the group, not the ones stored on the
    // host.
    EXPECT_EQ((*on_group_port)[0].port, 2200);
    EXPECT_EQ((*on_group_port)[0].username, "ops");
}

// Hosts of one group share its chain, but each takes the group's values
// only where its own flags say so.
TEST_F(DuplicateReviewTest, HostsOfOneGroupInheritByTheirOwnFlags) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "ops");
    group.port = 2200;
    group.username = "ops";
    data.groups.push_back(group);
    Host inheriting = make_host(vault_id, "a", "db.example.net", group.id);
    inheriting.inherit_port = true;
    inheriting.inherit_username = true;
    // In the same group but without inherit flags, so it keeps its own port and user name.
    Host own = make_host(vault_id, "b", "db.example.net", group.id);
    data.hosts.push_back(inheriting);
    data.hosts.push_back(own);
    store(data);

    // Each query must find exactly one of the two hosts. If the group's values were applied to
    // both, or to neither, one of the queries would return the wrong host or the wrong number.
    const auto on_group_port =
        service.review_duplicate_hosts(vault_id, "x", "db.example.net", 2200, "ops", std::nullopt);
    ASSERT_TRUE(on_group_port.has_value());
    ASSERT_EQ(on_group_port->size(), 1u);
    EXPECT_EQ((*on_group_port)[0].host_id, inheriting.id);
    EXPECT_EQ((*on_group_port)[0].username, "ops");

    const auto on_own_port =
        service.review_duplicate_hosts(vault_id, "x", "db.example.net", own.port, own.username, std::nullopt);
    ASSERT_TRUE(on_own_port.has_value());
    ASSERT_EQ(on_own_port->size(), 1u);
    EXPECT_EQ((*on_own_port)[0].host_id, own.id);
    EXPECT_EQ((*on_own_port)[0].reasons, std::vector{Reason::SameSshTarget});
}

// A stored tag name the rules refuse fails the review where the host takes
// it: on the host itself, or on its group when the host inherits tags.
TEST_F(DuplicateReviewTest, ARefusedTagNameFailsTheReviewWhereTheHostTakesIt) {
    struct TagCase {
        const char* name;
        bool on_group;
        bool inherit_tags;
        bool fails;
    };
    // The bad name contains a tab. In the last row it sits on a group whose tags the host does not
    // take, so it goes unnoticed and the review succeeds.
    const TagCase cases[] = {
        {"own tag", false, false, true},
        {"group tag, inherited", true, true, true},
        {"group tag, not inherited", true, false, false},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppData data = data_with_vault();
        Group group = make_group(vault_id, "ops");
        Host host = make_host(vault_id, "a", "db.example.net", group.id);
        host.inherit_tags = c.inherit_tags;
        (c.on_group ? group.tags : host.tags).push_back("bad\ttag");
        data.groups.push_back(group);
        data.hosts.push_back(host);
        // Two hosts share the group: the first one's outcome must not hide the second's.
        data.hosts.push_back(make_host(vault_id, "b", "other.example.net", group.id));
        store(data);
        // The planned name and address match neither host, so the failure comes from working out
        // the values of stored hosts, not from comparing a match.
        const auto review = service.review_duplicate_hosts(vault_id, "x", "y", 22, "u", std::nullopt);
        const std::optional<VaultError::Kind> failure =
            c.fails ? std::optional(VaultError::Kind::Validation) : std::nullopt;
        // For a review that succeeds, kind_of has to yield no kind, which equals the empty
        // `failure`.
        EXPECT_EQ(kind_of(review), failure);
    }
}

TEST_F(DuplicateReviewTest, AHostWithABrokenGroupChainFailsTheReview) {
    AppData data = data_with_vault();
    // The group id is random and names no stored group. Neither name nor address resembles the
    // planned host, yet the whole review fails instead of passing over this host.
    data.hosts.push_back(make_host(vault_id, "unrelated", "far.example", Uuid::new_v4()));
    // The load does not check group references, so this file is accepted.
    store(data);
    EXPECT_EQ(kind_of(service.review_duplicate_hosts(vault_id, "x", "y", 22, "u", std::nullopt)),
              VaultError::Kind::GroupNotFound);
    // Passing true, which stands for duplicates already reviewed, does not get past the broken
    // chain.
    EXPECT_EQ(kind_of(service.create_host(vault_id, "x", "y", 22, "u", std::nullopt, true)),
              VaultError::Kind::GroupNotFound);
}

TEST_F(DuplicateReviewTest, CreateWritesNothingUntilTheDuplicatesAreReviewed) {
    AppData data = data_with_vault();
    data.hosts.push_back(make_host(vault_id, "web", "web.example.net"));
    // The second match differs in name and in the case of its address, so the count of 2 below
    // includes hosts that match by target alone.
    data.hosts.push_back(make_host(vault_id, "Web 2", "WEB.example.net"));
    store(data);
    const std::string before = file_bytes();

    // The last argument says whether the duplicates were reviewed. With false, the call returns
    // the number found and writes nothing.
    const auto refused = service.create_host(vault_id, "web", "web.example.net", 22, "deploy", std::nullopt, false);
    ASSERT_EQ(kind_of(refused), VaultError::Kind::DuplicateHostReviewRequired);
    EXPECT_EQ(refused.error().found(), 2u);
    EXPECT_EQ(file_bytes(), before);

    // The same target again, now with true: the duplicates no longer stop it, and the host is
    // appended under its trimmed name.
    const auto created = service.create_host(vault_id, " web ", "web.example.net", 22, "deploy", std::nullopt, true);
    ASSERT_TRUE(created.has_value()) << created.error().message();
    EXPECT_EQ(created->name, "web");
    const AppData after = stored();
    ASSERT_EQ(after.hosts.size(), 3u);
    EXPECT_EQ(after.hosts[2], *created);
}

TEST_F(DuplicateReviewTest, CreateChecksTheHostThenTheVaultThenTheGroup) {
    // An invalid host is reported before the data file is even read.
    test_support::write_file(dir / "vault.json", "not a data file");
    // Port 0 makes the host invalid. The vault id is unknown and the file unreadable as well, so a
    // Validation error proves that the host is checked before either of them.
    EXPECT_EQ(kind_of(service.create_host(Uuid::new_v4(), "x", "y", 0, "u", std::nullopt, false)),
              VaultError::Kind::Validation);
    std::filesystem::remove(dir / "vault.json");

    AppData data = data_with_vault();
    data.vaults.push_back(make_vault("Work"));
    Group foreign = make_group(data.vaults[1].id, "theirs");
    data.groups.push_back(foreign);
    store(data);
    // With a valid host, the unknown vault is the next thing reported.
    EXPECT_EQ(kind_of(service.create_host(Uuid::new_v4(), "x", "y", 22, "u", std::nullopt, false)),
              VaultError::Kind::VaultNotFound);
    EXPECT_EQ(kind_of(service.create_host(vault_id, "x", "y", 22, "u", Uuid::new_v4(), false)),
              VaultError::Kind::GroupNotFound);
    // This group exists but belongs to "Work", which gives a different error from the unknown
    // group above.
    EXPECT_EQ(kind_of(service.create_host(vault_id, "x", "y", 22, "u", foreign.id, false)),
              VaultError::Kind::CrossVaultGroup);
    EXPECT_TRUE(stored().hosts.empty());

    Group own = make_group(vault_id, "ours");
    data.groups.push_back(own);
    // The group was added in memory after the first store, so the file has to be written again
    // before the service can find it.
    store(data);
    // No review is asked for here, even with false, because the vault has no hosts to match.
    const auto created = service.create_host(vault_id, "x", "y", 22, "u", own.id, false);
    ASSERT_TRUE(created.has_value()) << created.error().message();
    EXPECT_EQ(stored().hosts.at(0).group_id, own.id);
}

TEST_F(DuplicateReviewTest, DefaultVaultCreateMakesPersonalFirstAndNeverReviews) {
    const auto first = service.create_host_in_default_vault("web", "web.example.net", 22, "deploy", std::nullopt);
    ASSERT_TRUE(first.has_value()) << first.error().message();
    // Identical to the first call. Through create_host with false this would be refused as needing
    // a review, but here it is stored as a second host.
    const auto second = service.create_host_in_default_vault("web", "web.example.net", 22, "deploy", std::nullopt);
    ASSERT_TRUE(second.has_value()) << second.error().message();

    const AppData data = stored();
    // A single vault shows that the second call reused the one made by the first.
    ASSERT_EQ(data.vaults.size(), 1u);
    EXPECT_EQ(data.vaults[0].name, "Personal");
    EXPECT_EQ(data.vaults[0].kind, VaultKind::Personal);
    EXPECT_EQ(first->vault_id, data.vaults[0].id);
    EXPECT_EQ(data.hosts.size(), 2u);
}

}  // namespace
}  // namespace service_tests
