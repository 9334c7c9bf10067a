#pragma once

#include <QGlyphRun>
#include <QPainter>
#include <QRectF>
#include <vector>

#include "qt/glyph_sprites.hpp"
#include "ui_toolkit/text.hpp"

namespace ui_toolkit::qt {

// What a galley of this engine paints: glyph runs with backgrounds behind
// them, underlines under and strike-through lines over them.
class PaintedGalley : public Galley {
public:
    struct Run {
        QGlyphRun glyphs{};
        Color color{};
    };
    struct Fill {
        QRectF rect{};
        Color color{};
    };
    std::vector<Run> runs{};
    std::vector<Fill> backgrounds{};
    std::vector<Fill> underlines{};
    std::vector<Fill> strikes{};
    bool missing_glyphs = false;
    // A grid row: its glyphs stand on cells, so long runs of one colour are
    // worth painting from sprites.
    bool grid = false;
    bool has_missing_glyphs() const override { return missing_glyphs; }
};

// Paints a galley of this engine with its top left at `origin`; lines are
// snapped to the device's pixels. Runs and lines without a colour of their
// own (`style_text_color`) take `fallback`, the style's text colour. Grid
// rows paint their long runs through `sprites` when given.
void paint_galley(QPainter& painter, QPointF origin, const Galley& galley, float opacity, Color fallback,
                  GlyphSprites* sprites = nullptr);

}  // namespace ui_toolkit::qt
