// The app lock's settings page in the settings window: its rows, the checks
// before "저장", and the password jobs run for real against the Secret
// Service of the test (gnome-keyring on a bus of its own).
#include "vorlinth_desktop/settings/app_lock_page.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "dialog_harness.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/system/sounds.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_app_widgets/shortcut_capture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/lock_workspace_setting.hpp"
#include "vorlinth_desktop/settings/app_lock_rows.hpp"
#include "vorlinth_desktop/settings/os_saver_row.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using ui_toolkit::Key;

constexpr std::string_view kLockPagePassword = "correct horse";
constexpr std::string_view kNewLockField = "새 비밀번호 (8~128자)";
constexpr std::string_view kCurrentLockField = "현재 비밀번호";
constexpr std::string_view kKeepLockField = "새 비밀번호 (비우면 유지)";
constexpr std::string_view kUnsavedLine = "저장하지 않은 변경 사항이 있습니다.";

// The settings window open on the app-lock page, by default tall enough for
// every row.
struct LockPageWindow : testing::FrameWindow {
    explicit LockPageWindow(ui_toolkit::Vec2 size = {1280, 1100})
        : FrameWindow(std::string("no data file"), size.x, {}, nullptr, size.y) {
        app->store_error.reset();
        app->settings_open = true;
        app->settings_page = static_cast<std::uint8_t>(SettingsPage::AppLock);
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    AppLockController& lock() { return app->app_lock; }
    bool painted(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return true;
        return false;
    }
    bool enabled(std::string_view button_label) {
        const auto* n = button(button_label);
        return n != nullptr && n->enabled;
    }
    // A settings row's text, found by its title.
    const ui_toolkit::AccessNode* row_text(std::string_view title) {
        for (const auto& n : last_output().access)
            if (n.role == AccessRole::Label && (n.label == title || n.label.starts_with(std::string(title) + "\n")))
                return &n;
        return nullptr;
    }
    // The footer's "닫기" (the window's caption has a "닫기" of its own).
    const ui_toolkit::AccessNode* footer_close() {
        const ui_toolkit::AccessNode* last = nullptr;
        for (const auto& n : last_output().access)
            if (n.role == AccessRole::Button && n.label == vorlinth_i18n::translate_current("닫기")) last = &n;
        return last;
    }
    // Scrolls the page until what `find` finds lies in its visible part.
    const ui_toolkit::AccessNode* reveal(const std::function<const ui_toolkit::AccessNode*()>& find) {
        for (int i = 0; i < 40; ++i) {
            const auto* n = find();
            const auto* window = node(AccessRole::Window, vorlinth_i18n::translate_current("설정"));
            const auto* close = footer_close();
            if (!n || !window || !close) return n;
            const float top = window->rect.min.y + 60;
            const float bottom = close->rect.min.y - 12;
            if (n->rect.min.y >= top && n->rect.max.y <= bottom) return n;
            platform().input(this->window())->push(ui_toolkit::PointerMoved{window->rect.center()});
            platform()
                .input(this->window())
                ->push(ui_toolkit::WheelEvent{.delta = {0, n->rect.max.y > bottom ? -60.0F : 60.0F}});
            frames(3);
        }
        return find();
    }
    bool tap(const std::function<const ui_toolkit::AccessNode*()>& find) { return click(reveal(find)); }
    bool tap_row(std::string_view title) {
        return tap([this, title] { return row_text(title); });
    }
    bool tap(std::string_view label) {
        return tap([this, label] { return node(label); });
    }
    // Clicks the field with this placeholder and types into it.
    void type_into(std::string_view placeholder, const std::string& text) {
        ASSERT_TRUE(tap([this, placeholder] { return field(placeholder); })) << placeholder;
        type(text);
        frame();
    }
    // How often "지금 잠금" was refused for want of a lock: what the lock hot
    // key does without one.
    int lock_refusals() {
        const bool waiting = app->status_message && *app->status_message == "앱 잠금을 먼저 설정하세요";
        return toasts_saying("앱 잠금을 먼저 설정하세요") + (waiting ? 1 : 0);
    }
    bool wait_for_job() {
        return testing::wait_until([&] {
            frame();
            return !lock().pending_job;
        });
    }
};

// A page whose lock lives in the Secret Service under an account of its own,
// removed again at the end.
struct StoredLockPage : LockPageWindow {
    std::shared_ptr<vorlinth_secrets::OsSecretStore> store;
    std::string account = "app-lock/settings-page-" + Uuid::new_v4().simple();

    explicit StoredLockPage(bool with_lock, ui_toolkit::Vec2 size = {1280, 1100}) : LockPageWindow(size) {
        auto& keyring = test_support::SecretServiceSession::shared();
        EXPECT_TRUE(keyring.ok()) << keyring.error();
        store = std::make_shared<vorlinth_secrets::OsSecretStore>();
        if (with_lock) {
            EXPECT_TRUE(
                vorlinth_secrets::set_app_lock_password(*store, account, std::nullopt, kLockPagePassword, false, 300));
        }
        start_app_lock(*app, store, account);
        EXPECT_TRUE(testing::wait_until([&] {
            frame();
            return lock().loaded;
        }));
        frames(2);
    }
    ~StoredLockPage() { (void)store->delete_secret(account); }
    bool stored_password_is(std::string_view password) {
        const auto checked = vorlinth_secrets::check_app_lock_password(*store, account, password);
        return checked && *checked;
    }
};

TEST(AppLockPageCheck, TheStoredPasswordNeeds8To128CharactersWithoutControls) {
    const std::string hangul8 = "가나다라마바사아";
    const std::string hangul7 = "가나다라마바사";
    const std::string max = std::string(128, 'x');
    struct Case {
        bool configured;
        std::string current;
        std::string fresh;
        std::optional<std::string_view> message;
    };
    for (const Case& c : {
             Case{false, "eightchr", "", std::nullopt},
             Case{false, hangul8, "", std::nullopt},
             Case{false, max, "", std::nullopt},
             Case{false, "", "", kLockPasswordRule},
             Case{false, hangul7, "", kLockPasswordRule},
             Case{false, max + "x", "", kLockPasswordRule},
             Case{false, "tab\there1", "", kLockPasswordRule},
             Case{false, "line\nbreak", "", kLockPasswordRule},
             Case{false, "next\xC2\x85line", "", kLockPasswordRule},
             Case{false, "delete\x7F!!", "", kLockPasswordRule},
             // Without a lock the second field is not shown: its text counts for nothing.
             Case{false, "short", "a long enough one", kLockPasswordRule},
             Case{true, "", "a long enough one", kLockCurrentPasswordNeeded},
             Case{true, "", "", kLockCurrentPasswordNeeded},
             // An empty new field keeps the current password, which must pass too.
             Case{true, "short", "", kLockPasswordRule},
             Case{true, "current pass", "", std::nullopt},
             // The current one is checked by the job, not here.
             Case{true, "x", hangul8, std::nullopt},
             Case{true, "current pass", "seven77", kLockPasswordRule},
         }) {
        SCOPED_TRACE(c.current + " / " + c.fresh);
        EXPECT_EQ(check_new_lock_password(c.configured, c.current, c.fresh), c.message);
    }
}

TEST(AppLockPage, WithoutALockOneFieldSetsTheLockAndThePageTurnsToItsLockedForm) {
    StoredLockPage w(false);
    ASSERT_FALSE(w.lock().state.configured);
    EXPECT_NE(w.field(kNewLockField), nullptr);
    EXPECT_EQ(w.field(kKeepLockField), nullptr) << "one password field";
    EXPECT_EQ(w.field(kCurrentLockField), nullptr);
    // Nothing applies yet: the page says so, and the choices shown are what a
    // new lock starts with (15 minutes, locked on start), in words.
    EXPECT_TRUE(w.painted("앱 잠금이 꺼져 있습니다. 비밀번호를 정해 저장하면 아래 자동 잠금과 시작할 때 잠금으로 켜집니다."));
    EXPECT_FALSE(w.painted("0초")) << "no applied time beside a drop-down that shows another";
    EXPECT_TRUE(w.painted("15분"));
    EXPECT_FALSE(w.painted(kUnsavedLine));
    EXPECT_TRUE(w.enabled("저장"));
    EXPECT_FALSE(w.enabled("지금 잠금"));
    EXPECT_FALSE(w.enabled("앱 잠금 끄기"));
    w.shoot("app-lock-page-no-lock");

    // A password the page refuses never reaches a job; its text stays.
    w.type_into(kNewLockField, "short");
    ASSERT_TRUE(w.tap("저장"));
    EXPECT_FALSE(w.lock().pending_job);
    EXPECT_EQ(w.lock().current_password_input, "short");
    ASSERT_TRUE(w.lock().error_text);
    EXPECT_EQ(*w.lock().error_text, kLockPasswordRule);
    EXPECT_TRUE(w.painted(kLockPasswordRule));

    w.lock().current_password_input.clear();
    w.type_into(kNewLockField, std::string(kLockPagePassword));
    ASSERT_TRUE(w.tap("저장"));
    EXPECT_TRUE(w.lock().current_password_input.empty()) << "the typed text moved into the request";
    ASSERT_TRUE(w.wait_for_job());
    w.frames(2);
    EXPECT_FALSE(w.lock().error_text) << *w.lock().error_text;
    EXPECT_TRUE(w.lock().state.configured);
    EXPECT_TRUE(w.stored_password_is(kLockPagePassword));
    EXPECT_NE(w.field(kCurrentLockField), nullptr);
    EXPECT_NE(w.field(kKeepLockField), nullptr);
    EXPECT_TRUE(w.enabled("지금 잠금"));
    EXPECT_TRUE(w.painted("잠금 설정은 비밀번호를 입력하고 저장해야 적용됩니다. 현재 적용된 자동 잠금: 15분."));
}

// The "저장" that sets the lock brings the current password's row above the
// footer and another notice above the rows. At the program's own window
// size, the page scrolled to the footer as a person reaches it, "저장" and
// "지금 잠금" stay where the pointer left them.
TEST(AppLockPage, SettingTheLockKeepsTheFooterWhereItWasPressed) {
    StoredLockPage w(false, {1180, 760});
    w.type_into(kNewLockField, std::string(kLockPagePassword));
    const auto* save = w.reveal([&] { return w.button("저장"); });
    ASSERT_NE(save, nullptr);
    const ui_toolkit::Rect before = save->rect;
    ASSERT_NE(w.button("지금 잠금"), nullptr);
    const ui_toolkit::Rect lock_now = w.button("지금 잠금")->rect;
    w.shoot("app-lock-page-footer-before-save");
    const auto stays = [&](std::string_view when) {
        const auto* now = w.button("저장");
        const auto* other = w.button("지금 잠금");
        ASSERT_TRUE(now && other) << when;
        EXPECT_EQ(now->rect, before) << when << ": 저장 moved from under the pointer";
        EXPECT_EQ(other->rect, lock_now) << when << ": 지금 잠금 moved";
    };
    ASSERT_TRUE(w.click(save));
    ASSERT_TRUE(w.wait_for_job());
    // The new rows measure themselves in the frame they come; the page has
    // made up their height by the next.
    w.frames(1);
    ASSERT_TRUE(w.lock().state.configured);
    ASSERT_NE(w.field(kCurrentLockField), nullptr) << "the current password's row came above";
    stays("once set");
    EXPECT_TRUE(w.enabled("지금 잠금"));
    w.shoot("app-lock-page-footer-after-save");
    // Scrolling by hand still moves the page.
    w.wheel(w.button("저장")->rect.center(), {0, 60});
    EXPECT_GT(w.button("저장")->rect.min.y, before.min.y);
}

TEST(AppLockPage, WithALockSaveNeedsTheCurrentPasswordAndKeepsItWhenNoNewOneIsGiven) {
    StoredLockPage w(true);
    ASSERT_TRUE(w.lock().state.configured);
    ASSERT_EQ(w.lock().state.idle_timeout_seconds, 300U);
    w.lock().idle_timeout_edit = 60;
    w.frames(2);
    EXPECT_TRUE(w.painted(kUnsavedLine));

    // Only an option changed, and still the password is asked for.
    ASSERT_TRUE(w.tap("저장"));
    EXPECT_FALSE(w.lock().pending_job);
    ASSERT_TRUE(w.lock().error_text);
    EXPECT_EQ(*w.lock().error_text, kLockCurrentPasswordNeeded);

    // A wrong one is found out by the job.
    w.type_into(kCurrentLockField, "wrong horse");
    ASSERT_TRUE(w.tap("저장"));
    ASSERT_TRUE(w.wait_for_job());
    w.frames(2);
    ASSERT_TRUE(w.lock().error_text);
    EXPECT_EQ(*w.lock().error_text, "앱 잠금 비밀번호가 틀렸습니다");
    EXPECT_TRUE(w.painted("앱 잠금 비밀번호가 틀렸습니다"));
    EXPECT_TRUE(w.painted(kUnsavedLine)) << "nothing was saved";
    EXPECT_TRUE(w.lock().current_password_input.empty());
    EXPECT_EQ(w.lock().state.idle_timeout_seconds, 300U);
    w.shoot("app-lock-page-wrong-password");

    w.type_into(kCurrentLockField, std::string(kLockPagePassword));
    ASSERT_TRUE(w.tap("저장"));
    EXPECT_TRUE(w.lock().current_password_input.empty());
    ASSERT_TRUE(w.wait_for_job());
    w.frames(2);
    EXPECT_FALSE(w.lock().error_text);
    EXPECT_EQ(w.lock().state.idle_timeout_seconds, 60U);
    EXPECT_FALSE(w.painted(kUnsavedLine));
    EXPECT_TRUE(w.painted("잠금 설정은 비밀번호를 입력하고 저장해야 적용됩니다. 현재 적용된 자동 잠금: 1분."));
    EXPECT_TRUE(w.stored_password_is(kLockPagePassword)) << "the current password was sent again as the new one";

    // A new password replaces it; both fields end empty.
    w.type_into(kCurrentLockField, std::string(kLockPagePassword));
    w.type_into(kKeepLockField, "가나다라마바사아");
    ASSERT_TRUE(w.tap("저장"));
    EXPECT_TRUE(w.lock().new_password_input.empty());
    ASSERT_TRUE(w.wait_for_job());
    w.frames(2);
    EXPECT_FALSE(w.lock().error_text);
    EXPECT_TRUE(w.stored_password_is("가나다라마바사아"));
    EXPECT_FALSE(w.stored_password_is(kLockPagePassword));
}

TEST(AppLockPage, TurningTheLockOffNeedsTheFirstFieldAndTheRightPassword) {
    StoredLockPage w(true);
    EXPECT_FALSE(w.enabled("앱 잠금 끄기"));
    w.type_into(kCurrentLockField, "wrong horse");
    EXPECT_TRUE(w.enabled("앱 잠금 끄기"));
    ASSERT_TRUE(w.tap("앱 잠금 끄기"));
    EXPECT_TRUE(w.lock().current_password_input.empty());
    ASSERT_TRUE(w.wait_for_job());
    w.frames(2);
    EXPECT_TRUE(w.lock().state.configured);
    ASSERT_TRUE(w.lock().error_text);

    w.type_into(kCurrentLockField, std::string(kLockPagePassword));
    ASSERT_TRUE(w.tap("앱 잠금 끄기"));
    ASSERT_TRUE(w.wait_for_job());
    w.frames(2);
    EXPECT_FALSE(w.lock().state.configured);
    EXPECT_FALSE(w.lock().error_text);
    EXPECT_FALSE(w.app->locked);
    EXPECT_NE(w.field(kNewLockField), nullptr) << "back to the form without a lock";
    EXPECT_EQ(w.field(kKeepLockField), nullptr);
    EXPECT_FALSE(w.enabled("지금 잠금"));
    EXPECT_FALSE(w.enabled("앱 잠금 끄기"));
    const auto record = vorlinth_secrets::read_app_lock_record(*w.store, w.account);
    ASSERT_TRUE(record);
    EXPECT_FALSE(*record) << "no record is kept";
}

// A lock the marker says was set and the Secret Service has no record of:
// locked at start, opened only by the account check, then shown on the page
// as lost, with "앱 잠금 끄기" open without a password (there is none to
// check); turning it off takes the marker away and says so.
TEST(AppLockPage, ALockWhoseRecordIsGoneIsShownAsLostAndCanBeTurnedOff) {
    const std::string lost =
        "이 데이터 파일의 앱 잠금 기록이 자격 증명 저장소에 없습니다. 새 비밀번호를 저장하면 잠금이 다시 설정되고, "
        "[앱 잠금 끄기]를 누르면 다음 시작부터 잠그지 않습니다.";
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    test_support::TempDir dir("vorlinth-lock-page-lost");
    const auto marker = app_lock_marker_of(dir / "vault.json");
    test_support::write_file(marker, "");
    LockPageWindow w;
    class Passes final : public vorlinth_secrets::OsAccountVerifier {
    public:
        std::expected<void, vorlinth_secrets::AppLockError> verify() override { return {}; }
    };
    w.lock().make_verifier = [] { return std::make_shared<Passes>(); };
    start_app_lock(*w.app, std::make_shared<vorlinth_secrets::OsSecretStore>(),
                   "app-lock/settings-page-" + Uuid::new_v4().simple(), marker);
    ASSERT_TRUE(w.wait_for_job());
    w.frames(2);
    ASSERT_TRUE(w.app->locked) << "a store without the record keeps a marked lock";
    EXPECT_EQ(w.lock().unreadable, AppLockUnreadable::RecordMissing);
    submit_app_lock_job(*w.app, {vorlinth_secrets::AppLockRequest::OpenWithOsAccount{}}, nullptr);
    ASSERT_TRUE(w.wait_for_job());
    w.frames(2);
    ASSERT_FALSE(w.app->locked);
    EXPECT_TRUE(w.painted(lost));
    EXPECT_NE(w.field(kNewLockField), nullptr) << "a new password sets it again";
    EXPECT_FALSE(w.enabled("지금 잠금")) << "nothing to lock with";
    EXPECT_TRUE(w.enabled("앱 잠금 끄기")) << "no password to check";
    w.shoot("app-lock-page-record-lost");
    ASSERT_TRUE(w.tap("앱 잠금 끄기"));
    w.frames(2);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(w.lock().unreadable, AppLockUnreadable::No);
    EXPECT_FALSE(w.painted(lost));
    EXPECT_FALSE(w.enabled("앱 잠금 끄기"));
    EXPECT_EQ(w.toasts_saying("앱 잠금을 껐습니다"), 1);
}

// A pool that holds the job until the test lets it go.
struct HeldLockJobs {
    std::deque<vorlinth_sessions::BackgroundJob> queued;
    AppLockJobSubmit submit() {
        return [this](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
            queued.push_back(std::move(job));
            return {};
        };
    }
};

TEST(AppLockPage, WhileAJobRunsEveryControlIsDisabledAndSaveNeedsAnAccount) {
    LockPageWindow w;
    EXPECT_FALSE(w.enabled("저장")) << "no credential account without a data file";
    EXPECT_TRUE(w.enabled("변경")) << "the other controls still work";

    HeldLockJobs pool;
    w.lock().submit_job = pool.submit();
    w.lock().account = "app-lock/held";
    w.lock().store = std::make_shared<vorlinth_secrets::OsSecretStore>();
    w.frames(2);
    EXPECT_TRUE(w.enabled("저장"));
    w.type_into(kNewLockField, std::string(kLockPagePassword));
    ASSERT_TRUE(w.tap("저장"));
    ASSERT_TRUE(w.lock().pending_job);
    ASSERT_EQ(pool.queued.size(), 1U);
    w.frames(2);
    for (const std::string_view label : {"저장", "변경", "지우기", "비밀번호 표시"})
        EXPECT_FALSE(w.enabled(label)) << label;
    const auto* field = w.field(kNewLockField);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->enabled);
    // The spinner asks for frames while it turns.
    EXPECT_TRUE(w.last_output().repaint_after.has_value());
    w.shoot("app-lock-page-busy");
    // Clicks on the dimmed page start nothing.
    ASSERT_TRUE(w.tap("변경"));
    EXPECT_FALSE(w.lock().capturing_shortcut);
    // Typing into the dimmed field changes nothing either.
    w.type("more");
    EXPECT_TRUE(w.lock().current_password_input.empty());
    pool.queued.clear();  // a worker gone without an answer
    w.frames(2);
    EXPECT_FALSE(w.lock().pending_job);
    EXPECT_TRUE(w.app->locked) << "fails closed";
    ASSERT_TRUE(w.lock().error_text);
    EXPECT_EQ(*w.lock().error_text, kAppLockJobEndedText);
}

TEST(AppLockPage, APasswordFieldTakes128CharactersAndTheEyeOnlyShowsThem) {
    LockPageWindow w;
    const std::string typed(130, 'p');
    w.type_into(kNewLockField, typed);
    EXPECT_EQ(w.lock().current_password_input, std::string(128, 'p')) << "typed past the limit";
    w.platform().input(w.window())->push(ui_toolkit::PasteEvent{"qqq"});
    w.frames(2);
    EXPECT_EQ(w.lock().current_password_input, std::string(128, 'p')) << "pasted past the limit";

    w.lock().current_password_input = "secret words";
    w.frames(2);
    EXPECT_FALSE(w.painted("secret words")) << "masked";
    ASSERT_TRUE(w.tap("비밀번호 표시"));
    EXPECT_TRUE(w.painted("secret words"));
    EXPECT_EQ(w.lock().current_password_input, "secret words");
    EXPECT_NE(w.button("비밀번호 숨기기"), nullptr);
    EXPECT_NE(w.field(kNewLockField), nullptr) << "the page reads the same";
    ASSERT_TRUE(w.tap("비밀번호 숨기기"));
    EXPECT_FALSE(w.painted("secret words"));
}

TEST(AppLockPage, TheListsAndSwitchesWriteTheirValuesAndOnlyStoredOptionsWaitForSave) {
    LockPageWindow w;
    ASSERT_EQ(w.lock().idle_timeout_edit, 900U);
    // The six stored times in words: 0 is no idle lock at all.
    ASSERT_TRUE(w.tap([&] { return w.node(AccessRole::ComboBox, "15분"); }));
    // The unsaved notice has its line kept above the rows: the choice
    // brings it without moving the fields and the box under the pointer.
    const auto* password = w.field(kNewLockField);
    ASSERT_NE(password, nullptr);
    const float password_top = password->rect.min.y;
    const float box_top = w.node(AccessRole::ComboBox, "15분")->rect.min.y;
    for (const std::string_view offered : {"꺼짐", "1분", "5분", "15분", "30분", "1시간"})
        EXPECT_NE(w.node(AccessRole::ListItem, offered), nullptr) << offered;
    w.shoot("app-lock-page-idle-list");
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "꺼짐")));
    EXPECT_EQ(w.lock().idle_timeout_edit, 0U);
    const auto* off = w.node(AccessRole::ComboBox, "꺼짐");
    ASSERT_NE(off, nullptr) << "the closed box shows off";
    EXPECT_TRUE(w.painted(kUnsavedLine));
    EXPECT_EQ(off->rect.min.y, box_top) << "the box stayed under the pointer";
    EXPECT_EQ(w.field(kNewLockField)->rect.min.y, password_top) << "the password field stayed";
    w.lock().idle_timeout_edit = 900;
    w.frames(2);

    auto& prefs = w.app->session_registry.terminal;
    ASSERT_TRUE(w.tap([&] { return w.node(AccessRole::ComboBox, "계속 진행 (권장)"); }));
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "원격 연결 끊기")));
    EXPECT_EQ(prefs.lock_work, vorlinth_desktop_prefs::LockWorkPref::Disconnect) << "written at once";
    EXPECT_NE(w.node(AccessRole::ComboBox, "원격 연결 끊기"), nullptr);
    const auto* work = w.row_text("잠금 중 작업");
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(work->label.starts_with("잠금 중 작업\n잠그는 순간 SSH · SFTP · 시리얼 연결과 수집을 끊습니다."))
        << "the description follows the new value";

    const std::string warning =
        "데스크톱 세션도 잠그면 직접 잠글 때 잠금 화면 연출이 곧바로 시스템 잠금 화면에 가려집니다.";
    ASSERT_TRUE(prefs.lock_saver);
    EXPECT_FALSE(w.painted(warning));
    ASSERT_TRUE(w.tap_row("앱을 잠글 때 데스크톱 세션도 잠금"));
    EXPECT_TRUE(prefs.lock_os_screen);
    EXPECT_TRUE(w.painted(warning)) << "both switches on";
    ASSERT_TRUE(w.tap_row("잠금 화면에 화면 보호기 표시"));
    EXPECT_FALSE(prefs.lock_saver);
    EXPECT_FALSE(w.painted(warning));
    EXPECT_FALSE(w.painted(kUnsavedLine)) << "preferences take effect with no Save";

    ASSERT_TRUE(w.tap_row("시작할 때 잠금"));
    EXPECT_FALSE(w.lock().lock_on_start_edit);
    EXPECT_TRUE(w.painted(kUnsavedLine)) << "a stored option waits for Save";
}

TEST(AppLockPage, TheLockChordIsCapturedAndWorksFromTheNextFrame) {
    LockPageWindow w;
    auto& prefs = w.app->session_registry.terminal;
    ASSERT_EQ(prefs.lock_shortcut, "Ctrl+Alt+L");
    const auto capture = [&] {
        ASSERT_TRUE(w.tap("변경"));
        ASSERT_TRUE(w.lock().capturing_shortcut);
    };

    // Escape ends the capture, not the settings window.
    capture();
    w.press(Key::Escape);
    w.frames(2);
    EXPECT_TRUE(w.app->settings_open);
    EXPECT_FALSE(w.lock().capturing_shortcut);
    EXPECT_EQ(prefs.lock_shortcut, "Ctrl+Alt+L");
    EXPECT_FALSE(w.lock().shortcut_error_text);

    for (const auto& [key, modifiers, message] :
         {std::tuple{Key::L, ui_toolkit::Modifiers{}, vorlinth_app_widgets::kShortcutModifierError},
          std::tuple{Key::K, ui_toolkit::Modifiers{.ctrl = true}, vorlinth_app_widgets::kShortcutConflictError}}) {
        capture();
        w.press(key, modifiers);
        w.frames(2);
        EXPECT_FALSE(w.lock().capturing_shortcut);
        EXPECT_EQ(prefs.lock_shortcut, "Ctrl+Alt+L");
        ASSERT_TRUE(w.lock().shortcut_error_text);
        EXPECT_EQ(*w.lock().shortcut_error_text, message);
        EXPECT_TRUE(w.painted(message));
        EXPECT_FALSE(w.app->palette_open) << "the captured Ctrl+K opened nothing";
    }

    // While capturing the old chord is only a chord to capture.
    capture();
    w.shoot("app-lock-page-capturing");
    w.press(Key::L, {.ctrl = true, .alt = true});
    w.frames(2);
    EXPECT_EQ(w.lock_refusals(), 0) << "the lock hot key is off while capturing";
    EXPECT_FALSE(w.lock().shortcut_error_text);
    capture();
    w.press(Key::J, {.ctrl = true, .alt = true});
    EXPECT_EQ(prefs.lock_shortcut, "Ctrl+Alt+J");
    EXPECT_FALSE(w.lock().shortcut_error_text);
    // The new chord is the hot key now (without a lock it only says so).
    w.press(Key::J, {.ctrl = true, .alt = true});
    w.frames(2);
    EXPECT_EQ(w.lock_refusals(), 1);

    // A capture left behind by its page ends.
    capture();
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::Display);
    w.press(Key::K, {.ctrl = true, .alt = true});
    EXPECT_FALSE(w.lock().capturing_shortcut);
    EXPECT_EQ(prefs.lock_shortcut, "Ctrl+Alt+J");
}

TEST(AppLockPage, TheLockChordMayNotTakeAWorkspaceBindingsChord) {
    LockPageWindow w;
    auto& prefs = w.app->session_registry.terminal;
    w.app->workspace.shared->bindings = {
        {.command = {.kind = workspace_records::WorkspaceCommand::Kind::Pause, .id = {}}, .chord = "ctrl + alt + k"}};
    ASSERT_TRUE(w.tap("변경"));
    w.press(Key::K, {.ctrl = true, .alt = true});
    w.frames(2);
    EXPECT_FALSE(w.lock().capturing_shortcut);
    EXPECT_EQ(prefs.lock_shortcut, "Ctrl+Alt+L") << "the old chord stays";
    ASSERT_TRUE(w.lock().shortcut_error_text);
    EXPECT_EQ(*w.lock().shortcut_error_text, vorlinth_app_widgets::kShortcutTakenError);
    EXPECT_TRUE(w.painted(vorlinth_app_widgets::kShortcutTakenError));
    w.shoot("app-lock-page-chord-taken");

    // A hand-edited lock chord the reader refuses never fires ("Control"
    // is no modifier word).
    w.app->settings_open = false;
    prefs.lock_shortcut = "Control+Alt+J";
    w.frames(2);
    w.press(Key::J, {.ctrl = true, .alt = true});
    w.frames(2);
    EXPECT_EQ(w.lock_refusals(), 0);
}

TEST(AppLockPage, EmptyShortcutReadsNoneAndPreviewShowsTheLockScreenSaver) {
    LockPageWindow w;
    ASSERT_TRUE(w.tap("지우기"));
    EXPECT_EQ(w.app->session_registry.terminal.lock_shortcut, "");
    EXPECT_TRUE(w.painted("없음"));
    EXPECT_EQ(w.button("지우기"), nullptr);

    EXPECT_NE(w.node(AccessRole::ComboBox, "글자 비(작업 공간 없음)"), nullptr);
    ASSERT_TRUE(w.tap("미리 보기"));
    EXPECT_TRUE(w.app->scene_overlays.lock_preview_on);
    EXPECT_TRUE(w.painted("잠금 화면 미리 보기 — 아무 키나 누르면 돌아갑니다"));
    w.press(Key::Space);
    EXPECT_FALSE(w.app->scene_overlays.lock_preview_on);
}

TEST(AppLockPage, ChoosingALockScreenWorkspaceTurnsTheSaverOnAndSavesAtOnce) {
    LockPageWindow w;
    auto& prefs = w.app->session_registry.terminal;
    const Uuid night = Uuid::new_v4();
    w.app->workspace.settings.saved.push_back({.id = Uuid::new_v4(), .name = "낮 배치", .layout = {}, .desktop = {}});
    w.app->workspace.settings.saved.push_back({.id = night, .name = "야간 관제", .layout = {}, .desktop = {}});
    prefs.lock_saver = false;
    std::filesystem::remove(w.prefs.path() / "ui.json");
    w.frames(2);

    ASSERT_TRUE(w.tap([&] { return w.node(AccessRole::ComboBox, "글자 비(작업 공간 없음)"); }));
    for (const std::string_view entry : {"글자 비(작업 공간 없음)", "낮 배치", "야간 관제"})
        EXPECT_NE(w.node(AccessRole::ListItem, entry), nullptr) << entry;
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "야간 관제")));
    EXPECT_EQ(prefs.lock_workspace, night.hyphenated());
    EXPECT_TRUE(prefs.lock_saver) << "a workspace shows on the saver";
    EXPECT_NE(w.node(AccessRole::ComboBox, "야간 관제"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(w.prefs.path() / "ui.json")) << "saved at once";
    EXPECT_FALSE(w.painted(kUnsavedLine));

    // Back to none: the saver stays as it is.
    ASSERT_TRUE(w.tap([&] { return w.node(AccessRole::ComboBox, "야간 관제"); }));
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "글자 비(작업 공간 없음)")));
    EXPECT_EQ(prefs.lock_workspace, "");
    EXPECT_TRUE(prefs.lock_saver);
    EXPECT_FALSE(lock_workspace_has_no_scene(*w.app)) << "no workspace chosen, nothing to warn of";
}

TEST(AppLockPage, AWorkspaceValueThatNamesNoConfigurationShowsAsNoneAndStaysStored) {
    LockPageWindow w;
    auto& prefs = w.app->session_registry.terminal;
    const Uuid night = Uuid::new_v4();
    w.app->workspace.settings.saved.push_back({.id = night, .name = "야간 관제", .layout = {}, .desktop = {}});
    struct Case {
        std::string stored;
        std::string_view shown;
    };
    const Case cases[] = {{Uuid::new_v4().hyphenated(), "글자 비(작업 공간 없음)"},
                          {"not an id", "글자 비(작업 공간 없음)"},
                          {"  " + night.hyphenated() + "\t", "야간 관제"}};
    for (const auto& c : cases) {
        prefs.lock_workspace = c.stored;
        std::filesystem::remove(w.prefs.path() / "ui.json");
        w.frames(2);
        EXPECT_NE(w.node(AccessRole::ComboBox, c.shown), nullptr) << c.stored;
        EXPECT_EQ(prefs.lock_workspace, c.stored) << "drawing changes nothing";
        EXPECT_FALSE(std::filesystem::exists(w.prefs.path() / "ui.json")) << "nor saves";
    }
}

TEST(AppLockPage, PreviewStartsOnlyUnlockedAndSoundsOnlyWithEffectSounds) {
    struct Case {
        bool locked;
        bool effect_sound;
        bool preview;
        std::vector<std::uint8_t> heard;
    };
    const Case cases[] = {{false, true, true, {5}}, {false, false, true, {}}, {true, true, false, {}},
                          {true, false, false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "locked " << c.locked << " sound " << c.effect_sound);
        // The app of a window that is not stepped: locked, the window would
        // show the lock screen instead of the page.
        LockPageWindow owner;
        DesktopApp& app = *owner.app;
        app.locked = c.locked;
        app.session_registry.terminal.effect_sound = c.effect_sound;
        std::vector<std::uint8_t> heard;
        kestrune_ui_kit::ScopedSoundListener ear([&](std::uint8_t n) { heard.push_back(n); });
        testing::DialogWindow row({800, 120});
        row.draw = [&](ui_toolkit::Ui& ui) {
            lock_scene_preview_row(ui, settings_window_colors(ui.ctx()), "글자 비(작업 공간 없음)", {}, app,
                                   "글자 비(작업 공간 없음)");
        };
        row.frames(2);
        ASSERT_TRUE(row.click("미리 보기"));
        EXPECT_EQ(app.scene_overlays.lock_preview_on, c.preview);
        EXPECT_EQ(heard, c.heard);
    }
}

// On this platform the section is the row of the saver mode's scene: no
// registration button, state line or idle minutes (only a registration
// hands those to the system); a chosen scene is saved at once, and it is
// what "vorlinth /s" reads.
TEST(OsSaverRow, OnThisPlatformTheSectionChoosesTheSaverModesSceneAndSavesIt) {
    LockPageWindow w;
    auto& prefs = w.app->session_registry.terminal;
    std::filesystem::remove(w.prefs.path() / "ui.json");
    ASSERT_TRUE(w.tap([&] { return w.node(AccessRole::ComboBox, "수학 · 우주 장면 차례로"); }))
        << "the scene list of the saver mode";
    const auto* row = w.row_text("OS 화면 보호기");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->label.find("이 시스템에는 화면 보호기 등록이 없습니다."), std::string::npos) << row->label;
    EXPECT_NE(w.node(AccessRole::ListItem, "코흐 눈송이"), nullptr) << "every scene is offered";
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "레이더")));
    EXPECT_EQ(prefs.os_saver_scene, "radar");
    EXPECT_NE(w.node(AccessRole::ComboBox, "레이더"), nullptr);
    const auto saved = vorlinth_desktop_prefs::load_ui_prefs();
    EXPECT_EQ(saved.os_saver_scene, "radar") << "saved at once, where the saver mode reads it";

    EXPECT_EQ(w.node(AccessRole::ComboBox, "10분"), nullptr) << "no idle minutes without a registration";
    EXPECT_FALSE(w.painted("등록 안 됨"));
    EXPECT_EQ(w.button("등록"), nullptr);
    EXPECT_EQ(w.button("삭제"), nullptr);
    EXPECT_EQ(os_saver_scene_label("no such scene"), "수학 · 우주 장면 차례로");
}

// Screenshots of the page's three states in both languages and palettes.
struct LockPageLanguage {
    explicit LockPageLanguage(vorlinth_i18n::UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~LockPageLanguage() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

TEST(AppLockPage, ScreenshotsInBothLanguagesAndPalettes) {
    for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
        for (const bool dark : {false, true}) {
            LockPageLanguage guard(language);
            const std::string name =
                std::string(language == vorlinth_i18n::UiLanguage::En ? "en" : "ko") + (dark ? "-dark" : "-light");
            LockPageWindow w;
            w.app->lang = language;
            w.app->theme = dark ? vorlinth_desktop_prefs::ThemeMode::Dark : vorlinth_desktop_prefs::ThemeMode::Light;
            w.frames(3);
            const auto check = ui_toolkit::testing::check_labels(w.platform(), w.window());
            for (const auto& cut : check.cut)
                ADD_FAILURE() << name << " cut: " << cut;
            EXPECT_TRUE(check.missing_glyphs.empty()) << name;
            w.shoot("app-lock-page-" + name + "-no-lock");
            const auto footer = [&] { return w.button(vorlinth_i18n::translate_current("저장")); };
            ASSERT_NE(w.reveal(footer), nullptr);
            w.shoot("app-lock-page-" + name + "-no-lock-footer");

            auto& lock = w.lock();
            lock.state = {300, true, true};
            lock.idle_timeout_edit = 60;
            lock.error_text = std::string(vorlinth_i18n::translate_current("앱 잠금 비밀번호가 틀렸습니다"));
            w.app->session_registry.terminal.lock_os_screen = true;
            w.frames(3);
            for (const auto& cut : ui_toolkit::testing::check_labels(w.platform(), w.window()).cut)
                ADD_FAILURE() << name << " cut: " << cut;
            ASSERT_NE(w.reveal([&] { return w.field(vorlinth_i18n::translate_current(kCurrentLockField)); }), nullptr);
            w.shoot("app-lock-page-" + name + "-unsaved-error-top");
            ASSERT_NE(w.reveal(footer), nullptr);
            w.shoot("app-lock-page-" + name + "-unsaved-error-footer");

            lock.capturing_shortcut = true;
            w.frames(2);
            ASSERT_NE(w.reveal([&] { return w.button(vorlinth_i18n::translate_current("변경")); }), nullptr);
            w.shoot("app-lock-page-" + name + "-capturing");
            lock.capturing_shortcut = false;
        }
    }
}

// A keyring left locked (its unlock prompt declined) while the app was open
// through the account check: the page says why the lock cannot be read and,
// as the lock card does, offers "새로 고침", which reads it again.
TEST(AppLockPage, ALockInAKeyringLeftLockedIsReadAgainFromThePage) {
    for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
        for (const bool dark : {false, true}) {
            LockPageLanguage guard(language);
            const std::string name =
                std::string(language == vorlinth_i18n::UiLanguage::En ? "en" : "ko") + (dark ? "-dark" : "-light");
            StoredLockPage w(true);
            w.app->lang = language;
            w.app->theme = dark ? vorlinth_desktop_prefs::ThemeMode::Dark : vorlinth_desktop_prefs::ThemeMode::Light;
            ASSERT_FALSE(w.app->locked) << "a lock not asked for at start";
            // As the job that met the declined prompt left it.
            auto& lock = w.lock();
            lock.unreadable = AppLockUnreadable::StoreLocked;
            lock.error_text = vorlinth_i18n::translate_current(kAppLockStoreLockedText);
            w.frames(3);
            const std::string refresh = vorlinth_i18n::translate_current(kAppLockRefreshText);
            // The page's own, not the hosts toolbar's under the settings
            // window: below the window's top, within its sides.
            const auto page_refresh = [&]() -> const ui_toolkit::AccessNode* {
                const auto* window = w.node(AccessRole::Window, vorlinth_i18n::translate_current("설정"));
                if (!window) return nullptr;
                for (const auto& n : w.last_output().access)
                    if (n.role == AccessRole::Button && n.label == refresh && n.rect.min.y > window->rect.min.y &&
                        n.rect.min.x > window->rect.min.x && n.rect.max.x < window->rect.max.x)
                        return &n;
                return nullptr;
            };
            ASSERT_NE(w.reveal(page_refresh), nullptr) << name << ": the line names a button the page must have";
            // Both of the same frame.
            const auto* line = w.node(*lock.error_text);
            const auto* button = page_refresh();
            ASSERT_NE(line, nullptr) << name;
            EXPECT_GT(button->rect.min.y, line->rect.min.y) << "under the line that names it";
            for (const auto& cut : ui_toolkit::testing::check_labels(w.platform(), w.window()).cut)
                ADD_FAILURE() << name << " cut: " << cut;
            for (const float scale : {1.0F, 1.5F, 2.0F})
                testing::keep_screenshot(
                    w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                    "app-lock-page-" + name + "-keyring-locked-" + std::to_string(static_cast<int>(scale * 10)));

            // The keyring answers now: the lock is read and the line goes.
            ASSERT_TRUE(w.tap(page_refresh));
            // The read may have come back within the tap's own frames.
            ASSERT_TRUE(w.lock().pending_job || lock.unreadable == AppLockUnreadable::No) << "the read is asked for";
            ASSERT_TRUE(w.wait_for_job());
            w.frames(2);
            EXPECT_EQ(lock.unreadable, AppLockUnreadable::No) << name;
            EXPECT_FALSE(lock.error_text) << name;
            EXPECT_TRUE(lock.state.configured);
            EXPECT_EQ(page_refresh(), nullptr) << name;
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
