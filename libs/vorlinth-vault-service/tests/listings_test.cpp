/*
 * Checks what the service's listing and lookup calls return for data files whose content is known.
 * Most tests build an AppData, write it through the fixture's store and compare the service's
 * answers with that same object. One test leaves the file out, and another edits its bytes after
 * saving, to see how reads behave without a usable file.
 */
#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace service_tests {
namespace {

class ListingsTest : public ServiceTest {};

TEST_F(ListingsTest, VaultsSortByLowerCasedNameThenId) {
    AppData data;
    for (const char* name : {"beta", "alpha", "ab c", "Alpha", "Ab", "Σ"})
        data.vaults.push_back(make_vault(name));
    // Both names lower-case to "alpha", so only the id can order them. 0f sorts before ff, which
    // puts "Alpha" first although "alpha" is stored first.
    data.vaults[1].id = *Uuid::parse("ff000000-0000-4000-8000-000000000000");  // alpha
    data.vaults[3].id = *Uuid::parse("0f000000-0000-4000-8000-000000000000");  // Alpha
    store(data);
    const auto vaults = service.list_vaults();
    ASSERT_TRUE(vaults.has_value()) << vaults.error().message();
    std::vector<std::string> names;
    for (const Vault& vault : *vaults)
        names.push_back(vault.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ab", "ab c", "Alpha", "alpha", "beta", "Σ"}));
}

TEST_F(ListingsTest, RecordsOfEveryVaultInStoredOrder) {
    AppData data = data_with_vault();
    data.vaults.push_back(make_vault("Work"));
    const Uuid work = data.vaults[1].id;
    // The second vault's group comes first and "w" precedes "p", so sorting by vault or by name
    // would change the order and fail the comparison.
    data.groups = {make_group(work, "w"), make_group(vault_id, "p")};
    data.tags = {make_tag(work, "t1"), make_tag(vault_id, "t2")};
    Host host = make_host(vault_id, "h");
    data.hosts.push_back(host);
    for (const char* name : {"r1", "r2", "r3"}) {
        ForwardRule rule;
        rule.id = Uuid::new_v4();
        // r2 points at a host id that is not stored: it appears in the unfiltered list but not
        // under `host`, which gets r1 and r3.
        rule.host_id = std::string_view(name) == "r2" ? Uuid::new_v4() : host.id;
        rule.name = name;
        rule.bind_host = "127.0.0.1";
        rule.bind_port = 8000;
        rule.target_host = "localhost";
        rule.target_port = 80;
        data.forwards.push_back(rule);
    }
    store(data);

    EXPECT_EQ(service.list_groups().value(), data.groups);
    EXPECT_EQ(service.list_tags().value(), data.tags);
    EXPECT_EQ(service.forward_rules_for_host(std::nullopt).value(), data.forwards);
    EXPECT_EQ(service.forward_rules_for_host(host.id).value(), (std::vector{data.forwards[0], data.forwards[2]}));
    // An unknown host id gives an empty list, not an error.
    EXPECT_TRUE(service.forward_rules_for_host(Uuid::new_v4()).value().empty());
}

TEST_F(ListingsTest, AMissingDataFileListsNothingAndCreatesNothing) {
    EXPECT_TRUE(service.list_vaults().value().empty());
    EXPECT_TRUE(service.list_groups().value().empty());
    EXPECT_TRUE(service.list_identities().value().empty());
    EXPECT_TRUE(service.search_hosts(std::nullopt).value().empty());
    EXPECT_EQ(service.session_log_settings().value(), SessionLogSettings{});
    EXPECT_EQ(not_found_entity(service.resolve_host("anything").error()), "host");
    // Checked last, so that it covers every read above.
    EXPECT_FALSE(std::filesystem::exists(dir / "vault.json"));
}

TEST_F(ListingsTest, ARecordedConnectionIsTheHostsOneEntryFirstInTheList) {
    AppData data = data_with_vault();
    data.hosts = {make_host(vault_id, "a"), make_host(vault_id, "b")};
    store(data);
    const Uuid a = data.hosts[0].id;
    const Uuid b = data.hosts[1].id;
    ASSERT_TRUE(service.record_recent_host(a, 100, RecentConnectionProtocol::Ssh));
    ASSERT_TRUE(service.record_recent_host(b, 200, RecentConnectionProtocol::Mosh));
    // The second connection to `a` replaces its entry from 100, leaving two entries: a at 300,
    // then b at 200.
    ASSERT_TRUE(service.record_recent_host(a, 300, RecentConnectionProtocol::Telnet));
    EXPECT_EQ(service.list_recent_hosts().value(), (std::vector<RecentHost>{{a, 300, RecentConnectionProtocol::Telnet},
                                                                            {b, 200, RecentConnectionProtocol::Mosh}}));
    EXPECT_EQ(not_found_entity(service.record_recent_host(Uuid::new_v4(), 1, RecentConnectionProtocol::Ssh).error()),
              "host");
    // The host is named "b", so the reference matches without regard to letter case.
    EXPECT_EQ(service.find_host_by_reference("B").value().id, b);
    EXPECT_EQ(not_found_entity(service.find_host_by_reference("c").error()), "host");
}

TEST_F(ListingsTest, AStorageFailureIsCarriedUnchanged) {
    AppData data = data_with_vault();
    data.schema_version = 25;
    store(data);
    std::string bytes = file_bytes();
    // Both texts are 20 characters long, so only the version number changes. If the saved spacing
    // ever differed, find would give npos and replace would throw.
    bytes.replace(bytes.find("\"schema_version\": 25"), 20, "\"schema_version\": 26");
    test_support::write_file(dir / "vault.json", bytes);
    const auto vaults = service.list_vaults();
    ASSERT_EQ(kind_of(vaults), VaultError::Kind::Storage);
    EXPECT_TRUE(std::holds_alternative<StorageError::UnsupportedSchema>(vaults.error().storage()->value()));
}

}  // namespace
}  // namespace service_tests
