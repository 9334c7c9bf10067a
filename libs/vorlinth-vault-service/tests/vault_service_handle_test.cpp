#include <gtest/gtest.h>

#include "service_fixture.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace service_tests {
namespace {

TEST(VaultServiceHandle, CopiesShareTheRecoveryNoticeAndSeparateHandlesDoNot) {
    test_support::TempDir dir;
    const VaultService service = VaultService::open(dir / "vault.json");
    const VaultService copy = service;
    const VaultService separate = VaultService::open(dir / "vault.json");

    const VaultRecoveryNotice notice{dir / "vault.json", dir / "vault.json.bak", dir / "vault.json.corrupt-x"};
    service.handle().record_recovery_notice(notice);

    EXPECT_EQ(separate.take_recovery_notice(), std::nullopt);
    EXPECT_EQ(copy.take_recovery_notice(), notice);
    EXPECT_EQ(service.take_recovery_notice(), std::nullopt);
    EXPECT_EQ(copy.vault_path(), dir / "vault.json");
    EXPECT_FALSE(std::filesystem::exists(dir / "vault.json"));
}

class RecoveryTest : public ServiceTest {};

// A damaged data file read by any operation is replaced from the backup; the
// notice names where the damaged file was kept and is handed out once.
TEST_F(RecoveryTest, AnOperationThatFallsBackToTheBackupLeavesOneNotice) {
    AppData data = data_with_vault();
    store(data);
    data.hosts.push_back(make_host(vault_id, "web"));
    store(data);  // the backup now holds the data without the host
    test_support::write_file(dir / "vault.json", "{ truncated");

    const VaultService copy = service;
    const auto hosts = service.search_hosts(std::nullopt);
    ASSERT_TRUE(hosts.has_value()) << hosts.error().message();
    EXPECT_TRUE(hosts->empty());

    const auto notice = copy.take_recovery_notice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->data_path, dir / "vault.json");
    EXPECT_EQ(notice->backup_path, dir / "vault.json.bak");
    EXPECT_EQ(test_support::read_file(notice->corrupt_path), "{ truncated");
    EXPECT_EQ(service.take_recovery_notice(), std::nullopt);
}

}  // namespace
}  // namespace service_tests
