// An extra workspace window open when the program ends is open again at the
// next start, where it was, in the built program through X input alone: a
// saved configuration chosen from the menu bar opens its window at its
// place beside the workspace, the program is closed by its window's close
// button and started again on the "ui.json" it left; the window is back at
// that place and the tool panel says of the configuration what it said
// before the restart (in use, not changed).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace extra_window_restart_scenario_x11_test {

namespace records = vorlinth_desktop_prefs::workspace;

constexpr char kConfiguration[] = "beside";
// Below the main window's areas, clear of its tool panel's head.
constexpr int kWindowX = 100, kWindowY = 420;

// One saved configuration whose space, shown on the workspace tab, keeps
// an extra window of one empty area at (kWindowX, kWindowY).
records::Settings configuration_with_window() {
    return testing::workspace_steps::configuration_with_window(
        kConfiguration, testing::workspace_steps::extra_window_at({kWindowX, kWindowY}, {400, 300}),
        records::Screen::Kind::Workspace);
}

// Where the steps click and look, from a headless window of the program's
// size on the same configuration, chosen the same way: the menu bar's
// saved views, the tool panel's "저장" and its status once saved, the title
// bar's close button.
struct Places {
    testing::workspace_steps::SavedViewPlaces views;
    std::optional<ui_toolkit::Rect> save, status, close;
    bool found() const { return views.found() && save && status && close; }
};
Places places(const records::Settings& settings) {
    Places p;
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.terminal_layouts = settings;
    {
        test_support::TempDir data{"vorlinth-extra-window-restart-places"};
        testing::FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"),
                               testing::workspace_steps::kProgramWidth, prefs);
        p.views = testing::workspace_steps::saved_view_places(w, kConfiguration, true);
        const auto in_panel = [&](std::string_view label) -> const ui_toolkit::AccessNode* {
            for (const auto& n : w.last_output().access)
                if (n.label == label && n.rect.min.x >= testing::workspace_steps::kToolPanelLeft) return &n;
            return nullptr;
        };
        const auto* save = in_panel("저장");
        if (!save) return p;
        p.save = save->rect;
        w.click(save);
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        if (const auto* status = in_panel("활성")) p.status = status->rect;
    }
    p.close = testing::restart_steps::close_button_place();
    return p;
}

// The extra window shows at its place.
bool window_at_its_place(testing::ScenarioOnX& scenario) {
    auto& probe = *scenario.run.probe;
    return testing::wait_until([&] {
        const auto window = probe.find_window(workspace_window_title(1));
        if (!window || !probe.viewable(*window)) return false;
        const auto g = probe.geometry(*window);
        return g && g->x == kWindowX && g->y == kWindowY;
    });
}

// The status's dot, left of its text, is green: the configuration is in
// use unchanged (any other status has a grey one).
bool in_use(const ui_toolkit::Image& shot, const ui_toolkit::Rect& status) {
    return testing::pixels_where(shot, static_cast<int>(status.min.x) - 14, static_cast<int>(status.min.y),
                                 static_cast<int>(status.min.x) - 2, static_cast<int>(status.max.y),
                                 [](ui_toolkit::Color c) { return c.g > c.r + 40 && c.g > c.b; }) > 4;
}

TEST(ExtraWindowRestartScenarioOnX11, AWindowOpenAtTheEndIsOpenAgainWhereItWasAndTheConfigurationUnchanged) {
    const records::Settings settings = configuration_with_window();
    const Places at = places(settings);
    ASSERT_TRUE(at.found());
    testing::ScenarioOnX scenario("extra-window-restart");
    ASSERT_TRUE(testing::workspace_steps::start_with_member(scenario, "terminal_layouts", settings)) << scenario.log();
    auto& run = scenario.run;
    ASSERT_TRUE(testing::workspace_steps::choose_saved_view(scenario, at.views));
    ASSERT_TRUE(window_at_its_place(scenario)) << "the configuration's window opens at its place\n" << scenario.log();
    // Saved as it shows, the configuration is in use unchanged.
    ASSERT_TRUE(scenario.click_until(at.save, [&](const ui_toolkit::Image& shot) { return in_use(shot, *at.status); }))
        << scenario.log();
    scenario.shoot("window-open");

    ASSERT_TRUE(testing::restart_steps::close_by_button(scenario, *at.close)) << scenario.log();
    ASSERT_TRUE(testing::restart_steps::start_again(scenario));
    EXPECT_TRUE(window_at_its_place(scenario)) << "the window is open again where it was\n"
                                               << test_support::read_file(run.home / "log-2.txt");
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return in_use(shot, *at.status); }))
        << "the configuration is still in use, not changed";
    scenario.shoot("window-open-again");
}

}  // namespace extra_window_restart_scenario_x11_test
}  // namespace vorlinth_desktop
