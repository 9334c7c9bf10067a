#pragma once

#include <span>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"

// Two small drawing pieces of the workspace settings: a miniature of the
// monitor arrangement, and a thin vertical separator between controls.
namespace vorlinth_desktop {

inline constexpr float kMonitorPreviewHeight = 80;
inline constexpr float kMonitorPreviewInset = 2;

// Where each monitor is drawn in `strip`: the monitors' bounding box scaled
// to fit the strip (the smaller of its two ratios) from the strip's
// top-left corner, each rectangle then shrunk by 2 points on every side.
std::vector<ui_toolkit::Rect> monitor_preview_rects(ui_toolkit::Rect strip,
                                                    std::span<const ui_toolkit::PixelRect> monitors);

// The miniature in a strip of the full available width and 80 points: the
// monitors numbered from 1 in list order; nothing at all for no monitors.
// Returns the strip taken (an empty rectangle when none).
ui_toolkit::Rect monitor_layout_preview(ui_toolkit::Ui& ui, std::span<const ui_toolkit::PixelRect> monitors);

// A 1-point line through the middle of a 1 x 20 point space; returns the space.
ui_toolkit::Rect vertical_separator(ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
