// Revealing a session whose extra window the user closed, on a real X
// server: the window opens again from its record and takes the keyboard.
// Qt's application object ends its process with its X server, so the
// windows live in a rerun of the test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "test_support/xvfb_rerun.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/sessions/tab_bar.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

namespace vorlinth_desktop {
namespace reveal_tab_x11_test {

using workspace_records::Arrangement;

TEST(RevealTabOnX11, AClosedWindowOpensAgainFromItsRecordAndTakesTheKeyboard) {
    if (!test_support::in_rerun()) {
        // The first process only starts the rerun and takes its result as its own. Everything
        // after the return runs in the second process, which has the X server.
        EXPECT_TRUE(test_support::rerun_current_test_on_xvfb());
        return;
    }
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-desktop-reveal-x11"};
    auto created = ui_toolkit::Application::create({});
    ASSERT_TRUE(created) << created.error().message();
    ui_toolkit::Application& platform = **created;
    test_support::X11Probe probe;
    ASSERT_TRUE(probe.ok());

    auto app = testing::make_desktop_app(open_named_data_file(data / "vault.json"));
    auto session = testing::open_session(std::nullopt);
    session.title = "logs@local";
    session.status = vorlinth_sessions::SessionState::Connected;
    // The id is copied out before the session is moved into the registry; afterwards it is the
    // only handle the test keeps on it.
    const Uuid logs = session.session_id;
    app->session_registry.sessions.push_back(std::move(session));

    ensure_workspace(*app);
    const Uuid space = app->desktop.spaces.front().id;
    app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    const Uuid window = open_workspace_window(*app);
    {
        // The reference is confined to this block, because the record it points to is removed when
        // the window is closed.
        WorkspaceWindow& w = *app->workspace.find_window(window);
        w.workspace.settings.current.arrangement = Arrangement::Rows;
        w.workspace.slots[1] = logs;
        // Area 0 is maximized while the session sits in area 1, so the session is hidden at first.
        // Revealing it has to end the maximization as well as reopen the window.
        w.workspace.zoomed_area = 0;
        // At y 420 the window starts below the main one, which is 380 high and placed at the
        // origin.
        w.window.placement.position = {40, 420};
        w.window.placement.scale = 1;
        w.window.normal_size = std::array<float, 2>{600, 340};
    }
    const auto main_window =
        platform.open_window({.title = "VORLINTH - reveal", .size = {800, 380}, .position = ui_toolkit::Vec2{0, 0}},
                             [&](ui_toolkit::Ui& ui) { (void)app->update(ui); });
    const std::string title = workspace_window_title(1);
    ASSERT_TRUE(testing::step_app_until(platform, [&] { return probe.find_window(title).has_value(); }));

    // The user closes it; the session's area is known by the space's record.
    probe.send_delete(*probe.find_window(title));
    // Both sides have to agree: the app has dropped its record and the X server no longer has a
    // window with that title.
    ASSERT_TRUE(testing::step_app_until(
        platform, [&] { return app->workspace.windows.empty() && !probe.find_window(title); }));
    // Another space is shown meanwhile.
    add_workspace(*app);
    // Without the switch to another space, the later check that revealing selects the first one
    // again would prove nothing.
    ASSERT_NE(app->selected_space, space);
    ASSERT_TRUE(testing::step_app_until(platform, [&] { return app->workspace.windows.empty(); }));

    reveal_tab(*app, logs);
    // The space and the active session change inside the call, before any frame. The window itself
    // needs frames, so it is waited for below.
    EXPECT_EQ(app->selected_space, space);
    EXPECT_EQ(app->active_session, logs);
    ASSERT_TRUE(testing::step_app_until(platform, [&] {
        // The X window is looked up anew in each round, since the reopened one need not have the
        // old handle. The app's own id, used further down, does stay the same.
        const auto shown = probe.find_window(title);
        return shown && probe.viewable(*shown) && probe.input_focus() == shown;
    })) << "the window is back and holds the keyboard";
    const WorkspaceWindow* back = app->workspace.find_window(window);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->workspace.settings.current.arrangement, Arrangement::Rows);
    EXPECT_EQ(back->workspace.slots[1], logs);
    EXPECT_EQ(back->workspace.focused_area, 1);
    EXPECT_FALSE(back->workspace.zoomed_area) << "the other area's maximization ended";
    EXPECT_TRUE(app->current_tab.is<DesktopTab::Workspace>());

    // The callback uses the app, so its window is closed before the shutdown.
    platform.close_window(main_window);
    app->shutdown();
}

}  // namespace reveal_tab_x11_test
}  // namespace vorlinth_desktop
