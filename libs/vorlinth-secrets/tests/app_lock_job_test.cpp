// The request envelope the desktop hands to its CPU worker, run against the
// private Secret Service: what each request answers, that the request's
// passwords are zero once it ran, and that an answer nobody waits for is
// dropped without harm.
#include "vorlinth_secrets/app_lock_job.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "test_support/secret_service.hpp"
#include "vorlinth_secrets/accounts.hpp"

namespace vorlinth_secrets {
namespace {

using JobKind = AppLockError::Kind;

// Each test its own record: an account of a data file of its own.
std::string app_lock_job_account(std::string_view test) {
    // The path serves only to derive an account name; no file is written there.
    return app_lock_account("/tmp/vorlinth-app-lock-job/" + std::string(test) + "/vault.json");
}

// Gives a test a clean record: the constructor checks the shared Secret Service session and
// removes what an earlier run left, and the destructor removes what this test wrote. Two tests
// with the same name would share one record.
struct AppLockJobStore {
    std::shared_ptr<OsSecretStore> store = std::make_shared<OsSecretStore>();
    std::string account;

    explicit AppLockJobStore(std::string_view test) : account(app_lock_job_account(test)) {
        auto& session = test_support::SecretServiceSession::shared();
        EXPECT_TRUE(session.ok()) << session.error();
        // Deleting must succeed even when there is no record, as on a first run. EXPECT is used
        // because ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(store->delete_secret(account));
    }
    ~AppLockJobStore() { (void)store->delete_secret(account); }

    // A failed read and an absent record both give nullopt.
    std::optional<std::string> record() {
        auto text = store->read_secret(account);
        if (!text || !*text) return std::nullopt;
        return std::string((*text)->view());
    }
};

// Counts the account checks and may run something inside one, as another
// program changing the record while the user types.
class AppLockJobVerifier final : public OsAccountVerifier {
public:
    // Lets a test tell a request that failed before the account check from one that failed after
    // it.
    int calls = 0;
    std::function<void()> during;
    std::expected<void, AppLockError> verify() override {
        ++calls;
        // Runs before the check reports success, so a change made here falls between the start of
        // the reset and its write.
        if (during) during();
        return {};
    }
};

AppLockRequest unlock_request(std::string_view password) {
    return {AppLockRequest::Unlock{SecretBuffer(password)}};
}
// A current password of nullopt leaves the field unset, which differs from sending an empty one.
// The defaults lock on start after 300 idle seconds for tests that do not look at the options.
AppLockRequest save_request(std::optional<std::string_view> current, std::string_view next, bool on_start = true,
                            std::uint64_t idle = 300) {
    AppLockRequest::Save save;
    if (current) save.current_password.emplace(*current);
    save.new_password = SecretBuffer(next);
    save.lock_on_start = on_start;
    save.idle_timeout_seconds = idle;
    return {std::move(save)};
}

// Success gives nullopt, so comparing with an expected kind also fails when the request wrongly
// succeeds.
std::optional<JobKind> failure_of(const AppLockResult& result) {
    if (result) return std::nullopt;
    return result.error().kind();
}

// Covers the state before a password is set: loading gives defaults, unlock, disable and reset
// fail with their own kinds, and saving creates the record. The one verifier is passed throughout,
// so its count proves that none of the refused requests reached the prompt.
TEST(AppLockJob, WithoutARecordOnlyLoadAndSaveSucceedAndTheResetAsksNobody) {
    AppLockJobStore keyring("no-record");
    AppLockJobVerifier verifier;

    AppLockRequest load{AppLockRequest::Load{}};
    auto loaded = perform_app_lock_request(*keyring.store, keyring.account, load, &verifier);
    ASSERT_TRUE(loaded);
    const auto* state = std::get_if<AppLockResponse::Loaded>(&loaded->kind);
    ASSERT_TRUE(state);
    // The values are the idle timeout in seconds, whether a password is set, and lock on start, as
    // the save further down shows with 60, true, false.
    EXPECT_EQ(state->state, (AppLockState{900, false, true}));

    struct Case {
        const char* what;
        AppLockRequest request;
        JobKind error;
    };
    Case refused[] = {
        {"unlock", unlock_request("any password"), JobKind::AuthenticationFailed},
        {"disable", {AppLockRequest::Disable{SecretBuffer(std::string_view("any password"))}},
         JobKind::AuthenticationFailed},
        {"reset", {AppLockRequest::ResetWithOsAccount{SecretBuffer(std::string_view("a new password"))}},
         JobKind::InvalidRecord},
    };
    // Taken by reference and not const, since running a request wipes its password.
    for (auto& c : refused) {
        EXPECT_EQ(failure_of(perform_app_lock_request(*keyring.store, keyring.account, c.request, &verifier)), c.error)
            << c.what;
        // A refused request must not create a record as a side effect.
        EXPECT_FALSE(keyring.record()) << c.what;
    }
    EXPECT_EQ(verifier.calls, 0) << "a reset without a record fails before any prompt";

    // Save works with or without a current password while no record is kept.
    for (const std::optional<std::string_view> current : {std::optional<std::string_view>(), std::optional<std::string_view>("ignored here")}) {
        // The second round would otherwise meet the record of the first, and "ignored here" would
        // be checked as the current password.
        ASSERT_TRUE(keyring.store->delete_secret(keyring.account));
        auto request = save_request(current, "first password", false, 60);
        auto saved = perform_app_lock_request(*keyring.store, keyring.account, request, &verifier);
        ASSERT_TRUE(saved) << saved.error().message();
        const auto* applied = std::get_if<AppLockResponse::Saved>(&saved->kind);
        ASSERT_TRUE(applied);
        EXPECT_EQ(applied->state, (AppLockState{60, true, false}));
    }
}

// The verifier is nullptr throughout, since saving, unlocking and disabling rest on the app
// password alone.
TEST(AppLockJob, SavingTheSamePasswordTwiceDrawsAFreshSaltAndBothRecordsUnlock) {
    AppLockJobStore keyring("save-twice");
    auto first = save_request(std::nullopt, "correct horse");
    ASSERT_TRUE(perform_app_lock_request(*keyring.store, keyring.account, first, nullptr));
    // Kept as text, because the next save replaces the stored record.
    const auto first_record = keyring.record();
    auto unlock = unlock_request("correct horse");
    EXPECT_TRUE(perform_app_lock_request(*keyring.store, keyring.account, unlock, nullptr));

    // A record exists by now, so the current password has to be given and must match.
    auto again = save_request("correct horse", "correct horse");
    ASSERT_TRUE(perform_app_lock_request(*keyring.store, keyring.account, again, nullptr));
    const auto second_record = keyring.record();
    ASSERT_TRUE(first_record && second_record);
    EXPECT_NE(*first_record, *second_record) << "salt and verifier differ";
    // A new request is needed: the earlier one lost its password when it ran.
    auto unlock_again = unlock_request("correct horse");
    EXPECT_TRUE(perform_app_lock_request(*keyring.store, keyring.account, unlock_again, nullptr));
    // One extra character at the end, which a comparison of only the common prefix would accept.
    auto wrong = unlock_request("correct horse!");
    EXPECT_EQ(failure_of(perform_app_lock_request(*keyring.store, keyring.account, wrong, nullptr)),
              JobKind::AuthenticationFailed);

    AppLockRequest off{AppLockRequest::Disable{SecretBuffer(std::string_view("correct horse"))}};
    auto disabled = perform_app_lock_request(*keyring.store, keyring.account, off, nullptr);
    ASSERT_TRUE(disabled);
    EXPECT_TRUE(std::holds_alternative<AppLockResponse::Disabled>(disabled->kind));
    // Disabling removes the record instead of marking it as off.
    EXPECT_FALSE(keyring.record());
}

// The reset has to notice that the record changed between its start and the end of the account
// check. Otherwise it would overwrite a password that someone else has just set.
TEST(AppLockJob, AResetWhoseRecordAnotherWriterReplacesMeanwhileKeepsTheOtherRecord) {
    AppLockJobStore keyring("reset-conflict");
    auto first = save_request(std::nullopt, "forgotten password");
    ASSERT_TRUE(perform_app_lock_request(*keyring.store, keyring.account, first, nullptr));
    std::optional<std::string> other;
    AppLockJobVerifier verifier;
    verifier.during = [&] {
        // Another instance saves a password of its own while the prompt is open.
        ASSERT_TRUE(set_app_lock_password(*keyring.store, keyring.account, "forgotten password", "another password",
                                          false, 0));
        // Read inside the callback, so it is exactly what the other writer left; the comparison
        // after the reset needs that text.
        other = keyring.record();
    };
    AppLockRequest reset{AppLockRequest::ResetWithOsAccount{SecretBuffer(std::string_view("brand new password"))}};
    EXPECT_EQ(failure_of(perform_app_lock_request(*keyring.store, keyring.account, reset, &verifier)),
              JobKind::RecoveryConflict);
    // The check did run and pass, so the refusal comes from the changed record and not from the
    // verifier.
    EXPECT_EQ(verifier.calls, 1);
    EXPECT_EQ(keyring.record(), other);

    // Without a conflict the reset keeps the options and answers with them.
    verifier.during = nullptr;
    // Built anew, as the failed attempt has already wiped its password.
    AppLockRequest again{AppLockRequest::ResetWithOsAccount{SecretBuffer(std::string_view("brand new password"))}};
    auto done = perform_app_lock_request(*keyring.store, keyring.account, again, &verifier);
    ASSERT_TRUE(done) << done.error().message();
    const auto* reset_state = std::get_if<AppLockResponse::PasswordReset>(&done->kind);
    ASSERT_TRUE(reset_state);
    // Timeout 0 and lock on start false are the options the other writer saved, so the reset
    // replaced only the password.
    EXPECT_EQ(reset_state->state, (AppLockState{0, true, false}));
    // Without a verifier the check cannot run: a refusal, nothing written.
    const auto before = keyring.record();
    AppLockRequest unchecked{AppLockRequest::ResetWithOsAccount{SecretBuffer(std::string_view("third password"))}};
    EXPECT_EQ(failure_of(perform_app_lock_request(*keyring.store, keyring.account, unchecked, nullptr)),
              JobKind::RecoveryAuthenticationFailed);
    EXPECT_EQ(keyring.record(), before);
}

// Looks straight at the memory the passwords occupied. The pointers are taken before the run, and
// the requests stay alive until the end of the test; clearing wipes a buffer without freeing it,
// so reading through them afterwards is valid.
TEST(AppLockJob, EveryPasswordARequestCarriesIsZeroOnceItRan) {
    AppLockJobStore keyring("wiped");
    constexpr std::string_view kSentinel = "SENTINEL-lock-4c1d";
    const auto all_zero = [](const std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            if (data[i] != 0) return false;
        return true;
    };
    // There is no record yet, so the current password is not needed for this save, but it must be
    // wiped all the same.
    auto save = save_request(kSentinel, kSentinel);
    auto& fields = std::get<AppLockRequest::Save>(save.kind);
    const std::uint8_t* current = fields.current_password->data();
    const std::uint8_t* next = fields.new_password.data();
    ASSERT_TRUE(perform_app_lock_request(*keyring.store, keyring.account, save, nullptr));
    // The size is 0 by now, which is why the checks below use the sentinel's length and the saved
    // pointers.
    EXPECT_TRUE(fields.new_password.empty());
    EXPECT_TRUE(all_zero(current, kSentinel.size()));
    EXPECT_TRUE(all_zero(next, kSentinel.size()));

    // A request that fails is wiped as well.
    constexpr std::string_view kWrong = "SENTINEL-lock-wrong";
    auto unlock = unlock_request(kWrong);
    const std::uint8_t* typed = std::get<AppLockRequest::Unlock>(unlock.kind).password.data();
    // The save above left a record with another password, so this unlock fails on the comparison
    // and still has to wipe what was typed.
    EXPECT_EQ(failure_of(perform_app_lock_request(*keyring.store, keyring.account, unlock, nullptr)),
              JobKind::AuthenticationFailed);
    EXPECT_TRUE(all_zero(typed, kWrong.size()));
}

// The reply callback returns whether somebody took the answer. In the second round it returns
// false and the result is dropped, yet the job must finish normally.
TEST(AppLockJob, TheJobRepliesAndWakesTheGuiAndAnAnswerNobodyWantsIsDropped) {
    AppLockJobStore keyring("job");
    for (const bool listening : {true, false}) {
        std::optional<AppLockResult> received;
        std::atomic<int> repaints{0};
        AppLockJob job{
            .reply = [&](AppLockResult result) {
                if (!listening) return false;
                received = std::move(result);
                return true;
            },
            .store = keyring.store,
            .account = keyring.account,
            .request = {AppLockRequest::Load{}},
            .verifier = nullptr,
            .repaint = [&] { ++repaints; },
        };
        // The job has ended when this returns, so the locals captured by reference outlive its
        // callbacks and can be read at once.
        run_app_lock_job(std::move(job));
        // The repaint is expected once in both rounds, so it does not depend on whether the reply
        // was taken.
        EXPECT_EQ(repaints, 1) << listening;
        EXPECT_EQ(received.has_value(), listening);
        if (received) {
            ASSERT_TRUE(*received);
            EXPECT_TRUE(std::holds_alternative<AppLockResponse::Loaded>((*received)->kind));
        }
    }
    // No store: the job answers with a store failure instead of nothing.
    std::optional<AppLockResult> received;
    // The store, account, verifier and repaint are left at their defaults, so the job must also
    // cope with having no repaint callback.
    run_app_lock_job({.reply = [&](AppLockResult result) {
                          received = std::move(result);
                          return true;
                      },
                      .request = {AppLockRequest::Load{}}});
    ASSERT_TRUE(received);
    // The failure arrives through the same reply as a normal answer, so a waiting caller is not
    // left without one.
    EXPECT_EQ(failure_of(*received), JobKind::Store);
}

}  // namespace
}  // namespace vorlinth_secrets
