// A workspace key binding on a real X server: the program reads the bound
// chord from its preferences, and the chord pressed through X pauses the
// workspace and, pressed again, resumes it.
#include <gtest/gtest.h>

#include "desktop_on_x.hpp"

namespace vorlinth_desktop {
namespace workspace_shortcuts_x11_test {

// How many pixels of the middle of the areas differ between two pictures.
int changed_pixels(const ui_toolkit::Image& a, const ui_toolkit::Image& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int changed = 0;
    for (int y = 250; y < 500; ++y) {
        for (int x = 100; x < 800; ++x) {
            const auto p = a.pixel(x, y);
            const auto q = b.pixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++changed;
        }
    }
    return changed;
}

// Text in the middle of the areas (the empty area's hint or the paused
// notice): pixels darker than the light page.
int dark_text(const ui_toolkit::Image& shot) {
    return testing::pixels_where(shot, 100, 250, 800, 500, [](ui_toolkit::Color c) { return c.r < 160; });
}

TEST(WorkspaceShortcutsOnX11, TheStoredChordPausesAndResumesTheWorkspace) {
    testing::DesktopOnXRun run;
    run.ui_json_extra = R"(, "terminal_layouts": {"bindings": [{"command": "Pause", "chord": "ctrl + alt + w"}]})";
    ASSERT_TRUE(run.start({{"VORLINTH_OPEN", "workspace"}}));
    // The workspace as it stands, once it no longer changes.
    // The workspace as it stands, once the empty area's hint is drawn and
    // five pictures in a row are the same.
    ui_toolkit::Image before = run.shot();
    int same = 0;
    ASSERT_TRUE(testing::wait_until([&] {
        const ui_toolkit::Image now = run.shot();
        same = changed_pixels(before, now) == 0 ? same + 1 : 0;
        before = now;
        return same >= 5 && dark_text(now) > 200;
    })) << run.log();

    auto& x = *run.x;
    ASSERT_TRUE(x.chord('w', false, true));
    const bool paused =
        run.wait_for_shot([&](const ui_toolkit::Image& shot) { return changed_pixels(before, shot) > 300; });
    if (!paused) testing::keep_screenshot(run.shot(), "x11-workspace-shortcut-not-paused");
    ASSERT_TRUE(paused) << "the paused notice\n" << run.log();
    testing::keep_screenshot(run.shot(), "x11-workspace-shortcut-paused");

    ASSERT_TRUE(x.chord('w', false, true));
    int left = -1;
    const bool resumed = run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        left = changed_pixels(before, shot);
        return left == 0;
    });
    if (!resumed) testing::keep_screenshot(run.shot(), "x11-workspace-shortcut-not-resumed");
    EXPECT_TRUE(resumed) << "the areas again; pixels still changed: " << left << "\n" << run.log();
}

}  // namespace workspace_shortcuts_x11_test
}  // namespace vorlinth_desktop
