// The forgotten-password reset end to end: the lock screen's reset form,
// the PAM check of the process's own account (pam_matrix through
// pam_wrapper, in a rerun) and the card that stands in for the system's
// credential dialog, all driven by synthetic input.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "frame_window.hpp"
#include "lock/lock_test_store.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/rerun.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_secrets/app_lock_recovery.hpp"

namespace vorlinth_desktop {
namespace {

constexpr std::string_view kResetAccount = "app-lock/0000000000000000000000000000000000000000000000000000000000000001";
constexpr const char* kResetOsPassword = "Account-pass-1";

bool reset_under_pam() {
    if (test_support::PamMatrix::active()) return true;
    test_support::PamMatrix pam(vorlinth_secrets::kPamServiceName,
                                {{test_support::PamMatrix::current_user(), kResetOsPassword}});
    EXPECT_TRUE(pam.ok()) << pam.error();
    EXPECT_TRUE(test_support::rerun_passed(test_support::rerun_current_test(pam.options(), std::chrono::minutes(5))));
    return false;
}

// How the account card is answered.
enum class ResetAnswer { Right, Wrong, Cancel };

TEST(AppLockResetOnScreen, OnlyTheRightAccountPasswordResetsAndTheAppStaysLocked) {
    if (!reset_under_pam()) return;
    for (const auto answer : {ResetAnswer::Wrong, ResetAnswer::Cancel, ResetAnswer::Right}) {
        SCOPED_TRACE(static_cast<int>(answer));
        auto store = std::make_shared<testing::LockTestStore>();
        ASSERT_TRUE(vorlinth_secrets::set_app_lock_password(*store, kResetAccount, std::nullopt, "forgotten password",
                                                            true, 300));
        const std::string before = store->entry(kResetAccount);
        testing::FrameWindow w(900);
        w.app->session_registry.terminal.lock_saver = false;
        start_app_lock(*w.app, store, std::string(kResetAccount));
        ASSERT_TRUE(testing::wait_until([&] {
            w.frame();
            return w.app->app_lock.loaded;
        }));
        ASSERT_TRUE(w.app->locked);

        ASSERT_TRUE(w.click(w.button("비밀번호 재설정")));
        w.type("brand new password");
        ASSERT_TRUE(w.click(w.field("새 비밀번호 확인")));
        w.type("brand new password");
        ASSERT_TRUE(w.button("OS 인증 후 재설정") && w.button("OS 인증 후 재설정")->enabled);
        ASSERT_TRUE(w.click(w.button("OS 인증 후 재설정")));
        ASSERT_TRUE(testing::wait_until([&] {
            w.frame();
            return w.app->app_lock.account_prompt->asking() && w.button("인증");
        }, std::chrono::minutes(3))) << "the account card shows; pending " << w.app->app_lock.pending_job.has_value() << " error "
             << w.app->app_lock.error_text.value_or("-") << " asking " << w.app->app_lock.account_prompt->asking();
        w.shoot("app-lock-reset-account-card");
        if (answer == ResetAnswer::Cancel) {
            ASSERT_TRUE(w.click(w.button("취소")));
        } else {
            w.type(answer == ResetAnswer::Right ? kResetOsPassword : "Account-pass-2");
            w.press(ui_toolkit::Key::Enter);
        }
        // A loaded machine may draw the card again before the answer lands;
        // the cancel is clicked again while the card still asks. The account
        // check itself gives up after 120 s, so the wait goes past that.
        ASSERT_TRUE(testing::wait_until([&] {
            w.frame();
            if (answer == ResetAnswer::Cancel && w.app->app_lock.account_prompt->asking() && w.button("취소"))
                (void)w.click(w.button("취소"));
            return !w.app->app_lock.pending_job;
        }, std::chrono::minutes(3)));
        EXPECT_TRUE(w.app->locked) << "a reset never opens the app";
        if (answer != ResetAnswer::Right) {
            EXPECT_EQ(w.app->app_lock.error_text, "OS 계정 인증이 취소되거나 실패했습니다. 잠금은 유지됩니다.");
            EXPECT_EQ(store->entry(kResetAccount), before) << "nothing changed";
            EXPECT_TRUE(w.app->app_lock.reset_form_open);
            continue;
        }
        EXPECT_FALSE(w.app->app_lock.error_text);
        EXPECT_FALSE(w.app->app_lock.reset_form_open);
        EXPECT_TRUE(w.app->app_lock.current_password_input.empty());
        EXPECT_TRUE(w.app->app_lock.new_password_input.empty());
        // The app unlocks with the new password now.
        w.type("brand new password");
        w.press(ui_toolkit::Key::Enter);
        ASSERT_TRUE(testing::wait_until([&] {
            w.frame();
            return !w.app->app_lock.pending_job;
        }, std::chrono::minutes(3)));
        EXPECT_FALSE(w.app->locked);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
