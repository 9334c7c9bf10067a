// The synthetic workspace self-check, headless: four made-up terminals in a
// 2 x 2 grid beside the docked tool panel, the strip's switches, a saved
// configuration counted, and nothing written outside the check's data home
// and no worker started.
#include "vorlinth_desktop/start/workspace_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "dialog_harness.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace workspace_check_test {

namespace records = vorlinth_desktop_prefs::workspace;

// The brightness of a colour, 0 to 765.
int brightness(ui_toolkit::Color c) {
    // An unweighted sum that ignores alpha, enough to tell a light background from a dark one:
    // rgb(19, 16, 27) gives 62, white gives 765.
    return c.r + c.g + c.b;
}

// The check in its window, the process pointed at a scratch folder whose
// "workspace-gui" folder is the data home: whatever the check writes lands
// in that scratch folder, where the test can see it.
struct CheckWindow {
    // Member order matters. The folder comes first because the paths below are built from it, and
    // the variables come before the window and the check so that they are set when those are
    // created. Destruction runs the other way, so the folder goes last.
    test_support::TempDir root{"vorlinth-workspace-check"};
    std::filesystem::path data_home = root / "workspace-gui";
    test_support::ScopedEnv data_home_variable{"KESTRUNE_DATA_HOME", data_home.string()};
    test_support::ScopedEnv config_variable{"VORLINTH_CONFIG_DIR", (data_home / "config").string()};
    // The home and XDG folders lie in the scratch folder but outside the data home, so a file
    // written to one of them is caught by `strays`.
    test_support::ScopedEnv home_variable{"HOME", (root / "home").string()};
    test_support::ScopedEnv xdg_config{"XDG_CONFIG_HOME", (root / "home" / ".config").string()};
    test_support::ScopedEnv xdg_data{"XDG_DATA_HOME", (root / "home" / ".local" / "share").string()};
    testing::DialogWindow window{kWorkspaceCheckWide};
    std::unique_ptr<WorkspaceCheckApp> check;
    ui_toolkit::Vec2 screen{};

    CheckWindow() {
        window.draw = [this](ui_toolkit::Ui& ui) {
            if (!check) check = WorkspaceCheckApp::create(ui);
            // Taken anew in each frame, so after a resize it holds the size the latest frame was
            // drawn at.
            screen = ui.screen_rect().size();
            check->update(ui);
        };
        window.frames(6);
    }
    DesktopApp& app() { return *check->app; }
    ui_toolkit::Color pixel(float x, float y) {
        const auto image = window.app->screenshot(window.window, 1);
        return image->pixel(static_cast<int>(x), static_cast<int>(y));
    }
    // Every file under the scratch folder that is not in the data home.
    std::vector<std::filesystem::path> strays() {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
            if (entry.is_regular_file() && entry.path().lexically_relative(data_home).string().starts_with(".."))
                out.push_back(entry.path());
        return out;
    }
};

TEST(WorkspaceCheck, FourSyntheticTerminalsFillTheGridBesideTheDockedToolPanel) {
    CheckWindow w;
    DesktopApp& app = w.app();
    EXPECT_EQ(app.store_error, std::string(kWorkspaceCheckStoreError));
    EXPECT_FALSE(app.store) << "no data file";
    EXPECT_TRUE(app.sample_mode);
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Workspace>());
    EXPECT_EQ(app.workspace.settings.current.arrangement, records::Arrangement::Grid);
    EXPECT_TRUE(app.workspace.tool_panel_open);
    ASSERT_EQ(app.vault_view.hosts.size(), 4u);
    // Both sizes are asserted, not just expected, because the loop below indexes four entries of
    // each list.
    ASSERT_EQ(app.session_registry.sessions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& host = app.vault_view.hosts[i];
        const auto& session = app.session_registry.sessions[i];
        EXPECT_EQ(host.name, "Synthetic server " + std::to_string(i + 1));
        EXPECT_EQ(host.address, "server-" + std::to_string(i + 1) + ".synthetic.test");
        EXPECT_EQ(host.username, "demo");
        // For the first host this is "demo@server-1.synthetic.test:22".
        EXPECT_EQ(session.title, "demo@" + host.address + ":22");
        EXPECT_EQ(session.host_id, host.id);
        EXPECT_FALSE(session.connection) << "no worker behind the session";
        // The slot holds the running session while the pane in the settings names the host. Both
        // must follow the same order, or an area would show one server and be saved as another.
        EXPECT_EQ(app.workspace.slots[i], session.session_id) << "area " << i;
        EXPECT_EQ(app.workspace.settings.current.panes[i], records::Pane::host(host.id)) << "area " << i;
        const auto text = session.screen.text_between({0, 0}, {3, session.screen.cols()});
        EXPECT_NE(text.value_or("").find("SYNTHETIC WORKSPACE " + std::to_string(i + 1)), std::string::npos);
    }
    EXPECT_TRUE(w.window.has("SYNTHETIC ONLY / NO TRANSPORTS"));
    EXPECT_TRUE(w.window.has("Sessions: 4 / Saved: 0"));
    w.window.shoot("workspace-check-wide-light");
}

TEST(WorkspaceCheck, NarrowResizesTheWindowAndDarkRestylesIt) {
    CheckWindow w;
    EXPECT_EQ(w.screen.x, kWorkspaceCheckWide.x);
    // A point near the window's top left corner, on the strip's background. It is kept as the
    // reference for the dark comparison and for the return to light at the end.
    const ui_toolkit::Color light = w.pixel(4, 4);
    ASSERT_TRUE(w.window.click("Narrow window"));
    w.window.frames(4);
    EXPECT_TRUE(w.check->narrow);
    EXPECT_EQ(w.screen.x, kWorkspaceCheckNarrow.x);
    EXPECT_EQ(w.screen.y, kWorkspaceCheckNarrow.y);
    w.window.shoot("workspace-check-narrow-light");

    ASSERT_TRUE(w.window.click("Dark"));
    w.window.frames(4);
    EXPECT_TRUE(w.check->dark);
    const ui_toolkit::Color dark = w.pixel(4, 4);
    // The margin of 200 rules out a slight change of shade: with a light sum of 700, the dark one
    // has to be below 500.
    EXPECT_LT(brightness(dark) + 200, brightness(light)) << "the strip's background turns dark";
    w.window.shoot("workspace-check-narrow-dark");

    ASSERT_TRUE(w.window.click("Narrow window"));
    w.window.frames(4);
    EXPECT_EQ(w.screen.x, kWorkspaceCheckWide.x);
    w.window.shoot("workspace-check-wide-dark");
    ASSERT_TRUE(w.window.click("Dark"));
    w.window.frames(4);
    // Exact equality, since switching dark on and off again must bring back the very same colour.
    EXPECT_EQ(w.pixel(4, 4), light);
}

TEST(WorkspaceCheck, SavingAConfigurationCountsItAndWritesOnlyIntoTheDataHome) {
    CheckWindow w;
    ASSERT_TRUE(w.window.click("저장")) << "the tool panel's save opens the naming dialog";
    ASSERT_TRUE(w.check->app->workspace.naming_dialog_open);
    // The name is typed without a click into the field first, so this also relies on the dialog
    // taking the keyboard focus when it opens.
    w.window.app->input(w.window.window)->push(ui_toolkit::TextEvent{"검수 구성"});
    w.window.frames(2);
    w.window.key(ui_toolkit::Key::Enter);
    w.window.frames(4);
    // Asserted because the next line reads the first entry.
    ASSERT_EQ(w.app().workspace.settings.saved.size(), 1u);
    EXPECT_EQ(w.app().workspace.settings.saved[0].name, "검수 구성");
    EXPECT_TRUE(w.window.has("Sessions: 4 / Saved: 1"));
    for (const auto& session : w.app().session_registry.sessions)
        EXPECT_FALSE(session.connection) << "saving starts nothing";
    // Compared with an empty list instead of testing for emptiness, so that a failure prints the
    // stray paths.
    EXPECT_EQ(w.strays(), std::vector<std::filesystem::path>{});
}

}  // namespace workspace_check_test
}  // namespace vorlinth_desktop
