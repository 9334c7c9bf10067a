#include "vorlinth_desktop/scenes/scene_canvas.hpp"

namespace vorlinth_desktop {

SceneCanvas SceneCanvas::clipped(ui_toolkit::Rect rect) const {
    SceneCanvas inner = *this;
    inner.painter.set_clip(painter.clip().intersect(rect));
    return inner;
}

std::shared_ptr<const ui_toolkit::Galley> SceneCanvas::layout(std::string text, SceneFont font, float size,
                                                              ui_toolkit::Color color, float wrap_width) const {
    ui_toolkit::TextFormat format;
    format.family = font == SceneFont::Monospace ? ui_toolkit::monospace_family : ui_toolkit::proportional_family;
    format.size = size;
    format.color = color;
    auto job = ui_toolkit::TextJob::simple(std::move(text), std::move(format));
    job.wrap_width = wrap_width;
    return this->text->layout(job);
}

ui_toolkit::Rect SceneCanvas::text_at(ui_toolkit::Vec2 at, SceneAnchor anchor, std::string text, SceneFont font,
                                      float size, ui_toolkit::Color color) {
    auto galley = layout(std::move(text), font, size, color);
    const auto column = static_cast<int>(anchor) % 3;
    const auto row = static_cast<int>(anchor) / 3;
    const ui_toolkit::Vec2 top_left{at.x - galley->size.x * 0.5F * static_cast<float>(column),
                                    at.y - galley->size.y * 0.5F * static_cast<float>(row)};
    painter.text(top_left, galley);
    return ui_toolkit::Rect::from_min_size(top_left, galley->size);
}

}  // namespace vorlinth_desktop
