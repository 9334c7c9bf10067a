/*
 * Checks that a forgotten app-lock password can be replaced only after the operating system has
 * confirmed the user's account. The first group of tests drives reset_app_lock_password with a
 * scripted account check and an in-memory store, so each test decides what the check answers and
 * what happens while it runs. The second group puts the real PAM check in its place, which starts
 * a helper program under a deadline. Those tests do their work in a rerun of the test program, so
 * their bodies must not go on when under_pam returns false. Throughout, a refusal has to leave the
 * stored record as it was.
 */
#include "vorlinth_secrets/app_lock_recovery.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "memory_secret_store.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/rerun.hpp"

namespace vorlinth_secrets {
namespace {

using testing::MemorySecretStore;
using Kind = AppLockError::Kind;

constexpr std::string_view kAccount = "app-lock/0000000000000000000000000000000000000000000000000000000000000000";

// An account check whose answer the test decides; `during` runs inside the
// check, as another program would while the user types.
class ScriptedVerifier final : public OsAccountVerifier {
public:
    bool passes = true;
    int calls = 0;
    // Empty by default, and calling an empty std::function throws, hence the test before the call
    // in verify.
    std::function<void()> during;

    // Counts the call before anything else, so refused checks are counted too. The hook runs
    // before the answer is given, which places its change to the store between the start of the
    // reset and the moment the new record would be written.
    std::expected<void, AppLockError> verify() override {
        ++calls;
        if (during) during();
        if (!passes) return std::unexpected(AppLockError(Kind::RecoveryAuthenticationFailed));
        return {};
    }
};

// Passing nullopt as the current password works only while the account has no record yet, so call
// this once per fresh store. ASSERT_TRUE leaves just this helper on failure, not the calling test,
// and it requires the void return type.
void lock_with(MemorySecretStore& store, std::string_view password, bool lock_on_start, std::uint64_t idle) {
    ASSERT_TRUE(set_app_lock_password(store, kAccount, std::nullopt, password, lock_on_start, idle));
}

TEST(AppLockReset, NewPasswordKeepsTheOptions) {
    MemorySecretStore store;
    lock_with(store, "forgotten password", true, 900);
    const auto before = AppLockRecord::parse(store.entries.at(std::string(kAccount)));
    ScriptedVerifier verifier;

    auto settings = reset_app_lock_password(store, kAccount, "brand new password", verifier);
    ASSERT_TRUE(settings) << settings.error().message();
    // The reset call is given neither option, so 900 seconds and lock on start can only have come
    // from the old record.
    EXPECT_EQ(*settings, (AppLockState{900, true, true}));
    EXPECT_EQ(verifier.calls, 1);
    const auto after = AppLockRecord::parse(store.entries.at(std::string(kAccount)));
    ASSERT_TRUE(before && after);
    // A reset draws a new salt instead of reusing the stored one, so the verifier changes with it.
    EXPECT_NE(after->salt, before->salt);
    EXPECT_NE(after->verifier, before->verifier);
    EXPECT_EQ(check_app_lock_password(store, kAccount, "brand new password"), true);
    EXPECT_EQ(check_app_lock_password(store, kAccount, "forgotten password"), false);
}

TEST(AppLockReset, RefusalsChangeNothing) {
    MemorySecretStore store;
    lock_with(store, "forgotten password", false, 60);
    const std::string record = store.entries.at(std::string(kAccount));
    // Taken after the setup, so writes made by lock_with are not counted against the refusals.
    const int writes = store.writes;

    struct Case {
        const char* what;
        std::string_view account;
        std::string_view password;
        bool check_passes;
        Kind expected;
        // Whether the refusal comes after the account check. Bad input is turned down first, so
        // the user is not asked for an account password in vain.
        bool check_runs;
    };
    // "7-chars" is one character below the minimum of 8. "app-lock/other" has an acceptable prefix
    // but no entry, and a reset does not create a lock where there was none.
    const Case cases[] = {
        {"check refused", kAccount, "brand new password", false, Kind::RecoveryAuthenticationFailed, true},
        {"short password", kAccount, "7-chars", true, Kind::InvalidPassword, false},
        {"not an app-lock account", "host/x/password", "brand new password", true, Kind::InvalidRecord, false},
        {"no record", "app-lock/other", "brand new password", true, Kind::InvalidRecord, false},
    };
    for (const auto& c : cases) {
        // A new verifier for each row starts its call count at 0 again.
        ScriptedVerifier verifier;
        verifier.passes = c.check_passes;
        auto result = reset_app_lock_password(store, c.account, c.password, verifier);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error().kind(), c.expected) << c.what;
        EXPECT_EQ(verifier.calls, c.check_runs ? 1 : 0) << c.what;
    }
    EXPECT_EQ(store.entries.at(std::string(kAccount)), record);
    // Comparing the text alone would miss a write that put back the same bytes; the count catches
    // it.
    EXPECT_EQ(store.writes, writes);

    // Stays in force for the rest of the test, so it comes last. The store error ends the reset
    // before the account check, which is why the count below is 0.
    store.fail_with = "the Secret Service is unavailable";
    ScriptedVerifier verifier;
    EXPECT_EQ(reset_app_lock_password(store, kAccount, "brand new password", verifier).error().kind(), Kind::Store);
    EXPECT_EQ(verifier.calls, 0);
}

TEST(AppLockReset, RecordChangedDuringTheCheckIsAConflict) {
    // Both changes edit the entries directly, which leaves the store's write count alone. The
    // second turns the closing brace into a space: the length stays the same and the text is no
    // longer valid JSON, yet the result must be a conflict and not InvalidRecord.
    const std::pair<const char*, std::function<void(MemorySecretStore&)>> changes[] = {
        {"turned off", [](MemorySecretStore& s) { s.entries.erase(std::string(kAccount)); }},
        {"changed", [](MemorySecretStore& s) { s.entries[std::string(kAccount)].back() = ' '; }},
    };
    for (const auto& [what, change] : changes) {
        MemorySecretStore store;
        lock_with(store, "forgotten password", true, 0);
        ScriptedVerifier verifier;
        verifier.during = [&] { change(store); };
        const int writes = store.writes;
        auto result = reset_app_lock_password(store, kAccount, "brand new password", verifier);
        ASSERT_FALSE(result) << what;
        EXPECT_EQ(result.error().kind(), Kind::RecoveryConflict) << what;
        EXPECT_EQ(result.error().message(), "app lock changed during account verification; retry recovery");
        EXPECT_EQ(store.writes, writes) << what;
    }
}

// Unlike an account with no record, which is refused outright, a record that cannot be read may be
// replaced, because otherwise the user would stay locked out.
TEST(AppLockReset, DamagedRecordIsReplacedOnlyAfterAGoodCheck) {
    // One text is not JSON at all; the other is valid JSON with an unsupported algorithm and most
    // keys left out.
    for (std::string damaged : {std::string("{not json"), std::string(R"({"version":1,"algorithm":"scrypt"})")}) {
        MemorySecretStore store;
        store.entries[std::string(kAccount)] = damaged;
        EXPECT_EQ(check_app_lock_password(store, kAccount, "anything at all").error().kind(), Kind::InvalidRecord);

        ScriptedVerifier refusing;
        refusing.passes = false;
        EXPECT_EQ(reset_app_lock_password(store, kAccount, "brand new password", refusing).error().kind(),
                  Kind::RecoveryAuthenticationFailed);
        EXPECT_EQ(store.entries.at(std::string(kAccount)), damaged);

        ScriptedVerifier passing;
        auto settings = reset_app_lock_password(store, kAccount, "brand new password", passing);
        ASSERT_TRUE(settings) << settings.error().message();
        // The lock stays on: locked on start, no idle lock.
        EXPECT_EQ(*settings, (AppLockState{0, true, true}));
        EXPECT_EQ(check_app_lock_password(store, kAccount, "brand new password"), true);
    }
}

// The PAM tests run in a rerun of this program with pam_wrapper preloaded,
// against a password database of their own.
constexpr const char* kAccountPassword = "Account-pass-1";
const std::filesystem::path kPamCheckHelper = VORLINTH_ACCOUNT_CHECK_HELPER;

// The second user has a working password too, so a test can show that a password valid for someone
// else does not pass for the current user.
test_support::PamMatrix pam_for_own_account(std::vector<std::string> leading_auth_lines = {}) {
    return test_support::PamMatrix(
        kPamServiceName,
        {{test_support::PamMatrix::current_user(), kAccountPassword}, {"someone-else", "Someone-else-1"}},
        std::move(leading_auth_lines));
}

// True inside the rerun; outside it runs the rerun and checks that it passed.
bool under_pam(const test_support::PamMatrix& pam) {
    // Has to come first: inside the rerun the function must return before it would start another
    // rerun. The checks below are EXPECT and not ASSERT because ASSERT cannot be used in a
    // function that returns a value.
    if (test_support::PamMatrix::active()) return true;
    EXPECT_TRUE(pam.ok()) << pam.error();
    EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(pam.options())));
    return false;
}

// Builds a prompt that waits, then answers. nullopt stands for a cancelled prompt, while an empty
// string is a real answer of zero length. The lambda holds copies, so it can be called after the
// arguments are gone.
AccountPasswordPrompt answer(std::optional<std::string> password,
                             std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
    return [password, delay]() -> std::optional<SecretBuffer> {
        std::this_thread::sleep_for(delay);
        if (!password) return std::nullopt;
        return SecretBuffer(*password);
    };
}

TEST(PamAccountCheck, OnlyTheOwnAccountsPasswordPasses) {
    auto pam = pam_for_own_account();
    if (!under_pam(pam)) return;

    struct Case {
        const char* what;
        AccountPasswordPrompt prompt;
        std::chrono::milliseconds deadline;
        bool passes;
        // Rows that leave this out use the real helper; an explicit nullopt means that no helper
        // is configured.
        std::optional<std::filesystem::path> helper = kPamCheckHelper;
    };
    // The late answer is the right password, given after 300 ms against a deadline of 100 ms, so
    // only the time can fail it. The overlong one is a single byte above the limit. /bin/true
    // exits with status 0 without checking anything, so a clean exit alone must not count as a
    // pass.
    const Case cases[] = {
        {"right password", answer(kAccountPassword), std::chrono::seconds(20), true},
        {"wrong password", answer("Account-pass-2"), std::chrono::seconds(20), false},
        {"another account's password", answer("Someone-else-1"), std::chrono::seconds(20), false},
        {"empty password", answer(""), std::chrono::seconds(20), false},
        {"cancelled", answer(std::nullopt), std::chrono::seconds(20), false},
        {"answered after the deadline", answer(kAccountPassword, std::chrono::milliseconds(300)),
         std::chrono::milliseconds(100), false},
        {"longer than the helper reads", answer(std::string(kAccountCheckMaxPassword + 1, 'a')),
         std::chrono::seconds(20), false},
        {"no helper", answer(kAccountPassword), std::chrono::seconds(20), false, std::nullopt},
        {"helper missing", answer(kAccountPassword), std::chrono::seconds(20), false,
         kPamCheckHelper.parent_path() / "no-such-helper"},
        {"another program that exits cleanly", answer(kAccountPassword), std::chrono::seconds(20), false,
         std::filesystem::path("/bin/true")},
    };
    for (const auto& c : cases) {
        PamAccountVerifier verifier(c.prompt, c.deadline, c.helper);
        auto result = verifier.verify();
        EXPECT_EQ(result.has_value(), c.passes) << c.what;
        if (!result) {
            // Every failing row gives the same kind, so a caller cannot tell a wrong password from
            // a helper that did not start.
            EXPECT_EQ(result.error().kind(), Kind::RecoveryAuthenticationFailed) << c.what;
        }
    }
}

TEST(PamAccountCheck, ResetThroughPamKeepsOrLeavesTheRecord) {
    auto pam = pam_for_own_account();
    if (!under_pam(pam)) return;

    MemorySecretStore store;
    lock_with(store, "forgotten password", true, 300);
    const std::string record = store.entries.at(std::string(kAccount));

    PamAccountVerifier wrong(answer("Account-pass-2"), kAccountCheckDeadline, kPamCheckHelper);
    EXPECT_EQ(reset_app_lock_password(store, kAccount, "brand new password", wrong).error().kind(),
              Kind::RecoveryAuthenticationFailed);
    EXPECT_EQ(store.entries.at(std::string(kAccount)), record);

    PamAccountVerifier right(answer(kAccountPassword), kAccountCheckDeadline, kPamCheckHelper);
    auto settings = reset_app_lock_password(store, kAccount, "brand new password", right);
    ASSERT_TRUE(settings) << settings.error().message();
    EXPECT_EQ(*settings, (AppLockState{300, true, true}));
    EXPECT_EQ(check_app_lock_password(store, kAccount, "brand new password"), true);
}

TEST(PamAccountCheck, ACheckStillRunningAtTheDeadlineIsKilled) {
    // The slow line makes authentication outlast the deadline even though the password is right.
    auto pam = pam_for_own_account({test_support::PamMatrix::slow_auth_line(30)});
    if (!under_pam(pam)) return;

    PamAccountVerifier verifier(answer(kAccountPassword), std::chrono::milliseconds(500), kPamCheckHelper);
    // steady_clock does not jump when the system time is adjusted, so the measured span can be
    // relied on.
    const auto start = std::chrono::steady_clock::now();
    auto result = verifier.verify();
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Kind::RecoveryAuthenticationFailed);
    // The bounds sit around the 500 ms deadline: 50 ms of tolerance below it, and 5 seconds above
    // for a busy machine. Failing at once would break the first, waiting for the slow check to
    // finish the second.
    EXPECT_GE(took, std::chrono::milliseconds(450));
    EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
}  // namespace vorlinth_secrets
