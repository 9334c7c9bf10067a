#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/private_bus.hpp"
#include "test_support/rerun.hpp"
#include "test_support/secret_service.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_secrets {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const RecordId kId = *vorlinth_domain::Uuid::parse("a0b1c2d3-e4f5-4657-8899-aabbccddeeff");
constexpr std::string_view kSentinel = "SENTINEL-7f3a9c-secret";

::testing::AssertionResult keyring_ready() {
    auto& session = test_support::SecretServiceSession::shared();
    if (session.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << session.error();
}

const SecretSchema kRawSchema = {
    "com.mirqos.kestrune.ssh",
    SECRET_SCHEMA_NONE,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The entry as another Secret Service client sees it: the schema's service
// and account attributes, looked up directly.
std::optional<std::string> raw_lookup(std::string_view account) {
    const std::string name(account);
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(
        &kRawSchema, nullptr, &error, "service", "com.mirqos.kestrune.ssh", "account", name.c_str(), nullptr);
    if (error != nullptr) g_error_free(error);
    if (value == nullptr) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string text(bytes, length);
    secret_value_unref(value);
    return text;
}

// Stores bytes as another client might, with no check of their form.
bool raw_store(std::string_view account, std::string_view bytes) {
    const std::string name(account);
    SecretValue* value = secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "text/plain");
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_binary_sync(&kRawSchema, nullptr, "raw", value, nullptr, &error, "service",
                                          "com.mirqos.kestrune.ssh", "account", name.c_str(), nullptr);
    secret_value_unref(value);
    if (error != nullptr) g_error_free(error);
    return stored;
}

std::string read_text(SecretStore& store, std::string_view account) {
    auto value = store.read_secret(account);
    if (!value) return "<error: " + value.error().message() + ">";
    if (!*value) return "<absent>";
    return std::string((*value)->view());
}

TEST(OsSecretStore, EveryAccountWritesReadsReplacesAndDeletes) {
    ASSERT_TRUE(keyring_ready());
    OsSecretStore store;
    EXPECT_EQ(store.service(), "com.mirqos.kestrune.ssh");
    const std::vector<std::string> accounts = {
        host_password_account(kId),
        host_proxy_password_account(kId),
        group_proxy_password_account(kId),
        identity_password_account(kId),
        identity_passphrase_account(kId),
        identity_vault_token_account(kId),
        sync_passphrase_account("/tmp/vorlinth-keyring-test"),
        app_lock_account("/tmp/vorlinth-keyring-test/vault.json"),
    };
    for (const auto& account : accounts) {
        EXPECT_EQ(read_text(store, account), "<absent>") << account;
        ASSERT_TRUE(store.write_secret(account, "first " + account)) << account;
    }
    // Each account reaches its own entry, under exactly its name.
    for (const auto& account : accounts) {
        EXPECT_EQ(read_text(store, account), "first " + account);
        EXPECT_EQ(raw_lookup(account), "first " + account);
    }
    const std::string replacement = "비밀번호 ü 🔑 \"quoted\" \\ end";
    for (const auto& account : accounts) {
        ASSERT_TRUE(store.write_secret(account, replacement)) << account;
        EXPECT_EQ(read_text(store, account), replacement) << account;
        ASSERT_TRUE(store.delete_secret(account)) << account;
        EXPECT_EQ(read_text(store, account), "<absent>") << account;
        EXPECT_TRUE(store.delete_secret(account)) << account;  // deleting twice succeeds
    }
}

TEST(OsSecretStore, KeepsSecretsWholeAndRefusesInvalidText) {
    ASSERT_TRUE(keyring_ready());
    OsSecretStore store;
    const std::string account = identity_passphrase_account(kId);
    const std::string with_nul("abc\0def", 7);
    ASSERT_TRUE(store.write_secret(account, with_nul));
    EXPECT_EQ(read_text(store, account), with_nul);
    ASSERT_TRUE(store.write_secret(account, ""));
    EXPECT_EQ(read_text(store, account), "");

    auto refused = store.write_secret(account, std::string(kSentinel) + "\xff");
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error().message(), StartsWith("OS credential store operation failed: "));
    EXPECT_THAT(refused.error().message() + refused.error().debug(), Not(HasSubstr(kSentinel)));
    EXPECT_EQ(read_text(store, account), "");  // the earlier value stays

    // Bytes that are not text, stored by another client, are an error, not a secret.
    ASSERT_TRUE(raw_store(account, "\xff\xfe"));
    auto read = store.read_secret(account);
    ASSERT_FALSE(read);
    EXPECT_THAT(read.error().message(), StartsWith("OS credential store operation failed: "));
    ASSERT_TRUE(store.delete_secret(account));
    EXPECT_EQ(read_text(store, account), "<absent>");
}

TEST(OsSecretStore, AppLockRoundTripOnTheRealKeyring) {
    ASSERT_TRUE(keyring_ready());
    OsSecretStore store;
    const std::string account = app_lock_account("/tmp/vorlinth-keyring-test/app-lock/vault.json");
    ASSERT_TRUE(set_app_lock_password(store, account, std::nullopt, std::string(kSentinel), true, 60));
    EXPECT_THAT(read_text(store, account), Not(HasSubstr(kSentinel)));
    EXPECT_EQ(check_app_lock_password(store, account, std::string(kSentinel)), true);
    ASSERT_TRUE(disable_app_lock(store, account, std::string(kSentinel)));
    EXPECT_EQ(read_text(store, account), "<absent>");
    EXPECT_EQ(check_app_lock_password(store, account, std::string(kSentinel)), false);
}

TEST(OsSecretStore, AnotherServiceNameKeepsEntriesApart) {
    ASSERT_TRUE(keyring_ready());
    OsSecretStore data;
    OsSecretStore account_tokens("MIRQOS.KESTRUNE.Account");
    EXPECT_EQ(account_tokens.service(), "MIRQOS.KESTRUNE.Account");
    const std::string name = "refresh-0";
    ASSERT_TRUE(account_tokens.write_secret(name, "token"));
    EXPECT_EQ(read_text(data, name), "<absent>");
    EXPECT_FALSE(raw_lookup(name)) << "nothing under the data file's service name";
    ASSERT_TRUE(data.write_secret(name, "data"));
    EXPECT_EQ(read_text(account_tokens, name), "token");
    ASSERT_TRUE(account_tokens.delete_secret(name));
    EXPECT_EQ(read_text(account_tokens, name), "<absent>");
    EXPECT_EQ(read_text(data, name), "data");
    ASSERT_TRUE(data.delete_secret(name));
}

// The two ways a keyring is locked: through the service's own Lock, as a
// screen lock does (the items stay listed, locked), and by a start without
// its password, as after a login that did not unlock it (gnome-keyring then
// lists none of its items, so an empty answer must not read as an empty
// store). Each runs in a process of its own: once locked, the collection
// stays locked, as nothing here can answer the unlock prompt (no display)
// and every attempt ends as a declined one.
constexpr const char* kLockWayVariable = "VORLINTH_TEST_KEYRING_LOCK";

TEST(OsSecretStore, ALockedKeyringIsAnErrorNeverAbsent) {
    if (!test_support::in_rerun()) {
        for (const char* way : {"lock", "start-locked"}) {
            SCOPED_TRACE(way);
            test_support::ProcessOptions options;
            options.env[kLockWayVariable] = way;
            auto result = test_support::rerun_current_test(options);
            EXPECT_TRUE(test_support::rerun_passed(result));
            // Nothing printed by the library or the keyring client carries the secret.
            EXPECT_THAT(result.out + result.err, Not(HasSubstr(kSentinel)));
        }
        return;
    }
    ASSERT_TRUE(keyring_ready());
    OsSecretStore store;
    const std::string secret_account = host_password_account(kId);
    const std::string lock_account = app_lock_account("/tmp/vorlinth-keyring-test/locked/vault.json");
    ASSERT_TRUE(store.write_secret(secret_account, kSentinel));
    ASSERT_TRUE(set_app_lock_password(store, lock_account, std::nullopt, "app lock password", true, 0));
    const char* way = std::getenv(kLockWayVariable);
    ASSERT_NE(way, nullptr);
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(std::string_view(way) == "lock" ? keyring.lock_login_collection() : keyring.restart_locked());
    ASSERT_FALSE(raw_lookup(secret_account)) << "no other client reads it either";

    // The store is there and answers: a locked keyring is no missing store,
    // whether or not the entry was ever written.
    const std::string never_written = host_proxy_password_account(kId);
    for (const auto& account : {secret_account, lock_account, never_written}) {
        auto read = store.read_secret(account);
        ASSERT_FALSE(read) << account << " read as " << (read && *read ? "present" : "absent");
        EXPECT_EQ(read.error().kind(), SecretStoreError::Kind::Locked) << read.error().debug();
        EXPECT_THAT(read.error().message(), StartsWith("OS credential store operation failed: "));
        EXPECT_THAT(read.error().message() + read.error().debug(), Not(HasSubstr(kSentinel)));
        auto deleted = store.delete_secret(account);
        ASSERT_FALSE(deleted) << account << ": a delete must not pass for an entry it cannot see";
        EXPECT_EQ(deleted.error().kind(), SecretStoreError::Kind::Locked);
    }
    for (const auto& account : {secret_account, never_written}) {
        auto written = store.write_secret(account, "other");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().kind(), SecretStoreError::Kind::Locked) << written.error().debug();
    }

    // The app lock reads as unknown, never as off.
    auto state = load_app_lock_state(store, lock_account);
    ASSERT_FALSE(state) << "a lock in a locked keyring read as configured=" << state->configured;
    ASSERT_NE(state.error().source(), nullptr);
    EXPECT_EQ(state.error().source()->kind(), SecretStoreError::Kind::Locked);
    auto record = read_app_lock_record(store, lock_account);
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error().kind(), AppLockError::Kind::Store);
    auto check = check_app_lock_password(store, lock_account, "app lock password");
    ASSERT_FALSE(check);
    EXPECT_EQ(check.error().kind(), AppLockError::Kind::Store);
    EXPECT_FALSE(disable_app_lock(store, lock_account, "app lock password"));
}

// Runs in a process of its own with no session bus to find.
TEST(OsSecretStore, NoSessionBusFailsFast) {
    if (!test_support::in_rerun()) {
        test_support::ProcessOptions options;
        options.unset_env = {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(options)));
        return;
    }
    OsSecretStore store;
    const auto start = std::chrono::steady_clock::now();
    auto read = store.read_secret(host_password_account(kId));
    auto written = store.write_secret(host_password_account(kId), kSentinel);
    auto deleted = store.delete_secret(host_password_account(kId));
    auto lock = check_app_lock_password(store, app_lock_account("/tmp/vault.json"), "app lock password");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_FALSE(read);
    ASSERT_FALSE(written);
    ASSERT_FALSE(deleted);
    ASSERT_FALSE(lock);
    EXPECT_THAT(read.error().message(), StartsWith("OS credential store operation failed: "));
    EXPECT_GT(read.error().message().size(), std::string_view("OS credential store operation failed: ").size());
    EXPECT_THAT(written.error().message(), Not(HasSubstr(kSentinel)));
    EXPECT_EQ(lock.error().kind(), AppLockError::Kind::Store);
    for (const auto* error : {&read.error(), &written.error(), &deleted.error()})
        EXPECT_EQ(error->kind(), SecretStoreError::Kind::Unavailable) << error->debug();
}

// Runs in a process of its own, on a session bus where nothing provides or
// can start a Secret Service.
TEST(OsSecretStore, ABusWithoutASecretServiceIsNoStore) {
    if (!test_support::in_rerun()) {
        test_support::PrivateBus bus;
        ASSERT_TRUE(bus.ready()) << bus.error();
        test_support::ProcessOptions options;
        options.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
        options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(options)));
        return;
    }
    OsSecretStore store;
    auto read = store.read_secret(host_password_account(kId));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind(), SecretStoreError::Kind::Unavailable) << read.error().debug();
    EXPECT_THAT(read.error().message(), StartsWith("OS credential store operation failed: "));
    auto written = store.write_secret(host_password_account(kId), "secret");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind(), SecretStoreError::Kind::Unavailable) << written.error().debug();
}

}  // namespace
}  // namespace vorlinth_secrets
