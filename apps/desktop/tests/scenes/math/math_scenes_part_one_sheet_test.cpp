// Pictures of the number pattern, geometry, rolling, probability,
// collision and pursuit scenes through the real renderer: each kind at three
// times at both scales, and the captions at the narrowest and a full-screen
// width (kept where UI_TOOLKIT_SCREENSHOTS points).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "../scene_shot.hpp"
#include "desktop_test_support.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::contact_sheet;
using scene_testing::scene_shot;

struct MathSheetKind {
    std::uint8_t kind;
    std::array<double, 3> times;  // early, midway, late in a cycle
};

// Times where each scene has something to show: a figure growing, a
// figure done, a later figure of the cycle.
constexpr std::array<MathSheetKind, 16> kMathSheetKinds{{
    {15, {0.2, 9.3, 50.0}},   // star
    {16, {6.0, 18.0, 47.0}},  // orbits
    {17, {3.0, 25.0, 59.9}},  // galton
    {18, {0.0, 20.0, 43.0}},  // collatz
    {19, {3.0, 10.0, 22.0}},  // sunflower
    {20, {0.0, 4.0, 11.0}},   // tesseract
    {21, {1.0, 6.5, 30.0}},   // tusi
    {22, {0.5, 8.0, 14.0}},   // koch
    {23, {0.9, 12.0, 39.9}},  // slit
    {24, {4.0, 13.0, 40.0}},  // spiro
    {25, {0.5, 17.0, 35.0}},  // chaos
    {26, {0.0, 1.6, 7.0}},    // square wheel
    {27, {4.0, 10.74, 25.0}}, // corner
    {28, {2.0, 6.5, 27.5}},   // ellipse
    {29, {0.0, 4.0, 29.0}},   // pursuit
    {25, {60.0, 18.5, 72.2}}, // chaos: the other figures' starts and the triangle again
}};

// Pixels that stand out from the dark backdrop.
int math_sheet_lit_pixels(const ui_toolkit::Image& image) {
    int lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto p = image.pixel(x, y);
            lit += p.r + p.g + p.b > 150 ? 1 : 0;
        }
    return lit;
}

bool math_sheet_near_white(ui_toolkit::Color p) {
    return p.r > 190 && p.g > 190 && p.b > 190;
}

// The caption's white title: its pixels' horizontal middle, and whether any
// touches the left or right margin of the picture.
struct MathSheetTitle {
    double middle = 0;
    int count = 0;
    bool at_edge = false;
};

MathSheetTitle math_sheet_title(const ui_toolkit::Image& image, int rows) {
    MathSheetTitle title;
    double sum = 0;
    const int margin = image.width / 40;
    for (int y = 0; y < std::min(rows, image.height); ++y)
        for (int x = 0; x < image.width; ++x) {
            if (!math_sheet_near_white(image.pixel(x, y))) continue;
            sum += x;
            ++title.count;
            title.at_edge |= x < margin || x >= image.width - margin;
        }
    title.middle = title.count > 0 ? sum / title.count : 0;
    return title;
}

ui_toolkit::Image math_sheet_top(const ui_toolkit::Image& image, int rows) {
    ui_toolkit::Image top;
    top.width = image.width;
    top.height = std::min(rows, image.height);
    top.rgba.assign(image.rgba.begin(), image.rgba.begin() + static_cast<std::ptrdiff_t>(top.width) * top.height * 4);
    return top;
}

TEST(MathScenesPartOneSheet, EveryKindAtThreeTimesAndBothScales) {
    auto app = testing::headless_app();
    ASSERT_NE(app, nullptr);
    const auto theme = kestrune_ui_kit::builtin_terminal_scene_themes().front();
    ASSERT_EQ(theme.speed, 1.0F);
    for (const float scale : {1.0F, 2.0F}) {
        std::vector<ui_toolkit::Image> shots;
        for (const auto& entry : kMathSheetKinds) {
            for (const double time : entry.times) {
                auto shot = scene_shot(*app, {.kind = entry.kind, .time = time, .theme = &theme, .scale = scale});
                ASSERT_EQ(shot.width, static_cast<int>(480 * scale)) << int(entry.kind);
                // Caption and figure: well more than the backdrop.
                EXPECT_GT(math_sheet_lit_pixels(shot), static_cast<int>(1500 * scale * scale))
                    << int(entry.kind) << " at " << time;
                const auto title = math_sheet_title(shot, static_cast<int>(36 * scale));
                EXPECT_GT(title.count, 0) << int(entry.kind);
                EXPECT_NEAR(title.middle, shot.width / 2.0, shot.width * 0.05) << int(entry.kind) << " at " << time;
                EXPECT_FALSE(title.at_edge) << int(entry.kind);
                shots.push_back(std::move(shot));
            }
        }
        testing::keep_screenshot(contact_sheet(shots, 6),
                                 scale > 1 ? "math-scenes-part-one-sheet-2x" : "math-scenes-part-one-sheet-1x");
    }
}

TEST(MathScenesPartOneSheet, CaptionsStayCentredAndWholeFromNarrowToFullScreen) {
    auto app = testing::headless_app();
    ASSERT_NE(app, nullptr);
    const auto theme = kestrune_ui_kit::builtin_terminal_scene_themes().front();
    struct Width {
        ui_toolkit::Vec2 size;
        float scale;
        int rows;  // of the picture that hold the caption
        const char* name;
    };
    const Width widths[] = {
        {{240, 200}, 1, 56, "math-scenes-part-one-captions-240"},
        {{240, 200}, 2, 112, "math-scenes-part-one-captions-240-2x"},
        {{1920, 1080}, 1, 90, "math-scenes-part-one-captions-1920"},
    };
    for (const auto& width : widths) {
        std::vector<ui_toolkit::Image> shots;
        for (std::size_t i = 0; i + 1 < kMathSheetKinds.size(); ++i) {
            const auto& entry = kMathSheetKinds[i];
            auto shot = scene_shot(
                *app, {.kind = entry.kind, .time = entry.times[1], .theme = &theme, .scale = width.scale, .size = width.size});
            ASSERT_GT(shot.width, 0) << int(entry.kind);
            const auto title = math_sheet_title(shot, static_cast<int>(0.6F * width.rows));
            EXPECT_GT(title.count, 0) << int(entry.kind) << ' ' << width.name;
            EXPECT_NEAR(title.middle, shot.width / 2.0, shot.width * 0.05) << int(entry.kind) << ' ' << width.name;
            EXPECT_FALSE(title.at_edge) << int(entry.kind) << ' ' << width.name;
            shots.push_back(width.size.x > 1000 ? math_sheet_top(shot, width.rows) : std::move(shot));
        }
        testing::keep_screenshot(contact_sheet(shots, width.size.x > 1000 ? 1 : 5), width.name);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
