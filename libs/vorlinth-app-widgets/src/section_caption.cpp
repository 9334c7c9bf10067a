#include "vorlinth_app_widgets/section_caption.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_app_widgets {

float pixel_aligned_line_y(float y, float stroke_width, float pixels_per_point) {
    const float p = pixels_per_point;
    const long pixels = std::lround(stroke_width * p);
    if (pixels % 2 == 1) return (std::round(y * p - 0.5f) + 0.5f) / p;
    return std::round(y * p) / p;
}

void section_caption(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view caption, bool rule) {
    // The gaps are the caption's own: no item spacing between its parts.
    const float spacing = ui.spacing();
    ui.set_spacing(0);
    if (rule) {
        ui.add_space(12);
        const ui_toolkit::Rect area = ui.allocate({ui.available().width(), 1});
        const float p = std::max(ui.pixels_per_point(), 1.1920929e-7f);
        const float width = 1 / p;
        const float y = pixel_aligned_line_y(area.center().y, width, p);
        ui.painter().line({area.min.x, y}, {area.max.x, y}, {.width = width, .color = palette.border});
    }
    ui.add_space(12);
    ui_toolkit::TextFormat format;
    format.size = 12;
    format.color = palette.text_faint;
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(caption), format));
    const ui_toolkit::Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
    ui.add_space(4);
    ui.set_spacing(spacing);
}

}  // namespace vorlinth_app_widgets
