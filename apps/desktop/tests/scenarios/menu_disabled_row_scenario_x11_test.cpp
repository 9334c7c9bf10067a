// A click on a greyed menu row does nothing, in the built program through
// X input alone: with one space, a terminal's area menu shows "다른 작업 공간
// 으로 이동" greyed with its reason on hover; a click on it, where the menu
// lies over the next area, leaves "영역에 넣기" on 영역 1 and the menu open,
// and Escape then closes the menu.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "workspace_steps.hpp"

namespace vorlinth_desktop {
namespace menu_disabled_row_scenario_x11_test {

namespace records = vorlinth_desktop_prefs::workspace;
using testing::FrameWindow;
using testing::restart_steps::changed_pixels;

// The only space, in two columns, a local terminal's remembered tab in the
// left one; the workspace on show.
records::Desktop one_space_in_columns() {
    const Uuid tab = Uuid::new_v4();
    records::Space space{
        .id = Uuid::new_v4(), .name = "작업 공간 1", .color = 0, .layout = {}, .tabs = {}, .windows = {}};
    space.layout.arrangement = records::Arrangement::Columns;
    space.layout.panes[0] = {records::Pane::Kind::Local, {}};
    space.tabs[0] = tab;
    records::Desktop desktop;
    desktop.spaces.push_back(space);
    desktop.tabs.push_back({.id = tab, .content = {.kind = records::TerminalRef::Kind::Local, .id = {}}, .group = {}});
    desktop.selected = {.kind = records::Screen::Kind::Workspace, .id = space.id};
    return desktop;
}

// Where the left area's header is clicked for its menu, the greyed row and
// the point of it that lies over the right area, and the tool panel's
// "영역에 넣기" line: from the same profile drawn headless.
struct Places {
    std::optional<ui_toolkit::Vec2> header;
    std::optional<ui_toolkit::Rect> row, caption;
    std::optional<ui_toolkit::Vec2> on_row;
    bool found() const { return header && row && caption && on_row; }
};
Places places(const records::Desktop& desktop) {
    Places p;
    testing::workspace_steps::ProfileWindow profile(desktop);
    FrameWindow& w = profile.w;
    const std::vector<ui_toolkit::Rect> titles = testing::workspace_steps::area_titles(w);
    EXPECT_EQ(titles.size(), 2u) << "two areas";
    for (const auto& n : w.last_output().access)
        if (n.label.starts_with("영역에 넣기")) p.caption = n.rect;
    if (titles.size() != 2) return p;
    // Far right on the left header, short of its buttons: the menu opens
    // there and reaches over the right area.
    p.header = ui_toolkit::Vec2{titles[1].min.x - 150, titles[0].center().y};
    profile.right_click(*p.header);
    const auto* row = w.node(ui_toolkit::AccessRole::MenuItem, "다른 작업 공간으로 이동");
    EXPECT_NE(row, nullptr) << "the area menu offers the move";
    if (!row) return p;
    EXPECT_FALSE(row->enabled) << "greyed with one space";
    p.row = row->rect;
    const ui_toolkit::Vec2 on{row->rect.max.x - 16, row->rect.center().y};
    EXPECT_GT(on.x, titles[1].min.x) << "that part of the row lies over the right area";
    if (on.x > titles[1].min.x) p.on_row = on;
    return p;
}

TEST(MenuDisabledRowScenarioOnX11, AClickOnAGreyedAreaMenuRowReachesNothingBeneath) {
    const records::Desktop desktop = one_space_in_columns();
    const Places at = places(desktop);
    ASSERT_TRUE(at.found());
    testing::ScenarioOnX scenario("menu-disabled-row");
    ASSERT_TRUE(testing::workspace_steps::start_with_member(scenario, "desktop_tabs", desktop)) << scenario.log();
    auto& run = scenario.run;
    auto& x = *run.x;
    scenario.shoot("workspace");

    const auto plain = run.shot();
    ASSERT_TRUE(testing::workspace_steps::context_menu_until(scenario, *at.header, *at.row)) << "the area menu opens\n"
                                                                                             << scenario.log();
    // Hovered, the greyed row says why.
    const auto open = run.shot();
    x.move(static_cast<int>(at.on_row->x), static_cast<int>(at.on_row->y));
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(open, shot, {{at.row->min.x, at.row->max.y}, {at.row->max.x + 200, at.row->max.y + 60}}) >
               40;
    })) << "its reason shows under the pointer";
    scenario.shoot("greyed-row-hovered");

    // The click, then Escape: once the menu has gone the click has been
    // seen, and the focused area is still the left one.
    x.click(static_cast<int>(at.on_row->x), static_cast<int>(at.on_row->y));
    scenario.shoot("greyed-row-clicked");
    EXPECT_GT(changed_pixels(plain, run.shot(), *at.row), 60) << "the menu stays open";
    ASSERT_TRUE(x.key(0xff1b));  // Escape
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return changed_pixels(open, shot, *at.row) > 60;
    })) << "Escape closes the menu\n"
        << scenario.log();
    scenario.shoot("menu-closed");
    EXPECT_EQ(changed_pixels(plain, run.shot(), *at.caption), 0)
        << "\"영역에 넣기\" still names 영역 1: the click reached nothing beneath the menu";
}

}  // namespace menu_disabled_row_scenario_x11_test
}  // namespace vorlinth_desktop
