/*
 * Sorts the shapes a math scene painted by their variant type, so that a test can compare their
 * geometry with its own formulas. The filters walk the draw list once and keep its order, which
 * lets callers pick shapes by index. Circles and paths can be narrowed further by radius or stroke
 * width, compared through near. Shapes come back as copies, except from text_shape, which points
 * into the list. The two rect helpers run the caption layout on a scratch canvas to find the space
 * below it.
 */
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../scene_test_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

// Reading a math scene's draw list in its own terms: the content rect its
// caption leaves, its texts, circles of one radius and its lines.
namespace vorlinth_desktop::math_scene_probe {

// The rect a scene draws in below its caption (the test text engine's
// metrics, as in the scene's own canvas).
inline ui_toolkit::Rect content_of(ui_toolkit::Rect rect, const std::string& title,
                                   std::optional<std::string> subtitle = std::nullopt) {
    scene_testing::SceneTestCanvas scratch;
    if (subtitle) return draw_scene_caption(scratch.canvas, rect, title, SceneSubtitle{*subtitle});
    return draw_scene_caption(scratch.canvas, rect, title);
}

// The scene rect whose content rect has exactly `content_height`.
inline ui_toolkit::Rect rect_with_content_height(ui_toolkit::Rect rect, const std::string& title, bool subtitle,
                                                 float content_height) {
    // Just the content's top is used from this pass, with "x" in place of a real subtitle. The 10
    // added below is the margin under the content: a top at y = 50 and a wanted height of 0 give
    // max.y = 60.
    const auto content = content_of(rect, title, subtitle ? std::optional<std::string>("x") : std::nullopt);
    rect.max.y = content.min.y + content_height + 10;
    return rect;
}

inline std::vector<std::string> texts(const ui_toolkit::DrawList& list) {
    std::vector<std::string> out;
    for (const auto& clipped : list)
        if (const auto* text = std::get_if<ui_toolkit::TextShape>(&clipped.shape))
            out.push_back(text->galley->shown_text());
    return out;
}

// First text equal to `text` in list order, or null when there is none. The pointer refers into
// `list`, so it must not outlive the list or a change to it.
inline const ui_toolkit::TextShape* text_shape(const ui_toolkit::DrawList& list, const std::string& text) {
    for (const auto& clipped : list)
        if (const auto* shape = std::get_if<ui_toolkit::TextShape>(&clipped.shape))
            if (shape->galley->shown_text() == text) return shape;
    return nullptr;
}

inline bool near(float a, float b, float tolerance = 1e-3F) {
    return std::abs(a - b) <= tolerance;
}

// Compares axis by axis, so points 0.0009 apart in both x and y count as near although they are
// about 0.0013 apart.
inline bool near(ui_toolkit::Vec2 a, ui_toolkit::Vec2 b, float tolerance = 1e-3F) {
    return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance);
}

inline std::vector<ui_toolkit::CircleShape> circles(const ui_toolkit::DrawList& list) {
    std::vector<ui_toolkit::CircleShape> out;
    for (const auto& clipped : list)
        if (const auto* circle = std::get_if<ui_toolkit::CircleShape>(&clipped.shape)) out.push_back(*circle);
    return out;
}

// Radii from float formulas need not match bit for bit, hence near; radii within 0.001 of each
// other can't be told apart here.
inline std::vector<ui_toolkit::CircleShape> circles_of_radius(const ui_toolkit::DrawList& list, float radius) {
    std::vector<ui_toolkit::CircleShape> out;
    for (const auto& circle : circles(list))
        if (near(circle.radius, radius)) out.push_back(circle);
    return out;
}

// Open polylines and lines, in painting order.
inline std::vector<ui_toolkit::PathShape> paths(const ui_toolkit::DrawList& list) {
    std::vector<ui_toolkit::PathShape> out;
    for (const auto& clipped : list)
        if (const auto* path = std::get_if<ui_toolkit::PathShape>(&clipped.shape)) out.push_back(*path);
    return out;
}

inline std::vector<ui_toolkit::PathShape> paths_of_width(const ui_toolkit::DrawList& list, float width) {
    std::vector<ui_toolkit::PathShape> out;
    for (const auto& path : paths(list))
        if (near(path.stroke.width, width)) out.push_back(path);
    return out;
}

inline std::vector<ui_toolkit::MeshShape> meshes(const ui_toolkit::DrawList& list) {
    std::vector<ui_toolkit::MeshShape> out;
    for (const auto& clipped : list)
        if (const auto* mesh = std::get_if<ui_toolkit::MeshShape>(&clipped.shape)) out.push_back(*mesh);
    return out;
}

}  // namespace vorlinth_desktop::math_scene_probe
