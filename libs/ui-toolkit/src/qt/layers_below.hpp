#pragma once

#include <QImage>
#include <cstddef>
#include <optional>
#include <vector>

#include "ui_toolkit/ui.hpp"

namespace ui_toolkit::qt {

// The pixels of a window's layers under a cover (a dialog's scrim: a
// translucent fill over most of the window, in a layer of its own), kept
// while the cover shows. A frame that changes only what is over the cover
// then paints none of the layers under it, and the frame that takes the
// cover away copies them back and paints only what changed under it,
// instead of the whole window (an editor closing over a page of cards).
struct LayersBelow {
    QImage image{};                    // device pixels, in the window's format and ratio
    std::vector<LayerPaint> layers{};  // what the pixels show, bottom to top
    Color clear{};                     // the window's clear colour under them
};

// The topmost layer above the bottom one that starts with a cover: a plain
// translucent fill over at least half of `window`, in a layer that is
// neither moved nor scaled. None: the frame has no cover.
std::optional<std::size_t> cover_layer(const FrameOutput& frame, Rect window);

// Whether `layers` are the bottom layers of `frame`, one for one (the same
// layers in the same order; their shapes may differ).
bool bottom_layers_of(const std::vector<LayerPaint>& layers, const FrameOutput& frame);

}  // namespace ui_toolkit::qt
