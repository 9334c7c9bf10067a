#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "ui_toolkit/memory.hpp"
#include "ui_toolkit/shapes.hpp"
#include "ui_toolkit/text.hpp"

// What every scene paints with: the toolkit's painter (already clipped to
// the scene's rect) and the text engine that lays out its texts.
namespace vorlinth_desktop {

enum class SceneAnchor : std::uint8_t {
    LeftTop,
    CenterTop,
    RightTop,
    LeftCenter,
    Center,
    RightCenter,
    LeftBottom,
    CenterBottom,
    RightBottom
};

enum class SceneFont : std::uint8_t { Monospace, Proportional };

struct SceneCanvas {
    ui_toolkit::Painter painter;
    ui_toolkit::TextEngine* text = nullptr;
    // The GUI context's temporary memory, for what a scene keeps between
    // frames (the Ising grid, the rain's row tops); without it the Ising
    // grid starts afresh every frame and the rain asks its layouts again.
    ui_toolkit::Memory* memory = nullptr;

    // The same canvas painting only inside `rect` as well.
    SceneCanvas clipped(ui_toolkit::Rect rect) const;

    std::shared_ptr<const ui_toolkit::Galley> layout(std::string text, SceneFont font, float size,
                                                     ui_toolkit::Color color,
                                                     float wrap_width = std::numeric_limits<float>::infinity()) const;
    // One text placed by the anchor point of its laid-out box; returns the box.
    ui_toolkit::Rect text_at(ui_toolkit::Vec2 at, SceneAnchor anchor, std::string text, SceneFont font, float size,
                             ui_toolkit::Color color);
};

}  // namespace vorlinth_desktop
