#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/text.hpp"

namespace ui_toolkit {

struct TextureId {
    std::uint64_t value = 0;
    bool operator==(const TextureId&) const = default;
};

enum class StrokeKind : std::uint8_t { Centered, Inside, Outside };

struct Stroke {
    float width = 0;
    Color color{};
    StrokeKind kind = StrokeKind::Centered;
};

struct RectShape {
    Rect rect{};
    float radius = 0;
    Color fill{};
    Stroke stroke{};
    TextureId texture{};  // none when value is 0
    Rect uv{{0, 0}, {1, 1}};
};
struct CircleShape {
    Vec2 center{};
    float radius = 0;
    Color fill{};
    Stroke stroke{};
};
struct PathShape {
    std::vector<Vec2> points{};
    bool closed = false;
    Color fill{};  // closed convex paths only
    Stroke stroke{};
};
struct MeshShape {
    std::vector<Vec2> positions{};
    std::vector<Color> colors{};
    std::vector<Vec2> uvs{};
    std::vector<std::uint32_t> indices{};  // triangles
    TextureId texture{};
};
// A soft shadow under a rounded rectangle, fading out over `blur` points.
struct ShadowShape {
    Rect rect{};
    float radius = 0;
    float blur = 8;
    Color color{};
};
struct TextShape {
    Vec2 pos{};  // top left
    std::shared_ptr<const Galley> galley{};
    float opacity = 1;
};

using Shape = std::variant<RectShape, CircleShape, PathShape, MeshShape, ShadowShape, TextShape>;

struct ClippedShape {
    Rect clip{};
    Shape shape{};
};

using DrawList = std::vector<ClippedShape>;

// Appends shapes to one layer's draw list, clipped and faded.
class Painter {
public:
    Painter(DrawList& list, Rect clip) : list_(&list), clip_(clip) {}

    Rect clip() const { return clip_; }
    void set_clip(Rect clip) { clip_ = clip; }
    float opacity() const { return opacity_; }
    // Multiplies the opacity of everything painted after it.
    void set_opacity(float opacity) { opacity_ = opacity; }

    void rect(Rect rect, float radius, Color fill, Stroke stroke = {});
    void image(Rect rect, TextureId texture, Rect uv = {{0, 0}, {1, 1}}, Color tint = Color::rgb(255, 255, 255));
    void circle(Vec2 center, float radius, Color fill, Stroke stroke = {});
    void line(Vec2 a, Vec2 b, Stroke stroke);
    void path(std::vector<Vec2> points, bool closed, Color fill, Stroke stroke);
    void mesh(MeshShape mesh);
    void shadow(Rect rect, float radius, float blur, Color color);
    void text(Vec2 pos, std::shared_ptr<const Galley> galley);
    // A spinning arc, its angle taken from the time in seconds.
    void spinner(Vec2 center, float radius, double time, Stroke stroke);
    void add(Shape shape);

private:
    Color fade(Color c) const { return opacity_ >= 1 ? c : c.faded(opacity_); }
    DrawList* list_;
    Rect clip_{};
    float opacity_ = 1;
};

}  // namespace ui_toolkit
