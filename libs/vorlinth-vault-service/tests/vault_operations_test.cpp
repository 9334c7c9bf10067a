#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace service_tests {
namespace {

class DefaultVaultTest : public ServiceTest {};

TEST_F(DefaultVaultTest, AMissingFileGainsOnePersonalVaultOnce) {
    const auto first = service.ensure_personal_vault();
    ASSERT_TRUE(first.has_value()) << first.error().message();
    EXPECT_EQ(first->name, "Personal");
    EXPECT_EQ(first->kind, VaultKind::Personal);
    EXPECT_TRUE(first->members.empty());
    EXPECT_EQ(first->key_epoch, 0u);
    EXPECT_EQ(stored().vaults, std::vector{*first});

    const std::string bytes = file_bytes();
    const auto again = service.ensure_personal_vault();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->id, first->id);
    EXPECT_EQ(file_bytes(), bytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "vault.json.bak"));  // nothing saved a second time
}

TEST_F(DefaultVaultTest, TheFirstStoredVaultWinsWhateverItsKindOrName) {
    AppData data;
    data.vaults = {make_vault("Zeta"), make_vault("Alpha")};
    data.vaults[0].kind = VaultKind::Team;
    VaultMember owner;
    owner.id = Uuid::new_v4();
    owner.email = "owner@example.com";
    owner.role = VaultMemberRole::Owner;
    owner.status = VaultMemberStatus::Active;
    data.vaults[0].members.push_back(owner);
    store(data);
    const auto vault = service.ensure_personal_vault();
    ASSERT_TRUE(vault.has_value()) << vault.error().message();
    EXPECT_EQ(vault->name, "Zeta");
    EXPECT_EQ(stored().vaults.size(), 2u);
}

}  // namespace
}  // namespace service_tests
