/*
 * Checks the crash dialog's body on its own, without a dialog frame around it, in two ways. The
 * first test finds the check box by its label in the harness's frame output, clicks it and reads
 * the result from the bool it passed in. The second draws the body in a window of a headless
 * application and counts pixels of the presented image, once with an empty log and once with three
 * lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/dialogs/crash_dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::crash_dialog {
namespace {

const CrashDialogTexts crash_texts{
    "오류 보고",
    "비정상 종료 때는 오류 로그(메시지·위치·호출 경로)를 그대로 보냅니다. 로그에 파일 경로가 들어 있을 수 있습니다.",
    "보내기",
    "보내지 않기",
    "앞으로 자동으로 보내기",
    ""};

TEST(CrashDialogBody, CheckBoxFlipsTheCallersFlagInTheSameFrame) {
    ui_toolkit::testing::Harness h;
    h.viewport.inner_size = {420, 400};
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    bool auto_send = false;
    auto frame = [&] { return h.frame([&](ui_toolkit::Ui& ui) { body(ui, theme, crash_texts, "", auto_send); }); };
    const auto first = frame();
    std::optional<ui_toolkit::Rect> box;
    for (const auto& node : first.access)
        if (node.label == crash_texts.auto_send) box = node.rect;
    ASSERT_TRUE(box);
    // Message, 10, the box (102 of log and 16 of margins at least), 10.
    EXPECT_GE(box->min.y, 16 + 10 + 118 + 10);
    // The click is only input for the next frame; the frame after it handles the click and must
    // already leave the flag set, with no further pass.
    h.click(box->center());
    frame();
    EXPECT_TRUE(auto_send);
}

TEST(CrashDialogBodyRender, MessageWrapsAndTheBoxFramesTheLog) {
    auto created = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& app = **created;
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    bool auto_send = true;
    std::string log;
    const auto w = app.open_window({.title = "crash", .size = {420, 340}}, [&](ui_toolkit::Ui& ui) {
        ui.painter().rect(ui.screen_rect(), 0, theme.surface);
        ui.child(ui_toolkit::Rect({16, 16}, {404, 324}), ui.make_id("body"),
                 [&](ui_toolkit::Ui& inner) { body(inner, theme, crash_texts, log, auto_send); });
    });
    for (const std::string& text :
         {std::string(), std::string("panic: index out of range\n  at main.rs:12\n  at lib.rs:40")}) {
        // The window's callback holds log by reference, so this assignment is what changes the
        // drawn text; the steps after it redraw the same window.
        log = text;
        app.step(true);
        app.step(true);
        const auto shot = app.presented(w);
        ASSERT_TRUE(shot);
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
            (void)ui_toolkit::save_png(*shot, std::string(dir) + "/crash_body_" + std::to_string(text.size()) + ".png");
        // The box's fill shows below the message even with an empty log.
        int inset = 0;
        // One column of 140 rows is sampled; more than 80 must have exactly the inset colour,
        // which leaves room for rows covered by the message or by glyphs.
        for (int y = 60; y < 200; ++y)
            inset += shot->pixel(200, y) == theme.inset;
        EXPECT_GT(inset, 80) << text.size();
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::crash_dialog
