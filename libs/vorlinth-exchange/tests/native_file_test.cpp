/*
 * Moves encrypted exports from a source data file to a target one and checks what the target holds
 * afterwards. The fixture keeps both data files and the export file in one temporary folder, and
 * each test saves a known state, exports or forges a file, then imports it. An import into a
 * target that already has vaults needs the replace flag, and session logs of the target survive
 * either way. Failed imports are checked by the kind of error, and after the damage test also by
 * comparing the target's bytes.
 */
#include "vorlinth_exchange/native_file.hpp"

#include <gtest/gtest.h>

#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/sync_envelope.hpp"
#include "vorlinth_storage/vault_store.hpp"

using namespace vorlinth_exchange;
using namespace vorlinth_domain;

namespace {

constexpr std::string_view kPassphrase = "correct horse battery";

// Decides by the character alone, so letters in key names are sampled like values, while quotes,
// braces, colons, commas and underscores count as layout.
bool is_value_byte(char c) {
    return is_ascii_alphanumeric(c) || c == '+' || c == '/' || c == '=' || c == '-';
}

class NativeFile : public ::testing::Test {
protected:
    // The lock object lives until the end of this method and so covers the save. A failed
    // assertion here returns from this method only, and the test that called it goes on.
    void save(const vorlinth_vault_service::VaultService& service, const AppData& data) {
        auto lock = vorlinth_storage::acquire_vault_lock(service.handle());
        ASSERT_TRUE(lock && vorlinth_storage::save_vault(service.handle(), data));
    }

    // Must stay the first member: the paths below are built from it, and it is destroyed last.
    test_support::TempDir dir;
    vorlinth_vault_service::VaultService source{dir / "source" / "vault.json"};
    vorlinth_vault_service::VaultService target{dir / "target" / "vault.json"};
    std::filesystem::path file = dir / "export" / "vault.vorlinth";
};

TEST_F(NativeFile, ExportThenImportIntoAnEmptyDataFile) {
    AppData data;
    data.vaults.push_back(*Vault::create("Main"));
    data.hosts.push_back(*Host::create(data.vaults[0].id, "web", "10.0.0.1", 2222, "ops"));
    save(source, data);
    ASSERT_TRUE(export_encrypted_vault(source, file, kPassphrase, false));
    EXPECT_EQ(export_encrypted_vault(source, file, kPassphrase, false).error().kind(),
              ExchangeError::Kind::DestinationExists);
    // `too short` has 9 characters. The length is checked before the destination is created, as
    // the next check shows.
    EXPECT_EQ(export_encrypted_vault(source, dir / "other", "too short", false).error().message(),
              "sync passphrase must contain at least 12 characters");
    EXPECT_FALSE(std::filesystem::exists(dir / "other"));

    // Logs of this computer stay, with the vault they name.
    AppData local;
    local.session_logs.push_back(SessionLog{});
    const Vault logged = *Vault::create("Logged");
    local.session_logs[0].vault_id = logged.id;
    local.vaults.push_back(logged);
    // Runs the import afresh at each call, so the same step can be tried against several states of
    // the target.
    const auto import_without_replace = [&] { return import_encrypted_vault(target, file, kPassphrase, false); };
    save(target, local);
    EXPECT_EQ(import_without_replace().error().kind(), ExchangeError::Kind::ReplaceRequired);
    // With the vault gone only a session log is left, and a log alone does not stop an import
    // without the replace flag.
    local.vaults.clear();
    save(target, local);
    // The call in the failure message runs only if the first one failed, so a successful import is
    // not repeated.
    ASSERT_TRUE(import_without_replace()) << import_without_replace().error().message();
    const AppData imported = *vorlinth_storage::load_vault(target.handle());
    EXPECT_EQ(imported.hosts, data.hosts);
    EXPECT_EQ(imported.vaults, data.vaults);
    EXPECT_EQ(imported.session_logs.size(), 1u);

    // The target now holds the imported vault, so the same file is refused the second time.
    EXPECT_EQ(import_without_replace().error().message(),
              "import would replace or collide with existing metadata; explicit resolution is required");
    save(target, local);
    local.vaults.push_back(logged);
    save(target, local);
    ASSERT_TRUE(import_encrypted_vault(target, file, kPassphrase, true));
    const AppData replaced = *vorlinth_storage::load_vault(target.handle());
    // A replace puts the imported vault first and keeps `logged`, because the local session log
    // still refers to it.
    EXPECT_EQ(replaced.vaults, (std::vector<Vault>{data.vaults[0], logged}));
}

TEST_F(NativeFile, DamageAndWrongPassphrasesChangeNothing) {
    AppData data;
    data.vaults.push_back(*Vault::create("Main"));
    save(source, data);
    save(target, AppData{});
    ASSERT_TRUE(export_encrypted_vault(source, file, kPassphrase, false));
    const std::string good = test_support::read_file(file);
    // The target's bytes before any attempt, compared at the end to prove that no failed import
    // wrote to it.
    const std::string before = test_support::read_file(target.vault_path());

    const auto wrong = import_encrypted_vault(target, file, "a different passphrase", false);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message(), "sync data authentication failed (wrong passphrase or damaged data)");
    EXPECT_EQ(import_encrypted_vault(target, file, "short", false).error().message(),
              "sync passphrase must contain at least 12 characters");

    // Every byte of the layout, and every 13th byte of the values (each of
    // those costs a key derivation).
    // The one exception: a renamed "parent_revision" key is an unknown key,
    // and a missing parent revision reads as the null that it held.
    const std::size_t parent_key = good.find("\"parent_revision\"");
    // Without this check, a key that was not found would make the skip range below meaningless.
    ASSERT_NE(parent_key, std::string::npos);
    int tried = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        if (is_value_byte(good[i]) && i % 13 != 0) continue;
        // The opening quote is at `parent_key`, so offsets 1 to 15 are the 15 letters and
        // underscore of the name. Both quotes around it are still damaged and must be noticed.
        if (i > parent_key && i < parent_key + 16) continue;
        std::string damaged = good;
        // A digit, so no replacement is a mere case variant of the same value.
        damaged[i] = damaged[i] == '0' ? '1' : '0';
        test_support::write_file(file, damaged);
        const auto result = import_encrypted_vault(target, file, kPassphrase, false);
        ASSERT_FALSE(result) << "byte " << i;
        // Broken syntax and failed authentication both have to surface as this one kind.
        EXPECT_EQ(result.error().kind(), ExchangeError::Kind::Sync) << "byte " << i;
        ++tried;
    }
    // Keeps the test from passing on an almost empty loop, should the skip conditions ever match
    // nearly every byte.
    EXPECT_GT(tried, 100);
    EXPECT_EQ(test_support::read_file(target.vault_path()), before);
}

TEST_F(NativeFile, TheSizeCapHoldsExactly) {
    save(target, AppData{});
    const auto big = dir / "big";
    test_support::write_file(big, "");
    // Growing the file this way fills it with zero bytes, so the size can be set exactly without
    // writing 64 MiB from memory.
    std::filesystem::resize_file(big, kExchangeFileLimit);
    const auto at_limit = import_encrypted_vault(target, big, kPassphrase, false);
    ASSERT_FALSE(at_limit);
    EXPECT_EQ(at_limit.error().kind(), ExchangeError::Kind::Sync);  // read, then refused as not an envelope
    std::filesystem::resize_file(big, kExchangeFileLimit + 1);
    // One byte more changes the reason: the size is refused, not the content.
    EXPECT_EQ(import_encrypted_vault(target, big, kPassphrase, false).error().message(),
              "exchange file exceeds the 64 MiB safety limit");
}

}  // namespace
