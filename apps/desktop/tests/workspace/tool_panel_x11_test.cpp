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

TEST(ToolPanelOnX11, ADoubleClickedSceneRowPlaysInTheFocusedArea) {
    test_support::TempDir data{"vorlinth-desktop-tool-panel-x11"};
    const auto header = testing::headless_place(vorlinth_vault_service::VaultService::open(data / "vault.json"),
                                                on_workspace, [](const testing::FrameWindow& w) {
        return panel_node(w, "연출");
    });
    ASSERT_TRUE(header);
    const auto row = testing::headless_place(
        vorlinth_vault_service::VaultService::open(data / "vault.json"),
        [](testing::FrameWindow& w) {
            on_workspace(w);
            for (int i = 0; i < 3; ++i)
                w.frame();
            ASSERT_TRUE(w.click(panel_node(w, "연출")));
        },
        [](const testing::FrameWindow& w) { return panel_node(w, "해커 관제"); });
    ASSERT_TRUE(row);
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
    const int rx = static_cast<int>(row->center().x), ry = static_cast<int>(row->center().y);
    // The section opens; the row is where the headless frame put it.
    ASSERT_TRUE(x.click_until(hx, hy, [&] { return text_at(*row); })) << run.log();
    ASSERT_TRUE(x.click_until(rx, ry, [&] {
        x.click(rx, ry);
        return testing::wait_until([&] { return dark_pixels(run.shot(), area) > 20000; },
                                   std::chrono::seconds(3));
    })) << "the scene plays in the area\n" << run.log();
    testing::keep_screenshot(run.shot(), "x11-tool-panel-scene-placed");
}

}  // namespace tool_panel_x11_test
}  // namespace vorlinth_desktop
