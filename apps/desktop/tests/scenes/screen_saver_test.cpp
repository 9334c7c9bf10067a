#include <gtest/gtest.h>

#include <vector>

#include "desktop_test_support.hpp"
#include "vorlinth_desktop/scenes/screen_saver_app.hpp"

namespace vorlinth_desktop {
namespace {

TEST(DesktopScreenSaver, OpensFullScreenAndClosesOnInputButNotOnATremble) {
    struct Case {
        const char* what;
        std::vector<ui_toolkit::Event> input;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"a resting pointer", {ui_toolkit::PointerMoved{{300, 200}}}, false},
        {"a tremble", {ui_toolkit::PointerMoved{{300, 200}}, ui_toolkit::PointerMoved{{304, 203}}}, false},
        {"a move", {ui_toolkit::PointerMoved{{300, 200}}, ui_toolkit::PointerMoved{{330, 200}}}, true},
        {"a key", {ui_toolkit::KeyEvent{.key = ui_toolkit::Key::A}}, true},
        {"a click", {ui_toolkit::PointerButtonEvent{.pos = {10, 10}}}, true},
        {"the wheel", {ui_toolkit::WheelEvent{.delta = {0, 1}}}, true},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        auto app = testing::headless_app();
        ScreenSaverApp saver("galton-board");
        ui_toolkit::ViewportInfo seen;
        const auto w =
            app->open_window({.title = "VORLINTH", .size = {640, 400}, .frameless = true}, [&](ui_toolkit::Ui& ui) {
                saver.update(ui);
                seen = ui.viewport();
            });
        for (int i = 0; i < 5 && !seen.fullscreen; ++i)
            app->step(true);
        EXPECT_TRUE(seen.fullscreen) << c.what;
        if (n == 0) {
            auto shot = app->screenshot(w, 1);
            ASSERT_TRUE(shot);
            testing::keep_screenshot(*shot, "desktop-screen-saver");
        }
        for (const auto& event : c.input)
            app->input(w)->push(event);
        app->step(true);
        app->step(true);
        EXPECT_EQ(!app->is_open(w), c.closes) << c.what;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
