// The new-version dialog over a controller on a scripted release service:
// its buttons and texts by state, what each button makes the controller do,
// and the failure sentences.
#include "vorlinth_desktop/update/update_dialog_flow.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <thread>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "update_controller_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"

namespace vorlinth_desktop::update_testing {
namespace {

using vorlinth_i18n::UiLanguage;

// Draws the update dialog over a controller in a headless window, presses its buttons by their
// labels, and checks both the texts and what the controller then does. The dialog is drawn anew
// from the controller's state in every frame, so after step_after_worker a test has to run frames
// before it reads labels. session_ carries the dialog's model from frame to frame and has to lose
// it when the controller goes idle. A table test covers the failure sentences, and a parameterised
// one goes through the phases in both languages and themes.
TEST(UpdateFailureSentences, ByVariantInKoreanAndEnglish) {
    // Several errors share a sentence. A wrong size and a wrong digest read the same and give no
    // detail; network, release list and io errors all count as a failed download and add their
    // message; a missing asset and an unsupported installation both point to the download page.
    const struct {
        ku::UpdateError error;
        const char* korean;
        const char* english;
    } cases[] = {
        {ku::UpdateError::signature_rejected("signature does not verify"),
         "릴리스 서명을 확인하지 못해 설치하지 않았습니다: signature does not verify",
         "The release signature could not be verified, so nothing was installed: signature does not verify"},
        {ku::UpdateError::signature_rejected("vorlinth_0.4.0_linux_amd64.deb.sig missing"),
         "릴리스 서명을 확인하지 못해 설치하지 않았습니다: vorlinth_0.4.0_linux_amd64.deb.sig missing",
         "The release signature could not be verified, so nothing was installed: "
         "vorlinth_0.4.0_linux_amd64.deb.sig missing"},
        {ku::UpdateError::untrusted_address("https://elsewhere.example/v.deb"),
         "새 버전 파일이 릴리스 내려받기 주소 밖에 있어 받지 않았습니다: https://elsewhere.example/v.deb",
         "The new version's file lies outside the release download address, so it was not downloaded: "
         "https://elsewhere.example/v.deb"},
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
    // The message is printed on a mismatch because it tells apart rows that expect the same
    // sentence.
    for (const auto& c : cases) {
        EXPECT_EQ(update_failure_sentence(c.error, UiLanguage::Ko), c.korean) << c.error.message();
        EXPECT_EQ(update_failure_sentence(c.error, UiLanguage::En), c.english) << c.error.message();
    }
}

// The dialog of a controller in a headless window, frame after frame.
class UpdateDialogFlow : public ControllerSuite {
protected:
    // The closure keeps a reference to the controller, so c must live for as long as frames are
    // drawn. Theme and language are copied, as they are locals of this call.
    void show_dialog(UpdateController& c, UiLanguage language = UiLanguage::Ko, bool dark = false) {
        const auto theme = kestrune_ui_kit::widget_theme(dark ? kestrune_ui_kit::builtin_dark_palette()
                                                              : kestrune_ui_kit::builtin_light_palette());
        w_.draw = [this, &c, theme, language](ui_toolkit::Ui& ui) {
            // The result is gathered with |= so that an exit asked for in one frame is not lost in
            // the next.
            exit_ |= update_dialog(c, session_, ui, theme, std::nullopt, wakes_, language);
        };
        w_.frames(3);
    }
    // The offer shown (`at_offer` sees it), then "지금 설치": the download
    // waits after its first report.
    void start_download(UpdateController& c, std::uint64_t first_report, UiLanguage language = UiLanguage::Ko,
                        bool dark = false, const std::function<void()>& at_offer = {}) {
        // Everything the download needs is scripted before the click, since the click starts the
        // recheck and the step after it starts the download.
        offer(c, {"0.4.0"});
        web_->report_first(first_report);
        web_->download_gate.hold();
        web_->answer_list(list_of({"0.4.0"}));
        show_dialog(c, language, dark);
        // Runs while the offer is on screen; after the click below it is gone.
        if (at_offer) at_offer();
        // Buttons are found by their text, so the label has to follow the language the dialog was
        // drawn in.
        ASSERT_TRUE(w_.click(language == UiLanguage::Ko ? "지금 설치" : "Install now"));
        ASSERT_TRUE(std::holds_alternative<UpdateDownloading>(c.state()));
        (void)step_after_worker(c);  // the recheck
        // The worker runs in real time, so the limit is taken from the real clock and not from the
        // test's.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (c.download_fraction().value_or(0) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The loop also ends at the deadline, so this tells a report that arrived from a wait that
        // ran out.
        ASSERT_GT(c.download_fraction().value_or(0), 0);
        // The dialog still shows the frame from before the report; new frames bring the percent on
        // screen.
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
    // With an installable file the download page button is absent, because the install button
    // takes its place.
    EXPECT_FALSE(w_.has("내려받기 페이지 열기"));
    ASSERT_TRUE(session_.model.has_value());

    // Copied before the clicks, so that the later comparison does not depend on what the
    // controller still offers.
    const std::string page = c.available()->page_url;
    ASSERT_TRUE(w_.click("자세히 보기"));
    EXPECT_EQ(host_->opened(), std::vector<std::string>{page});
    EXPECT_TRUE(std::holds_alternative<UpdateAvailable>(c.state())) << "the page leaves the offer standing";

    ASSERT_TRUE(w_.click("나중에"));
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    // The model has to be gone right after the click, before further frames are run.
    EXPECT_FALSE(session_.model.has_value()) << "the model goes with the offer";
    w_.frames(2);
    EXPECT_FALSE(w_.has("새 버전 0.4.0 이 있습니다"));
    EXPECT_FALSE(exit_);
}

// A release with nothing this installation can install: the first button is
// the download page, and it opens the same page as "자세히 보기".
TEST_F(UpdateDialogFlow, WithoutAnInstallableFileTheFirstButtonOpensTheReleasePage) {
    // An .msi is of no use to the Linux installation of this suite, so the release is newer but
    // cannot be installed here.
    const std::string windows_only = "vorlinth_0.4.0_windows_x64.msi";
    // The list is written out because list_of is used where the offer can be installed. Size 10
    // and the digest both belong to the ten characters 0123456789.
    web_->answer_list(test_support::release_list_json(
        {{"ssh-v0.4.0",
          {{windows_only, std::string(kScriptedDownloads) + "ssh-v0.4.0/" + windows_only, 10,
            update_fixture::sha256_of("0123456789")}}}}));
    auto c = controller(false);
    c.show_or_check(wakes_);
    (void)step_after_worker(c);
    ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(c.state()));
    EXPECT_FALSE(c.can_install(c.available().value()));
    show_dialog(c);
    EXPECT_TRUE(w_.has("새 버전 0.4.0 이 있습니다"));
    EXPECT_FALSE(w_.has("지금 설치"));
    const auto* open_page = w_.node("내려받기 페이지 열기");
    const auto* details = w_.node("자세히 보기");
    // Both nodes are checked for null before their positions are compared.
    ASSERT_TRUE(open_page && details && w_.has("나중에"));
    // Left of the other means first in the row.
    EXPECT_LT(open_page->rect.min.x, details->rect.min.x) << "the download page comes first";

    const std::string page = c.available()->page_url;
    ASSERT_TRUE(w_.click("내려받기 페이지 열기"));
    ASSERT_TRUE(w_.click("자세히 보기"));
    // Two clicks, two entries: both buttons lead to the same page and each click opens it once.
    EXPECT_EQ(host_->opened(), (std::vector<std::string>{page, page}));
    EXPECT_TRUE(std::holds_alternative<UpdateAvailable>(c.state()));
    // Starting an install would have begun with a recheck and so a second fetch.
    EXPECT_TRUE(web_->list_fetches() == 1) << "no download was started";
}

TEST_F(UpdateDialogFlow, TheNotesSummaryIsTakenAgainAtTheNextShowing) {
    auto c = controller(false);
    offer(c, {"0.4.0"});
    show_dialog(c);
    ASSERT_TRUE(session_.model.has_value());
    // A marker that could not come from the release notes. If the old model survived the closing,
    // this text would show up again at the end.
    session_.model->notes = "stale";
    w_.key(ui_toolkit::Key::Escape);  // the frame's close gesture: later
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_FALSE(session_.model.has_value());
    // Shown again: the offer the controller still knows comes back at once.
    web_->answer_list(list_of({"0.4.0"}));
    c.show_or_check(wakes_);
    // The known offer may come back at once or after a check. Waiting without this condition would
    // fail in the first case, as no worker would wake the GUI.
    if (!std::holds_alternative<UpdateAvailable>(c.state())) (void)step_after_worker(c);
    ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(c.state()));
    w_.frames(2);
    ASSERT_TRUE(session_.model.has_value());
    // Compared with a summary made from the current notes, which shows that the model was built
    // anew.
    EXPECT_EQ(session_.model->notes, release_notes_summary(c.available()->notes));
}

TEST_F(UpdateDialogFlow, ADownloadShowsItsPercentAndOnlyLaterThenTheInstallHasNoWayOut) {
    auto c = controller(false);
    // 42 bytes of the 100 declared, which the dialog shows as 42%.
    start_download(c, 42);
    EXPECT_TRUE(w_.has("내려받는 중… 42%"));
    EXPECT_TRUE(w_.has("나중에"));
    EXPECT_FALSE(w_.has("지금 설치"));
    EXPECT_FALSE(w_.has("자세히 보기"));

    // Held before the download is released, so that the installing phase lasts long enough to be
    // drawn and tried with Escape.
    host_->plan_gate.hold();
    web_->download_gate.release();
    (void)step_after_worker(c);
    ASSERT_TRUE(std::holds_alternative<UpdateInstalling>(c.state()));
    // The controller is installing already, but the labels change just with the next frames.
    w_.frames(2);
    EXPECT_TRUE(w_.has("설치하는 중… 곧 다시 시작합니다"));
    EXPECT_FALSE(w_.has("나중에"));
    EXPECT_FALSE(w_.has("닫기")) << "no close button while installing";
    w_.key(ui_toolkit::Key::Escape);
    EXPECT_TRUE(std::holds_alternative<UpdateInstalling>(c.state())) << "Escape does nothing";
    EXPECT_TRUE(session_.model.has_value());
    // The install has to be let go for its worker to finish and wake the GUI.
    host_->plan_gate.release();
    (void)step_after_worker(c);
    EXPECT_TRUE(c.take_exit_requested()) << "the install asks the program to close";
}

TEST_F(UpdateDialogFlow, AFailureStaysUntilClosedAndOffersNoFileItDidNotKeep) {
    // The relaunch fails after a finished install, so there is an error to show but no downloaded
    // file to offer.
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
    // More frames with no input: the failure has to outlast them until the user closes it.
    w_.frames(5);
    EXPECT_TRUE(std::holds_alternative<UpdateFailed>(c.state())) << "a failure never closes by itself";
    ASSERT_TRUE(w_.click_last("닫기"));
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_FALSE(session_.model.has_value());
}

// In the app's frame: when the controller goes idle by another way than the
// dialog's own buttons (the header cell's or the settings card's "나중에",
// an agreed close request), the kept model still goes, so the next offer is
// made afresh.
TEST_F(UpdateDialogFlow, TheFrameDropsTheModelWheneverTheControllerIsIdle) {
    // Declared before the app, so the folder is still there when the app is destroyed.
    testing::PrefsFolder prefs;
    auto desktop = testing::make_desktop_app(std::string("no data file"));
    // Shared between the test and the app, so the test can look into the session that the app's
    // own frame uses.
    auto flow = std::make_shared<ControllerSelfUpdate>();
    desktop->periphery.services.self_update = flow;
    // The offer is made on the local controller first, then the controller is moved into the app.
    // From there on it must be reached through desktop, as c has been moved from.
    auto c = controller(false);
    offer(c, {"0.4.0"});
    desktop->update_controller.emplace(std::move(c));
    // This draws through the app's run_update_dialog and not through update_dialog, because the
    // dropping of the model is expected of that frame code.
    w_.draw = [&](ui_toolkit::Ui& ui) { run_update_dialog(*desktop, ui); };
    w_.frames(3);
    EXPECT_TRUE(w_.has("새 버전 0.4.0 이 있습니다"));
    EXPECT_TRUE(flow->session().model.has_value());

    // Called on the controller directly, so no button of the dialog has a chance to clear the
    // model itself.
    desktop->update_controller->later();
    w_.frames(2);
    EXPECT_FALSE(w_.has("새 버전 0.4.0 이 있습니다"));
    EXPECT_FALSE(flow->session().model.has_value());
    // The closure refers to the local desktop, so it is removed before the app is shut down and no
    // later frame can use it.
    w_.draw = nullptr;
    desktop->shutdown();
}

// An install the system refuses keeps the downloaded file: the dialog
// offers it first and opens it through the host; the page stays a way out.
TEST_F(UpdateDialogFlow, ARefusedInstallOffersTheKeptFileAndOpensIt) {
    // Refused at the install step, after the download was checked, so a complete file is there to
    // be kept.
    host_->install_answer = std::unexpected(ku::UpdateError::denied("pkexec exit 126"));
    auto c = controller(false);
    start_download(c, 1);
    web_->download_gate.release();
    (void)step_after_worker(c);  // downloaded: the install starts
    (void)step_after_worker(c);  // refused
    const auto* failed = std::get_if<UpdateFailed>(&c.state());
    ASSERT_NE(failed, nullptr);
    ASSERT_TRUE(failed->downloaded_file.has_value());
    // Copied out, because failed points into the controller's state and that state changes when
    // the dialog is closed.
    const std::filesystem::path kept = *failed->downloaded_file;
    EXPECT_TRUE(std::filesystem::exists(kept));
    w_.frames(3);
    EXPECT_TRUE(w_.has("설치 권한을 받지 못했습니다. 내려받은 파일을 직접 열어 설치하세요."));
    const auto* open_file = w_.node("내려받은 파일 열기");
    const auto* open_page = w_.node("내려받기 페이지 열기");
    ASSERT_TRUE(open_file && open_page);
    // Left of the page button, so the file that is already here is offered before another
    // download.
    EXPECT_LT(open_file->rect.min.x, open_page->rect.min.x) << "the kept file comes first";

    ASSERT_TRUE(w_.click("내려받은 파일 열기"));
    EXPECT_EQ(host_->opened(), std::vector<std::string>{kept.string()});
    EXPECT_TRUE(std::holds_alternative<UpdateFailed>(c.state())) << "opening the file leaves the dialog standing";
    ASSERT_TRUE(w_.click("내려받기 페이지 열기"));
    // The host's record grows with each click, so this also fixes the order: first the file, then
    // the page.
    EXPECT_EQ(host_->opened(), (std::vector<std::string>{kept.string(), c.available()->page_url}));
    w_.key(ui_toolkit::Key::Escape);  // the frame's close gesture: close
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_FALSE(session_.model.has_value());
}

TEST_F(UpdateDialogFlow, EnglishAndDarkShots) {
    auto c = controller(false);
    offer(c, {"0.4.0"});
    // Dark theme and English together, the combination the other tests of this fixture leave out,
    // as show_dialog defaults to Korean and light.
    show_dialog(c, UiLanguage::En, true);
    EXPECT_TRUE(w_.has("Version 0.4.0 is available"));
    EXPECT_TRUE(w_.has("Install now"));
    EXPECT_TRUE(w_.has("Learn more"));
}

// The four phases a person meets, in each language and theme, as pictures;
// the main line of each phase must stand out from the dialog's background
// (a dark text on the dark theme would not).
struct PictureCase {
    UiLanguage language;
    // Chooses the palette and also which way round expect_legible measures the contrast.
    bool dark;
    // Used as the ending of the picture's file name and as the test's name, so it has to be unique
    // and made of letters, digits and underscores.
    const char* name;
};

// The texts are compared with the labels as drawn, so they must match to the character. All fields
// have the same type: two values in the wrong order would still compile and show up as a missing
// label.
struct PhaseTexts {
    const char* title;
    const char* install;
    const char* downloading;
    const char* later;
    const char* installing;
    const char* failed;
    const char* open_download;
    const char* open_page;
    const char* close;
};

// The 42% and the exit status 2 are tied to the test below, which reports 42 of 100 bytes and
// fails the install with that message. A change there has to be made in both tables.
const PhaseTexts kKoreanPhases{"새 버전 0.4.0 이 있습니다", "지금 설치", "내려받는 중… 42%", "나중에",
                               "설치하는 중… 곧 다시 시작합니다", "설치하지 못했습니다: exit status 2",
                               "내려받은 파일 열기", "내려받기 페이지 열기", "닫기"};
const PhaseTexts kEnglishPhases{"Version 0.4.0 is available", "Install now", "Downloading… 42%", "Later",
                                "Installing… the app will restart shortly", "Couldn't install: exit status 2",
                                "Open downloaded file", "Open download page", "Close"};

// The parameter comes through WithParamInterface because UpdateDialogFlow already brings the test
// base class; TestWithParam would add a second one.
class UpdateDialogPictures : public UpdateDialogFlow, public ::testing::WithParamInterface<PictureCase> {
protected:
    // The most common shade inside the text's box is its background; the
    // text's own pixels are those farthest from it.
    void expect_legible(std::string_view label) {
        const auto* n = w_.node(label);
        ASSERT_NE(n, nullptr) << label;
        // The node's rectangle is used directly as pixel positions below, so the picture must have
        // one pixel per window unit.
        const auto shot = w_.app->screenshot(w_.window, 1);
        ASSERT_TRUE(shot);
        std::array<int, 256> counts{};
        // Both start at the opposite end, so the first pixel replaces each of them.
        int darkest = 255;
        int brightest = 0;
        // The box is cut to the picture, so a label that reaches over the edge cannot lead to
        // reads outside the pixel buffer.
        for (int y = std::max(0, int(n->rect.min.y)); y < std::min(shot->height, int(n->rect.max.y)); ++y)
            for (int x = std::max(0, int(n->rect.min.x)); x < std::min(shot->width, int(n->rect.max.x)); ++x) {
                // Rows follow one another with four bytes per pixel: in a picture 900 wide, x 2
                // and y 1 start at (900 + 2) * 4 = 3608.
                const auto* px = &shot->rgba[(static_cast<std::size_t>(y) * shot->width + x) * 4];
                // The weights add up to 1000, so white gives 255 and black 0, and the result
                // always fits the 256 counters.
                const int luma = (px[0] * 299 + px[1] * 587 + px[2] * 114) / 1000;
                ++counts[luma];
                darkest = std::min(darkest, luma);
                brightest = std::max(brightest, luma);
            }
        // A label wholly outside the picture leaves all counts at zero and gives background 0.
        // Both branches fail then: on dark the brightest is 0 as well, on light 0 is not above
        // 170.
        const int background = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
        // On dark, a background of 30 with text up to 220 passes with a difference of 190. Dark
        // text on it would leave the brightest shade near 30 and fail.
        if (GetParam().dark) {
            EXPECT_LT(background, 90) << label << ": a dark background";
            EXPECT_GT(brightest - background, 70) << label << ": light text on it";
        } else {
            EXPECT_GT(background, 170) << label << ": a light background";
            EXPECT_GT(background - darkest, 70) << label << ": dark text on it";
        }
    }
    // The offer in Korean and light, for example, becomes update_flow_offer_ko_light.
    void shoot(const char* phase) { w_.shoot(std::string("update_flow_") + phase + "_" + GetParam().name); }
};

TEST_P(UpdateDialogPictures, OfferDownloadInstallAndFailure) {
    const PictureCase& p = GetParam();
    const PhaseTexts& t = p.language == UiLanguage::Ko ? kKoreanPhases : kEnglishPhases;
    // A failed install other than a refusal: the file is kept here too, so the last phase shows
    // the button that opens it.
    host_->install_answer = std::unexpected(ku::UpdateError::install_failed("exit status 2"));
    // The suite's session has its own language beside the one given to the dialog. It is set
    // before the controller is made so that both agree.
    session_language_ = p.language == UiLanguage::Ko ? "ko" : "en";
    auto c = controller(false);
    // The offer is checked from inside the helper, as the helper returns only once the download is
    // under way.
    start_download(c, 42, p.language, p.dark, [&] {
        EXPECT_TRUE(w_.has(t.later));
        expect_legible(t.title);
        shoot("offer");
    });
    EXPECT_FALSE(w_.has(t.install));
    EXPECT_TRUE(w_.has(t.later));
    expect_legible(t.downloading);
    shoot("downloading");

    // Without this gate the install could end before its phase is drawn and photographed.
    host_->plan_gate.hold();
    web_->download_gate.release();
    (void)step_after_worker(c);
    ASSERT_TRUE(std::holds_alternative<UpdateInstalling>(c.state()));
    w_.frames(2);
    expect_legible(t.installing);
    EXPECT_FALSE(w_.has(t.later));
    shoot("installing");

    host_->plan_gate.release();
    (void)step_after_worker(c);
    ASSERT_TRUE(std::holds_alternative<UpdateFailed>(c.state()));
    w_.frames(3);
    expect_legible(t.failed);
    // A failure that kept its file has all three ways out: the file, the page and closing.
    for (const char* button : {t.open_download, t.open_page, t.close}) EXPECT_TRUE(w_.has(button)) << button;
    shoot("failed");
}

// Both languages in both themes. The last argument names the cases after their name field in place
// of a running number.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, UpdateDialogPictures,
                         ::testing::Values(PictureCase{UiLanguage::Ko, false, "ko_light"},
                                           PictureCase{UiLanguage::Ko, true, "ko_dark"},
                                           PictureCase{UiLanguage::En, false, "en_light"},
                                           PictureCase{UiLanguage::En, true, "en_dark"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlinth_desktop::update_testing
