/*
 * Checks which start mode a command line leads to, and which one wins when several could apply.
 * The tests run tables of arguments through choose_start_mode, and kind_of turns the resulting
 * variant into an enum value that can be compared. The second table also passes the path of the
 * program file, which can choose the relaunch.
 */
#include "vorlinth_desktop/start/start_mode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_desktop {
namespace {

// The order must be that of the alternatives in StartMode, since kind_of casts the variant's index
// straight to this enum. An alternative added or moved there has to be added or moved here too, or
// rows would compare against the wrong name.
enum class Expect {
    Elevated,
    Saver,
    EndAtOnce,
    Version,
    Channel,
    WorkspaceCheck,
    WorkspaceRelaunch,
    SnippetCheck,
    HistoryCheck,
    Normal
};

Expect kind_of(const StartMode& mode) {
    return static_cast<Expect>(mode.index());
}

TEST(DesktopStartMode, CommandLinesChooseTheirMode) {
    struct Case {
        std::vector<std::string> args;
        Expect expected;
    };
    // The rows fix the order of precedence as well as the spelling. The version wins over the
    // channel and the workspace check, wherever it stands on the line. Among the checks, workspace
    // comes before snippet cards and snippet cards before history. Saver letters work in both
    // cases and after a slash or a dash; "/c" may have more text behind it, while "/sx" is no
    // saver request. The long switches must match in case. The elevated mode needs both of its
    // values; with one or none the start is normal.
    const std::vector<Case> cases = {
        {{"vorlinth"}, Expect::Normal},
        {{"vorlinth", "/S"}, Expect::Saver},
        {{"vorlinth", "-s"}, Expect::Saver},
        {{"VORLINTH.SCR", "/s"}, Expect::Saver},
        {{"vorlinth", "/p", "123"}, Expect::EndAtOnce},
        {{"vorlinth", "-P"}, Expect::EndAtOnce},
        {{"vorlinth", "/l"}, Expect::EndAtOnce},
        {{"vorlinth", "/c:12345"}, Expect::EndAtOnce},
        {{"vorlinth", "-c"}, Expect::EndAtOnce},
        {{"vorlinth", "/C"}, Expect::EndAtOnce},
        {{"vorlinth", "-cx"}, Expect::EndAtOnce},
        // Started by its saver name without arguments: the settings request.
        {{"C:/Users/x/VORLINTH.SCR"}, Expect::EndAtOnce},
        {{"VORLINTH.SCR"}, Expect::EndAtOnce},
        {{"VORLINTH.SCR", "/x"}, Expect::Normal},
        {{"saver.scr"}, Expect::EndAtOnce},
        {{".scr"}, Expect::EndAtOnce},
        {{"scr"}, Expect::Normal},
        // A saver name with another argument starts as that argument says.
        {{"VORLINTH.scr", "--distribution-channel"}, Expect::Channel},
        {{"vorlinth", "/"}, Expect::Normal},
        {{"vorlinth", "/x"}, Expect::Normal},
        {{"vorlinth", "/sx"}, Expect::Normal},
        {{"vorlinth", "--no-such-switch"}, Expect::Normal},
        {{"vorlinth", "--distribution-version"}, Expect::Version},
        {{"vorlinth", "--distribution-channel", "--distribution-version"}, Expect::Version},
        {{"vorlinth", "x", "--distribution-channel"}, Expect::Channel},
        {{"vorlinth", "--workspace-gui-check"}, Expect::WorkspaceCheck},
        {{"vorlinth", "--workspace-gui-check", "--distribution-version"}, Expect::Version},
        {{"--distribution-version"}, Expect::Version},
        {{"vorlinth", "--Distribution-Version"}, Expect::Normal},
        // The screen-saver switch is only the first argument.
        {{"vorlinth", "x", "/s"}, Expect::Normal},
        {{"vorlinth", "--elevated-terminal-host", "/tmp/vorlinth-admin-0123456789abcdef0123456789abcdef", "42"},
         Expect::Elevated},
        {{"vorlinth", "--elevated-terminal-host", "/tmp/vorlinth-admin-0123456789abcdef0123456789abcdef"},
         Expect::Normal},
        {{"vorlinth", "--elevated-terminal-host"}, Expect::Normal},
        {{"vorlinth", "--snippet-card-gui-check"}, Expect::SnippetCheck},
        {{"vorlinth", "--terminal-history-gui-check"}, Expect::HistoryCheck},
        {{"vorlinth", "--terminal-history-gui-check", "--snippet-card-gui-check"}, Expect::SnippetCheck},
        {{"vorlinth", "--snippet-card-gui-check", "--workspace-gui-check"}, Expect::WorkspaceCheck},
        {{"vorlinth", "--Snippet-Card-Gui-Check"}, Expect::Normal},
    };
    for (const Case& c : cases) {
        // The arguments are joined into one line so that a failing row can be told from the
        // others.
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        EXPECT_EQ(kind_of(choose_start_mode(c.args)), c.expected) << line;
    }
}

// The relaunch goes by the executable's own file name, never by what
// argument 0 claims, and comes after the workspace check itself: the child
// it starts, a file of the same name, runs the check instead of relaunching.
TEST(DesktopStartMode, OnlyTheProgramFileNamedForTheWorkspaceCheckRelaunchesIt) {
    struct Case {
        std::string program;
        std::vector<std::string> args;
        Expect expected;
    };
    // The extension is ignored, so vorlinth-workspace-gui.bin relaunches too, but the rest of the
    // name must match exactly, case included. The relaunch wins over the snippet card check and
    // gives way to the saver, the version and the workspace check itself. An empty program path
    // never relaunches, even when argument 0 has the name.
    const std::vector<Case> cases = {
        {"/opt/v/vorlinth-workspace-gui", {"vorlinth-workspace-gui"}, Expect::WorkspaceRelaunch},
        {"/opt/v/vorlinth-workspace-gui.bin", {"x"}, Expect::WorkspaceRelaunch},
        {"/opt/v/vorlinth-workspace-gui",
         {"vorlinth-workspace-gui", "--snippet-card-gui-check"},
         Expect::WorkspaceRelaunch},
        {"/opt/v/vorlinth-workspace-gui", {"vorlinth-workspace-gui", "--workspace-gui-check"}, Expect::WorkspaceCheck},
        {"/opt/v/vorlinth-workspace-gui", {"vorlinth-workspace-gui", "--distribution-version"}, Expect::Version},
        {"/opt/v/vorlinth-workspace-gui", {"vorlinth-workspace-gui", "/s"}, Expect::Saver},
        {"/opt/v/Vorlinth-Workspace-GUI", {"x"}, Expect::Normal},
        {"/opt/v/vorlinth-workspace-gui-2", {"x"}, Expect::Normal},
        {"/opt/v/vorlinth", {"/opt/v/vorlinth-workspace-gui"}, Expect::Normal},
        {"", {"vorlinth-workspace-gui"}, Expect::Normal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kind_of(choose_start_mode(c.args, c.program)), c.expected) << c.program;
}

}  // namespace
}  // namespace vorlinth_desktop
