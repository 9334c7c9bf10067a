// The screen-saver program's window: its grace time, what closes it, the
// scene it shows and the theme it shows it in.
#include "vorlinth_desktop/scenes/screen_saver_app.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "classic_scene_testing.hpp"
#include "desktop_test_support.hpp"
#include "scene_shot.hpp"
#include "vorlinth_desktop/scenes/scene_pace.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

namespace vorlinth_desktop::screen_saver_test {

namespace ws = vorlinth_desktop_prefs::workspace;

// A saver in a headless window whose clock the test moves.
struct SaverRun {
    // Runs one frame at clock 100 without input, so later steps count their time from there. The
    // callbacks hold this, so a run has to stay where it was built.
    explicit SaverRun(std::string scene = "") : saver(std::move(scene)) {
        app = testing::headless_app();
        app->context().set_clock([this] { return clock; });
        window = app->open_window({.title = "VORLINTH", .size = {640, 400}, .frameless = true},
                                  [&](ui_toolkit::Ui& ui) {
                                      saver.update(ui);
                                      // Copied out in the frame function so that a test can read
                                      // the viewport state between frames.
                                      seen = ui.viewport();
                                  });
        app->step(true);
    }
    // Moves the clock first, then queues the input, so the events are handled at the new time.
    // Both frames run at the same clock reading. The result tells whether the window is still
    // open.
    bool step(double advance, std::vector<ui_toolkit::Event> input = {}) {
        clock += advance;
        for (auto& event : input)
            app->input(window)->push(std::move(event));
        app->step(true);
        app->step(true);
        return app->is_open(window);
    }
    // Starting away from 0 shows that the grace time is counted from the saver's start and not
    // from clock zero: it ends near 100.6.
    double clock = 100;
    ScreenSaverApp saver;
    // Declared after the clock and the saver, so it is destroyed before them, while what its
    // callbacks refer to still exists.
    std::unique_ptr<ui_toolkit::Application> app;
    ui_toolkit::WindowHandle window{};
    ui_toolkit::ViewportInfo seen;
};

TEST(DesktopScreenSaver, OpensFullScreenWithoutAPointerAndAsksForItsNextFrame33MillisecondsOn) {
    SaverRun run("math-koch");
    // The viewport may report full screen only some frames after the request, so up to five more
    // are run.
    for (int i = 0; i < 5 && !run.seen.fullscreen; ++i)
        run.app->step(true);
    EXPECT_TRUE(run.seen.fullscreen);
    const auto* output = run.app->last_output(run.window);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->cursor, ui_toolkit::CursorShape::Hidden);
    // About 30 frames a second, as every other host of a scene: nothing asks
    // for the next refresh.
    EXPECT_FALSE(output->repaint);
    EXPECT_EQ(output->repaint_after, kSceneRepaintSeconds);
    auto shot = run.app->screenshot(run.window, 1);
    ASSERT_TRUE(shot);
    testing::keep_screenshot(*shot, "desktop-screen-saver");
}

TEST(DesktopScreenSaver, InputWithinTheGraceTimeIsIgnoredAndAfterItCloses) {
    struct Case {
        const char* what;
        std::vector<ui_toolkit::Event> input;
        bool closes;
    };
    // The last two values are pressed and repeat; a release is written out in the table with
    // pressed false.
    const auto key = [](bool repeat) { return ui_toolkit::KeyEvent{ui_toolkit::Key::A, {}, true, repeat}; };
    const std::vector<Case> cases = {
        {"a key", {key(false)}, true},
        {"a held key's repeat", {key(true)}, true},
        {"typed text", {ui_toolkit::TextEvent{"a"}}, true},
        {"a click", {ui_toolkit::PointerButtonEvent{.pos = {10, 10}, .pressed = true}}, true},
        {"the wheel", {ui_toolkit::WheelEvent{.delta = {0, 1}}}, true},
        {"a key's release", {ui_toolkit::KeyEvent{ui_toolkit::Key::A, {}, false, false}}, false},
    };
    for (const auto& c : cases) {
        // A fresh run per case, since a closed window could not take the next input.
        SaverRun run;
        // The steps add up: the same input arrives 0.3, 0.55 and 0.65 s after the first frame, on
        // both sides of the 0.6 s limit.
        EXPECT_TRUE(run.step(0.3, c.input)) << c.what << " within 0.6 s";
        EXPECT_TRUE(run.step(0.25, c.input)) << c.what << " just before 0.6 s";
        EXPECT_EQ(!run.step(0.1, c.input), c.closes) << c.what << " after 0.6 s";
    }
}

TEST(DesktopScreenSaver, APointerMayMove12PointsFromWhereItWasFirstSeen) {
    struct Case {
        float dx;
        bool closes;
    };
    // Exactly 12 points keeps the window open, so the limit itself is allowed, and the sign of the
    // move does not matter.
    for (const auto& [dx, closes] : {Case{12, false}, Case{13, true}, Case{-13, true}}) {
        SaverRun run;
        // The first frame had no pointer; the first one seen is the start.
        EXPECT_TRUE(run.step(0.1, {ui_toolkit::PointerMoved{{300, 200}}}));
        // A wide move in the grace time must not become the new start. With dx = 12 it reaches
        // 336, and the last move to 312 would then be 24 points away and close the window.
        EXPECT_TRUE(run.step(0.1, {ui_toolkit::PointerMoved{{300 + dx * 3, 200}}})) << "a move in the grace time";
        EXPECT_TRUE(run.step(0.1, {ui_toolkit::PointerMoved{{300, 200}}}));
        EXPECT_EQ(!run.step(1, {ui_toolkit::PointerMoved{{300 + dx, 200}}}), closes) << dx;
    }
    // The distance counts, not each axis: about 7 points, then about 14.
    SaverRun diagonal;
    EXPECT_TRUE(diagonal.step(0.1, {ui_toolkit::PointerMoved{{300, 200}}}));
    EXPECT_TRUE(diagonal.step(1, {ui_toolkit::PointerMoved{{305, 205}}}));
    // Each axis has moved just 10 points here, which would pass a check made axis by axis.
    EXPECT_FALSE(diagonal.step(1, {ui_toolkit::PointerMoved{{310, 210}}}));
}

TEST(DesktopScreenSaver, TheChosenSceneOrTheRotation) {
    EXPECT_EQ(saver_scene_at("math-koch", 0), 22);
    EXPECT_EQ(saver_scene_at("math-koch", 5000), 22);
    EXPECT_EQ(saver_scene_at("space-myth", 1), 42);
    // An empty name, "deck", an unknown name and one in other letter case all give the rotation,
    // so names match by exact case.
    for (const std::string scene : {"", "deck", "nope", "Math-Koch"}) {
        EXPECT_EQ(saver_scene_at(scene, 0), 15) << scene;
        EXPECT_EQ(saver_scene_at(scene, 39.9), 15) << scene;
        // A slot of 40 s includes its start and not its end. Time 1081 s falls in slot 27, the
        // last of 28, which shows scene 42.
        EXPECT_EQ(saver_scene_at(scene, 40), 16) << scene;
        EXPECT_EQ(saver_scene_at(scene, 27 * 40 + 1), 42) << scene;
        EXPECT_EQ(saver_scene_at(scene, 28 * 40), 15) << scene << ": the rotation starts again";
    }
    EXPECT_EQ(saver_scene_at("", std::nan("")), 15);
    // Time before zero wraps backwards: -1 s falls in slot -1, which is slot 27. A NaN time gives
    // the first slot instead.
    EXPECT_EQ(saver_scene_at("", -1), static_cast<std::uint8_t>(ws::SAVER_ROTATION[27]));
}

TEST(DesktopScreenSaver, TheSceneIsAlwaysGreenWithNoSessionData) {
    const auto green = scene_testing::classic_green();
    scene_testing::SceneTestCanvas c;
    // The call takes neither a theme nor a feed, so the colours and the empty session state come
    // from the saver itself. Scene 22 is the one "math-koch" names above.
    paint_saver_scene(c.canvas, {{0, 0}, {640, 400}}, 22, 3);
    const auto rects = scene_testing::painted<ui_toolkit::RectShape>(c.list);
    ASSERT_FALSE(rects.empty());
    // The first rectangle painted is the background, which takes colour 0 of the theme.
    EXPECT_EQ(rects.front().fill, green.colors[0]);
    // The session scenes show their empty state.
    scene_testing::SceneTestCanvas network;
    paint_saver_scene(network.canvas, {{0, 0}, {640, 400}}, 2, 3);
    EXPECT_TRUE(scene_testing::find_text(network.list, "열린 세션 없음"));
}

}  // namespace vorlinth_desktop::screen_saver_test
