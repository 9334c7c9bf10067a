#pragma once

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "scene_test_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

// Reading a painted math or space scene back from its draw list: the glow
// dots by their core radius, the strokes, the texts, and the content rect
// the caption leaves.
namespace vorlinth_desktop::math_space_probe {

inline bool near(ui_toolkit::Vec2 a, ui_toolkit::Vec2 b, float tolerance = 0.05F) {
    return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

// The filled circles of exactly this radius (a glow dot's core).
inline std::vector<ui_toolkit::CircleShape> circles_of_radius(const ui_toolkit::DrawList& list, float radius) {
    std::vector<ui_toolkit::CircleShape> found;
    for (const auto& clipped : list)
        if (const auto* c = std::get_if<ui_toolkit::CircleShape>(&clipped.shape))
            if (std::abs(c->radius - radius) < 1e-4F && c->stroke.width == 0) found.push_back(*c);
    return found;
}

inline std::vector<ui_toolkit::CircleShape> stroked_circles(const ui_toolkit::DrawList& list) {
    std::vector<ui_toolkit::CircleShape> found;
    for (const auto& clipped : list)
        if (const auto* c = std::get_if<ui_toolkit::CircleShape>(&clipped.shape))
            if (c->stroke.width > 0) found.push_back(*c);
    return found;
}

// Open polylines; `points` 0 takes every length.
inline std::vector<ui_toolkit::PathShape> paths(const ui_toolkit::DrawList& list, std::size_t points = 0) {
    std::vector<ui_toolkit::PathShape> found;
    for (const auto& clipped : list)
        if (const auto* p = std::get_if<ui_toolkit::PathShape>(&clipped.shape))
            if (points == 0 || p->points.size() == points) found.push_back(*p);
    return found;
}

struct ProbeText {
    std::string text;
    ui_toolkit::TextFormat format;
    ui_toolkit::Vec2 pos;
    ui_toolkit::Vec2 size;
};
inline std::vector<ProbeText> texts(const ui_toolkit::DrawList& list) {
    std::vector<ProbeText> found;
    for (const auto& clipped : list)
        if (const auto* t = std::get_if<ui_toolkit::TextShape>(&clipped.shape))
            if (const auto* g = dynamic_cast<const scene_testing::SceneTestGalley*>(t->galley.get()))
                found.push_back({g->text, g->format, t->pos, g->size});
    return found;
}

// The content rect a scene with this caption draws in.
inline ui_toolkit::Rect content_of(ui_toolkit::Rect rect, std::string_view title,
                                   std::optional<std::string_view> subtitle) {
    scene_testing::SceneTestCanvas scratch;
    if (subtitle) return draw_scene_caption(scratch.canvas, rect, title, SceneSubtitle{*subtitle});
    return draw_scene_caption(scratch.canvas, rect, title);
}

// A scene rect whose content rect is `width` × `height` for this caption.
inline ui_toolkit::Rect rect_for_content(float width, float height, std::string_view title,
                                         std::optional<std::string_view> subtitle) {
    const ui_toolkit::Rect probe{{0, 0}, {width + 20, 1000}};
    const ui_toolkit::Rect content = content_of(probe, title, subtitle);
    return {{0, 0}, {width + 20, content.min.y + height + 10}};
}

}  // namespace vorlinth_desktop::math_space_probe
