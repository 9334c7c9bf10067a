// The tool panel on a real X server, driven by X input only: the user opens
// the scene section of the list and double-clicks a scene, which then plays
// in the focused area.
#include <gtest/gtest.h>

#include "desktop_on_x.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace tool_panel_x11_test {

// A widget of the panel (the menu bar has an entry of the same name), as
// the headless frame of the same size places it.
const ui_toolkit::AccessNode* panel_node(const testing::FrameWindow& w, std::string_view label) {
    for (const auto& n : const_cast<testing::FrameWindow&>(w).last_output().access)
        if (n.label == label && n.rect.min.x >= 1180 - 288) return &n;
    return nullptr;
}

void on_workspace(testing::FrameWindow& w) {
    ensure_workspace(*w.app);
    w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    w.app->workspace.tool_panel_open = true;
}

// The placeholder scene: a dark area where the empty area is light.
int dark_pixels(const ui_toolkit::Image& shot, ui_toolkit::Rect area) {
    return testing::pixels_where(shot, static_cast<int>(area.min.x), static_cast<int>(area.min.y),
                                 static_cast<int>(area.max.x), static_cast<int>(area.max.y),
                                 [](ui_toolkit::Color c) { return c.r < 60 && c.g < 60 && c.b < 80; });
}

// The scene section opened in a headless frame of the window's size.
void scene_section_open(testing::FrameWindow& w) {
    on_workspace(w);
    for (int i = 0; i < 3; ++i)
        w.frame();
    ASSERT_TRUE(w.click(panel_node(w, "연출")));
}

TEST(ToolPanelOnX11, ADoubleClickedSceneRowPlaysInTheFocusedArea) {
    test_support::TempDir data{"vorlinth-desktop-tool-panel-x11"};
    const auto vault = [&] { return vorlinth_vault_service::VaultService::open(data / "vault.json"); };
    const auto header = testing::headless_place(vault(), on_workspace, [](const testing::FrameWindow& w) {
        return panel_node(w, "연출");
    });
    ASSERT_TRUE(header);
    const auto row = testing::headless_place(vault(), scene_section_open, [](const testing::FrameWindow& w) {
        return panel_node(w, "해커 관제");
    });
    ASSERT_TRUE(row);
    // Two rows further down, where the closed list draws nothing: the
    // closed section's header lies where its first row will (a few points
    // apart), so text there says nothing of whether the click was seen.
    const auto below = testing::headless_place(vault(), scene_section_open, [](const testing::FrameWindow& w) {
        return panel_node(w, "레이더");
    });
    ASSERT_TRUE(below);
    ASSERT_GT(below->min.y, header->max.y);
    // The area left of the panel, below its header.
    const ui_toolkit::Rect area{{40, 160}, {header->min.x - 60, 600}};

    testing::DesktopOnXRun run;
    ASSERT_TRUE(run.start({{"VORLINTH_OPEN", "workspace"}}));
    auto& x = *run.x;
    const int hx = static_cast<int>(header->center().x), hy = static_cast<int>(header->center().y);
    // Text at the left of a row (its label starts 22 points in).
    const auto text_at = [&](const ui_toolkit::Rect& r) {
        const int y = static_cast<int>(r.center().y);
        return testing::pixels_where(run.shot(), static_cast<int>(r.min.x) + 18, y - 6, static_cast<int>(r.min.x) + 90,
                                     y + 6, [](ui_toolkit::Color c) { return c.r < 150; }) > 10;
    };
    const bool panel = testing::wait_until([&] { return text_at(*header); });
    if (!panel) testing::keep_screenshot(run.shot(), "x11-tool-panel-missing");
    ASSERT_TRUE(panel) << "the panel's sections\n" << run.log();
    EXPECT_LT(dark_pixels(run.shot(), area), 100) << "an empty area";
    EXPECT_FALSE(text_at(*below)) << "the scene section starts closed";
    // Clicked again only when ten seconds showed nothing: a second click
    // soon after would close the section again.
    const bool opened = x.click_until(hx, hy, [&] { return text_at(*below); });
    if (!opened) testing::keep_screenshot(run.shot(), "x11-tool-panel-section-closed");
    ASSERT_TRUE(opened) << "the scene section opens\n" << run.log();
    // On the row, more than a double click's distance from where the
    // header was clicked, so that the server's click count starts again at
    // the row's first click however soon it follows the header's.
    const int rx = hx + 40, ry = static_cast<int>(row->center().y);
    ASSERT_LT(rx, static_cast<int>(row->max.x));
    // Both clicks of a double click at once; a pair the server saw too far
    // apart (a very busy machine) is two single clicks, and the person
    // tries again. Placing the same scene twice changes nothing.
    bool played = false;
    for (int pair = 0; pair < 3 && !played; ++pair) {
        x.click(rx, ry);
        x.click(rx, ry);
        played = testing::wait_until([&] { return dark_pixels(run.shot(), area) > 20000; },
                                     std::chrono::seconds(20));
    }
    if (!played) testing::keep_screenshot(run.shot(), "x11-tool-panel-scene-missing");
    ASSERT_TRUE(played) << "the scene plays in the area\n" << run.log();
    testing::keep_screenshot(run.shot(), "x11-tool-panel-scene-placed");
}

}  // namespace tool_panel_x11_test
}  // namespace vorlinth_desktop
