#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <variant>

#include "vorlinth_elevation/helper_args.hpp"

// Which of the program's start modes a command line asks for, decided before
// anything else is loaded.
namespace vorlinth_desktop {

namespace start {
// The administrator-terminal helper (a complete switch with its values).
struct ElevatedHost {
    vorlinth_elevation::ElevatedHostArgs args;
};
// The screen saver, full screen.
struct ScreenSaver {};
// A screen-saver request this program does not serve (preview, settings):
// ends at once with success.
struct EndAtOnce {};
struct PrintVersion {};
struct PrintChannel {};
// The synthetic workspace self-check ("--workspace-gui-check").
struct WorkspaceGuiCheck {};
// A copy of the program named "vorlinth-workspace-gui": starts the
// workspace self-check as its child and ends.
struct WorkspaceRelaunch {};
// The synthetic snippet-card and terminal-history self-checks.
struct SnippetCardGuiCheck {};
struct TerminalHistoryGuiCheck {};
// The main window.
struct Normal {};
}  // namespace start

using StartMode = std::variant<start::ElevatedHost, start::ScreenSaver, start::EndAtOnce, start::PrintVersion,
                               start::PrintChannel, start::WorkspaceGuiCheck, start::WorkspaceRelaunch,
                               start::SnippetCardGuiCheck, start::TerminalHistoryGuiCheck, start::Normal>;

// `arguments` holds the program path first, as the system passed it. The
// screen-saver switches look only at the first argument after it, in any
// letter case; the "--" switches are exact and may stand anywhere (the path
// included), the first one found winning. Anything unknown starts normally.
// `running_program` is the executable's own file (not what argument 0
// says): its name alone asks for the workspace check's relaunch.
StartMode choose_start_mode(std::span<const std::string> arguments, const std::filesystem::path& running_program = {});

}  // namespace vorlinth_desktop
