#pragma once

#include <QImage>
#include <QPainter>
#include <unordered_map>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/ui.hpp"

namespace ui_toolkit::qt {

// QImages made from the context's textures, built once per texture.
class TextureCache {
public:
    const QImage* get(const Context& ctx, TextureId id);

private:
    std::unordered_map<std::uint64_t, QImage> images_{};
};

QColor to_qcolor(Color premultiplied);

// Paints a frame's layers; the painter's transform maps points to the device.
void paint_frame(QPainter& painter, const FrameOutput& frame, const Context& ctx, TextureCache& textures);

}  // namespace ui_toolkit::qt
