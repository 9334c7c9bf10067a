#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <functional>
#include <span>

#include "ui_toolkit/ui.hpp"

namespace ui_toolkit::qt {

// A large part of a window painted in bands of rows side by side on the
// painting threads: a page of new cards or a whole window is hundreds of
// thousands to millions of pixels of texts, icons and outlined cards, which
// the platform painter paints on one thread in most of a frame's time. Each band has a painter of its own over
// the same pixels (two painters cannot share one image), clipped to its
// rows: as the parts of a window are, which paint the pixels a whole paint
// does.

// Bands a part (the window's device-independent pixels) of `image` is
// painted in, at most `most`: 1 where it is small, the image is not one the
// bands can share (shared, or at a fractional scale, where rows of points do
// not end on whole device rows), the machine has one core, the part has
// few texts (the toolkit already shares the rows of its own large shapes
// among the threads), or a layer paints through a callback that may not
// run on other threads.
int paint_bands(const QImage& image, const QRect& part, std::span<const LayerPaint> layers, int most);

// Paints `part` in `bands` bands; `paint` gets each band's painter and its
// share of the part, to clip to. Bands run in any order on any painting
// thread.
void paint_in_bands(QImage& image, const QRect& part, int bands,
                    const std::function<void(QPainter&, const QRect&)>& paint);

}  // namespace ui_toolkit::qt
