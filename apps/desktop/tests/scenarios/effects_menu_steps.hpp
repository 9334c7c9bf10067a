#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"

// The menu bar's Effects menu ("연출") walked as a person walks it: the
// menu's title, one of its submenus, an entry of that submenu. Where each
// lies comes from the same window drawn headless; the program is then
// driven through the same three places by X input alone.
namespace vorlinth_desktop::testing::effects_menu_steps {

// Moves the headless pointer onto a submenu's row, so that it opens.
inline void hover(FrameWindow& w, const ui_toolkit::AccessNode* n) {
    ASSERT_NE(n, nullptr);
    w.platform().input(w.window())->push(ui_toolkit::PointerMoved{n->rect.center()});
    for (int i = 0; i < 3; ++i)
        w.frame();
}

// One entry's path through the Effects menu.
struct EffectsPath {
    std::optional<ui_toolkit::Rect> menu, submenu, entry;
};

// Opens "연출" › `submenu` in the headless window and clicks `entry`,
// keeping where each lay.
inline EffectsPath choose_headless(FrameWindow& w, std::string_view submenu, std::string_view entry) {
    EffectsPath p;
    const auto take = [&](std::optional<ui_toolkit::Rect>& place, const ui_toolkit::AccessNode* n) {
        EXPECT_NE(n, nullptr) << submenu << " › " << entry;
        if (n) place = n->rect;
        return n;
    };
    w.click(take(p.menu, menu_bar_node(w, "연출")));
    w.frame();
    hover(w, take(p.submenu, w.node(ui_toolkit::AccessRole::MenuItem, submenu)));
    w.click(take(p.entry, w.node(ui_toolkit::AccessRole::MenuItem, entry)));
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    return p;
}

// Where a submenu's row draws its chevron, at its right end.
inline ui_toolkit::Rect chevron_place(const ui_toolkit::Rect& row) {
    return {{row.max.x - 24, row.min.y}, {row.max.x - 8, row.max.y}};
}

// Opens the Effects menu and the submenu in the program, and clicks the
// entry; `step` names the screenshot of the open submenu.
inline void choose(ScenarioOnX& scenario, const EffectsPath& path, const std::string& step) {
    using restart_steps::changed_pixels;
    auto& run = scenario.run;
    ASSERT_TRUE(path.menu && path.submenu && path.entry) << step;
    const auto closed = run.shot();
    // A submenu opens when the pointer moves onto its row, not for a
    // pointer resting there, and a move that reaches the program with the
    // click that opens the menu finds no row yet: it is lost for good. A
    // wait for any change where the row lies could end before the program
    // took the click (the window still changing there from the step before),
    // so the pointer stays still until the menu stands at its full width,
    // which only its frames after the first have: the submenu's row shows
    // its chevron where the full-width row ends (the first frame draws each
    // row only as wide as its own text).
    ASSERT_TRUE(scenario.click_until(
        path.menu,
        [&](const ui_toolkit::Image& shot) { return changed_pixels(closed, shot, chevron_place(*path.submenu)) > 10; }))
        << "the Effects menu opens at its full width\n"
        << scenario.log();
    const auto menu_open = run.shot();
    // A hand on the mouse moves on over the row; one jump of the pointer
    // onto it, on a loaded machine, now and then left the submenu shut (seen
    // in an optimised build beside other test runs): a few pixels further
    // along the row each time, until the submenu shows.
    const auto submenu_open_now = [&](const ui_toolkit::Image& shot) {
        return changed_pixels(menu_open, shot, *path.entry) > 60;
    };
    bool opened = false;
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        run.x->move(static_cast<int>(path.submenu->center().x) + 4 * attempt,
                    static_cast<int>(path.submenu->center().y));
        opened = run.wait_for_shot(submenu_open_now, std::chrono::seconds(15));
    }
    ASSERT_TRUE(opened) << "the " << step << " submenu opens\n" << scenario.log();
    // Along the submenu's row first, so that the pointer's way to the entry
    // stays on the open submenu.
    run.x->move(static_cast<int>(path.entry->min.x + 8), static_cast<int>(path.submenu->center().y));
    scenario.shoot(step + "-menu");
    const auto submenu_open = run.shot();
    ASSERT_TRUE(scenario.click_until(
        path.entry,
        [&](const ui_toolkit::Image& shot) { return changed_pixels(submenu_open, shot, *path.entry) > 60; }))
        << "the " << step << " entry is chosen\n"
        << scenario.log();
}

}  // namespace vorlinth_desktop::testing::effects_menu_steps
