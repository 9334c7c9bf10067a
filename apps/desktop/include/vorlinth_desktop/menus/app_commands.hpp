#pragma once

#include <cstddef>
#include <cstdint>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/menus/app_command.hpp"
#include "vorlinth_desktop/shell/shell_layout.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The details drawer's toggle: it docks in wide windows, and in medium
// ones away from the vaults; elsewhere it opens as an overlay.
void toggle_details_drawer(DesktopApp& app, WidthClass width);
// The sidebar's toggle: collapsed in wide windows, an overlay otherwise.
void toggle_sidebar(DesktopApp& app, WidthClass width);

// The number of areas of the workspace layouts 0 to 11 (none beyond).
std::size_t workspace_layout_areas(std::uint8_t layout);
// The area a scene goes to: the focused one when the layout has it, else
// the first.
std::size_t scene_area_index(std::size_t focused, std::uint8_t layout);

// Asks for a command: the frame runs it after the pages are drawn. This is
// how a page opens another screen's dialog.
void queue_app_command(DesktopApp& app, QueuedAppCommand command);

// Runs the commands queued this frame, in order, and empties the queue.
void run_queued_app_commands(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
