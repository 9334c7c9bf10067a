// The menu bar's workspace entries on a profile with no workspace space yet,
// in the built program through X input alone: "1 × 2" opens a workspace of
// two areas, and a saved configuration chosen under "저장된 보기" opens in
// use with its own arrangement. Either used to go to a state that the
// workspace tab's first frame then replaced with a fresh one-area space.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace workspace_menu_scenario_x11_test {

namespace records = vorlinth_desktop_prefs::workspace;
using testing::FrameWindow;
using testing::restart_steps::changed_pixels;
using testing::restart_steps::saved_prefs;

constexpr char kName[] = "grid view";

using testing::menu_bar_node;
const ui_toolkit::AccessNode* menu_item(const FrameWindow& w, std::string_view label) {
    return w.node(ui_toolkit::AccessRole::MenuItem, label);
}
std::optional<ui_toolkit::Rect> place_of(const ui_toolkit::AccessNode* n) {
    EXPECT_NE(n, nullptr);
    return n ? std::optional(n->rect) : std::nullopt;
}

// The preferences' workspace settings with one saved configuration in a
// 2 x 2 grid and no space: what a profile holds before the workspace tab
// was ever shown, or once its last space was closed.
records::Settings settings_with_configuration() {
    records::Settings settings;
    records::SavedLayout saved;
    saved.id = Uuid::new_v4();
    saved.name = kName;
    saved.layout.arrangement = records::Arrangement::Grid;
    settings.saved.push_back(saved);
    return settings;
}

// Where the menu's entries lie: the same window drawn headless with the
// same preferences.
struct MenuPlaces {
    std::optional<ui_toolkit::Rect> menu, columns;
    testing::workspace_steps::SavedViewPlaces saved;
};
MenuPlaces menu_places(const records::Settings& settings) {
    MenuPlaces p;
    test_support::TempDir data{"vorlinth-workspace-menu-places"};
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.terminal_layouts = settings;
    FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1180, prefs);
    if (!settings.saved.empty()) {
        p.saved = testing::workspace_steps::saved_view_places(w, kName, false);
        EXPECT_TRUE(p.saved.found());
        p.menu = p.saved.menu;
        p.columns = place_of(menu_item(w, "1 × 2"));
        return p;
    }
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    p.menu = place_of(menu_bar_node(w, "작업 공간"));
    w.click(menu_bar_node(w, "작업 공간"));
    p.columns = place_of(menu_item(w, "1 × 2"));
    return p;
}

// The program started on a profile whose preferences hold `settings`.
bool start_with(testing::ScenarioOnX& scenario, const records::Settings& settings) {
    return testing::workspace_steps::start_with_member(scenario, "terminal_layouts", settings);
}

// The menu bar's "작업 공간" clicked until its menu shows at `row`.
bool open_workspace_menu(testing::ScenarioOnX& scenario, const MenuPlaces& at, const ui_toolkit::Rect& row) {
    const auto plain = scenario.run.shot();
    return scenario.click_until(at.menu, [&](const ui_toolkit::Image& shot) { return changed_pixels(plain, shot, row) > 60; });
}

TEST(WorkspaceMenuScenarioOnX11, TheTwoColumnEntryOpensAWorkspaceOfTwoAreasOnAFreshProfile) {
    const records::Settings settings;
    const MenuPlaces at = menu_places(settings);
    ASSERT_TRUE(at.menu && at.columns);
    testing::ScenarioOnX scenario("workspace-menu-columns");
    ASSERT_TRUE(start_with(scenario, settings)) << scenario.log();
    ASSERT_TRUE(open_workspace_menu(scenario, at, *at.columns)) << scenario.log();
    scenario.shoot("menu");
    const auto menu = scenario.run.shot();
    ASSERT_TRUE(scenario.click_until(at.columns, [&](const ui_toolkit::Image& shot) {
        return changed_pixels(menu, shot, *at.columns) > 60;
    })) << scenario.log();
    const auto two_areas = [&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->desktop_tabs.spaces.size() == 1 &&
               prefs->desktop_tabs.spaces[0].layout.arrangement == records::Arrangement::Columns &&
               prefs->terminal_layouts.current.arrangement == records::Arrangement::Columns;
    };
    const bool shown = testing::wait_until(two_areas);
    scenario.shoot("columns");
    EXPECT_TRUE(shown) << "the first space has the two columns chosen\n"
                       << test_support::read_file(scenario.run.home / "ui.json");
}

TEST(WorkspaceMenuScenarioOnX11, ASavedConfigurationAppliedBeforeAnySpaceOpensInUse) {
    const records::Settings settings = settings_with_configuration();
    const MenuPlaces at = menu_places(settings);
    ASSERT_TRUE(at.saved.found());
    testing::ScenarioOnX scenario("workspace-menu-configuration");
    ASSERT_TRUE(start_with(scenario, settings)) << scenario.log();
    ASSERT_TRUE(testing::workspace_steps::choose_saved_view(scenario, at.saved));
    const Uuid id = settings.saved[0].id;
    const auto in_use = [&] {
        const auto prefs = saved_prefs(scenario);
        return prefs && prefs->desktop_tabs.spaces.size() == 1 &&
               prefs->desktop_tabs.spaces[0].layout.arrangement == records::Arrangement::Grid &&
               prefs->terminal_layouts.active == id;
    };
    const bool applied = testing::wait_until(in_use);
    scenario.shoot("applied");
    EXPECT_TRUE(applied) << "the configuration is the first space's, and in use\n"
                         << test_support::read_file(scenario.run.home / "ui.json");
}

}  // namespace workspace_menu_scenario_x11_test
}  // namespace vorlinth_desktop
