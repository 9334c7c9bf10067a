/*
 * Pins down the rules for app-lock passwords, idle timeouts and the stored record, along with the
 * errors they produce. A password and a random salt go through Argon2id, and the Base64 of the
 * resulting key is kept as the verifier in a small JSON record. Later checks derive the key again
 * and compare. The tests follow that path from input validation through key derivation and storage
 * to changing and disabling the lock. They also plant unusual records straight into the in-memory
 * store to see how reading treats them.
 */
#include "vorlinth_secrets/app_lock.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "memory_secret_store.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_secrets {
namespace {

using testing::MemorySecretStore;
using Kind = AppLockError::Kind;

constexpr std::string_view kAccount = "app-lock/test";
// 16 and 32 bytes of Base64, good enough for records that are never verified.
constexpr std::string_view kSalt = "c2FsdHNhbHRzYWx0c2FsdA==";
constexpr std::string_view kVerifier = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";

std::string hex_of(const SecretBuffer& key) {
    return lower_hex(key.bytes());
}

std::string record_text(std::string_view algorithm = "argon2id-v19", std::string_view salt = kSalt,
                        std::string_view verifier = kVerifier, std::string_view idle = "300") {
    return std::string(R"({"version":1,"algorithm":")") + std::string(algorithm) + R"(","salt":")" + std::string(salt) +
           R"(","verifier":")" + std::string(verifier) + R"(","lockOnStart":true,"idleTimeoutSeconds":)" +
           std::string(idle) + "}";
}

TEST(AppLockPassword, LengthCountsCharactersAndControlsAreRefused) {
    struct Case {
        std::string password;
        bool accepted;
    };
    // The rows with a control character have 9 characters, so their length cannot be the reason
    // for the refusal. The \x7f literal is split because a hex escape would also swallow the "ef"
    // that follows. The row with a zero byte gives its length of 9, since a plain C string would
    // end after "abcd" and be refused for being short.
    const Case cases[] = {
        {std::string(7, 'a'), false},
        {std::string(8, 'a'), true},
        {std::string(128, 'a'), true},
        {std::string(129, 'a'), false},
        {"비밀번호비밀번호", true},  // 8 characters, 24 bytes
        {"비밀번호비밀번", false},   // 7 characters, 21 bytes
        {"abcd\tefgh", false},
        {"abcd\nefgh", false},
        {"abcd\u0085efgh", false},  // a C1 control
        {"abcd\x7f"
         "efgh",
         false},
        {std::string("abcd\0efgh", 9), false},
        {"abcd\u00a0efgh", true},  // just past the C1 range
        {"abcdefg\xff", false},    // not UTF-8
        {"", false},
    };
    for (const auto& c : cases) {
        auto result = validate_app_lock_password(c.password);
        EXPECT_EQ(result.has_value(), c.accepted) << c.password;
        if (!result) {
            EXPECT_EQ(result.error().kind(), Kind::InvalidPassword);
        }
    }
}

TEST(AppLockTimeout, OnlyTheOfferedValues) {
    // 0 is a valid choice and means no idle lock.
    for (std::uint64_t seconds : {0u, 60u, 300u, 900u, 1800u, 3600u})
        EXPECT_TRUE(validate_app_lock_timeout(seconds));
    // 59 and 3601 lie one second outside offered values, and 120 is a whole number of minutes that
    // is still not offered. The last is the largest 64-bit value, which would become -1 if it were
    // narrowed to a signed type.
    for (std::uint64_t seconds : {1ull, 59ull, 120ull, 3601ull, 18446744073709551615ull}) {
        auto result = validate_app_lock_timeout(seconds);
        ASSERT_FALSE(result) << seconds;
        EXPECT_EQ(result.error().kind(), Kind::InvalidTimeout);
    }
}

// Expected keys computed with the argon2 command-line tool:
//   printf %s PASSWORD | argon2 SALT -id -t 3 -m 16 -p 1 -l 32 -r
TEST(AppLockKey, MatchesTheArgon2CommandLineTool) {
    // The salt is passed as 16 raw bytes, not as Base64, and the 32-byte key prints as 64 hex
    // digits.
    auto key = derive_app_lock_key(
        "correct horse battery",
        std::vector<std::uint8_t>{'s', 'a', 'l', 't', 's', 'a', 'l', 't', 's', 'a', 'l', 't', 's', 'a', 'l', 't'});
    ASSERT_TRUE(key);
    EXPECT_EQ(hex_of(*key), "c207f4b273a40c6daff4e4e09549029df281e1acf9e5817a89284d6a7a345309");

    std::vector<std::uint8_t> salt;
    for (std::uint8_t i = 1; i <= 16; ++i)
        salt.push_back(i);
    // This password has 8 characters but 24 bytes in UTF-8, and the salt bytes 1 to 16 are not
    // printable. The match shows that derivation works on the raw bytes of both.
    key = derive_app_lock_key("비밀번호비밀번호", salt);
    ASSERT_TRUE(key);
    EXPECT_EQ(hex_of(*key), "c4bd899c56213f2ffa7fbd7f71e7924f7f2116e8407d1feb3ea78c8a27054149");
}

TEST(AppLockRecord, IsStoredAsCompactJsonInFixedKeyOrder) {
    MemorySecretStore store;
    auto settings = set_app_lock_password(store, kAccount, std::nullopt, "correct horse", true, 300);
    ASSERT_TRUE(settings) << settings.error().message();
    EXPECT_EQ(*settings, (AppLockState{300, true, true}));

    const std::string& text = store.entries.at(std::string(kAccount));
    // {"version":1,"algorithm":"argon2id-v19","salt":"<24>","verifier":"<44>","lockOnStart":true,...}
    const std::string head = R"({"version":1,"algorithm":"argon2id-v19","salt":")";
    const std::string tail = R"(","lockOnStart":true,"idleTimeoutSeconds":300})";
    // Base64 turns every 3 bytes, or a remainder of them, into 4 characters: a 16-byte salt takes
    // 24 and a 32-byte verifier takes 44. Checking the total first keeps the fixed offsets used
    // below inside the text.
    ASSERT_EQ(text.size(), head.size() + 24 + std::string_view(R"(","verifier":")").size() + 44 + tail.size()) << text;
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The separator between the two values is 14 characters long.
    EXPECT_EQ(text.substr(head.size() + 24, 14), R"(","verifier":")");
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // 16 bytes are five groups of three and one byte over, so the salt ends in two padding
    // characters, at offsets 22 and 23.
    EXPECT_EQ(text.substr(head.size() + 22, 2), "==");
    // 32 bytes leave two over, so the verifier ends in a single padding character, the last of its
    // 44.
    EXPECT_EQ(text.substr(head.size() + 24 + 14 + 43, 1), "=");

    // The verifier is the key derived from the password and the stored salt.
    auto record = AppLockRecord::parse(text);
    ASSERT_TRUE(record);
    // The salt has to be decoded first, because the key is derived from its bytes and not from the
    // Base64 text.
    auto key = derive_app_lock_key("correct horse", *base64_decode(record->salt));
    ASSERT_TRUE(key);
    EXPECT_EQ(base64_encode(key->bytes()), record->verifier);
    // Parsing and writing again must give the same text byte for byte.
    EXPECT_EQ(record->to_json().view(), text);
}

// With a fresh salt for each record, equal passwords cannot be recognised by comparing stored
// verifiers.
TEST(AppLockRecord, SamePasswordTwiceGivesDifferentSaltAndVerifier) {
    MemorySecretStore store;
    ASSERT_TRUE(set_app_lock_password(store, "app-lock/a", std::nullopt, "same password", false, 0));
    ASSERT_TRUE(set_app_lock_password(store, "app-lock/b", std::nullopt, "same password", false, 0));
    auto a = AppLockRecord::parse(store.entries.at("app-lock/a"));
    auto b = AppLockRecord::parse(store.entries.at("app-lock/b"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->salt, b->salt);
    EXPECT_NE(a->verifier, b->verifier);
}

TEST(AppLock, SetCheckChangeAndDisable) {
    MemorySecretStore store;
    // An account without a record answers false and not an error, so this result alone does not
    // tell a lock that is off from a wrong password.
    EXPECT_EQ(check_app_lock_password(store, kAccount, "first password"), false);  // no record: off
    ASSERT_TRUE(set_app_lock_password(store, kAccount, std::nullopt, "first password", false, 60));
    EXPECT_EQ(check_app_lock_password(store, kAccount, "first password"), true);
    EXPECT_EQ(check_app_lock_password(store, kAccount, "First password"), false);

    // A change needs the current password; a refusal keeps the record as it was.
    const std::string before = store.entries.at(std::string(kAccount));
    // Once a record exists, giving no current password is refused in the same way as giving a
    // wrong one.
    for (std::optional<std::string_view> current : {std::optional<std::string_view>(), {"wrong password"}}) {
        auto refused = set_app_lock_password(store, kAccount, current, "second password", true, 900);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind(), Kind::AuthenticationFailed);
        EXPECT_EQ(store.entries.at(std::string(kAccount)), before);
    }
    // Invalid new values are refused before anything is read.
    const int reads = store.reads;
    // The current password is right in both calls, so only the new value can be at fault: "short"
    // has 5 characters, and 120 seconds is not offered.
    EXPECT_EQ(set_app_lock_password(store, kAccount, "first password", "short", true, 900).error().kind(),
              Kind::InvalidPassword);
    EXPECT_EQ(set_app_lock_password(store, kAccount, "first password", "second password", true, 120).error().kind(),
              Kind::InvalidTimeout);
    EXPECT_EQ(store.reads, reads);

    // The options are replaced together with the password: the record had no lock on start and 60
    // seconds.
    auto changed = set_app_lock_password(store, kAccount, "first password", "second password", true, 900);
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed, (AppLockState{900, true, true}));
    EXPECT_EQ(check_app_lock_password(store, kAccount, "first password"), false);
    auto record = read_app_lock_record(store, kAccount);
    // There are two layers here: the outer one tells whether reading worked, the inner one whether
    // a record exists. Both must hold before the fields are used.
    ASSERT_TRUE(record && *record);
    EXPECT_TRUE((*record)->lock_on_start);
    EXPECT_EQ((*record)->idle_timeout_seconds, 900u);

    auto wrong = disable_app_lock(store, kAccount, "first password");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind(), Kind::AuthenticationFailed);
    EXPECT_TRUE(store.entries.contains(std::string(kAccount)));

    ASSERT_TRUE(disable_app_lock(store, kAccount, "second password"));
    EXPECT_FALSE(store.entries.contains(std::string(kAccount)));
    EXPECT_EQ(check_app_lock_password(store, kAccount, "second password"), false);
    // With no record left, disabling is an authentication failure, whereas the check above simply
    // answers false.
    EXPECT_EQ(disable_app_lock(store, kAccount, "second password").error().kind(), Kind::AuthenticationFailed);
}

TEST(AppLockRecord, DamagedOrForeignRecordsAreRefused) {
    struct Case {
        std::string text;
        Kind kind;
    };
    // An empty entry counts as damaged, not as a lock that is off. The algorithm name must match
    // exactly, including case and trailing spaces. Base64 must be canonical and padded, and decode
    // to 16 and 32 bytes. Only 120 gives InvalidTimeout, being a proper whole number that is not
    // offered; -60, 60.0 and null have the wrong type or sign and make the whole record invalid.
    const Case cases[] = {
        {"", Kind::InvalidRecord},
        {"{", Kind::InvalidRecord},
        {"not json", Kind::InvalidRecord},
        {R"("argon2id-v19")", Kind::InvalidRecord},
        {record_text("argon2id-v18"), Kind::InvalidRecord},
        {record_text("Argon2id-v19"), Kind::InvalidRecord},
        {record_text("argon2id-v19 "), Kind::InvalidRecord},
        {record_text("argon2id-v19", "c2FsdHNhbHRzYWx0c2Fs"), Kind::InvalidRecord},      // 15 bytes
        {record_text("argon2id-v19", "c2FsdHNhbHRzYWx0c2FsdB=="), Kind::InvalidRecord},  // not canonical
        {record_text("argon2id-v19", "c2FsdHNhbHRzYWx0c2FsdA"), Kind::InvalidRecord},    // padding left out
        {record_text("argon2id-v19", kSalt, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg=="), Kind::InvalidRecord},
        {record_text("argon2id-v19", kSalt, kVerifier, "120"), Kind::InvalidTimeout},
        {record_text("argon2id-v19", kSalt, kVerifier, "-60"), Kind::InvalidRecord},
        {record_text("argon2id-v19", kSalt, kVerifier, "60.0"), Kind::InvalidRecord},
        {record_text("argon2id-v19", kSalt, kVerifier, "null"), Kind::InvalidRecord},
        {R"({"version":2,"algorithm":"argon2id-v19","salt":"c2FsdHNhbHRzYWx0c2FsdA==","verifier":)"
         R"("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=","lockOnStart":true,"idleTimeoutSeconds":0})",
         Kind::InvalidRecord},
        {R"({"version":1,"algorithm":"argon2id-v19","salt":"c2FsdHNhbHRzYWx0c2FsdA==","verifier":)"
         R"("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=","idleTimeoutSeconds":0})",
         Kind::InvalidRecord},  // lockOnStart missing
        {R"({"version":1,"algorithm":"argon2id-v19","salt":"c2FsdHNhbHRzYWx0c2FsdA==","verifier":)"
         R"("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=","lockOnStart":"yes","idleTimeoutSeconds":0})",
         Kind::InvalidRecord},
        {R"({"version":1,"version":1,"algorithm":"argon2id-v19","salt":"c2FsdHNhbHRzYWx0c2FsdA==","verifier":)"
         R"("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=","lockOnStart":true,"idleTimeoutSeconds":0})",
         Kind::InvalidRecord},  // repeated key
        {R"([1,"argon2id-v19","c2FsdHNhbHRzYWx0c2FsdA==","AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=",true])",
         Kind::InvalidRecord},  // array one value short
    };
    for (const auto& c : cases) {
        MemorySecretStore store;
        // Planted directly, so the store has counted no writes and the final check can expect 0.
        store.entries[std::string(kAccount)] = c.text;
        auto record = read_app_lock_record(store, kAccount);
        ASSERT_FALSE(record) << c.text;
        EXPECT_EQ(record.error().kind(), c.kind) << c.text;
        // Every operation that reads it fails the same way and leaves it in place.
        EXPECT_EQ(check_app_lock_password(store, kAccount, "any password").error().kind(), c.kind) << c.text;
        // The new password and timeout are both valid, so the refusal can come only from the
        // stored record. A damaged record is thus not overwritten by an ordinary change; that
        // takes a reset with an account check.
        EXPECT_EQ(set_app_lock_password(store, kAccount, "any password", "new password", false, 0).error().kind(),
                  c.kind);
        EXPECT_EQ(disable_app_lock(store, kAccount, "any password").error().kind(), c.kind);
        EXPECT_EQ(store.entries.at(std::string(kAccount)), c.text);
        EXPECT_EQ(store.writes, 0);
    }
}

TEST(AppLockRecord, ReadsEitherFormAndIgnoresUnknownKeys) {
    // The first text has the keys in reverse order plus an unknown one. The second is a bare
    // array, where position alone gives each value its meaning, so its order matters.
    const std::string texts[] = {
        R"({"idleTimeoutSeconds":300,"lockOnStart":true,"verifier":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=",)"
        R"("salt":"c2FsdHNhbHRzYWx0c2FsdA==","algorithm":"argon2id-v19","version":1,"extra":{"a":[1]}})",
        R"([1,"argon2id-v19","c2FsdHNhbHRzYWx0c2FsdA==","AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=",true,300])",
    };
    for (const auto& text : texts) {
        MemorySecretStore store;
        store.entries[std::string(kAccount)] = text;
        auto record = read_app_lock_record(store, kAccount);
        ASSERT_TRUE(record && *record) << text;
        // Whichever form was read, writing gives the object form in the fixed order, without the
        // unknown key.
        EXPECT_EQ((*record)->to_json().view(), record_text());
    }
}

TEST(AppLockError, MessagesAndDebugForms) {
    // The Store kind is left out of the table because its message includes the text of the
    // underlying failure; it is checked separately below.
    const std::tuple<Kind, std::string_view, std::string_view> cases[] = {
        {Kind::InvalidPassword, "app lock password must contain 8 to 128 characters without controls",
         "InvalidPassword"},
        {Kind::InvalidTimeout, "app lock timeout is unsupported", "InvalidTimeout"},
        {Kind::InvalidRecord, "app lock credential is invalid or unsupported", "InvalidRecord"},
        {Kind::AuthenticationFailed, "app lock password is incorrect", "AuthenticationFailed"},
        {Kind::KeyDerivation, "app lock key derivation failed", "KeyDerivation"},
        {Kind::RecoveryAuthenticationFailed, "OS account verification was cancelled, failed, or is unavailable",
         "RecoveryAuthenticationFailed"},
        {Kind::RecoveryConflict, "app lock changed during account verification; retry recovery", "RecoveryConflict"},
    };
    for (const auto& [kind, message, debug] : cases) {
        EXPECT_EQ(AppLockError(kind).message(), message);
        EXPECT_EQ(AppLockError(kind).debug(), debug);
    }

    MemorySecretStore store;
    store.fail_with = "Cannot create an item in a locked collection";
    auto failed = set_app_lock_password(store, kAccount, std::nullopt, "good password", false, 0);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), Kind::Store);
    EXPECT_EQ(failed.error().message(),
              "OS credential store operation failed: Cannot create an item in a locked collection");
    EXPECT_EQ(failed.error().debug(), R"(Store(Keyring("Cannot create an item in a locked collection")))");
    // The next line follows this pointer, so the test has to stop here if it is null.
    ASSERT_NE(failed.error().source(), nullptr);
    // The first step leads to the store's error and the second to the cause inside it, which
    // carries the original text without a prefix.
    EXPECT_EQ(failed.error().source()->source().description, "Cannot create an item in a locked collection");
    // The store still fails here. That must surface as an error, since an answer of false would
    // look the same as a lock that is off.
    EXPECT_EQ(check_app_lock_password(store, kAccount, "good password").error().kind(), Kind::Store);
}

}  // namespace
}  // namespace vorlinth_secrets

namespace vorlinth_secrets {
namespace {

// Whatever goes wrong, the password never shows in an error's message or
// debug form, nor in the stored record.
TEST(AppLock, PasswordsNeverShowInErrorsOrTheRecord) {
    // A valid password of 24 characters. Adding a tab makes it invalid, and adding a suffix makes
    // it a wrong one, so the failing calls below are all given text that contains it.
    const std::string sentinel = "SENTINEL-91c2e7-password";
    MemorySecretStore store;
    ASSERT_TRUE(set_app_lock_password(store, kAccount, std::nullopt, sentinel, false, 0));
    EXPECT_EQ(store.entries.at(std::string(kAccount)).find(sentinel), std::string::npos);

    std::vector<AppLockError> errors;
    // Calling error() on a result that holds a value is undefined behaviour, so each call
    // collected here has to fail.
    errors.push_back(validate_app_lock_password(sentinel + "\t").error());
    errors.push_back(
        verify_app_lock_password(*AppLockRecord::parse(store.entries.at(std::string(kAccount))), sentinel + "-wrong")
            .error());
    errors.push_back(set_app_lock_password(store, kAccount, sentinel + "-wrong", sentinel, false, 0).error());
    // Switched on only now, because the calls above need a working store to reach their own
    // errors.
    store.fail_with = "access denied";
    errors.push_back(check_app_lock_password(store, kAccount, sentinel).error());
    for (const auto& error : errors) {
        // Searches for the first part of the password only, so a message that quoted it cut short
        // would be caught too.
        EXPECT_EQ(error.message().find("SENTINEL"), std::string::npos) << error.message();
        EXPECT_EQ(error.debug().find("SENTINEL"), std::string::npos) << error.debug();
    }
}

}  // namespace
}  // namespace vorlinth_secrets
