#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"
#include "vorlinth_desktop/app/desktop_error.hpp"

// The synthetic GUI self-checks: windows with made-up data only, for a
// reviewer or a screenshot job, never touching a user's data.
namespace vorlinth_desktop {

inline constexpr std::string_view kWorkspaceDataHomeRefusal =
    "Set an isolated absolute workspace-gui data home before running this fixture";

// The workspace check's guard: the data home (KESTRUNE_DATA_HOME) must be
// set, absolute, and name "workspace-gui" in exactly those letters, so the
// fixture cannot write into a real data folder.
std::expected<void, std::string> check_workspace_data_home(std::optional<std::string_view> data_home);

// The workspace self-check: refused without an isolated data home, else
// its window until it is closed. Ends the process.
[[noreturn]] void run_workspace_gui_check();

// The other two checks' windows, until they are closed. End the process.
[[noreturn]] void run_snippet_card_gui_check();
[[noreturn]] void run_terminal_history_gui_check();

// A label of a check's window, wrapped to the available width and told to
// assistive tools.
void check_label(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat format);

// A check's window and what the window system calls its program.
struct CheckWindow {
    ui_toolkit::ViewportOptions options;
    std::string application_name;
};
CheckWindow workspace_check_window();
CheckWindow snippet_card_check_window();
CheckWindow terminal_history_check_window();

// How a copy of the program named "vorlinth-workspace-gui" starts the
// workspace check: the same executable with the one switch, its data home
// the "workspace-gui-data" folder beside the executable, the rest of the
// environment inherited. An argument vector, never a shell line.
struct WorkspaceRelaunchCommand {
    std::string program;
    std::vector<std::string> argv;         // argument 0 first
    std::vector<std::string> environment;  // "NAME=value"
};
WorkspaceRelaunchCommand workspace_relaunch_command(const std::filesystem::path& running_program,
                                                    std::span<const std::string> inherited_environment);

// Starts the command and returns as soon as it runs, without waiting for it.
std::expected<void, DesktopError> start_detached(const WorkspaceRelaunchCommand& command);

// The executable this process runs, as the system knows it; empty when it
// cannot tell.
std::filesystem::path running_program_path();

// Starts the workspace check beside this program and ends with success, or
// with the start's error.
[[noreturn]] void run_workspace_relaunch(const std::filesystem::path& running_program);

}  // namespace vorlinth_desktop
