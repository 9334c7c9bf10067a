// A new tab group named as a person names it: a local terminal's tab menu,
// "탭 그룹" › "새 그룹", and a name typed at once into the popup that
// proposes "그룹 1", then Enter. The proposal is selected, so the typed name
// replaces it: "ui.json" keeps the group as "grpA". The caret stood before
// the proposal, and the group was saved as "grpA그룹 1". X input only.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "effects_menu_steps.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "terminal_steps.hpp"

namespace vorlinth_desktop {
namespace tab_group_name_scenario_x11_test {

using testing::restart_steps::changed_pixels;

constexpr std::string_view kGroupName = "grpA";

// Where the terminal's tab, its menu's "탭 그룹" and that submenu's "새 그룹"
// lie, read from the same window drawn headless with a local terminal shown.
struct GroupPlaces {
    std::optional<ui_toolkit::Rect> tab, submenu, new_group;
    bool found() const { return tab && submenu && new_group; }
};

GroupPlaces group_places() {
    GroupPlaces p;
    testing::FrameWindow w(1180);
    const auto workers = testing::terminal_steps::add_local_sessions(*w.app, 1);
    w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    for (const auto& n : w.last_output().access)
        if (n.label.starts_with(testing::terminal_steps::local_terminal_title()) && n.rect.max.y < 100) p.tab = n.rect;
    if (!p.tab) return p;
    auto* input = w.platform().input(w.window());
    input->push(ui_toolkit::PointerMoved{p.tab->center()});
    input->pointer_button(p.tab->center(), ui_toolkit::PointerButton::Secondary, true, w.clock);
    input->pointer_button(p.tab->center(), ui_toolkit::PointerButton::Secondary, false, w.clock);
    for (int i = 0; i < 3; ++i)
        w.frame();
    const auto* submenu = w.node(ui_toolkit::AccessRole::MenuItem, "탭 그룹");
    if (!submenu) return p;
    p.submenu = submenu->rect;
    testing::effects_menu_steps::hover(w, submenu);
    if (const auto* made = w.node(ui_toolkit::AccessRole::MenuItem, "새 그룹")) p.new_group = made->rect;
    return p;
}

// The names of the tab groups "ui.json" keeps.
std::vector<std::string> saved_group_names(const testing::ScenarioOnX& scenario) {
    std::vector<std::string> names;
    if (const auto prefs = testing::restart_steps::saved_prefs(scenario))
        for (const auto& group : prefs->desktop_tabs.groups)
            names.push_back(group.name);
    return names;
}

TEST(TabGroupNameScenarioOnX11, ANameTypedIntoTheNewGroupsPopupReplacesTheProposedOne) {
    const auto menu = testing::terminal_steps::terminal_places();
    ASSERT_TRUE(menu.found());
    const auto places = group_places();
    ASSERT_TRUE(places.found());
    testing::ScenarioOnX scenario("tab-group-name");
    ASSERT_TRUE(testing::terminal_steps::open_local_terminal(scenario, menu));
    auto& run = scenario.run;
    auto& x = *run.x;

    const auto closed = run.shot();
    ASSERT_TRUE(testing::wait_until(
        [&] {
            x.right_click(static_cast<int>(places.tab->center().x), static_cast<int>(places.tab->center().y));
            return run.wait_for_shot(
                [&](const ui_toolkit::Image& shot) { return changed_pixels(closed, shot, *places.submenu) > 60; },
                std::chrono::seconds(10));
        },
        std::chrono::seconds(60)))
        << "the tab's menu opens\n"
        << scenario.log();
    const auto menu_open = run.shot();
    // A submenu opens when the pointer moves onto its row: along it, a few
    // pixels at a time, until it shows.
    bool opened = false;
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        x.move(static_cast<int>(places.submenu->center().x) + 4 * attempt,
               static_cast<int>(places.submenu->center().y));
        opened = run.wait_for_shot(
            [&](const ui_toolkit::Image& shot) { return changed_pixels(menu_open, shot, *places.new_group) > 60; },
            std::chrono::seconds(15));
    }
    ASSERT_TRUE(opened) << "the tab group submenu opens\n" << scenario.log();
    x.move(static_cast<int>(places.new_group->min.x + 8), static_cast<int>(places.submenu->center().y));
    scenario.shoot("submenu");
    const auto submenu_open = run.shot();
    ASSERT_TRUE(scenario.click_until(
        places.new_group,
        [&](const ui_toolkit::Image& shot) { return changed_pixels(submenu_open, shot, *places.new_group) > 60; }))
        << "\"새 그룹\" makes the group\n"
        << scenario.log();
    ASSERT_TRUE(testing::wait_until([&] { return saved_group_names(scenario).size() == 1; }, std::chrono::seconds(60)))
        << "the new group is kept\n"
        << scenario.log();
    scenario.shoot("naming");

    ASSERT_TRUE(x.type(std::string(kGroupName) + "\n"));
    EXPECT_TRUE(testing::wait_until(
        [&] {
            const auto names = saved_group_names(scenario);
            return names.size() == 1 && names.front() == kGroupName;
        },
        std::chrono::seconds(60)))
        << "the group keeps the typed name, not \""
        << (saved_group_names(scenario).empty() ? std::string() : saved_group_names(scenario).front()) << "\"\n"
        << scenario.log();
    scenario.shoot("named");
}

}  // namespace tab_group_name_scenario_x11_test
}  // namespace vorlinth_desktop
