#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr int per_row = 20;
constexpr float sizes[] = {16, 24, 48};

// Where icon `i` of the block of size `s` sits: a grid of cells 12 points
// larger than the icon, one block per size below the other.
Rect icon_cell(int i, float s) {
    float top = 8;
    for (float other : sizes) {
        if (other == s) break;
        top += (other + 12) * (icon_count / per_row + 1) + 8;
    }
    const float cell = s + 12;
    return Rect::from_min_size(
        {8 + cell * static_cast<float>(i % per_row) + 6, top + cell * static_cast<float>(i / per_row) + 6}, {s, s});
}

// Pixels inside `r` (points at `scale`) that differ from the background.
int ink(const ui_toolkit::Image& img, Rect r, float scale, Color background) {
    int n = 0;
    for (int y = static_cast<int>(r.min.y * scale); y < static_cast<int>(r.max.y * scale); ++y) {
        for (int x = static_cast<int>(r.min.x * scale); x < static_cast<int>(r.max.x * scale); ++x) {
            const Color p = img.pixel(x, y);
            n += std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 96;
        }
    }
    return n;
}

// Every icon at 16, 24 and 48 points, drawn at 1x and at 2x (the UI zoom, so
// icons snap to the finer pixels): each one leaves ink in its square, and
// none spills into the gap around it.
TEST(IconsRender, EveryIconAtThreeSizesAndTwoScales) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const Palette palette = builtin_light_palette();
    const Color ink_colour = palette.text;
    const Vec2 size{8 + (48 + 12) * per_row + 8, icon_cell(icon_count - 1, 48).max.y + 14};
    for (float scale : {1.0f, 2.0f}) {
        app->context().set_zoom(scale);
        auto w = app->open_window(
            {.title = "icons", .size = size, .clear_color = palette.bg_surface}, [&](ui_toolkit::Ui& ui) {
                auto painter = ui.painter();
                painter.rect(ui.screen_rect(), 0, palette.bg_surface);
                for (float s : sizes)
                    for (int i = 0; i < icon_count; ++i)
                        paint_icon(ui.ctx(), painter, icon_cell(i, s), static_cast<Icon>(i), ink_colour);
            });
        app->step(true);
        auto img = app->screenshot(w, 1);
        ASSERT_TRUE(img);
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
            (void)ui_toolkit::save_png(*img, std::string(dir) + "/icons-" + std::to_string(int(scale)) + "x.png");
        for (float s : sizes) {
            for (int i = 0; i < icon_count; ++i) {
                const Rect cell = icon_cell(i, s);
                const std::string what = std::string(icon_name(static_cast<Icon>(i))) + " at " +
                                         std::to_string(int(s)) + " pt, " + std::to_string(int(scale)) + "x";
                EXPECT_GT(ink(*img, cell, scale, palette.bg_surface), static_cast<int>(s * scale / 4)) << what;
                // The caption glyphs reach beyond a square that is wider
                // than high, never beyond a square one.
                EXPECT_EQ(
                    ink(*img, {cell.min - Vec2{5, 5}, {cell.max.x + 5, cell.min.y - 1}}, scale, palette.bg_surface), 0)
                    << what;
                EXPECT_EQ(
                    ink(*img, {{cell.min.x - 5, cell.max.y + 1}, cell.max + Vec2{5, 5}}, scale, palette.bg_surface), 0)
                    << what;
            }
        }
        app->close_window(w);
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
