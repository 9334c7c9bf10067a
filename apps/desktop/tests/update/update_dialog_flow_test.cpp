// The new-version dialog over a controller on a scripted release service:
// its buttons and texts by state, what each button makes the controller do,
// and the failure sentences.
#include "vorlinth_desktop/update/update_dialog_flow.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "dialog_harness.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "update_controller_fixture.hpp"

namespace vorlinth_desktop::update_testing {
namespace {

using vorlinth_i18n::UiLanguage;

TEST(UpdateFailureSentences, ByVariantInKoreanAndEnglish) {
    const struct {
        ku::UpdateError error;
        const char* korean;
        const char* english;
    } cases[] = {
        {ku::UpdateError::signature_rejected("signature does not verify"),
         "내려받은 파일이 릴리스 정보와 맞지 않습니다(크기 또는 SHA-256).",
         "The downloaded file doesn't match the release information (size or SHA-256)."},
        {ku::UpdateError::size_mismatch(10, 100), "내려받은 파일이 릴리스 정보와 맞지 않습니다(크기 또는 SHA-256).",
         "The downloaded file doesn't match the release information (size or SHA-256)."},
        {ku::UpdateError::digest_mismatch(), "내려받은 파일이 릴리스 정보와 맞지 않습니다(크기 또는 SHA-256).",
         "The downloaded file doesn't match the release information (size or SHA-256)."},
        {ku::UpdateError::network("no update address"), "새 버전을 내려받지 못했습니다: no update address",
         "Couldn't download the new version: no update address"},
        {ku::UpdateError::invalid_release_list(), "새 버전을 내려받지 못했습니다: invalid release list",
         "Couldn't download the new version: invalid release list"},
        {ku::UpdateError::io("disk full"), "새 버전을 내려받지 못했습니다: disk full",
         "Couldn't download the new version: disk full"},
        {ku::UpdateError::denied("dismissed"), "설치 권한을 받지 못했습니다. 내려받은 파일을 직접 열어 설치하세요.",
         "Permission to install was not granted. Open the downloaded file to install it yourself."},
        {ku::UpdateError::install_failed("exit status 2"), "설치하지 못했습니다: exit status 2",
         "Couldn't install: exit status 2"},
        {ku::UpdateError::no_usable_asset(), "이 설치 방식은 자동 설치를 지원하지 않습니다. 내려받기 페이지에서 받으세요.",
         "Automatic installation isn't supported for this installation. Get it from the download page."},
        {ku::UpdateError::unsupported_install(),
         "이 설치 방식은 자동 설치를 지원하지 않습니다. 내려받기 페이지에서 받으세요.",
         "Automatic installation isn't supported for this installation. Get it from the download page."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(update_failure_sentence(c.error, UiLanguage::Ko), c.korean) << c.error.message();
        EXPECT_EQ(update_failure_sentence(c.error, UiLanguage::En), c.english) << c.error.message();
    }
}

// The dialog of a controller in a headless window, frame after frame.
class UpdateDialogFlow : public ControllerSuite {
protected:
    void show_dialog(UpdateController& c, UiLanguage language = UiLanguage::Ko, bool dark = false) {
        const auto theme = kestrune_ui_kit::widget_theme(dark ? kestrune_ui_kit::builtin_dark_palette()
                                                              : kestrune_ui_kit::builtin_light_palette());
        w_.draw = [this, &c, theme, language](ui_toolkit::Ui& ui) {
            exit_ |= update_dialog(c, session_, ui, theme, std::nullopt, wakes_, language);
        };
        w_.frames(3);
    }
    void start_download(UpdateController& c, std::uint64_t first_report) {
        offer(c, {"0.4.0"});
        web_->report_first(first_report);
        web_->download_gate.hold();
        web_->answer_list(list_of({"0.4.0"}));
        show_dialog(c);
        ASSERT_TRUE(w_.click("지금 설치"));
        ASSERT_TRUE(std::holds_alternative<UpdateDownloading>(c.state()));
        (void)step_after_worker(c);  // the recheck
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (c.download_fraction().value_or(0) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GT(c.download_fraction().value_or(0), 0);
        w_.frames(2);
    }

    vorlinth_desktop::testing::DialogWindow w_{{900, 700}};
    UpdateDialogSession session_{};
    bool exit_ = false;
};

TEST_F(UpdateDialogFlow, AnOfferNamesTheReleaseAndItsButtonsActOnTheController) {
    auto c = controller(false);
    offer(c, {"0.4.0"});
    show_dialog(c);
    EXPECT_TRUE(w_.has("새 버전 0.4.0 이 있습니다"));
    EXPECT_TRUE(w_.has("지금 버전 0.3.15"));
    for (const char* label : {"지금 설치", "자세히 보기", "나중에"}) EXPECT_TRUE(w_.has(label)) << label;
    EXPECT_FALSE(w_.has("내려받기 페이지 열기"));
    ASSERT_TRUE(session_.model.has_value());
    w_.shoot("update_flow_offer_ko_light");

    const std::string page = c.available()->page_url;
    ASSERT_TRUE(w_.click("자세히 보기"));
    EXPECT_EQ(host_->opened(), std::vector<std::string>{page});
    EXPECT_TRUE(std::holds_alternative<UpdateAvailable>(c.state())) << "the page leaves the offer standing";

    ASSERT_TRUE(w_.click("나중에"));
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_FALSE(session_.model.has_value()) << "the model goes with the offer";
    w_.frames(2);
    EXPECT_FALSE(w_.has("새 버전 0.4.0 이 있습니다"));
    EXPECT_FALSE(exit_);
}

TEST_F(UpdateDialogFlow, TheNotesSummaryIsTakenAgainAtTheNextShowing) {
    auto c = controller(false);
    offer(c, {"0.4.0"});
    show_dialog(c);
    ASSERT_TRUE(session_.model.has_value());
    session_.model->notes = "stale";
    w_.key(ui_toolkit::Key::Escape);  // the frame's close gesture: later
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_FALSE(session_.model.has_value());
    // Shown again: the offer the controller still knows comes back at once.
    web_->answer_list(list_of({"0.4.0"}));
    c.show_or_check(wakes_);
    if (!std::holds_alternative<UpdateAvailable>(c.state())) (void)step_after_worker(c);
    ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(c.state()));
    w_.frames(2);
    ASSERT_TRUE(session_.model.has_value());
    EXPECT_EQ(session_.model->notes, release_notes_summary(c.available()->notes));
}

TEST_F(UpdateDialogFlow, ADownloadShowsItsPercentAndOnlyLaterThenTheInstallHasNoWayOut) {
    auto c = controller(false);
    start_download(c, 42);
    EXPECT_TRUE(w_.has("내려받는 중… 42%"));
    EXPECT_TRUE(w_.has("나중에"));
    EXPECT_FALSE(w_.has("지금 설치"));
    EXPECT_FALSE(w_.has("자세히 보기"));
    w_.shoot("update_flow_downloading_ko_light");

    host_->plan_gate.hold();
    web_->download_gate.release();
    (void)step_after_worker(c);
    ASSERT_TRUE(std::holds_alternative<UpdateInstalling>(c.state()));
    w_.frames(2);
    EXPECT_TRUE(w_.has("설치하는 중… 곧 다시 시작합니다"));
    EXPECT_FALSE(w_.has("나중에"));
    EXPECT_FALSE(w_.has("닫기")) << "no close button while installing";
    w_.key(ui_toolkit::Key::Escape);
    EXPECT_TRUE(std::holds_alternative<UpdateInstalling>(c.state())) << "Escape does nothing";
    EXPECT_TRUE(session_.model.has_value());
    w_.shoot("update_flow_installing_ko_light");
    host_->plan_gate.release();
    (void)step_after_worker(c);
    EXPECT_TRUE(c.take_exit_requested()) << "the install asks the program to close";
}

TEST_F(UpdateDialogFlow, AFailureStaysUntilClosedAndOffersNoFileItDidNotKeep) {
    host_->relaunch_answer = std::unexpected(std::string("no such program"));
    auto c = controller(false);
    start_download(c, 1);
    web_->download_gate.release();
    (void)step_after_worker(c);  // downloaded: the install starts
    (void)step_after_worker(c);  // installed: the relaunch fails
    ASSERT_TRUE(std::holds_alternative<UpdateFailed>(c.state()));
    w_.frames(3);
    EXPECT_TRUE(w_.has("설치하지 못했습니다: restart failed: no such program"));
    EXPECT_TRUE(w_.has("내려받기 페이지 열기"));
    EXPECT_TRUE(w_.has("닫기"));
    EXPECT_FALSE(w_.has("내려받은 파일 열기"));
    w_.shoot("update_flow_failed_ko_light");
    w_.frames(5);
    EXPECT_TRUE(std::holds_alternative<UpdateFailed>(c.state())) << "a failure never closes by itself";
    ASSERT_TRUE(w_.click_last("닫기"));
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_FALSE(session_.model.has_value());
}

TEST_F(UpdateDialogFlow, EnglishAndDarkShots) {
    auto c = controller(false);
    offer(c, {"0.4.0"});
    show_dialog(c, UiLanguage::En, true);
    EXPECT_TRUE(w_.has("Version 0.4.0 is available"));
    EXPECT_TRUE(w_.has("Install now"));
    EXPECT_TRUE(w_.has("Learn more"));
    w_.shoot("update_flow_offer_en_dark");
}

}  // namespace
}  // namespace vorlinth_desktop::update_testing
