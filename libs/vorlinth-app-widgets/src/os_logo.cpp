// Round OS logos drawn from shapes, at any size.
#include "vorlinth_app_widgets/os_logo.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Vec2;
using Kind = OsLogoShape::Kind;

// A row belongs to an OsLogo value by position alone: os_logo_from_key casts the row index to
// OsLogo, and the other lookups cast it back.
struct OsLogoRow {
    std::string_view key;
    std::string_view label;
    Color disc;
};

// Each cast keeps only the low byte: 0xE95420 gives 0xE9, 0x54 and 0x20.
constexpr Color logo_hex(std::uint32_t hex) {
    return Color::rgb(static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                      static_cast<std::uint8_t>(hex));
}

// The rows must stay in the order of the OsLogo values. A row moved or inserted here alone would
// give logos the key, label and disc colour of another.
constexpr std::array<OsLogoRow, 13> kOsLogoRows{{
    {"windows", "Windows", logo_hex(0x0078D4)},
    {"macos", "macOS", logo_hex(0x555A64)},
    {"ubuntu", "Ubuntu", logo_hex(0xE95420)},
    {"debian", "Debian", logo_hex(0xC70A4E)},
    {"raspbian", "Raspberry Pi OS", logo_hex(0xC51A4A)},
    {"fedora", "Fedora", logo_hex(0x294A8C)},
    {"redhat", "Red Hat", logo_hex(0xCC0000)},
    {"arch", "Arch Linux", logo_hex(0x1793D1)},
    {"alpine", "Alpine Linux", logo_hex(0x0D597F)},
    {"suse", "SUSE", logo_hex(0x30BA78)},
    {"freebsd", "FreeBSD", logo_hex(0xAB2B28)},
    {"linux", "Linux", logo_hex(0x2B2E34)},
    {"network", "Network", logo_hex(0x475569)},
}};

constexpr Color kLogoWhite = Color::rgb(255, 255, 255);

// Points in units of D around the centre.
class LogoFrame {
public:
    // The unit is half the shorter side, so a 40 by 24 rect gives 12 and a disc of radius 1 just
    // fits. The vector is held by reference and must outlive the frame.
    LogoFrame(ui_toolkit::Rect rect, std::vector<OsLogoShape>& out)
        : c_(rect.center()), d_(std::min(rect.width(), rect.height()) / 2), out_(out) {}

    // With the centre at (20, 12) and a unit of 12, at(0.5, -0.25) is (26, 9); a negative b lies
    // above the centre.
    Vec2 at(float a, float b) const { return {c_.x + a * d_, c_.y + b * d_}; }
    // Shapes are painted in the order they are appended, so a later one covers those before it.
    void disc(float a, float b, float r, Color color) const {
        out_.push_back({.kind = Kind::Disc, .center = at(a, b), .radius = r * d_, .color = color});
    }
    void ring(float r, float width, Color color) const {
        out_.push_back({.kind = Kind::Ring, .center = c_, .radius = r * d_, .width = width * d_, .color = color});
    }
    void polygon(std::initializer_list<std::pair<float, float>> points, Color color) const {
        OsLogoShape shape{.kind = Kind::Polygon, .color = color};
        for (auto [a, b] : points)
            shape.points.push_back(at(a, b));
        out_.push_back(std::move(shape));
    }
    // Unlike polygon, this takes points already mapped with at(); only the width is scaled here.
    void polyline(std::vector<Vec2> points, float width, Color color) const {
        out_.push_back({.kind = Kind::Polyline, .width = width * d_, .points = std::move(points), .color = color});
    }
    void square(float a, float b, float side) const {
        const float h = side / 2;
        polygon({{a - h, b - h}, {a + h, b - h}, {a + h, b + h}, {a - h, b + h}}, kLogoWhite);
    }
    // Appends the shape as it is, so its points must already be mapped with at().
    void add(OsLogoShape shape) const { out_.push_back(std::move(shape)); }
    // For a letter the radius field carries the text size, which paint_os_logo hands to the
    // layout: a unit of 12 gives size 15.
    void letter(std::string text) const {
        out_.push_back(
            {.kind = Kind::Letter, .center = c_, .radius = 1.25f * d_, .color = kLogoWhite, .letter = std::move(text)});
    }

private:
    Vec2 c_;
    float d_;
    std::vector<OsLogoShape>& out_;
};

void windows_marks(const LogoFrame& f) {
    for (float a : {-0.24f, 0.24f})
        for (float b : {-0.24f, 0.24f})
            f.square(a, b, 0.36f);
}

void ubuntu_marks(const LogoFrame& f, Color disc) {
    f.ring(0.42f, 0.16f, kLogoWhite);
    // Three points 120 degrees apart at distance 0.5, as the length of (0.25, 0.433) is 0.5.
    const std::array<std::pair<float, float>, 3> heads{{{0.5f, 0}, {-0.25f, -0.433f}, {-0.25f, 0.433f}}};
    for (auto [a, b] : heads) {
        // The larger circle in the background colour comes first and cuts the ring, leaving a gap
        // of 0.07 around the white one.
        f.disc(a, b, 0.2f, disc);
        f.disc(a, b, 0.13f, kLogoWhite);
    }
}

void debian_marks(const LogoFrame& f) {
    std::vector<Vec2> spiral;
    // 37 points, 15 degrees apart, make one and a half turns while the distance grows from 0.12 to
    // 0.58.
    for (int i = 0; i <= 36; ++i) {
        const float angle = 1.2f + 3 * std::numbers::pi_v<float> * static_cast<float>(i) / 36;
        const float distance = 0.12f + 0.46f * static_cast<float>(i) / 36;
        spiral.push_back(f.at(distance * std::cos(angle), distance * std::sin(angle)));
    }
    f.polyline(std::move(spiral), 0.15f, kLogoWhite);
}

void raspbian_marks(const LogoFrame& f) {
    // The first pair spells out its type because the list takes its element type from it; the bare
    // braces after it convert to that.
    for (auto [a, b] : {std::pair{-0.24f, -0.14f}, {0.24f, -0.14f}, {0.0f, 0.08f}, {-0.2f, 0.34f}, {0.2f, 0.34f}})
        f.disc(a, b, 0.19f, kLogoWhite);
    f.polygon({{-0.3f, -0.52f}, {0, -0.36f}, {0.3f, -0.52f}, {0, -0.44f}}, logo_hex(0x75C04C));
}

void linux_marks(const LogoFrame& f) {
    OsLogoShape body{.kind = Kind::Polygon, .color = kLogoWhite};
    constexpr int kSteps = 32;
    // An ellipse around (0, 0.2), reaching from -0.22 to 0.62 in height. The loop stops before
    // kSteps because the polygon is painted closed and needs no repeated first point.
    for (int i = 0; i < kSteps; ++i) {
        const float t = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
        body.points.push_back(f.at(0.34f * std::cos(t), 0.2f + 0.42f * std::sin(t)));
    }
    f.add(std::move(body));
    f.disc(-0.17f, -0.38f, 0.11f, kLogoWhite);
    f.disc(0.17f, -0.38f, 0.11f, kLogoWhite);
    // Appended after the body, whose top it overlaps, so that it stays visible.
    f.polygon({{-0.15f, -0.22f}, {0.15f, -0.22f}, {0, -0.06f}}, logo_hex(0xF5B800));
}

void network_marks(const LogoFrame& f) {
    for (auto [a, b] : {std::pair{-0.45f, 0.0f}, {0.45f, 0.0f}, {0.0f, -0.45f}, {0.0f, 0.45f}}) {
        f.polyline({f.at(0, 0), f.at(a, b)}, 0.12f, kLogoWhite);
        f.disc(a, b, 0.14f, kLogoWhite);
    }
    // Drawn last to cover the place where the four lines meet.
    f.disc(0, 0, 0.18f, kLogoWhite);
}

}  // namespace

// The match is exact, case included: "linux" is found, "Linux" is not.
std::optional<OsLogo> os_logo_from_key(std::string_view key) {
    for (std::size_t i = 0; i < kOsLogoRows.size(); ++i)
        if (kOsLogoRows[i].key == key) return static_cast<OsLogo>(i);
    return std::nullopt;
}

// The value indexes the table unchecked, so it must be one that has a row.
std::string_view os_logo_key(OsLogo logo) {
    return kOsLogoRows[static_cast<std::size_t>(logo)].key;
}

std::string_view os_logo_label(OsLogo logo) {
    return kOsLogoRows[static_cast<std::size_t>(logo)].label;
}

std::vector<OsLogoShape> os_logo_shapes(ui_toolkit::Rect rect, std::uint8_t kind) {
    // A number without a row, 13 or above, is shown as Windows, which also keeps the table index
    // below in range.
    const auto logo = kind < kOsLogoRows.size() ? static_cast<OsLogo>(kind) : OsLogo::Windows;
    const Color disc = kOsLogoRows[static_cast<std::size_t>(logo)].disc;
    std::vector<OsLogoShape> shapes;
    const LogoFrame f(rect, shapes);
    // The background goes first, since the marks are painted over it.
    f.disc(0, 0, 1, disc);
    switch (logo) {
        case OsLogo::Windows:
            windows_marks(f);
            break;
        case OsLogo::MacOs:
            f.letter("m");
            break;
        case OsLogo::Ubuntu:
            ubuntu_marks(f, disc);
            break;
        case OsLogo::Debian:
            debian_marks(f);
            break;
        case OsLogo::Raspbian:
            raspbian_marks(f);
            break;
        case OsLogo::Fedora:
            f.letter("f");
            break;
        case OsLogo::RedHat:
            f.letter("R");
            break;
        case OsLogo::Arch:
            f.polygon({{0, -0.58f}, {0.5f, 0.46f}, {-0.5f, 0.46f}}, kLogoWhite);
            // A notch in the disc colour; its base at 0.47 lies just below the white one at 0.46,
            // so no white edge is left under it.
            f.polygon({{0, 0.08f}, {0.2f, 0.47f}, {-0.2f, 0.47f}}, disc);
            break;
        case OsLogo::Alpine:
            f.polygon({{-0.18f, -0.42f}, {0.32f, 0.36f}, {-0.68f, 0.36f}}, kLogoWhite);
            f.polygon({{0.24f, -0.2f}, {0.62f, 0.36f}, {-0.14f, 0.36f}}, kLogoWhite);
            break;
        case OsLogo::Suse:
            f.letter("S");
            break;
        case OsLogo::FreeBsd:
            f.letter("B");
            break;
        case OsLogo::Linux:
            linux_marks(f);
            break;
        case OsLogo::Network:
            network_marks(f);
            break;
    }
    return shapes;
}

void paint_os_logo(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect, std::uint8_t kind) {
    // Skips building shapes and laying out text when nothing would show.
    if (painter.opacity() <= 0) return;
    // The list is a temporary that lives as long as the loop, so the points can be moved out of
    // each shape.
    for (OsLogoShape& shape : os_logo_shapes(rect, kind)) {
        switch (shape.kind) {
            case Kind::Disc:
                painter.circle(shape.center, shape.radius, shape.color);
                break;
            case Kind::Ring:
                // The transparent fill keeps what is already painted inside the ring.
                painter.circle(shape.center, shape.radius, Color::transparent(), {shape.width, shape.color});
                break;
            case Kind::Polygon:
                if (shape.points.size() >= 3) painter.path(std::move(shape.points), true, shape.color, {});
                break;
            case Kind::Polyline:
                if (shape.width > 0 && shape.points.size() >= 2)
                    painter.path(std::move(shape.points), false, Color::transparent(), {shape.width, shape.color});
                break;
            case Kind::Letter: {
                auto galley = ctx.text().layout(
                    ui_toolkit::TextJob::simple(shape.letter, {.size = shape.radius, .color = shape.color}));
                // Text is placed by its top left corner, so half the laid-out size is taken off: a
                // 10 by 16 letter centred on (20, 12) starts at (15, 4).
                painter.text({shape.center.x - galley->size.x / 2, shape.center.y - galley->size.y / 2}, galley);
                break;
            }
        }
    }
}

}  // namespace vorlinth_app_widgets
