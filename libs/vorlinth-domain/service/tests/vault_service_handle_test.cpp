/*
 * Checks that copies of a service handle share one pending recovery notice, while a second open of
 * the same path keeps its own.
 */
#include <gtest/gtest.h>

#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/vault_service.hpp"

namespace vorlinth_domain {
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
    // The take through the copy has already emptied the shared notice.
    EXPECT_EQ(service.take_recovery_notice(), std::nullopt);
    EXPECT_EQ(copy.vault_path(), dir / "vault.json");
    // Opening and recording a notice must not create the vault file.
    EXPECT_FALSE(std::filesystem::exists(dir / "vault.json"));
}

}  // namespace
}  // namespace vorlinth_domain
