#pragma once

#include <optional>

#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"

// The frame of a window drawn without the system's: a hairline along its
// edges and resize edges near them. (A small secondary window becomes a
// tool window through `set_tool_window_style`, widgets.hpp.)
namespace kestrune_ui_kit {

// One physical pixel of `color` along the window's outermost pixels, on the
// middle layer; not while the window is maximized or full screen (false).
bool window_border(ui_toolkit::Ui& ui, ui_toolkit::Color color, float radius);

// Within 5 points of an edge the resize cursor shows, and a press of the
// primary button there begins a system resize (the command returned). Not
// while maximized or full screen, while a popup is open, or without a pointer.
std::optional<ui_toolkit::ViewportCommand> resize_edge_command(ui_toolkit::Ui& ui);

// The border, and the resize edges where it was painted.
std::optional<ui_toolkit::ViewportCommand> window_frame(ui_toolkit::Ui& ui, ui_toolkit::Color color, float radius);

}  // namespace kestrune_ui_kit
