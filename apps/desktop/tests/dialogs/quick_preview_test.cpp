// The SFTP quick preview window, drawn headless.
#include "vorlinth_desktop/dialogs/quick_preview.hpp"

#include <gtest/gtest.h>

#include "dialog_harness.hpp"
#include "frame_window.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

// Draws the quick preview in a headless window and checks what it shows, what can be copied and
// how it closes. The draw callback passes the same optional to run_sftp_quick_preview each frame,
// so a test opens the preview by filling the optional and sees it closed when the optional is
// empty again. One test goes through the application's own frame instead, where the preview lives
// in the app state. The last test switches language and theme and takes a picture of each
// combination.
struct QuickPreviewWindow : testing::DialogWindow {
    std::optional<QuickPreview> preview;
    QuickPreviewWindow() : testing::DialogWindow({1000, 760}) {
        draw = [this](ui_toolkit::Ui& ui) { run_sftp_quick_preview(ui, preview); };
    }
    // Clicks the labelled widget; what the clicked frame put on the
    // clipboard.
    std::optional<std::string> click_for_copy(std::string_view label) {
        // The preview may have changed since the last frame, so one is drawn before the rectangle
        // to click is looked up.
        frames(1);
        const auto* n = node(label);
        // A missing label gives nullopt, just like a click that copied nothing. Callers that
        // expect nullopt must first assert that the node exists.
        if (!n) return std::nullopt;
        const auto at = n->rect.center();
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        frames(1);
        app->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        app->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        // Press and release are handled in one step and the output is read straight after it,
        // since another frame would replace the last output and its copied text.
        app->step(true);
        return app->last_output(window)->copied_text;
    }
};

TEST(SftpQuickPreview, CopyTakesTheWholeTextAndLeavesTheWindowOpenCloseDropsThePreview) {
    QuickPreviewWindow w;
    std::string text;
    // 400 lines cannot fit in a window 760 high, so the comparison below shows that copying is not
    // limited to the visible rows.
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + " of a long remote file\n";
    w.preview = QuickPreview{.title = "notes.txt", .text = text, .truncated = true};
    w.frames();
    EXPECT_TRUE(w.has("notes.txt"));
    EXPECT_TRUE(w.has("앞 256 KiB 만 보여 줍니다"));
    ASSERT_TRUE(w.node("복사"));
    EXPECT_TRUE(w.node("복사")->enabled);
    w.shoot("sftp-quick-preview");

    EXPECT_EQ(w.click_for_copy("복사"), text);
    w.frames(2);
    EXPECT_TRUE(w.preview) << "copying keeps the preview open";

    ASSERT_TRUE(w.click("닫기"));
    EXPECT_FALSE(w.preview);
}

TEST(SftpQuickPreview, ABinaryFileShowsItsNoticeCannotBeCopiedAndEscapeCloses) {
    QuickPreviewWindow w;
    w.preview = QuickPreview{.title = "/usr/bin/a.out", .text = "이진 파일 · 미리 보기 7 바이트", .binary = true};
    w.frames();
    EXPECT_TRUE(w.has("이진 파일 · 미리 보기 7 바이트")) << "the notice as the screen made it, not recounted";
    EXPECT_TRUE(w.has("a.out")) << "titled with the name";
    EXPECT_TRUE(w.has("/usr/bin/a.out")) << "the path's caption";
    ASSERT_TRUE(w.node("복사"));
    EXPECT_FALSE(w.node("복사")->enabled);
    EXPECT_EQ(w.click_for_copy("복사"), std::nullopt);
    EXPECT_TRUE(w.preview);

    w.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(w.preview);
}

TEST(SftpQuickPreview, TheFrameShowsItAtItsEndAndCountsItAsAnOpenDialog) {
    testing::FrameWindow w;
    w.app->sftp_quick_preview = QuickPreview{.title = "motd", .text = "hello\n"};
    // Asked before a frame is drawn, so the answer has to come from the state and not from what
    // was on screen.
    EXPECT_TRUE(w.app->any_modal_open()) << "a changed data file waits for it";
    w.frame();
    w.frame();
    w.press(ui_toolkit::Key::Escape);
    EXPECT_FALSE(w.app->sftp_quick_preview);
    EXPECT_FALSE(w.app->any_modal_open());
}

TEST(SftpQuickPreview, TextAndBinaryPreviewsInBothLanguagesAndThemes) {
    struct LanguageBack {
        // Puts Korean back even if the test leaves early, because tests after this one look
        // widgets up by their Korean labels.
        ~LanguageBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } back;
    std::string text;
    // The minutes run from 11 to 40, so each stays a valid two-digit value.
    for (int i = 1; i <= 30; ++i)
        text += "[" + std::to_string(i) + "] 2026-12-20 00:" + std::to_string(10 + i) + " sshd: session opened\n";
    for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
        vorlinth_i18n::set_ui_language(language);
        for (const bool dark : {false, true}) {
            QuickPreviewWindow w;
            auto style = ui_toolkit::style(w.app->context());
            style.visuals = dark ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
            ui_toolkit::set_style(w.app->context(), style);
            // Korean in light gives "-light" and English in dark gives "-en-dark", so no picture
            // overwrites another.
            const std::string look = std::string(language == vorlinth_i18n::UiLanguage::En ? "-en" : "") +
                                     (dark ? "-dark" : "-light");
            w.preview = QuickPreview{.title = "/var/log/auth.log", .text = text, .truncated = true};
            w.frames();
            EXPECT_TRUE(w.has("/var/log/auth.log"));
            EXPECT_TRUE(w.has("auth.log"));
            w.shoot("sftp-quick-preview-text" + look);
            w.preview = QuickPreview{
                .title = "/usr/bin/ls",
                .text = vorlinth_i18n::translate_fmt(language, "이진 파일 · 미리 보기 {0} 바이트", 262144),
                .binary = true};
            w.frames();
            EXPECT_TRUE(w.has(vorlinth_i18n::translate_fmt(language, "이진 파일 · 미리 보기 {0} 바이트", 262144)));
            w.shoot("sftp-quick-preview-binary" + look);
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
