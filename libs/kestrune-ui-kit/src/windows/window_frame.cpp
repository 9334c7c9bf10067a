/*
 * Draws the window's own border and turns a press near its edge into a resize command.
 * window_frame does both each frame, and skips the edges when no border is drawn. The command is
 * returned, not sent: sending it is up to the caller.
 */
#include "kestrune_ui_kit/windows/window_frame.hpp"

#include <algorithm>

#include "kestrune_ui_kit/widgets/pixel.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::CursorShape;
using ui_toolkit::ResizeEdge;

constexpr float edge_reach = 5;

struct Edge {
    ResizeEdge edge;
    CursorShape cursor;
};

// Left before right, top before bottom: a window narrower than two reaches
// resizes to the left, one lower than two to the top.
std::optional<Edge> edge_at(ui_toolkit::Vec2 p, ui_toolkit::Rect window) {
    // Distances are in points and the limit is exclusive: 4.9 from an edge counts, 5 does not. In
    // a window of 800 by 600 the point (797, 3) is near the right and the top, which gives the top
    // right corner.
    const bool left = p.x - window.min.x < edge_reach, right = window.max.x - p.x < edge_reach;
    const bool top = p.y - window.min.y < edge_reach, bottom = window.max.y - p.y < edge_reach;
    if (left) {
        if (top) return Edge{ResizeEdge::TopLeft, CursorShape::ResizeNwSe};
        if (bottom) return Edge{ResizeEdge::BottomLeft, CursorShape::ResizeNeSw};
        return Edge{ResizeEdge::Left, CursorShape::ResizeHorizontal};
    }
    if (right) {
        if (top) return Edge{ResizeEdge::TopRight, CursorShape::ResizeNeSw};
        if (bottom) return Edge{ResizeEdge::BottomRight, CursorShape::ResizeNwSe};
        return Edge{ResizeEdge::Right, CursorShape::ResizeHorizontal};
    }
    if (top) return Edge{ResizeEdge::Top, CursorShape::ResizeVertical};
    if (bottom) return Edge{ResizeEdge::Bottom, CursorShape::ResizeVertical};
    return std::nullopt;
}

// Looks for the press among this frame's events, not for a button held down, so dragging onto an
// edge starts no resize.
bool primary_pressed(ui_toolkit::Ui& ui) {
    return std::any_of(ui.input().events().begin(), ui.input().events().end(), [](const ui_toolkit::Event& e) {
        auto* b = std::get_if<ui_toolkit::PointerButtonEvent>(&e);
        return b && b->pressed && b->button == ui_toolkit::PointerButton::Primary;
    });
}

}  // namespace

bool window_border(ui_toolkit::Ui& ui, ui_toolkit::Color color, float radius) {
    const auto& v = ui.viewport();
    // False also tells window_frame that there are no edges to resize by.
    if (v.maximized || v.fullscreen) return false;
    // One physical pixel in points: 0.5 at a scale of 2. The lower bound keeps a scale of zero
    // from dividing by zero.
    const float q = 1.0f / std::max(ui.pixels_per_point(), 1.1920929e-7f);
    const ui_toolkit::Rect screen = ui.screen_rect();
    ui.area({.id = ui_toolkit::Id::from("window_border"),
             .order = ui_toolkit::Order::Middle,
             .fixed_pos = screen.min,
             .size = screen.size(),
             .interactable = false},
            [&](ui_toolkit::Ui& area) {
                // The stroke is centred on its path, so the path moves in by half the line's width
                // and the whole pixel stays inside the window.
                area.painter().rect(screen.expand(-q / 2), corner_radius(radius), ui_toolkit::Color::transparent(),
                                    {q, color, ui_toolkit::StrokeKind::Centered});
            });
    return true;
}

std::optional<ui_toolkit::ViewportCommand> resize_edge_command(ui_toolkit::Ui& ui) {
    const auto& v = ui.viewport();
    // With a popup open, a press near the edge starts no resize.
    if (v.maximized || v.fullscreen || !ui.open_popups().empty()) return std::nullopt;
    const auto pointer = ui.input().pointer();
    if (!pointer) return std::nullopt;
    const auto edge = edge_at(*pointer, ui.screen_rect());
    if (!edge) return std::nullopt;
    // Set before the press is checked, so the resize cursor already shows while the pointer
    // hovers.
    ui.set_cursor(edge->cursor);
    if (!primary_pressed(ui)) return std::nullopt;
    return ui_toolkit::command::BeginResize{edge->edge};
}

std::optional<ui_toolkit::ViewportCommand> window_frame(ui_toolkit::Ui& ui, ui_toolkit::Color color, float radius) {
    if (!window_border(ui, color, radius)) return std::nullopt;
    return resize_edge_command(ui);
}

}  // namespace kestrune_ui_kit
