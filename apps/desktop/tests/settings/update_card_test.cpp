// The update card: what it makes of the controller's state, its texts in
// two languages, and the card on the update page before and during a check.
#include "vorlinth_desktop/settings/update_card.hpp"

#include <gtest/gtest.h>

#include <ctime>

#include "kestrune_update/update_error.hpp"
#include "desktop_test_support.hpp"
#include "settings_page_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using Kind = UpdateCardStatus::Kind;
using vorlinth_i18n::UiLanguage;

// Checks the update card in stages, from plain functions up to the drawn page. Hand-built
// controller states and progress values go into update_card_status, and hand-built statuses go
// into the text, progress, notes and look functions, so a failure points at one stage. The last
// test draws the real page and presses its button through two checks that fail. The release made
// here is the available update of the first test, with the same version and page each time.
kestrune_update::ReleaseInfo update_card_release(std::string notes, std::string published) {
    kestrune_update::ReleaseInfo release;
    release.tag = "v0.3.16";
    release.version = {0, 3, 16};
    release.page_url = "https://example.invalid/releases/v0.3.16";
    release.notes = std::move(notes);
    release.published = std::move(published);
    return release;
}

// The order of the rules is download, install, then the result of the last check. An available
// release splits further: it becomes ManualOnly when the progress says the app cannot install
// itself.
TEST(UpdateCardStatus, FirstRuleThatAppliesWins) {
    const UpdateStatus available{UpdateStatus::Kind::Available, update_card_release("- fixes", "2026-12-01"), {}};
    const UpdateStatus failed{UpdateStatus::Kind::Failed, {}, kestrune_update::UpdateError::network("offline")};
    struct Case {
        const char* name;
        UpdateStatus status;
        UpdateCardProgress progress;
        Kind kind;
    };
    // A progress field that a row leaves out keeps its default. The "installable" row passes an
    // empty progress and still gets Available, so can_install_itself has to default to true.
    const Case cases[] = {
        {"nothing yet", {}, {}, Kind::NotChecked},
        {"checking", {UpdateStatus::Kind::Checking}, {}, Kind::Checking},
        {"up to date", {UpdateStatus::Kind::UpToDate}, {}, Kind::UpToDate},
        {"installable", available, {}, Kind::Available},
        {"manual only", available, {.can_install_itself = false}, Kind::ManualOnly},
        {"failed", failed, {}, Kind::Failed},
        // A download or an install says more than the last check did.
        {"downloading", available, {.download = UpdateCardDownload{0.25F, 25}}, Kind::Downloading},
        {"installing", failed, {.installing = true}, Kind::Installing},
        {"download wins over install", {}, {.download = UpdateCardDownload{}, .installing = true}, Kind::Downloading},
    };
    for (const auto& c : cases)
        EXPECT_EQ(update_card_status(c.status, c.progress).kind, c.kind) << c.name;

    // The tag reads "v0.3.16" while the card shows "0.3.16", without the leading letter.
    const auto shown = update_card_status(available, {});
    EXPECT_EQ(shown.version, "0.3.16");
    EXPECT_EQ(shown.published, "2026-12-01");
    EXPECT_EQ(shown.page_url, "https://example.invalid/releases/v0.3.16");
    // Compared through the summary function itself, so this test holds whatever form the summary
    // takes.
    EXPECT_EQ(shown.notes, release_notes_summary("- fixes"));
    EXPECT_EQ(update_card_status(failed, {}).detail, kestrune_update::update_error_detail(*failed.error));
}

TEST(UpdateCardStatus, LastCheckIsTwoDigitHoursAndMinutes) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 11 is December.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 20;
    local.tm_hour = 7;
    local.tm_min = 5;
    // A negative value lets mktime work out whether daylight saving applies. The fields are local
    // time, so the expected "07:05" does not depend on the machine's time zone.
    local.tm_isdst = -1;
    const auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(update_card_clock_text(at), "07:05");

    // A check that just started reads as now, on the wall clock.
    const auto status =
        update_card_status({UpdateStatus::Kind::UpToDate}, {.last_check = UpdateClock::now()});
    // The next lines dereference the optional, so the test has to stop here when it is empty.
    ASSERT_TRUE(status.last_checked);
    // The time is that of the run, so only its shape can be checked: five characters with the
    // colon at index 2.
    EXPECT_EQ(status.last_checked->size(), 5u);
    EXPECT_EQ((*status.last_checked)[2], ':');
    EXPECT_FALSE(update_card_status({UpdateStatus::Kind::UpToDate}, {}).last_checked);
}

TEST(UpdateCardStatus, TextsInKoreanAndEnglish) {
    struct Case {
        UpdateCardStatus status;
        const char* ko;
        const char* en;
    };
    // The separator and the part after it appear only when their field is set: "up to date" has no
    // trailing dot without a time, and a new version has no empty brackets without a date.
    const Case cases[] = {
        {{}, "업데이트를 확인하지 않았습니다", "Updates haven't been checked"},
        {{.kind = Kind::Checking}, "확인 중…", "Checking…"},
        {{.kind = Kind::UpToDate}, "최신 버전입니다", "You're up to date"},
        {{.kind = Kind::UpToDate, .last_checked = "09:41"}, "최신 버전입니다 · 마지막 확인 09:41",
         "You're up to date · last checked 09:41"},
        {{.kind = Kind::Available, .version = "0.3.16"}, "새 버전 0.3.16", "New version 0.3.16"},
        {{.kind = Kind::Available, .version = "0.3.16", .published = "2026-12-01"}, "새 버전 0.3.16 (2026-12-01)",
         "New version 0.3.16 (2026-12-01)"},
        {{.kind = Kind::ManualOnly, .version = "0.3.16"}, "새 버전 0.3.16 · 이 설치 방식은 자동 설치를 지원하지 않습니다",
         "New version 0.3.16 · automatic installation isn't supported for this installation"},
        {{.kind = Kind::Downloading}, "내려받는 중… 0%", "Downloading… 0%"},
        {{.kind = Kind::Downloading, .percent = 42}, "내려받는 중… 42%", "Downloading… 42%"},
        {{.kind = Kind::Installing}, "설치하는 중… 곧 다시 시작합니다", "Installing… the app will restart shortly"},
        {{.kind = Kind::Failed, .detail = "offline"}, "확인하지 못했습니다 · offline", "Couldn't check · offline"},
    };
    // The language is an argument here, so both texts of a status are compared without touching
    // the language of the whole process.
    for (const auto& c : cases) {
        EXPECT_EQ(update_card_status_text(c.status, UiLanguage::Ko), c.ko);
        EXPECT_EQ(update_card_status_text(c.status, UiLanguage::En), c.en);
    }
}

TEST(UpdateCardStatus, ProgressNotesAndBusyMark) {
    // Without a total size the bar stays at 0 however far the percent is.
    EXPECT_EQ(update_card_progress_value({.kind = Kind::Downloading, .percent = 0}), 0.0F);
    // With no fraction given the value comes from the percent: 50 / 100 = 0.5.
    EXPECT_EQ(update_card_progress_value({.kind = Kind::Downloading, .percent = 50}), 0.5F);
    // A fraction wins over the percent and is capped: 1.5 becomes 1.0, where the percent would
    // have given 0.99. Outside a download there is no value at all, which the line below checks
    // with Available.
    EXPECT_EQ(update_card_progress_value({.kind = Kind::Downloading, .fraction = 1.5F, .percent = 99}), 1.0F);
    EXPECT_FALSE(update_card_progress_value({.kind = Kind::Available}));

    // Notes count only for an available release that can be installed, and only when something
    // other than white space is in them.
    EXPECT_TRUE(update_card_has_notes({.kind = Kind::Available, .notes = " - fixes"}));
    EXPECT_FALSE(update_card_has_notes({.kind = Kind::Available, .notes = " \n\t "}));
    EXPECT_FALSE(update_card_has_notes({.kind = Kind::ManualOnly, .notes = "- fixes"}));

    const auto palette = kestrune_ui_kit::builtin_light_palette();
    // The kinds are listed by hand, so a new one has to be added here to be covered.
    for (const auto kind : {Kind::NotChecked, Kind::Checking, Kind::UpToDate, Kind::Available, Kind::ManualOnly,
                            Kind::Downloading, Kind::Installing, Kind::Failed}) {
        const bool busy = kind == Kind::Checking || kind == Kind::Installing;
        EXPECT_EQ(update_card_look({.kind = kind}, palette).busy, busy) << static_cast<int>(kind);
    }
    // A failure colours the icon only; the status line keeps the normal text colour.
    const auto failed = update_card_look({.kind = Kind::Failed}, palette);
    EXPECT_EQ(failed.icon, kestrune_ui_kit::Icon::Warning);
    EXPECT_EQ(failed.icon_color, palette.warning);
    EXPECT_EQ(failed.status_color, palette.text);
}

// The page with a controller made again without the automatic check, so
// nothing has been checked when the test begins.
struct UpdateCardWindow : testing::SettingsPageWindow {
    UpdateCardWindow() : SettingsPageWindow(SettingsPage::Update) {
        // The switch has to be off before the controller is dropped, because the frames below make
        // the new controller and it starts under these settings.
        app->update_settings.auto_check = false;
        app->update_controller.reset();
        frames(2);
    }
    // The language belongs to the whole process, so it goes back to Korean for the tests that
    // follow.
    ~UpdateCardWindow() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

TEST(UpdateCardOnThePage, BeforeTheFirstCheckAndWhileOneRuns) {
    UpdateCardWindow w;
    for (std::string_view text : {"VORLINTH", "0.3.15", "업데이트를 확인하지 않았습니다"})
        EXPECT_TRUE(w.painted(text)) << text;
    const auto* check = w.button("지금 확인");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->enabled);
    w.shoot("update-card-not-checked");

    // This machine has no release service: each check ends in a failure at
    // once. The first press and "다시 확인" alike show a moment of checking
    // (its button disabled) before the failure comes back.
    const auto failed_line = [&w] {
        // Only the beginning is compared, as the error detail after the dot is not fixed by this
        // test.
        for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
            if (label.text.starts_with("확인하지 못했습니다 · ")) return true;
        return false;
    };
    // The order matters: the "다시 확인" button exists only after the first round has ended in a
    // failure.
    for (const char* press : {"지금 확인", "다시 확인"}) {
        ASSERT_TRUE(w.click(w.button(press))) << press;
        // One frame draws the checking state. Further frames may already bring the failure in, and
        // the state in between would be missed.
        w.frames(1);
        // While a check runs the button reads "지금 확인" again, whichever of the two labels was
        // pressed.
        const auto* during = w.button("지금 확인");
        ASSERT_TRUE(during) << "after " << press;
        EXPECT_FALSE(during->enabled) << "no second check while one runs";
        EXPECT_TRUE(w.painted("확인 중…")) << "after " << press;
        EXPECT_FALSE(failed_line());
        // Each poll draws a frame first, because the button is looked up in the drawn output and
        // would otherwise stay the old one.
        ASSERT_TRUE(testing::wait_until([&] {
            w.frames(1);
            return w.button("다시 확인") != nullptr;
        }));
        EXPECT_TRUE(w.button("다시 확인")->enabled);
        EXPECT_TRUE(failed_line());
    }
}

}  // namespace
}  // namespace vorlinth_desktop
