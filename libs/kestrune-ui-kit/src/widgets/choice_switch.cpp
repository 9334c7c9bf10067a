#include "kestrune_ui_kit/widgets/choice_switch.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/widgets/pixel.hpp"

namespace kestrune_ui_kit::choice {
namespace {

std::uint8_t premultiply(int c, int alpha) {
    const int x = c * alpha;
    return static_cast<std::uint8_t>((x + 128 + ((x + 128) >> 8)) >> 8);
}

// The toolkit's blend in gamma space: (1 - t) a + t b + 0.5, truncated.
Color gamma_blend(Color a, Color b, float t) {
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::clamp((1 - t) * x + t * y + 0.5f, 0.0f, 255.0f));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

constexpr float knob_radius = 8, knob_inset = 2;

}  // namespace

Color lerp_color(Color a, Color b, float t) {
    const Color m = mix(a, b, t);
    if (m.a == 0) return Color::transparent();
    if (m.a == 255) return m;
    return {premultiply(m.r, m.a), premultiply(m.g, m.a), premultiply(m.b, m.a), m.a};
}

Color switch_track_color(const WidgetTheme& theme, float t, bool hovered, bool enabled) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (!enabled) {
        // "On" is a translucent colour: blended as the premultiplied colour
        // it is (taking it as a straight one would premultiply it twice and
        // all but hide the track on a dark surface).
        const Color off = gamma_blend(theme.border, theme.pressed, 0.5f);
        return mix(off, theme.accent_strong.faded(0.45f), t);
    }
    const Color base = hovered ? lerp_color(theme.border, theme.text_subtle, 0.35f) : theme.border;
    return lerp_color(base, theme.accent_strong, t);
}

void paint_switch(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, const WidgetTheme& theme, float t, bool hovered,
                  bool enabled) {
    const ui_toolkit::Rect r = snap_rect(rect, painter.pixels_per_point());
    painter.rect(r, corner_radius(r.height() * 0.5f), switch_track_color(theme, t, hovered, enabled));
    t = std::clamp(t, 0.0f, 1.0f);
    const float from = r.min.x + knob_inset + knob_radius, to = r.max.x - knob_inset - knob_radius;
    const ui_toolkit::Vec2 knob{from * (1 - t) + to * t, (r.min.y + r.max.y) * 0.5f};
    painter.circle(knob + ui_toolkit::Vec2{0, 1}, knob_radius,
                   Color{0, 0, 0, static_cast<std::uint8_t>(theme.dark ? 90 : 50)});
    Color fill = lerp_color(theme.surface, theme.on_accent, t);
    if (!enabled) fill = fill.faded(0.8f);
    painter.circle(knob, knob_radius, fill);
}

}  // namespace kestrune_ui_kit::choice
