/*
 * Checks how the vault service registers tags: which vault they go to, which names are accepted
 * and when a name counts as taken. The tests seed a vault or leave it empty, call the service, and
 * compare the result with the stored data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seeded_vault.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

using seeded_vault::make_tag;
using seeded_vault::make_vault;
using seeded_vault::SeededVault;

TEST(TagCreate, RegistersATrimmedNameInTheDefaultVault) {
    SeededVault vault;
    AppData seed;
    seed.vaults = {make_vault("Personal"), make_vault("Team")};
    // Tag names need to be unique just within one vault, so this entry must not block "web" in the
    // default vault.
    seed.tags = {make_tag(seed.vaults[1].id, "web")};  // only in the second vault
    vault.seed(seed);

    const auto web = vault.service().create_tag("  web \n");
    ASSERT_TRUE(web.has_value()) << web.error().message();
    EXPECT_EQ(web->name, "web");
    EXPECT_EQ(web->vault_id, seed.vaults[0].id);
    EXPECT_EQ(vault.load().tags.back(), *web);

    const std::string before = vault.bytes();
    // ASCII case is ignored when looking for a duplicate, and the refused call leaves the file
    // unchanged.
    const auto upper = vault.service().create_tag("WEB");
    ASSERT_FALSE(upper.has_value());
    EXPECT_EQ(upper.error(), VaultError::duplicate_tag("WEB"));
    EXPECT_EQ(vault.bytes(), before);

    // Letters outside ASCII are compared exactly.
    ASSERT_TRUE(vault.service().create_tag("\xC3\x84").has_value());
    EXPECT_TRUE(vault.service().create_tag("\xC3\xA4").has_value());
}

TEST(TagCreate, AppliesTheTagNameRule) {
    // Left unseeded on purpose, since the end of the test looks at the vault that the first create
    // makes.
    SeededVault vault;
    std::string korean_40;
    for (int i = 0; i < 40; ++i)
        korean_40 += "\xED\x95\x9C";
    struct Case {
        std::string name;
        bool accepted;
    };
    // The limit of 40 counts characters: the Korean name takes 120 bytes and still passes. The
    // names differ from one another, so a refusal cannot come from the duplicate check.
    const std::vector<Case> cases = {
        {std::string(40, 'a'), true},
        {std::string(41, 'b'), false},
        {korean_40, true},
        {"   ", false},  // blank is a tag name error, not `Empty`
        {"a\tb", false},
    };
    for (const Case& c : cases) {
        const auto tag = vault.service().create_tag(c.name);
        EXPECT_EQ(tag.has_value(), c.accepted) << c.name;
        // EXPECT_EQ does not stop the test, so has_value() is checked again before error() is
        // read.
        if (!c.accepted && !tag.has_value()) {
            EXPECT_EQ(tag.error(), VaultError(ValidationError(ValidationError::Kind::InvalidTagName))) << c.name;
        }
    }
    // The first create on a file without vaults made "Personal" for all of them.
    const AppData data = vault.load();
    ASSERT_EQ(data.vaults.size(), 1u);
    EXPECT_EQ(data.vaults[0].name, "Personal");
    EXPECT_EQ(data.tags.size(), 2u);
}

TEST(TagCreate, InAVaultThatIsNotStoredFails) {
    SeededVault vault;
    AppData seed;
    seed.vaults = {make_vault()};
    vault.seed(seed);
    // A vault does exist here, so the error shows that an unknown id does not fall back to the
    // default vault.
    const auto tag = vault.service().create_tag_in_vault(Uuid::new_v4(), "web");
    ASSERT_FALSE(tag.has_value());
    EXPECT_EQ(tag.error().kind(), VaultError::Kind::VaultNotFound);
}

}  // namespace
}  // namespace vorlinth_vault_service
