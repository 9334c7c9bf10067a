// The notices popup in the app's frame: "hide for today" lands in
// "update.json" and holds across a restart of the app state; the toast
// stack stands above the bottom banner.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/notices/selection.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/update/notices_frame.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"

namespace vorlinth_desktop {
namespace {

// The theme store and the data folder in a folder of the test's own.
struct NoticesPopupFolders {
    test_support::TempDir store{"vorlinth-notices-store"};
    test_support::ScopedEnv theme_store{"KESTRUNE_THEME_STORE", (store.path() / "color-themes.json").string()};
    test_support::ScopedEnv data_home{"KESTRUNE_DATA_HOME", (store.path() / "data").string()};
    testing::PrefsFolder prefs;
};

std::vector<kestrune_ui_kit::Announcement> notices_popup_feed() {
    kestrune_ui_kit::Announcement popup;
    popup.id = "spring-2026";
    popup.title = "봄맞이 업데이트";
    popup.body = "새 테마 열 가지가 추가되었습니다.";
    popup.style = kestrune_ui_kit::AnnouncementStyle::Popup;
    kestrune_ui_kit::Announcement bottom;
    bottom.id = "survey";
    bottom.title = "사용자 설문에 참여해 주세요";
    bottom.style = kestrune_ui_kit::AnnouncementStyle::Bottom;
    return {popup, bottom};
}

// An app whose feed brings `notices_popup_feed` at once, on this thread.
struct NoticesAppWindow : testing::DialogWindow {
    std::unique_ptr<DesktopApp> desktop = testing::make_desktop_app(std::string("no data file"));
    NoticesAppWindow() : testing::DialogWindow({1100, 760}) {
        desktop->update_settings.announcements = true;
        desktop->periphery.services.fetch_announcements = [](const std::string&) {
            return kestrune_ui_kit::FetchedAnnouncements{.list = notices_popup_feed()};
        };
        desktop->periphery.services.submit_io =
            [](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
            job();
            return {};
        };
        draw = [this](ui_toolkit::Ui& ui) { (void)desktop->update(ui); };
    }
    ~NoticesAppWindow() { desktop->shutdown(); }
};

std::string notices_popup_read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(NoticesPopupInTheApp, HideForTodayIsSavedAndHoldsAfterARestart) {
    NoticesPopupFolders folders;
    const std::string today = kestrune_ui_kit::local_day_text(local_utc_offset_minutes());
    {
        NoticesAppWindow w;
        w.frames(6);
        ASSERT_TRUE(w.desktop->periphery.notices_popup.popup_shown);
        EXPECT_TRUE(w.has("봄맞이 업데이트"));
        EXPECT_TRUE(w.desktop->any_modal_open()) << "the popup is a modal layer";
        w.shoot("notices-app-popup");
        ASSERT_TRUE(w.click("오늘 하루 보지 않기"));
        w.frames(2);
        EXPECT_FALSE(w.has("봄맞이 업데이트"));
        EXPECT_FALSE(w.desktop->periphery.notices_popup.popup_shown);
        EXPECT_FALSE(w.desktop->periphery.marks_error);
    }
    const std::string saved = notices_popup_read(folders.prefs.path() / "update.json");
    EXPECT_NE(saved.find(today + " spring-2026"), std::string::npos) << saved;

    NoticesAppWindow restarted;
    EXPECT_EQ(restarted.desktop->periphery.marks.snoozed,
              (std::vector<kestrune_ui_kit::SnoozeEntry>{{"spring-2026", today}}));
    restarted.frames(6);
    EXPECT_FALSE(restarted.desktop->periphery.notices_popup.popup_shown) << "hidden for the rest of the day";
    EXPECT_FALSE(restarted.has("봄맞이 업데이트"));
    EXPECT_TRUE(restarted.has("안내: 사용자 설문에 참여해 주세요")) << "the bottom banner still shows";
}

TEST(NoticesPopupInTheApp, TheToastStackStandsAboveTheBottomBanner) {
    NoticesPopupFolders folders;
    NoticesAppWindow w;
    w.desktop->periphery.marks.snoozed = {{"spring-2026", kestrune_ui_kit::local_day_text(local_utc_offset_minutes())}};
    w.desktop->set_status("저장했습니다", false);
    const auto& popup = w.desktop->periphery.notices_popup;
    // The banner rises for a quarter of a second, however many frames that
    // takes: the stack is checked once the banner stands in full (the room
    // it keeps is its height and the gap above it).
    ASSERT_TRUE(w.frames_until([&] {
        return popup.records.size() == 1 && popup.bottom_reserve > 0 &&
               popup.bottom_reserve >= popup.records[0].rect.height() + 8 - 0.5f && w.has("저장했습니다");
    })) << "the bottom banner and the toast show";
    const ui_toolkit::AccessNode* toast = w.node("저장했습니다");
    ASSERT_TRUE(toast);
    EXPECT_LE(toast->rect.max.y, popup.records[0].rect.min.y) << "the toast sits above the banner";
    w.shoot("notices-app-bottom-and-toast");
}

}  // namespace
}  // namespace vorlinth_desktop
