#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace vorlinth_desktop
