#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"

// The pages of the workspace settings window and the router of its page
// column.
namespace vorlinth_desktop {

class DesktopApp;

struct WorkspaceSettingsPageRow {
    std::string_view label;
    kestrune_ui_kit::Icon icon;
    // The section the page shows, by its function's name.
    std::string_view section;
};
inline constexpr std::array<WorkspaceSettingsPageRow, 5> kWorkspaceSettingsPages{{
    {"일반", kestrune_ui_kit::Icon::Settings, "workspace_behaviour_section"},
    {"창과 모니터", kestrune_ui_kit::Icon::AppWindow, "workspace_windows_section"},
    {"구성 파일", kestrune_ui_kit::Icon::File, "workspace_file_section"},
    {"이벤트 규칙", kestrune_ui_kit::Icon::Sync, "placement_rules_section"},
    {"단축키", kestrune_ui_kit::Icon::Keyboard, "workspace_commands_section"},
}};

// The workspace drawn is `app.workspace`; `monitors` as `list_monitors`
// gives them.
struct WorkspaceSettingsEnv {
    std::uint8_t page = 0;
    DesktopApp& app;
    const kestrune_ui_kit::Palette& palette;
    std::span<const ui_toolkit::PixelRect> monitors{};
};

// The general page: the pause-all switch, the divider row (only in the
// 2 x 2 arrangement) and the fill row.
void workspace_behaviour_section(DesktopApp& app, ui_toolkit::Ui& ui);
// The windows-and-monitors page after its description: a row per monitor
// (a note when none is listed), new window, move window and, with an
// assigned monitor point, the restore row or the note that its monitor is
// gone.
void workspace_windows_section(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const ui_toolkit::PixelRect> monitors);

// The page's body; after it the workspace's status text, if it has one.
// Layout files belong to the main window: a secondary window's page says so
// instead. Pages not built show their section's name. A page byte outside
// the list draws nothing but the status.
void workspace_settings_page_body(const WorkspaceSettingsEnv& env, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
