// Each test ends with no account worker left running. An app's shutdown
// tells its worker to end and does not wait for it (the program never
// does); a worker still ending after its test reads the environment the
// next test sets (the theme store's folder, the account file in it), and
// one still ending as the program exits outlives OpenSSL's exit-time
// cleanup, which then leaves the worker's per-thread error state for the
// leak checker to report. So every test's workers are told to end and
// joined as it ends.
#include <gtest/gtest.h>

#include <chrono>

#include "kestrune_ui_kit/account/account_service.hpp"

namespace vorlinth_desktop {
namespace {

// Far above the few milliseconds a worker takes to end after its step.
constexpr std::chrono::seconds kAccountWorkerEndLimit{60};

class AccountWorkersGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override {
        kestrune_ui_kit::account::stop_account_services();
        if (!kestrune_ui_kit::account::join_account_workers(kAccountWorkerEndLimit))
            ADD_FAILURE() << info.test_suite_name() << "." << info.name()
                          << " left an account worker that did not end within a minute of the test";
    }
};

[[maybe_unused]] const bool account_workers_guarded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AccountWorkersGuard);
    return true;
}();

}  // namespace
}  // namespace vorlinth_desktop
