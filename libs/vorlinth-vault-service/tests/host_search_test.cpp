#include <gtest/gtest.h>

#include <cstdint>

#include "service_fixture.hpp"
#include "vorlinth_vault_service/host_search.hpp"

namespace service_tests {
namespace {

class HostSearchTest : public ServiceTest {
protected:
    std::vector<std::string> names_for(std::optional<std::string_view> query) {
        const auto found = service.search_hosts(query);
        EXPECT_TRUE(found.has_value()) << found.error().message();
        std::vector<std::string> names;
        for (const Host& host : found.value_or(std::vector<Host>{}))
            names.push_back(host.name);
        return names;
    }
};

TEST_F(HostSearchTest, MatchesOwnFieldsGroupNamesAndInheritedGroupTags) {
    AppData data = data_with_vault();
    Group parent = make_group(vault_id, "Frankfurt");
    Group child = make_group(vault_id, "racks", parent.id);
    child.tags = {"gpu"};
    data.groups = {parent, child};
    data.hosts.push_back(make_host(vault_id, "ÄRGER", "a.example"));
    data.hosts.push_back(make_host(vault_id, "b", "DB-1.Example"));
    data.hosts.push_back(make_host(vault_id, "c", "c.example"));
    data.hosts.back().tags = {"Backup"};
    data.hosts.push_back(make_host(vault_id, "d", "d.example", child.id));
    data.hosts.push_back(make_host(vault_id, "e", "e.example", child.id));
    data.hosts.back().inherit_tags = true;
    data.hosts.push_back(make_host(vault_id, "f", "f.example"));
    data.hosts.back().username = "zebra";
    store(data);

    struct Case {
        const char* query;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ärger", {"ÄRGER"}},     // non-ASCII letters lower-cased both ways
        {"db-1.EXAMPLE", {"b"}},  // address
        {"  BACK ", {"c"}},       // own tag, trimmed
        {"furt", {"d", "e"}},     // name of the parent of the host's group
        {"gpu", {"e"}},           // group tag only with inherit_tags
        {"zebra", {}},            // the user name is not searched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(names_for(c.query), c.expected);
    }
}

// Plain ASCII texts are compared in place, others lower-cased through ICU:
// both ways agree, whichever side holds what.
TEST_F(HostSearchTest, AsciiAndOtherTextsCompareInOneLowerCase) {
    AppData data = data_with_vault();
    data.hosts.push_back(make_host(vault_id, "KELVIN-01", "k.example"));
    data.hosts.push_back(make_host(vault_id, "\u212Aelvin-02", "k2.example"));  // KELVIN SIGN
    data.hosts.push_back(make_host(vault_id, "cafe", "cafe.example"));
    data.hosts.push_back(make_host(vault_id, "caf\u00e9", "cafe2.example"));
    store(data);

    struct Case {
        const char* query;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"kelvin", {"KELVIN-01", "\u212Aelvin-02"}},         // the sign lower-cases to k
        {"\u212AELVIN-0", {"KELVIN-01", "\u212Aelvin-02"}},  // and so does the needle
        {"CAF\u00c9", {"caf\u00e9"}},                        // an accent is no ASCII letter
        {"caf", {"cafe", "caf\u00e9"}},
        {"E.EXAMPLE", {"cafe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(names_for(c.query), c.expected);
    }
}

TEST_F(HostSearchTest, BlankQueriesReturnEveryHostOfEveryVault) {
    AppData data = data_with_vault();
    data.vaults.push_back(make_vault("Work"));
    data.hosts.push_back(make_host(vault_id, "a"));
    data.hosts.push_back(make_host(data.vaults[1].id, "b"));
    // A broken chain is never walked without a needle.
    data.hosts.push_back(make_host(vault_id, "c", "", Uuid::new_v4()));
    store(data);
    const std::vector<std::string> all{"a", "b", "c"};
    EXPECT_EQ(names_for(std::nullopt), all);
    EXPECT_EQ(names_for(""), all);
    EXPECT_EQ(names_for(" \t\u3000"), all);
}

TEST_F(HostSearchTest, ABrokenGroupChainFailsOnlyWhenItIsWalked) {
    AppData data = data_with_vault();
    data.hosts.push_back(make_host(vault_id, "orphan", "orphan.example", Uuid::new_v4()));
    store(data);
    EXPECT_EQ(names_for("orphan"), std::vector<std::string>{"orphan"});
    EXPECT_EQ(kind_of(service.search_hosts("elsewhere")), VaultError::Kind::GroupNotFound);
}

// A list long enough to be split between threads is marked as one matcher
// marks it host by host, at every place of the list, and a broken chain
// walked in any share is the error.
TEST_F(HostSearchTest, MarksOfALongListAgreeWithTheMatcherHostByHost) {
    AppData data = data_with_vault();
    Group parent = make_group(vault_id, "Frankfurt");
    Group child = make_group(vault_id, "rack-\u00c4rger", parent.id);
    child.tags = {"gpu"};
    data.groups = {parent, child};
    const char* names[] = {"app-1", "APP-12", "\u00c4pp-123", "web-app", "db-12", "x"};
    for (int i = 0; i < 40000; ++i) {
        Host host = make_host(vault_id, std::string(names[i % 6]) + "-" + std::to_string(i),
                              i % 5 == 0 ? "app" + std::to_string(i) + ".example" : "10.0.0.1",
                              i % 4 == 1 ? std::optional(i % 8 == 1 ? child.id : parent.id) : std::nullopt);
        host.inherit_tags = i % 3 == 0;
        if (i % 7 == 0) host.tags = {"App-Tag"};
        data.hosts.push_back(std::move(host));
    }
    for (const char* needle : {"", "app", "app-12", "\u00e4pp", "gpu", "furt", "tag", "7", "none"}) {
        SCOPED_TRACE(needle);
        HostSearchMatcher matcher(data.groups, needle);
        std::vector<std::uint8_t> expected;
        for (const Host& host : data.hosts)
            expected.push_back(matcher.matches(host).value() ? 1 : 0);
        const auto marks = host_search_marks(data.groups, data.hosts, needle);
        ASSERT_TRUE(marks.has_value()) << marks.error().message();
        EXPECT_EQ(*marks, expected);
    }
    // A host of each share whose chain is broken: only a needle its own
    // fields miss walks it.
    for (const std::size_t at : {std::size_t{0}, std::size_t{19999}, std::size_t{39999}}) {
        SCOPED_TRACE(at);
        auto broken = data.hosts;
        broken[at].name = "orphan";
        broken[at].group_id = Uuid::new_v4();
        EXPECT_TRUE(host_search_marks(data.groups, broken, "orphan").has_value());
        const auto marks = host_search_marks(data.groups, broken, "frankfurt");
        ASSERT_FALSE(marks.has_value());
        EXPECT_EQ(marks.error().kind(), VaultError::Kind::GroupNotFound);
    }
}

TEST_F(HostSearchTest, FavouritesFirstThenLowerCasedNameThenId) {
    AppData data = data_with_vault();
    data.hosts.push_back(make_host(vault_id, "apple"));
    data.hosts.push_back(make_host(vault_id, "Zulu"));
    data.hosts.back().favorite = true;
    data.hosts.push_back(make_host(vault_id, "web"));
    data.hosts.push_back(make_host(vault_id, "WEB"));
    data.hosts.push_back(make_host(vault_id, "Banana"));
    data.hosts[2].id = *Uuid::parse("f0000000-0000-4000-8000-000000000000");
    data.hosts[3].id = *Uuid::parse("10000000-0000-4000-8000-000000000000");
    store(data);
    EXPECT_EQ(names_for(std::nullopt), (std::vector<std::string>{"Zulu", "apple", "Banana", "WEB", "web"}));
}

// The listing hands over the hosts the search finds, in its order, each
// with its inheritance applied; a host whose chain is broken ends it after
// the hosts before it.
TEST_F(HostSearchTest, ListingGivesEachFoundHostStoredAndEffective) {
    AppData data = data_with_vault();
    Group group = make_group(vault_id, "site");
    group.username = "ops";
    group.port = 2200;
    data.groups = {group};
    data.hosts.push_back(make_host(vault_id, "b-inherits", "b.example", group.id));
    data.hosts.back().inherit_username = true;
    data.hosts.back().inherit_port = true;
    data.hosts.push_back(make_host(vault_id, "a-own", "a.example", group.id));
    store(data);

    std::vector<std::string> listed;
    const auto collect = [&](const Host& stored, const Host& effective) {
        listed.push_back(stored.name + " " + stored.username + " " + effective.username + ":" +
                         std::to_string(effective.port));
    };
    const std::vector<std::string> both = {"a-own deploy deploy:22", "b-inherits deploy ops:2200"};
    ASSERT_TRUE(service.list_found_hosts(std::nullopt, collect).has_value());
    EXPECT_EQ(listed, both);
    listed.clear();
    ASSERT_TRUE(service.list_found_hosts("B.EXAMPLE", collect).has_value());
    EXPECT_EQ(listed, std::vector<std::string>{both[1]});

    data.hosts.push_back(make_host(vault_id, "c-orphan", "c.example", Uuid::new_v4()));
    store(data);
    listed.clear();
    const auto failed = service.list_found_hosts(std::nullopt, collect);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind(), VaultError::Kind::GroupNotFound);
    EXPECT_EQ(listed, both);
}

TEST_F(HostSearchTest, TheLengthLimitCountsCharactersAfterTrimmingAndReadsNothing) {
    test_support::write_file(dir / "vault.json", "{ damaged");
    std::string longest;
    for (int i = 0; i < 256; ++i)
        longest += "é";
    // 256 characters (512 bytes) with blanks around them pass the limit and
    // go on to read the (damaged) file.
    EXPECT_EQ(kind_of(service.search_hosts("  " + longest + "  ")), VaultError::Kind::Storage);
    EXPECT_EQ(kind_of(service.search_hosts(longest + "x")), VaultError::Kind::HostSearchTooLong);
}

}  // namespace
}  // namespace service_tests
