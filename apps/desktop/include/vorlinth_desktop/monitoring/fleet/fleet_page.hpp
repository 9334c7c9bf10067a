#pragma once

#include "ui_toolkit/ui.hpp"

// The fleet monitoring page: every server of the inventory with its
// monitoring state.
namespace vorlinth_desktop {

class DesktopApp;

// Below this body width the detail panel does not dock beside the table.
inline constexpr float kFleetWideLayoutWidth = 1050;

// The page in the region's area, once per frame: the rows of this frame,
// the state brought in line with the inventory, the docked toolbar, the
// naming row, the narrow summary, the bulk results and the table, alone,
// beside the docked detail panel or with the panel in a floating window.
void show_fleet_page(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
