// Each host of a scene runs about 30 frames a second, not one at every
// refresh of the screen: the frames of a window whose scene moves with the
// real clock, run as the program's loop runs them (no frame forced), and the
// time between the starts of two of them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "desktop_test_support.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"
#include "vorlinth_desktop/scenes/scene_pace.hpp"
#include "vorlinth_desktop/scenes/screen_saver_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop::scene_pace_test {
namespace {

namespace ws = vorlinth_desktop_prefs::workspace;
using Clock = std::chrono::steady_clock;

// Two frames that began closer than this were not 33 ms apart: a refresh's
// (about 17 ms at 60 Hz) or sooner. A loaded machine only draws them later.
constexpr std::chrono::milliseconds kQuick{25};
// Frames a worker's wake-up (an update check answering, say) may add.
constexpr int kStrayFrames = 3;

struct Pace {
    int frames = 0;  // that began in the span looked at
    int quick = 0;   // of them, less than `kQuick` after the one before
};

// Steps the loop of `platform` as `run` does, with the context's clock the
// real one (the scene moves in every frame), for a while to let the window
// settle and then for a second; how the frames of `window` came.
Pace frames_as_they_come(ui_toolkit::Application& platform, ui_toolkit::WindowHandle window) {
    const Clock::time_point began = Clock::now();
    platform.context().set_clock(
        [began] { return std::chrono::duration<double>(Clock::now() - began).count() + 1000; });
    std::vector<Clock::time_point> starts;
    const auto step_for = [&](std::chrono::milliseconds span, bool note) {
        const Clock::time_point end = Clock::now() + span;
        while (Clock::now() < end) {
            const std::uint64_t presents = platform.paint_stats(window).presents;
            const Clock::time_point before = Clock::now();
            platform.step();
            if (note && platform.paint_stats(window).presents > presents) starts.push_back(before);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    step_for(std::chrono::milliseconds(300), false);
    step_for(std::chrono::milliseconds(1000), true);
    Pace pace{.frames = static_cast<int>(starts.size())};
    for (std::size_t i = 1; i < starts.size(); ++i)
        pace.quick += starts[i] - starts[i - 1] < kQuick ? 1 : 0;
    return pace;
}

TEST(ScenePace, EveryHostOfASceneAsksForItsFramesAbout30ASecond) {
    EXPECT_DOUBLE_EQ(kSceneRepaintSeconds, 0.033);
    struct Case {
        const char* name;
        std::function<void(DesktopApp&)> show;
    };
    const Case cases[] = {
        {"the lock preview", [](DesktopApp& app) { app.scene_overlays.lock_preview_on = true; }},
        {"the idle saver", [](DesktopApp& app) { app.scene_overlays.idle_saver_on = true; }},
        {"the operation mode", [](DesktopApp& app) { app.scene_overlays.ops_scene = ws::SceneKind::Rain; }},
        {"the lock screen's scene",
         [](DesktopApp& app) {
             app.app_lock.state.configured = true;
             app.app_lock.loaded = true;
             engage_app_lock(app);
         }},
        {"a workspace scene area",
         [](DesktopApp& app) {
             ensure_workspace(app);
             auto& layout = app.workspace.settings.current;
             layout.arrangement = ws::Arrangement::Single;
             layout.panes[0] = {ws::Pane::Kind::Hacker, {}};
             layout.scenes[0] = ws::SceneKind::Radar;
             app.current_tab = DesktopTab{DesktopTab::Workspace{}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::TempDir data{"vorlinth-desktop-scene-pace"};
        testing::FrameWindow w{
            vorlinth_vault_service::VaultService::open(data.path() / "vault.json"), 480, {}, nullptr, 300};
        c.show(*w.app);
        w.frame();
        const Pace pace = frames_as_they_come(w.platform(), w.window());
        EXPECT_GE(pace.frames, 3) << "the scene moves";
        EXPECT_LE(pace.quick, kStrayFrames) << "of " << pace.frames << " frames";
    }
}

TEST(ScenePace, TheScreenSaverProgramAsksForItsFramesAbout30ASecond) {
    ScreenSaverApp saver("");
    auto platform = testing::headless_app();
    const auto window = platform->open_window({.title = "VORLINTH", .size = {480, 300}, .frameless = true},
                                              [&](ui_toolkit::Ui& ui) { saver.update(ui); });
    platform->step(true);
    const Pace pace = frames_as_they_come(*platform, window);
    ASSERT_TRUE(platform->is_open(window));
    EXPECT_GE(pace.frames, 3) << "the scene moves";
    EXPECT_LE(pace.quick, 1) << "of " << pace.frames << " frames";
    platform->close_window(window);
}

}  // namespace
}  // namespace vorlinth_desktop::scene_pace_test
