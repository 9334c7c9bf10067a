/*
 * Turns drawing calls into shapes appended to a shared list, each paired with a clip rectangle.
 * Colours are faded by the painter's opacity on the way in, so the list holds final colours except
 * for text, which carries its opacity along. List order is call order; reserve and replace let a
 * shape be filled in later at an earlier place.
 */
#include "ui_toolkit/shapes.hpp"

#include <cmath>
#include <numbers>

namespace ui_toolkit {

void Painter::add(Shape shape) {
    // An invisible painter still appends an empty shape, so the list grows by the same number of
    // entries either way.
    if (invisible_) shape = RectShape{};
    list_->push_back({clip_, std::move(shape)});
}

std::size_t Painter::reserve() {
    list_->push_back({clip_, RectShape{}});
    return list_->size() - 1;
}

// The slot must come from reserve on the same list; at() throws for an index out of range. The
// clip stored is the one in force now, not the one at the time of reserve.
void Painter::replace(std::size_t slot, Shape shape) {
    if (invisible_) shape = RectShape{};
    list_->at(slot) = {clip_, std::move(shape)};
}

void Painter::rect(Rect rect, float radius, Color fill, Stroke stroke) {
    stroke.color = fade(stroke.color);
    add(RectShape{rect, radius, fade(fill), stroke});
}

void Painter::image(Rect rect, TextureId texture, Rect uv, Color tint) {
    add(RectShape{rect, 0, fade(tint), {}, texture, uv});
}

void Painter::circle(Vec2 center, float radius, Color fill, Stroke stroke) {
    stroke.color = fade(stroke.color);
    add(CircleShape{center, radius, fade(fill), stroke});
}

void Painter::line(Vec2 a, Vec2 b, Stroke stroke) {
    // The stroke is passed unfaded because path fades it; fading here too would apply the opacity
    // twice.
    path({a, b}, false, {}, stroke);
}

void Painter::path(std::vector<Vec2> points, bool closed, Color fill, Stroke stroke) {
    stroke.color = fade(stroke.color);
    add(PathShape{std::move(points), closed, fade(fill), stroke});
}

void Painter::mesh(MeshShape mesh) {
    for (Color& c : mesh.colors)
        c = fade(c);
    add(std::move(mesh));
}

void Painter::shadow(Rect rect, float radius, float blur, Color color) {
    if (invisible_) return add(RectShape{});
    // Bypasses add because a shadow has its own clip, shadow_clip_, and so must check invisible_
    // itself.
    list_->push_back({shadow_clip_, ShadowShape{rect, radius, blur, fade(color)}});
}

void Painter::text(Vec2 pos, std::shared_ptr<const Galley> galley) {
    add(TextShape{pos, std::move(galley), opacity_, text_color_});
}

void Painter::glyphs(std::vector<std::shared_ptr<const Galley>> set, std::vector<GlyphsShape::Placed> glyphs) {
    for (GlyphsShape::Placed& g : glyphs)
        g.color = fade(g.color);
    add(GlyphsShape{std::move(set), std::move(glyphs)});
}

void Painter::callback(Rect rect, std::shared_ptr<const PaintCallback> callback) {
    add(CallbackShape{rect, std::move(callback)});
}

void Painter::spinner(Vec2 center, float radius, double time, Stroke stroke) {
    constexpr int segments = 24;
    // The arc turns at 4 radians a second, one turn in about 1.57 s. Wrapping in double keeps the
    // angle precise for large times.
    const double start = std::fmod(time * 4.0, 2 * std::numbers::pi);
    const double sweep = std::numbers::pi * 1.5;
    std::vector<Vec2> points;
    points.reserve(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        // Both ends are included, so 24 segments take 25 points over three quarters of a circle.
        double a = start + sweep * i / segments;
        points.push_back(
            {center.x + radius * static_cast<float>(std::cos(a)), center.y + radius * static_cast<float>(std::sin(a))});
    }
    path(std::move(points), false, {}, stroke);
}

}  // namespace ui_toolkit
