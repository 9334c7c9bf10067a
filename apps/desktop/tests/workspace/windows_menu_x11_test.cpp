// The windows menu on a real X server: its numbered entries bring the
// workspace's extra windows to the keyboard focus, and "작업 공간" the main
// window. The test reruns itself on an X server of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "test_support/xvfb_rerun.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/workspace/monitor_menus.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace windows_menu_x11_test {

using ui_toolkit::Vec2;

// Drives three menu clicks through X and checks after each which window the server reports as
// focused. The main window's frame callback draws both the app and the menu, so stepping the
// platform is what lets a click reach windows_menu.
TEST(WindowsMenuOnX11, EachEntryGivesItsWindowTheKeyboardFocus) {
    // The outer run only starts the second one and reports its result; everything below the return
    // happens in the rerun, with DISPLAY read from its environment.
    if (!test_support::in_rerun()) {
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb());
        return;
    }
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-desktop-windows-menu-x11"};
    auto created = ui_toolkit::Application::create({});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& platform = **created;
    test_support::X11Probe probe;
    testing::XTestInput x(std::getenv("DISPLAY"));
    ASSERT_TRUE(probe.ok() && x.ok());

    auto app = testing::make_desktop_app(open_named_data_file(data / "vault.json"));
    ensure_workspace(*app);
    app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    // Both windows lie below the main window, which ends at y = 420, and beside each other: with
    // the width of 560 set below, the first covers x 20 to 580 and the second starts at 660.
    // Neither covers the menu rows that are clicked later.
    const std::array<std::pair<kestrune_ui_kit::PixelPoint, vorlinth_domain::Uuid>, 2> places{
        {{{20, 460}, open_workspace_window(*app)}, {{660, 460}, open_workspace_window(*app)}}};
    // Looked up by id only after both windows are open, so no reference is held across an open.
    for (const auto& [at, id] : places) {
        WorkspaceWindow& w = *app->workspace.find_window(id);
        w.window.placement.position = at;
        w.window.placement.scale = 1;
        w.window.normal_size = std::array<float, 2>{560, 300};
    }
    bool main_chosen = false;
    // The menu's rows drawn over the main window's page, where a person
    // would find them after opening the menu.
    const auto main_window =
        platform.open_window({.title = "VORLINTH - windows menu", .size = {800, 420}, .position = Vec2{0, 0}},
                             [&](ui_toolkit::Ui& ui) {
                                 (void)app->update(ui);
                                 const ui_toolkit::Rect rows{{40, 140}, {300, 260}};
                                 ui.scope(ui.make_id("windows-menu-under-test"), rows, rows,
                                          [&](ui_toolkit::Ui& menu) { windows_menu(menu, *app, main_chosen); });
                             });
    // Reads the last drawn frame, so an entry has no rect until a frame has shown it.
    auto entry = [&](std::string_view label) -> std::optional<ui_toolkit::Rect> {
        for (const auto& n : platform.last_output(main_window)->access)
            if (n.role == ui_toolkit::AccessRole::MenuItem && n.label == label) return n.rect;
        return std::nullopt;
    };
    // Waiting for both titles also ensures that the two lookups dereferenced next have a value.
    ASSERT_TRUE(testing::step_app_until(platform, [&] {
        return probe.find_window("VORLINTH - 작업 공간 1") && probe.find_window("VORLINTH - 작업 공간 2") &&
               entry("작업 공간 2");
    }));
    const auto second = *probe.find_window("VORLINTH - 작업 공간 2");
    const auto first = *probe.find_window("VORLINTH - 작업 공간 1");
    const auto main = probe.find_window("VORLINTH - windows menu");
    ASSERT_TRUE(main);

    // The second window goes first, so the click for the first has to move the focus away from
    // another extra window.
    for (const auto& [label, window] : {std::pair{"작업 공간 2", second}, std::pair{"작업 공간 1", first}}) {
        const auto at = entry(label);
        ASSERT_TRUE(at) << label;
        x.click(static_cast<int>(at->center().x), static_cast<int>(at->center().y));
        // The init capture copies the structured binding into an ordinary variable, since some
        // compilers refuse to capture a binding directly.
        EXPECT_TRUE(testing::step_app_until(platform, [&, window = window] { return probe.input_focus() == window; }))
            << label;
        // The flag is not reset between clicks, so it must still be false here for the last wait
        // to show that "작업 공간" set it.
        EXPECT_FALSE(main_chosen) << label;
    }
    const auto at = entry("작업 공간");
    ASSERT_TRUE(at);
    x.click(static_cast<int>(at->center().x), static_cast<int>(at->center().y));
    EXPECT_TRUE(testing::step_app_until(platform, [&] { return main_chosen && probe.input_focus() == *main; }));
    platform.close_window(main_window);
    app->shutdown();
}

}  // namespace windows_menu_x11_test
}  // namespace vorlinth_desktop
