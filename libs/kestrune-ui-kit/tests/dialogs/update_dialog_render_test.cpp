// The new-version dialog painted for real (headless): an offer with release
// notes, a download under way and a failure, in Korean and English, light
// and dark; with UI_TOOLKIT_SCREENSHOTS set the images are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/dialogs/update_dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::update_dialog {
namespace {

using ui_toolkit::Ui;

struct UpdateShotTexts {
    // Part of the image name, and the key that picks the install note. It is compared through
    // std::string, since == on two `const char*` would compare addresses, not letters.
    const char* language;
    UpdateDialogTexts texts;
    // Markdown that mixes headings, bullets, bold, code and both number styles (`1.` and `2)`), so
    // one picture shows how each is drawn.
    const char* notes;
    const char* failure;
};

// The percentage in the downloading text is fixed wording. It has to agree by hand with the
// fraction 0.42f in the downloading state below, or the picture shows a bar that contradicts its
// label.
const UpdateShotTexts kUpdateShotTexts[] = {
    {"ko",
     {.title = "새 버전 2.4.0 이 있습니다",
      .current_version = "지금 버전 2.3.1",
      .details = "자세히 보기",
      .install = "지금 설치",
      .later = "나중에",
      .downloading = "내려받는 중… 42%",
      .installing = "설치하는 중… 곧 다시 시작합니다",
      .open_page = "내려받기 페이지 열기",
      .open_download = "내려받은 파일 열기",
      .close = "닫기",
      .product_name = "VORLINTH",
      .new_version = "2.4.0",
      .notes_heading = "바뀐 점"},
     "## 새 기능\n- **명령 팔레트**에서 `Ctrl+K`로 호스트를 엽니다\n- 파일 전송이 끊기면 이어서 받습니다\n"
     "## 고친 점\n1. 긴 호스트 이름이 잘리던 문제\n2) 어두운 테마의 대비\n...",
     "내려받은 파일이 릴리스 정보와 맞지 않습니다(크기 또는 SHA-256)."},
    {"en",
     {.title = "Version 2.4.0 is available",
      .current_version = "You have 2.3.1",
      .details = "Details",
      .install = "Install now",
      .later = "Later",
      .downloading = "Downloading… 42%",
      .installing = "Installing… the program restarts shortly",
      .open_page = "Open download page",
      .open_download = "Open downloaded file",
      .close = "Close",
      .product_name = "VORLINTH",
      .new_version = "2.4.0",
      .notes_heading = "What changed"},
     "## New\n- Open hosts from the **command palette** with `Ctrl+K`\n- Broken transfers resume where they "
     "stopped, even after the connection drops for a while\n## Fixed\n1. Long host names were cut\n"
     "2) Contrast of the dark theme\n...",
     "Could not download the new version: connection reset by the server while reading the installer"},
};

// Two languages, two themes and three states give twelve windows, one after the other in the same
// application. No pixels are compared: a pass means each state gave an image and its last frame
// returned no action.
TEST(UpdateDialogRender, OfferDownloadAndFailureInBothLanguagesAndThemes) {
    auto created = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& app = **created;
    // Time the test controls. The clock reads this variable, so the frames see exact steps of 1/60
    // second, however long the painting really takes.
    double now = 0;
    app.context().set_clock([&] { return now; });
    for (const UpdateShotTexts& shot : kUpdateShotTexts) {
        for (const bool dark : {false, true}) {
            const WidgetTheme theme = widget_theme(dark ? builtin_dark_palette() : builtin_light_palette());
            // Built again for each language and theme, as the notes, the install note and the
            // failure text come from `shot`. The failed state has empty notes, so its picture is
            // about the message alone.
            const struct {
                const char* name;
                UpdateDialogModel model;
            } states[] = {
                {"offer",
                 {.notes = shot.notes,
                  .install_note = shot.language == std::string("ko") ? "설치가 끝나면 프로그램이 다시 시작합니다."
                                                                      : "The program restarts when it is done.",
                  .status = {UpdateDialogStatus::Available{true}}}},
                {"downloading", {.notes = shot.notes, .status = {UpdateDialogStatus::Downloading{true, 0.42f}}}},
                {"failed", {.notes = "", .status = {UpdateDialogStatus::Failed{shot.failure, true}}}},
            };
            for (const auto& state : states) {
                // For example `update_dialog_offer_ko_dark`; the three varying parts keep all
                // twelve file names distinct.
                const std::string name =
                    std::string("update_dialog_") + state.name + "_" + shot.language + (dark ? "_dark" : "_light");
                // Assigned again on each of the four frames, so the check after the loop sees the
                // last frame's answer only.
                UpdateDialogAction action = UpdateDialogAction::None;
                const auto handle = app.open_window({.title = name, .size = {640, 560}}, [&](Ui& ui) {
                    ui.painter().rect(ui.screen_rect(), 0, theme.inset);
                    action = show(ui, state.model, theme, shot.texts);
                });
                for (int i = 0; i < 4; ++i) {
                    now += 1.0 / 60;
                    app.step(true);
                }
                EXPECT_EQ(action, UpdateDialogAction::None) << name;
                const auto image = app.presented(handle);
                ASSERT_TRUE(image) << name;
                if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
                    (void)ui_toolkit::save_png(*image, std::string(dir) + "/" + name + ".png");
                app.close_window(handle);
                app.step(true);
            }
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::update_dialog
