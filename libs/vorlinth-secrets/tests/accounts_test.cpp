/*
 * Pins the names under which secrets are kept in the credential store. Record accounts are built
 * from a lower-case UUID, while accounts for a data file or folder carry a SHA-256 hash of its
 * path. The tests first fix exact strings and digests, then show that different spellings of one
 * path meet in one account and different paths do not. A changed result here would mean that
 * secrets stored under the old name are no longer found.
 */
#include "vorlinth_secrets/accounts.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "test_support/temp_dir.hpp"

namespace vorlinth_secrets {
namespace {

// Written in upper case where it came from; accounts always use lower case.
const RecordId kId = *vorlinth_domain::Uuid::parse("9F1CE2AB-004D-4EF0-B1C2-D3E4F5061728");

// kId was parsed from upper-case digits, so these strings also prove the lower-casing.
TEST(AccountNames, EveryBuilderWritesItsExactName) {
    EXPECT_EQ(credential_service_name(), "com.mirqos.kestrune.ssh");
    EXPECT_EQ(host_password_account(kId), "host/9f1ce2ab-004d-4ef0-b1c2-d3e4f5061728/password");
    EXPECT_EQ(host_proxy_password_account(kId), "host/9f1ce2ab-004d-4ef0-b1c2-d3e4f5061728/proxy/password");
    EXPECT_EQ(group_proxy_password_account(kId), "group/9f1ce2ab-004d-4ef0-b1c2-d3e4f5061728/proxy/password");
    EXPECT_EQ(identity_password_account(kId), "identity/9f1ce2ab-004d-4ef0-b1c2-d3e4f5061728/password");
    EXPECT_EQ(identity_passphrase_account(kId), "identity/9f1ce2ab-004d-4ef0-b1c2-d3e4f5061728/passphrase");
    EXPECT_EQ(identity_vault_token_account(kId), "identity/9f1ce2ab-004d-4ef0-b1c2-d3e4f5061728/vault-token");
    // SHA-256 of "\\data\\kestrune".
    EXPECT_EQ(sync_passphrase_account("/data/kestrune"),
              "sync/b9ff836dc454eb715318ecc8a6bafeb40add3d056197d39c09c0583a968b0dca/passphrase");
}

TEST(AccountKeyHash, NormalisesSlashesAndCaseBeforeHashing) {
    // Digest of the normalised path, with backslashes and lower case; the three spellings below
    // differ only in slashes and case.
    const std::string expected = "d880d66790235761034b9eb51cbe7819f57db51ed9b4b8cc6d690a4d6d3f1da2";
    EXPECT_EQ(account_key_hash("/HOME/A/Vault.json"), expected);
    EXPECT_EQ(account_key_hash("\\home\\a\\VAULT.JSON"), expected);
    EXPECT_EQ(account_key_hash("/home/a/vault.json"), expected);
    // One different letter in a folder name must survive the normalising.
    EXPECT_NE(account_key_hash("/home/b/vault.json"), expected);
    // The full mapping, not ASCII only; every result is 64 digits.
    EXPECT_EQ(account_key_hash("/Ünïcode/ΣΟΦΙΑ"), account_key_hash("/ünïcode/σοφια"));
    // The lower-case form of this letter is longer than the letter itself in the full Unicode
    // mapping; the digest keeps its length all the same.
    EXPECT_EQ(account_key_hash("İ").size(), 64u);
    // Invalid UTF-8 counts as U+FFFD, so both spellings give one account.
    EXPECT_EQ(account_key_hash("/a/\xff.json"), account_key_hash("/a/\xEF\xBF\xBD.json"));
}

// The test creates neither vault.json nor the folder "sub", so the account has to come out right
// for paths that may not exist.
TEST(AppLockAccount, OneFileGivesOneAccountWhateverItsSpelling) {
    test_support::TempDir dir;
    const auto file = dir / "vault.json";
    const std::string account = app_lock_account(file);
    ASSERT_TRUE(account.starts_with("app-lock/"));
    // 9 characters of "app-lock/" and 64 hex digits of SHA-256.
    EXPECT_EQ(account.size(), 9u + 64u);

    EXPECT_EQ(app_lock_account(dir.path() / "sub" / ".." / "." / "vault.json"), account);
    EXPECT_EQ(app_lock_account(dir.path().string() + "//vault.json"), account);
    // A relative path depends on the working directory, which the whole process shares, so it is
    // put back before the result is compared.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string relative = app_lock_account("vault.json");
    std::filesystem::current_path(previous);
    EXPECT_EQ(relative, account);

    // The same file name in another folder is another vault.
    EXPECT_NE(app_lock_account(dir / "other" / "vault.json"), account);
}

TEST(SyncPassphraseAccount, OneDataFolderGivesOneAccountWhateverItsSpelling) {
    test_support::TempDir dir;
    const std::string account = sync_passphrase_account(dir.path());
    ASSERT_TRUE(account.starts_with("sync/"));
    ASSERT_TRUE(account.ends_with("/passphrase"));
    // "sync/" has 5 characters, the hash 64 and "/passphrase" 11, so 80 in all.
    EXPECT_EQ(account.size(), 5u + 64u + 11u);

    // The first and last entries end in separators, which must not count as part of the folder's
    // name.
    const std::filesystem::path spellings[] = {
        dir.path() / "",
        dir.path() / "sub" / "..",
        dir.path() / ".",
        dir.path().string() + "//",
    };
    // The spelling is printed on failure, to show which entry broke.
    for (const auto& spelling : spellings)
        EXPECT_EQ(sync_passphrase_account(spelling), account) << spelling;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // "." stands for the folder itself, so it must be made absolute before hashing.
    const std::string relative = sync_passphrase_account(".");
    std::filesystem::current_path(previous);
    EXPECT_EQ(relative, account);

    EXPECT_NE(sync_passphrase_account(dir / "other"), account);
    // The folder's account is not the one of a data file in it.
    EXPECT_NE(sync_passphrase_account(dir / "vault.json"), account);
}

}  // namespace
}  // namespace vorlinth_secrets
