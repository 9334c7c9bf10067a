/*
 * Small constexpr value types for points, rectangles and colours; a rectangle is kept as two
 * corners, so its size is derived and can come out negative.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace ui_toolkit {

// Positions and sizes are in points: logical pixels before the UI zoom and the
// monitor's scale are applied.
struct Vec2 {
    float x = 0;
    float y = 0;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    constexpr Vec2& operator+=(Vec2 b) { return *this = *this + b; }
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Rect {
    Vec2 min{};
    Vec2 max{};

    static constexpr Rect from_min_size(Vec2 min, Vec2 size) { return {min, min + size}; }
    // Finite bounds, so the width is 2e9, not infinity; floats this large lie 64 apart, so moving
    // it by a few points changes nothing.
    static constexpr Rect everything() { return {{-1e9f, -1e9f}, {1e9f, 1e9f}}; }
    constexpr float width() const { return max.x - min.x; }
    constexpr float height() const { return max.y - min.y; }
    constexpr Vec2 size() const { return max - min; }
    constexpr Vec2 center() const { return (min + max) * 0.5f; }
    // The min edges count as inside, the max edges do not, so a point on the edge between two
    // adjoining rectangles is never in both.
    constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    constexpr bool is_positive() const { return max.x > min.x && max.y > min.y; }
    constexpr Rect translate(Vec2 d) const { return {min + d, max + d}; }
    constexpr Rect expand(float by) const { return {{min.x - by, min.y - by}, {max.x + by, max.y + by}}; }
    // Rectangles that don't meet give an inverted result: x 0 to 10 with 20 to 30 gives min 20,
    // max 10, width -10. Test `is_positive()` before using it as an area.
    constexpr Rect intersect(Rect o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
                {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
    // Empty rectangles count too: a default one pulls the union to the origin.
    constexpr Rect union_with(Rect o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
    }
    friend constexpr bool operator==(Rect, Rect) = default;
};

// 8 bits per channel, premultiplied alpha.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
    static constexpr Color transparent() { return {}; }
    // The colour at a fraction of its opacity (every channel scaled, alpha included).
    constexpr Color faded(float f) const {
        // Adding 0.5 before the cast truncates rounds to nearest: 255 at 0.5 gives 128. The clamp
        // keeps factors above 1 or below 0 within a byte.
        auto scale = [f](std::uint8_t c) { return static_cast<std::uint8_t>(std::clamp(c * f + 0.5f, 0.0f, 255.0f)); };
        return {scale(r), scale(g), scale(b), scale(a)};
    }
    friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace ui_toolkit
