// The synthetic self-checks: the workspace check's data-home guard, as a
// rule and as the program started with it.
#include "vorlinth_desktop/start/self_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_test_support.hpp"
#include "test_support/process.hpp"
#include "vorlinth_desktop/start/start_mode.hpp"

namespace vorlinth_desktop {
namespace {

// Two conditions must hold together: the path is absolute and it carries workspace-gui in lower
// case. "workspace-gui-data" has the name but is relative, "/tmp/data" is absolute but lacks the
// name, and both are refused. Empty and unset are refused alike.
TEST(WorkspaceGuiCheck, OnlyAnAbsoluteDataHomeNamingWorkspaceGuiPasses) {
    struct Case {
        std::optional<std::string_view> home;
        bool passes;
    };
    for (const auto& c :
         {Case{"/tmp/workspace-gui-data", true}, Case{"/srv/x/workspace-gui", true}, Case{"workspace-gui-data", false},
          Case{"./workspace-gui", false}, Case{"/tmp/Workspace-GUI-data", false}, Case{"/tmp/data", false},
          Case{"", false}, Case{std::nullopt, false}}) {
        const auto checked = check_workspace_data_home(c.home);
        EXPECT_EQ(checked.has_value(), c.passes) << c.home.value_or("(unset)");
        // A failed EXPECT does not stop the loop, so the error is read only when there is no
        // value.
        if (!checked) {
            EXPECT_EQ(checked.error(), kWorkspaceDataHomeRefusal);
        }
    }
}

// First the switch is shown to choose the check, then the real program is started with it. No
// display is set, so a start that went for its window first would report the missing display; the
// exact refusal text shows that the guard ran earlier.
TEST(WorkspaceGuiCheck, TheProgramRefusesAnUnsafeDataHomeBeforeAnyWindow) {
    EXPECT_TRUE(std::holds_alternative<start::WorkspaceGuiCheck>(
        choose_start_mode(std::vector<std::string>{"vorlinth", "--workspace-gui-check"})));
    // One relative path, one with the name in the wrong case, and one that is set but empty.
    for (const char* home : {"rel/workspace-gui", "/tmp/Workspace-GUI", ""}) {
        test_support::ProcessOptions options;
        options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        options.env = {{"KESTRUNE_DATA_HOME", home}};
        const auto result =
            test_support::run_process({testing::program, "--workspace-gui-check"}, std::chrono::seconds(60), options);
        EXPECT_EQ(result.exit_code, 1) << home;
        EXPECT_EQ(result.err, "Error: " + std::string(kWorkspaceDataHomeRefusal) + "\n") << home;
        EXPECT_EQ(result.out, "") << home;
    }
}

TEST(SelfCheckWindows, EachCheckHasItsTitleSizeLimitAndName) {
    struct Case {
        CheckWindow window;
        std::string title;
        ui_toolkit::Vec2 size;
        std::optional<ui_toolkit::Vec2> min_size;
        std::string name;
    };
    // These rows pin the text and sizes a check's window opens with. The snippet card window is
    // the one without a minimum size, so nullopt is an expected value there, not a gap in the
    // table.
    for (const Case& c : {Case{workspace_check_window(),
                               "VORLINTH - Synthetic workspace verification",
                               {1280, 900},
                               ui_toolkit::Vec2{600, 400},
                               "VORLINTH synthetic workspace"},
                          Case{snippet_card_check_window(),
                               "VORLINTH - Synthetic snippet card verification",
                               {1000, 720},
                               std::nullopt,
                               "VORLINTH synthetic snippet cards"},
                          Case{terminal_history_check_window(),
                               "VORLINTH - Synthetic terminal history verification",
                               {1100, 900},
                               ui_toolkit::Vec2{760, 300},
                               "VORLINTH synthetic history"}}) {
        EXPECT_EQ(c.window.options.title, c.title);
        EXPECT_EQ(c.window.options.size, c.size) << c.title;
        EXPECT_EQ(c.window.options.min_size, c.min_size) << c.title;
        EXPECT_EQ(c.window.application_name, c.name);
        EXPECT_TRUE(c.window.options.resizable && c.window.options.visible) << c.title;
    }
}

TEST(WorkspaceRelaunch, StartsTheSameFileWithOnlyTheSwitchAndADataHomeBesideIt) {
    // KESTRUNE_DATA_HOME_OLD begins like the variable to be replaced. It has to survive, so
    // entries must be matched on the whole name up to the equals sign and not on a prefix.
    const std::vector<std::string> inherited{"PATH=/usr/bin", "KESTRUNE_DATA_HOME=/home/u/.local/share",
                                             "KESTRUNE_DATA_HOME_OLD=x", "DISPLAY=:3"};
    // A folder name a shell would split or run stays one argument.
    const std::filesystem::path program = "/opt/my apps; rm -rf ~/vorlinth-workspace-gui";
    const WorkspaceRelaunchCommand command = workspace_relaunch_command(program, inherited);
    EXPECT_EQ(command.program, program.string());
    // The switch is what stops a loop: the child is a file of the same name, which would relaunch
    // once more if it were started without it.
    EXPECT_EQ(command.argv, (std::vector<std::string>{program.string(), "--workspace-gui-check"}));
    // The data home is the program's folder with workspace-gui-data added, so the file name
    // vorlinth-workspace-gui is dropped and the odd folder name is kept as it stands.
    const std::string data_home = "/opt/my apps; rm -rf ~/workspace-gui-data";
    // Vectors compare in order: the kept entries stay in the order they were inherited, and the
    // new data home comes last.
    EXPECT_EQ(command.environment, (std::vector<std::string>{"PATH=/usr/bin", "KESTRUNE_DATA_HOME_OLD=x", "DISPLAY=:3",
                                                             "KESTRUNE_DATA_HOME=" + data_home}))
        << "the user's data home is replaced, never inherited";
    // The relaunch and the guard have to agree on the folder name. If one of them changes alone,
    // the child would refuse to run, and this line shows it.
    EXPECT_TRUE(check_workspace_data_home(data_home)) << "the child passes its own guard";
}

}  // namespace
}  // namespace vorlinth_desktop
