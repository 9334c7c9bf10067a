// The software update dialog, drawn headless (the about dialog is the about
// page's, tested with it).
#include "vorlinth_desktop/dialogs/app_info_dialogs.hpp"

#include <gtest/gtest.h>

#include "dialog_harness.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Ui;
using vorlinth_i18n::UiLanguage;

struct InfoLanguage {
    explicit InfoLanguage(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~InfoLanguage() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

TEST(UpdateDialog, ScrollAreaKeepsEightyPointsInAShortWindow) {
    struct Case {
        float available;
        float height;
    };
    for (const Case c : {Case{0, 80}, Case{200, 80}, Case{260, 80}, Case{261, 81}, Case{700, 520}})
        EXPECT_EQ(update_dialog_scroll_height(c.available), c.height) << c.available;

    testing::DialogWindow short_window({700, 240});
    UpdateCardState card{.version = "0.3.15"};
    float area_height = 0;
    short_window.draw = [&](Ui& ui) {
        const float top = ui.available().min.y;
        update_dialog_body(ui, card);
        area_height = ui.available().min.y - top;
    };
    short_window.frames();
    EXPECT_GE(area_height, 80.0f);
}

TEST(UpdateDialog, ShowsTheVersionNeverCheckedAndClosesWithItsOneButton) {
    for (const auto language : {UiLanguage::Ko, UiLanguage::En}) {
        InfoLanguage scoped(language);
        const bool ko = language == UiLanguage::Ko;
        testing::DialogWindow w({900, 640});
        UpdateCardState card{.version = "0.3.15"};
        SoftwareUpdateOutcome outcome;
        w.draw = [&](Ui& ui) {
            if (!outcome.closed) outcome = software_update_modal(ui, card);
        };
        w.frames(6);
        EXPECT_TRUE(w.has(ko ? "현재 버전" : "Current version"));
        EXPECT_TRUE(w.has("0.3.15"));
        EXPECT_TRUE(w.has(ko ? "업데이트를 확인하지 않았습니다" : "Updates haven't been checked"));
        const auto* check = w.node(ko ? "업데이트 확인" : "Check for updates");
        ASSERT_NE(check, nullptr);
        w.shoot(ko ? "software-update-ko" : "software-update-en");
        EXPECT_TRUE(w.click(ko ? "자동 업데이트" : "Automatic updates"));
        EXPECT_TRUE(card.auto_check);
        EXPECT_FALSE(outcome.closed);
        EXPECT_TRUE(w.click(ko ? "닫기" : "Close"));
        EXPECT_TRUE(outcome.closed);
    }
}

TEST(UpdateDialog, TheCheckButtonWorksOnlyWhenACheckCanRun) {
    testing::DialogWindow w({900, 640});
    UpdateCardState card{.version = "0.3.15", .status = std::string("최신 버전입니다"), .check_available = true};
    UpdateCardActions actions;
    w.draw = [&](Ui& ui) {
        const auto a = update_dialog_body(ui, card);
        actions.check_requested |= a.check_requested;
    };
    w.frames();
    EXPECT_TRUE(w.has("최신 버전입니다"));
    EXPECT_TRUE(w.click("업데이트 확인"));
    EXPECT_TRUE(actions.check_requested);
    actions = {};
    card.checking = true;
    w.frames();
    EXPECT_TRUE(w.has("확인 중…"));
    EXPECT_TRUE(w.click("업데이트 확인"));
    EXPECT_FALSE(actions.check_requested) << "no second check while one runs";
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
