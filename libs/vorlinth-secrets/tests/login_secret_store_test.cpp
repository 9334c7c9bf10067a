// A login's reads: an unreachable store holds nothing, told once; every other
// failure, and every write and delete, stays an error.
#include "vorlinth_secrets/login_secret_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_secret_store.hpp"

namespace vorlinth_secrets {
namespace {

using testing::MemorySecretStore;
using StoreKind = SecretStoreError::Kind;

// A read as one line: the secret, "<absent>" or the error's kind and text.
std::string login_read(SecretStore& store, std::string_view account) {
    auto read = store.read_secret(account);
    if (!read)
        return (read.error().kind() == StoreKind::Unavailable ? "unavailable: " : "keyring: ") + read.error().message();
    return *read ? std::string((*read)->view()) : "<absent>";
}

TEST(LoginSecretStore, OnlyAnUnreachableStoreReadsAsHoldingNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> failure;
        StoreKind kind;
        std::string expected;
        int notices;
    };
    const Case cases[] = {
        {"stored", std::nullopt, StoreKind::Keyring, "remembered", 0},
        {"locked keyring", "the keyring holding the entry is locked", StoreKind::Keyring,
         "keyring: OS credential store operation failed: the keyring holding the entry is locked", 0},
        {"no session bus", "Cannot autolaunch D-Bus without X11 $DISPLAY", StoreKind::Unavailable, "<absent>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySecretStore store;
        store.entries["identity/a/passphrase"] = "remembered";
        store.fail_with = c.failure;
        store.fail_kind = c.kind;
        std::vector<std::string> told;
        LoginSecretStore login(store, [&](const SecretStoreError& error) { told.push_back(error.debug()); });
        EXPECT_EQ(login_read(login, "identity/a/passphrase"), c.expected);
        EXPECT_EQ(login_read(login, "identity/a/passphrase"), c.expected);
        EXPECT_EQ(login_read(login, "host/b/password"), c.failure ? c.expected : "<absent>");
        ASSERT_EQ(told.size(), static_cast<std::size_t>(c.notices));
        EXPECT_EQ(login.store_unreachable(), c.notices == 1);
        if (c.notices == 1) {
            EXPECT_EQ(told.front(), "Unavailable(\"Cannot autolaunch D-Bus without X11 $DISPLAY\")");
            // Once found unreachable, the store is not asked again.
            EXPECT_EQ(store.reads, 1);
        } else {
            EXPECT_EQ(store.reads, 3);
        }
    }
}

TEST(LoginSecretStore, StoringAndDeletingStillFailWithoutAStore) {
    MemorySecretStore store;
    store.entries["host/b/password"] = "kept";
    LoginSecretStore login(store);
    ASSERT_TRUE(login.write_secret("host/b/password", "new"));
    EXPECT_EQ(store.entries["host/b/password"], "new");

    store.fail_with = "Cannot autolaunch D-Bus without X11 $DISPLAY";
    store.fail_kind = StoreKind::Unavailable;
    EXPECT_EQ(login_read(login, "host/b/password"), "<absent>");
    auto written = login.write_secret("host/b/password", "other");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind(), StoreKind::Unavailable);
    EXPECT_EQ(written.error().message(),
              "OS credential store operation failed: Cannot autolaunch D-Bus without X11 $DISPLAY");
    auto deleted = login.delete_secret("host/b/password");
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error().kind(), StoreKind::Unavailable);
    EXPECT_EQ(store.entries["host/b/password"], "new");
}

}  // namespace
}  // namespace vorlinth_secrets
