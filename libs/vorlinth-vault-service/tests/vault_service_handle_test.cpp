#include <gtest/gtest.h>
#include <unistd.h>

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

// Both programs open a data file the user named, relative to the working
// folder or not; the first save of a new file and every later one work alike.
TEST(VaultServiceHandle, EverySpellingOfANamedDataFileSavesFromTheFirstChangeOn) {
    test_support::TempDir dir;
    for (const std::filesystem::path& given : {std::filesystem::path("bare.json"), std::filesystem::path("./dot.json"),
                                               std::filesystem::path("new/sub.json"), dir / "absolute.json"}) {
        // In a child: the working folder belongs to the whole process.
        const int status = wait_exit_code(fork_child([&] {
            if (::chdir(dir.path().c_str()) != 0) return 10;
            const VaultService service = VaultService::open(given);
            if (!service.create_host_in_default_vault("a", "10.0.0.1", 22, "x", std::nullopt)) return 11;
            if (!service.create_host_in_default_vault("b", "10.0.0.2", 22, "x", std::nullopt)) return 12;
            const auto hosts = service.search_hosts(std::nullopt);
            return hosts && hosts->size() == 2 ? 0 : 13;
        }));
        EXPECT_EQ(status, 0) << given;
        EXPECT_TRUE(std::filesystem::is_regular_file(given.is_absolute() ? given : dir / given)) << given;
    }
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
