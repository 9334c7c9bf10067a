// Frames that follow without input: after input, after a frame whose
// drawing changed, and the work the program does between frames.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/label_check.hpp"

namespace ui_toolkit {
namespace {

using testing::make_app;
using Clock = std::chrono::steady_clock;

bool shows(Application& app, WindowHandle w, std::string_view text) {
    const FrameOutput* out = app.last_output(w);
    if (!out) return false;
    for (const auto& label : testing::painted_labels(*out))
        if (label.text == text) return true;
    return false;
}

// Steps the loop as `run` would, without input, until `done` or for `limit`.
bool step_until(Application& app, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        app.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A state line drawn above the button that changes it: the click is seen
// only where the button is laid out, after the line was drawn.
TEST(UiToolkitFrameFollow, AClicksResultShowsWithoutFurtherInputAndAnIdleWindowRunsNoFrames) {
    auto app = make_app();
    bool on = false;
    int frames = 0;
    const Rect button{{20, 60}, {120, 90}};
    WindowHandle w = app->open_window({.title = "follow", .size = {200, 120}}, [&](Ui& ui) {
        ++frames;
        ui.painter().text({20, 20}, ui.layout(TextJob::simple(on ? "state on" : "state off", {.size = 13})));
        if (ui.interact(button, Id::from("toggle"), Sense::clickable()).clicked) on = !on;
        ui.painter().rect(button, 4, Color::rgb(90, 90, 200));
    });
    app->step(true);
    ASSERT_TRUE(shows(*app, w, "state off"));

    const Vec2 at = button.center();
    app->input(w)->push(PointerMoved{at});
    app->step();
    app->input(w)->push(PointerButtonEvent{.pos = at, .pressed = true});
    app->input(w)->push(PointerButtonEvent{.pos = at, .pressed = false});
    app->step();
    EXPECT_TRUE(on);
    EXPECT_TRUE(shows(*app, w, "state off")) << "the frame that saw the click drew the line before it";
    EXPECT_TRUE(step_until(*app, [&] { return shows(*app, w, "state on"); }, std::chrono::seconds(5)))
        << "the next frame followed by itself";

    // Once a frame drew what the one before it drew, none follows.
    EXPECT_TRUE(step_until(
        *app,
        [&, last = -1]() mutable {
            const int seen = frames;
            const bool same = seen == last;
            last = seen;
            if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return same;
        },
        std::chrono::seconds(10)));
    const int settled = frames;
    step_until(*app, [] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(frames, settled) << "an idle window runs no frames";
}

// An animation that asks for its next frame 33 ms on draws something new in
// every frame, yet keeps that pace: a frame that asked for its next one that
// soon gets no frame at the next refresh for having drawn something new.
TEST(UiToolkitFrameFollow, AnAnimationThatPacesItselfKeepsItsPaceRatherThanTheScreens) {
    auto app = make_app();
    std::vector<Clock::time_point> starts;
    bool noting = false;
    WindowHandle w = app->open_window({.title = "paced", .size = {200, 100}}, [&](Ui& ui) {
        if (noting) starts.push_back(Clock::now());
        const float x = static_cast<float>(std::fmod(ui.time() * 240, 150.0));
        ui.painter().rect(Rect::from_min_size({x, 20}, {30, 30}), 0, Color::rgb(200, 90, 90));
        ui.request_repaint_after(0.033);
    });
    app->step(true);
    step_until(*app, [] { return false; }, std::chrono::milliseconds(200));
    noting = true;
    step_until(*app, [] { return false; }, std::chrono::milliseconds(1000));
    ASSERT_TRUE(app->is_open(w));
    EXPECT_GE(starts.size(), 5u) << "it animates";
    int quick = 0;
    for (std::size_t i = 1; i < starts.size(); ++i)
        quick += starts[i] - starts[i - 1] < std::chrono::milliseconds(30) ? 1 : 0;
    EXPECT_EQ(quick, 0) << "of " << starts.size() << " frames, sooner than 33 ms after the one before";
}

// Work between frames runs as fast as it goes, not one round per frame, and
// a round that changed something gets it drawn.
TEST(UiToolkitFrameFollow, WorkBetweenFramesIsNotHeldToTheRefreshAndItsChangesAreDrawn) {
    auto app = make_app();
    constexpr int kItems = 3000;
    int taken = 0;
    int rounds = 0;
    int frames = 0;
    app->context().set_between_frames([&] {
        ++rounds;
        if (taken == kItems) return WorkRound{};
        ++taken;
        return WorkRound{.more = taken < kItems, .changed = true};
    });
    app->open_window({.title = "work", .size = {200, 100}}, [&](Ui& ui) {
        ++frames;
        ui.painter().text({10, 10}, ui.layout(TextJob::simple("taken " + std::to_string(taken), {.size = 13})));
        if (taken == kItems) ui.send(command::Close{});
    });
    // Nothing asks for work until a frame ran or a repaint was asked for.
    app->run();
    EXPECT_EQ(taken, kItems);
    EXPECT_GE(rounds, kItems);
    EXPECT_LT(frames, kItems / 10) << "rounds are not paced by frames";
    app->context().set_between_frames({});
}

}  // namespace
}  // namespace ui_toolkit
