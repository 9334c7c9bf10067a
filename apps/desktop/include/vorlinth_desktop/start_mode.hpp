#pragma once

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
// The main window.
struct Normal {};
}  // namespace start

using StartMode = std::variant<start::ElevatedHost, start::ScreenSaver, start::EndAtOnce, start::PrintVersion,
                               start::PrintChannel, start::WorkspaceGuiCheck, start::Normal>;

// `arguments` holds the program path first, as the system passed it. The
// screen-saver switches look only at the first argument after it, in any
// letter case; the "--" switches are exact and may stand anywhere (the path
// included), the first one found winning. Anything unknown starts normally.
StartMode choose_start_mode(std::span<const std::string> arguments);

}  // namespace vorlinth_desktop
