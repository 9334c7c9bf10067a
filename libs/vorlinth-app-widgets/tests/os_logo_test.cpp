// The OS logos' geometry, from the shapes they are drawn with.
#include "vorlinth_app_widgets/os_logo.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using Kind = OsLogoShape::Kind;

TEST(OsLogo, KeysAndLabels) {
    EXPECT_EQ(os_logo_from_key("raspbian"), OsLogo::Raspbian);
    EXPECT_EQ(os_logo_label(OsLogo::Raspbian), "Raspberry Pi OS");
    EXPECT_EQ(os_logo_key(OsLogo::Network), "network");
    // A text that is no key gives nullopt and not a default logo, unlike the drawing, which falls
    // back to Windows for a kind it does not know.
    EXPECT_EQ(os_logo_from_key("Windows"), std::nullopt);
    // Values 0 to 12 must survive the trip to a key and back. The 13 also bounds the paint loop
    // below and serves as the first unknown kind, so a new logo moves all three.
    for (std::uint8_t i = 0; i < 13; ++i)
        EXPECT_EQ(os_logo_from_key(os_logo_key(static_cast<OsLogo>(i))), static_cast<OsLogo>(i));
}

TEST(OsLogo, TheShorterSideSetsTheScaleAroundTheCentre) {
    // 14 × 14: D = 7, the Ubuntu ring 2.94 round and 1.12 wide.
    const auto ubuntu = os_logo_shapes(ui_toolkit::Rect::from_min_size({0, 0}, {14, 14}), 2);
    ASSERT_GE(ubuntu.size(), 2u);
    EXPECT_EQ(ubuntu[0].kind, Kind::Disc);
    EXPECT_FLOAT_EQ(ubuntu[0].radius, 7);
    EXPECT_EQ(ubuntu[0].color, ui_toolkit::Color::rgb(0xE9, 0x54, 0x20));
    EXPECT_EQ(ubuntu[1].kind, Kind::Ring);
    // Lengths are fractions of D: 0.42 × 7 = 2.94 and 0.16 × 7 = 1.12.
    EXPECT_NEAR(ubuntu[1].radius, 2.94f, 1e-4);
    EXPECT_NEAR(ubuntu[1].width, 1.12f, 1e-4);
    // The first head at (0.5, 0): an orange disc, then a white one on top.
    EXPECT_NEAR(ubuntu[2].center.x, 10.5f, 1e-4);
    // The head's orange disc has the background's colour, so where it covers the ring it leaves a
    // gap around the white head.
    EXPECT_EQ(ubuntu[2].color, ubuntu[0].color);
    EXPECT_EQ(ubuntu[3].color, ui_toolkit::Color::rgb(255, 255, 255));

    // 40 × 20: D = 10, centred at (20, 10).
    const auto wide = os_logo_shapes(ui_toolkit::Rect::from_min_size({0, 0}, {40, 20}), 1);
    // D is half the shorter side, 20 / 2 = 10; the longer side only moves the centre.
    EXPECT_FLOAT_EQ(wide[0].radius, 10);
    EXPECT_FLOAT_EQ(wide[0].center.x, 20);
    EXPECT_FLOAT_EQ(wide[0].center.y, 10);
    ASSERT_EQ(wide[1].kind, Kind::Letter);
    EXPECT_EQ(wide[1].letter, "m");
    EXPECT_FLOAT_EQ(wide[1].radius, 12.5f);
}

TEST(OsLogo, TheDebianSpiralGoesOutwards) {
    const auto debian = os_logo_shapes(ui_toolkit::Rect::from_min_size({0, 0}, {20, 20}), 3);
    ASSERT_EQ(debian.size(), 2u);
    const auto& spiral = debian[1];
    ASSERT_EQ(spiral.kind, Kind::Polyline);
    ASSERT_EQ(spiral.points.size(), 37u);
    EXPECT_FLOAT_EQ(spiral.width, 1.5f);
    // Distance from the centre (10, 10) in units of D = 10, so the ends compare directly with the
    // fractions 0.12 and 0.58.
    const auto distance = [](ui_toolkit::Vec2 p) { return std::hypot(p.x - 10, p.y - 10) / 10; };
    EXPECT_NEAR(distance(spiral.points.front()), 0.12f, 1e-4);
    EXPECT_NEAR(distance(spiral.points.back()), 0.58f, 1e-4);
}

TEST(OsLogo, UnknownKindsDrawWindows) {
    const auto rect = ui_toolkit::Rect::from_min_size({0, 0}, {14, 14});
    const auto windows = os_logo_shapes(rect, 0);
    const auto unknown = os_logo_shapes(rect, 13);
    ASSERT_EQ(windows.size(), 5u);
    ASSERT_EQ(unknown.size(), windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(unknown[i].points, windows[i].points);
        EXPECT_EQ(unknown[i].color, windows[i].color);
    }
    // Four squares of side 0.36 with a gap of 0.12 between them.
    EXPECT_NEAR(windows[1].points[1].x - windows[1].points[0].x, 0.36f * 7, 1e-4);
    // Shape 3 is the square to the right of shape 1, so this is the gap across: 0.12 × 7 = 0.84.
    EXPECT_NEAR(windows[3].points[0].x - windows[1].points[1].x, 0.12f * 7, 1e-4);
}

TEST(OsLogo, EveryKindAtTabAndCardSizes) {
    auto app = test_shots::styled_headless_app(false);
    auto w = app->open_window({.title = "os logos", .size = {660, 90}}, [&](ui_toolkit::Ui& ui) {
        auto painter = ui.painter();
        painter.rect(ui.screen_rect(), 0, ui_toolkit::Color::rgb(255, 255, 255));
        for (std::uint8_t kind = 0; kind < 13; ++kind) {
            // Thirteen columns of 50 points end at 6 + 600 + 44 = 650, inside the 660-point
            // window.
            const float x = 6 + 50.0f * kind;
            paint_os_logo(ui.ctx(), painter, ui_toolkit::Rect::from_min_size({x, 4}, {44, 44}), kind);
            // 15 + 7 = 22 is half of 44, which centres the small logo under the large one.
            paint_os_logo(ui.ctx(), painter, ui_toolkit::Rect::from_min_size({x + 15, 60}, {14, 14}), kind);
        }
    });
    app->step(true);
    auto shot = app->screenshot(w, 1);
    ASSERT_TRUE(shot.has_value());
    test_shots::save_widget_shot(*shot, "os-logos");
    // Windows: the disc shows between the white squares; white inside one.
    EXPECT_EQ(shot->pixel(28, 26), ui_toolkit::Color::rgb(0x00, 0x78, 0xD4));
    // The logo spans x 6 to 50 and y 4 to 48, so its centre is (28, 26) and D = 22. A white square
    // reaches from about 1.3 to 9.2 pixels off the centre, and 5 lies well inside.
    EXPECT_EQ(shot->pixel(28 - 5, 26 - 5), ui_toolkit::Color::rgb(255, 255, 255));
    // Arch: the white triangle above the notch.
    EXPECT_EQ(shot->pixel(6 + 350 + 22, 26 - 4), ui_toolkit::Color::rgb(255, 255, 255));
}

}  // namespace
}  // namespace vorlinth_app_widgets
