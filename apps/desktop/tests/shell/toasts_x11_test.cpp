// Toasts on a real X server, ending as the toast stack says: an error
// stays on every tab until its close button is clicked; a note goes by
// itself after four seconds, with no input at all.
#include <gtest/gtest.h>

#include "desktop_on_x.hpp"

namespace vorlinth_desktop {
namespace {

// The toast stack's corner of the window.
int toast_pixels(const ui_toolkit::Image& shot, const std::function<bool(ui_toolkit::Color)>& test) {
    return testing::pixels_where(shot, 800, 560, 1175, 725, test);
}
bool toast_red(ui_toolkit::Color c) {
    return c.r > 150 && c.g < 100 && c.b < 90;
}
bool toast_blue(ui_toolkit::Color c) {
    return c.b > 150 && c.r < 90 && c.g < 140;
}

TEST(ToastsOnX11, AnErrorStaysUntilClosedAndANoteGoesByItself) {
    const auto close = testing::headless_place(
        [](testing::FrameWindow& w) {
            w.app->toasts().push(kestrune_ui_kit::ToastLevel::Error, "연결할 호스트를 고르세요", "");
        },
        [](const testing::FrameWindow& w) { return w.button("알림 닫기"); });
    ASSERT_TRUE(close);
    testing::DesktopOnXRun run;
    // Asked to open the first host of an empty inventory: "연결할 호스트를
    // 고르세요", as an error.
    ASSERT_TRUE(run.start({{"VORLINTH_OPEN", "host-term:monitoring"}}));
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return toast_pixels(shot, toast_red) > 20; }))
        << "the error toast shows\n"
        << run.log();
    testing::keep_screenshot(run.shot(), "x11-toast-error");

    // Another tab, and a while later: still there.
    const auto on_the_new_tab_page = [](const ui_toolkit::Image& shot) {
        return shot.pixel(600, 300).r > 200 && toast_pixels(shot, toast_red) > 20;
    };
    ASSERT_TRUE(x.key('t', true));
    ASSERT_TRUE(run.wait_for_shot(on_the_new_tab_page));
    // Frames come and go with the pointer: it stays.
    for (int i = 0; i < 5; ++i)
        run.wiggle(600 + i * 10, 300);
    ASSERT_TRUE(run.wait_for_shot(on_the_new_tab_page));
    testing::keep_screenshot(run.shot(), "x11-toast-error-on-the-new-tab-page");

    x.click(static_cast<int>(close->center().x), static_cast<int>(close->center().y));
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return toast_pixels(shot, toast_red) == 0; }))
        << "its close button ends it";

    // A note (the zoom's percentage) shows and goes without any input.
    ASSERT_TRUE(x.key('=', true));
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return toast_pixels(shot, toast_blue) > 20; }))
        << "the zoom's note shows";
    testing::keep_screenshot(run.shot(), "x11-toast-note");
    EXPECT_TRUE(testing::wait_until([&] { return toast_pixels(run.shot(), toast_blue) == 0; }))
        << "the note went by itself";
}

}  // namespace
}  // namespace vorlinth_desktop
