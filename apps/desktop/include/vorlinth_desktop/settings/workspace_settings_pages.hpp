#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/ui.hpp"

// The pages of the workspace settings window and the router of its page
// column.
namespace vorlinth_desktop {

struct TerminalWorkspace;

struct WorkspaceSettingsPageRow {
    std::string_view label;
    kestrune_ui_kit::Icon icon;
    // The section the page shows, by its function's name while the workspace
    // sections are not built.
    std::string_view section;
};
inline constexpr std::array<WorkspaceSettingsPageRow, 5> kWorkspaceSettingsPages{{
    {"일반", kestrune_ui_kit::Icon::Settings, "workspace_behaviour_section"},
    {"창과 모니터", kestrune_ui_kit::Icon::AppWindow, "workspace_windows_section"},
    {"구성 파일", kestrune_ui_kit::Icon::File, "workspace_file_section"},
    {"이벤트 규칙", kestrune_ui_kit::Icon::Sync, "placement_rules_section"},
    {"단축키", kestrune_ui_kit::Icon::Keyboard, "workspace_commands_section"},
}};

struct WorkspaceSettingsEnv {
    std::uint8_t page = 0;
    const TerminalWorkspace& workspace;
    const kestrune_ui_kit::Palette& palette;
};

// The page's body; after it the workspace's status text, if it has one.
// Layout files belong to the main window: a secondary window's page says so
// instead. A page byte outside the list draws nothing but the status.
void workspace_settings_page_body(const WorkspaceSettingsEnv& env, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
