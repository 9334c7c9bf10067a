// A person picks scenes and their colours from the menu bar's Effects menu
// in the built program, through X input alone: "연출" › "장면" › "레이더"
// brings the workspace forward with the radar playing in its area; "색 묶음"
// › "적색 경보" paints it red; "수학" › "코흐 눈송이" then plays the snowflake
// there instead. "ui.json" keeps each chosen scene and the colour theme.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "effects_menu_steps.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace scenes_scenario_x11_test {

namespace records = vorlinth_desktop_prefs::workspace;
using testing::FrameWindow;
using testing::restart_steps::changed_pixels;
using testing::restart_steps::saved_prefs;

constexpr int kWindowWidth = 1180;

using ScenePath = testing::effects_menu_steps::EffectsPath;
using testing::effects_menu_steps::choose_headless;
struct ScenePlaces {
    ScenePath radar, alert, koch;
    // The workspace's one area, below its header and left of the tool panel.
    ui_toolkit::Rect area;
};

ScenePlaces scene_places() {
    ScenePlaces p;
    test_support::TempDir data{"vorlinth-scenes-scenario-places"};
    FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), kWindowWidth);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    p.radar = choose_headless(w, "장면", "레이더");
    EXPECT_EQ(w.app->workspace.settings.current.scenes[0], records::SceneKind::Radar) << "the mirror took the radar";
    p.alert = choose_headless(w, "색 묶음", "적색 경보");
    EXPECT_EQ(w.app->session_registry.terminal.scene_palette, "builtin:alert") << "the mirror took the theme";
    p.koch = choose_headless(w, "수학", "코흐 눈송이");
    // The tool panel is docked at the right, 288 points wide; the area lies
    // between the header rows and the status line.
    p.area = {{40, 150}, {kWindowWidth - 288 - 40, 600}};
    return p;
}

// The scene plays: the area changes between two pictures of the window a
// moment apart (an empty area's hint stands still).
bool area_animates(testing::ScenarioOnX& scenario, const ui_toolkit::Rect& area) {
    auto& run = scenario.run;
    return testing::wait_until([&] {
        const auto first = run.shot();
        return run.wait_for_shot([&](const ui_toolkit::Image& shot) { return changed_pixels(first, shot, area) > 400; },
                                 std::chrono::seconds(2));
    });
}

// Pixels of the area in the red alert's colours (its green, ice and neon
// cousins have more green or blue than red).
int red_pixels(const ui_toolkit::Image& shot, const ui_toolkit::Rect& area) {
    return testing::pixels_where(shot, static_cast<int>(area.min.x), static_cast<int>(area.min.y),
                                 static_cast<int>(area.max.x), static_cast<int>(area.max.y),
                                 [](ui_toolkit::Color c) { return c.r > 120 && c.r > c.g + 60 && c.r > c.b + 40; });
}

// The saved layout of the one space shows `scene` in its first area.
bool saved_scene_is(const testing::ScenarioOnX& scenario, records::SceneKind scene) {
    return testing::wait_until([&] {
        const auto prefs = saved_prefs(scenario);
        if (!prefs || prefs->desktop_tabs.spaces.size() != 1) return false;
        const records::WorkspaceLayout& layout = prefs->desktop_tabs.spaces[0].layout;
        return layout.panes[0].kind == records::Pane::Kind::Hacker && layout.scenes[0] == scene;
    });
}

// The scene chosen through `path` is the one in the saved layout's first
// area, and it plays there.
void scene_plays(testing::ScenarioOnX& scenario, const ScenePath& path, const ui_toolkit::Rect& area,
                 records::SceneKind scene, const std::string& step) {
    testing::effects_menu_steps::choose(scenario, path, step);
    EXPECT_TRUE(saved_scene_is(scenario, scene))
        << "the " << step << " scene is in the first area of the saved layout\n"
        << test_support::read_file(scenario.run.home / "ui.json");
    EXPECT_TRUE(area_animates(scenario, area)) << "the " << step << " scene plays in the area\n" << scenario.log();
    scenario.shoot(step);
}

TEST(ScenesScenarioOnX11, EffectsMenuScenesPlayInTheWorkspaceAreaInTheChosenColours) {
    const ScenePlaces at = scene_places();
    ASSERT_TRUE(at.radar.entry && at.alert.entry && at.koch.entry);
    testing::ScenarioOnX scenario("scenes");
    ASSERT_TRUE(scenario.start());
    auto& run = scenario.run;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    scenario.shoot("started");

    scene_plays(scenario, at.radar, at.area, records::SceneKind::Radar, "radar");

    const int red_before = red_pixels(run.shot(), at.area);
    testing::effects_menu_steps::choose(scenario, at.alert, "alert");
    EXPECT_TRUE(testing::wait_until([&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->scene_palette == "builtin:alert";
    })) << "the colour theme is kept\n" << test_support::read_file(run.home / "ui.json");
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return red_pixels(shot, at.area) > red_before + 300; }))
        << "the radar turns red\n" << scenario.log();
    scenario.shoot("radar-alert");

    // In place of the radar.
    scene_plays(scenario, at.koch, at.area, records::SceneKind::MathKoch, "koch");
}

}  // namespace scenes_scenario_x11_test
}  // namespace vorlinth_desktop
