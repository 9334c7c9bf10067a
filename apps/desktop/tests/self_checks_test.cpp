// The synthetic self-checks: the workspace check's data-home guard, as a
// rule and as the program started with it.
#include "vorlinth_desktop/self_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_test_support.hpp"
#include "test_support/process.hpp"
#include "vorlinth_desktop/start_mode.hpp"

namespace vorlinth_desktop {
namespace {

// Two conditions must hold together: the path is absolute and contains "workspace-gui" in lower
// case. The refused cases each miss at least one of them, and an empty value is refused with the
// same text as an unset one.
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
        if (!checked) {
            EXPECT_EQ(checked.error(), kWorkspaceDataHomeRefusal);
        }
    }
}

// The argument is first shown to select this mode, so the refusals below come from the check
// itself. The child gets no display variables and its error output is compared whole; a complaint
// about a missing display would make the comparison fail.
TEST(WorkspaceGuiCheck, TheProgramRefusesAnUnsafeDataHomeBeforeAnyWindow) {
    EXPECT_TRUE(std::holds_alternative<start::WorkspaceGuiCheck>(
        choose_start_mode(std::vector<std::string>{"vorlinth", "--workspace-gui-check"})));
    // The empty string sets the variable to nothing, which is a different case from leaving it
    // unset.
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

}  // namespace
}  // namespace vorlinth_desktop
