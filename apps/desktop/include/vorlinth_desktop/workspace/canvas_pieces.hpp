#pragma once

#include <cstdint>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/terminal_session.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

// Small pieces the workspace draws on its canvas, and the two questions the
// terminal view asks it each frame.
namespace vorlinth_desktop {

// Tells the session's worker the terminal's grid size when it changed since
// the last size the worker was told; nothing for a grid with no rows or no
// columns (a collapsed area) or without a worker. Whether a size went.
bool publish_terminal_size(vorlinth_sessions::TerminalSession& session);
// The same for a grid of `rows` by `columns` on a worker's size channel.
bool publish_grid_size(const vorlinth_ssh::TerminalSizeSender& channel, std::uint32_t rows, std::uint32_t columns);

// Whether the session's terminal may take keyboard input: anywhere while no
// area of the workspace shows it, else only while its focused area does.
bool session_accepts_input(const TerminalWorkspace& workspace, const vorlinth_domain::Uuid& session);

// The hint centred in an empty area; it names the docked list while the
// tool panel is open.
void empty_area_hint(ui_toolkit::Ui& ui, ui_toolkit::Rect area, bool tool_panel_open);

// The 22-point square with three dots that opens an area's menu.
// Its tooltip stays away while `menu_open`: the menu opens where it would show.
ui_toolkit::Response area_menu_button(ui_toolkit::Ui& ui, bool menu_open);

}  // namespace vorlinth_desktop
