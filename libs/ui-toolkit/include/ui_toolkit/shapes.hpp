#pragma once

#include <cstdint>
#include <functional>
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
    bool operator==(const Stroke&) const = default;
};

struct RectShape {
    Rect rect{};
    float radius = 0;
    Color fill{};
    Stroke stroke{};
    TextureId texture{};  // none when value is 0
    Rect uv{{0, 0}, {1, 1}};
    bool operator==(const RectShape&) const = default;
};
struct CircleShape {
    Vec2 center{};
    float radius = 0;
    Color fill{};
    Stroke stroke{};
    bool operator==(const CircleShape&) const = default;
};
struct PathShape {
    std::vector<Vec2> points{};
    bool closed = false;
    Color fill{};  // closed convex paths only
    Stroke stroke{};
    bool operator==(const PathShape&) const = default;
};
struct MeshShape {
    std::vector<Vec2> positions{};
    std::vector<Color> colors{};
    std::vector<Vec2> uvs{};
    std::vector<std::uint32_t> indices{};  // triangles
    TextureId texture{};
    bool operator==(const MeshShape&) const = default;
};
// A soft shadow under a rounded rectangle, fading out over `blur` points.
struct ShadowShape {
    Rect rect{};
    float radius = 0;
    float blur = 8;
    Color color{};
    bool operator==(const ShadowShape&) const = default;
};
struct TextShape {
    Vec2 pos{};  // top left
    std::shared_ptr<const Galley> galley{};
    float opacity = 1;
    // What text formatted with `style_text_color` is drawn in.
    Color fallback_color = Color::rgb(0, 0, 0);
    bool operator==(const TextShape&) const = default;
};

// Small texts (a glyph or a few each) placed many times over, each at its
// top left in a colour of its own: a rain of characters. They are painted
// from glyph images made once per glyph, colour and scale, where a text
// shape per glyph costs the platform's text drawing for every one. Only
// the texts' glyphs are drawn (no backgrounds or lines).
struct GlyphsShape {
    struct Placed {
        Vec2 pos{};               // the top left of set[index], in points (on whole pixels, as text is)
        std::uint32_t index = 0;  // which text of `set`; one past the set draws nothing
        Color color{};            // premultiplied; replaces the text's own colours
        bool operator==(const Placed&) const = default;
    };
    std::vector<std::shared_ptr<const Galley>> set{};
    std::vector<Placed> glyphs{};
    bool operator==(const GlyphsShape&) const = default;
};

// What a paint callback is told when the platform's painter runs it.
struct PaintCallbackInfo {
    Rect rect{};  // the shape's rectangle, in points of its layer
    Rect clip{};  // the part that may be painted now, in points of its layer
    float pixels_per_point = 1;
    int surface_width = 0;  // the painted surface, in physical pixels
    int surface_height = 0;
    // The platform's painter (a QPainter), transformed to points of the layer.
    void* painter = nullptr;
};
using PaintCallback = std::function<void(const PaintCallbackInfo&)>;
// Runs the callback when the painter paints the part of the window that
// holds `rect`. The same callback object shown again in the same place
// counts as unchanged drawing; a new one repaints its rectangle.
struct CallbackShape {
    Rect rect{};
    std::shared_ptr<const PaintCallback> callback{};
    bool operator==(const CallbackShape&) const = default;
};

using Shape =
    std::variant<RectShape, CircleShape, PathShape, MeshShape, ShadowShape, TextShape, CallbackShape, GlyphsShape>;

struct ClippedShape {
    Rect clip{};
    Shape shape{};
    bool operator==(const ClippedShape&) const = default;
};

using DrawList = std::vector<ClippedShape>;

// Appends shapes to one layer's draw list, clipped and faded.
class Painter {
public:
    Painter(DrawList& list, Rect clip) : list_(&list), clip_(clip), shadow_clip_(clip) {}

    Rect clip() const { return clip_; }
    // Also the clip of shadows painted after it.
    void set_clip(Rect clip) { clip_ = shadow_clip_ = clip; }
    // Shadows reach past the clip of the region they are painted in (an
    // area's own rectangle) as far as this one.
    void set_shadow_clip(Rect clip) { shadow_clip_ = clip; }
    // The colour of text formatted with `style_text_color`.
    void set_text_color(Color color) { text_color_ = color; }
    float opacity() const { return opacity_; }
    // Physical pixels per point where this painter's shapes end up (for
    // callers that place edges on pixels themselves).
    float pixels_per_point() const { return pixels_per_point_; }
    void set_pixels_per_point(float ppp) { pixels_per_point_ = ppp; }
    // Multiplies the opacity of everything painted after it.
    void set_opacity(float opacity) { opacity_ = opacity; }
    // An invisible painter keeps the draw list's numbering as if it painted
    // (every shape becomes an empty one), so slots and counts stay true.
    void set_invisible(bool invisible) { invisible_ = invisible; }
    bool invisible() const { return invisible_; }

    void rect(Rect rect, float radius, Color fill, Stroke stroke = {});
    // The texture multiplied by `tint` (premultiplied, like the texture's
    // pixels once painted): white leaves it as it is.
    void image(Rect rect, TextureId texture, Rect uv = {{0, 0}, {1, 1}}, Color tint = Color::rgb(255, 255, 255));
    void circle(Vec2 center, float radius, Color fill, Stroke stroke = {});
    void line(Vec2 a, Vec2 b, Stroke stroke);
    void path(std::vector<Vec2> points, bool closed, Color fill, Stroke stroke);
    // Triangles with a colour per vertex, blended across each triangle.
    void mesh(MeshShape mesh);
    void shadow(Rect rect, float radius, float blur, Color color);
    void text(Vec2 pos, std::shared_ptr<const Galley> galley);
    // The texts of `set` placed each where and in the colour `glyphs` say
    // (see GlyphsShape), in that order.
    void glyphs(std::vector<std::shared_ptr<const Galley>> set, std::vector<GlyphsShape::Placed> glyphs);
    // A spinning arc, its angle taken from the time in seconds.
    void spinner(Vec2 center, float radius, double time, Stroke stroke);
    void callback(Rect rect, std::shared_ptr<const PaintCallback> callback);
    void add(Shape shape);
    // A place in the draw list for a shape known only later (a frame drawn
    // under the content that decides its look): an empty shape now, which
    // `replace` fills, clipped to the clip at that time.
    std::size_t reserve();
    void replace(std::size_t slot, Shape shape);
    // How many shapes the layer holds so far in this frame.
    std::size_t size() const { return list_->size(); }

private:
    Color fade(Color c) const { return opacity_ >= 1 ? c : c.faded(opacity_); }
    DrawList* list_;
    Rect clip_{};
    Rect shadow_clip_{};
    Color text_color_ = Color::rgb(0, 0, 0);
    float opacity_ = 1;
    float pixels_per_point_ = 1;
    bool invisible_ = false;
};

}  // namespace ui_toolkit
