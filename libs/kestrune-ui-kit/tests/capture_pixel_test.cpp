#include <gtest/gtest.h>

#include <cstdlib>

#include "../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"
#include "test_support/scoped_env.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::RectShape;
using ui_toolkit::Ui;

TEST(CaptureMode, VariableValues) {
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {" 1\t", true}, {"\u00a01\u3000", true}, {"true", false},  {"01", false}, {"1 1", false},
        {"", false}, {"0", false},   {"\xff", false},         {nullptr, false},
    };
    for (auto [value, on] : cases)
        EXPECT_EQ(capture_mode_from(value), on) << (value ? value : "(unset)");
    const test_support::ScopedEnv env("KESTRUNE_CAPTURE", std::nullopt);
    EXPECT_FALSE(capture_mode_enabled());
    env.set(" 1 ");
    EXPECT_TRUE(capture_mode_enabled());
}

TEST(CaptureMode, EachWindowGoesToTheBottomOnceInItsThirdFrame) {
    const test_support::ScopedEnv env("KESTRUNE_CAPTURE", "1");
    ui_toolkit::testing::Harness h;
    auto levels = [](const ui_toolkit::FrameOutput& out) {
        int n = 0;
        for (const auto& c : out.commands) {
            auto* level = std::get_if<ui_toolkit::command::Level>(&c);
            n += level && level->level == ui_toolkit::WindowLevel::AlwaysOnBottom;
        }
        return n;
    };
    std::vector<int> sent;
    for (int i = 0; i < 5; ++i) {
        auto out = h.frame([](Ui& ui) { apply_capture_mode_once(ui); });
        sent.push_back(levels(out));
        if (i < 2) {
            EXPECT_TRUE(out.repaint);
        }
    }
    EXPECT_EQ(sent, (std::vector<int>{0, 0, 1, 0, 0}));
    // Another window (another viewport id) gets its own.
    ui_toolkit::WindowState other;
    ui_toolkit::ViewportInfo vp{.id = ui_toolkit::Id::from("second"), .inner_size = {100, 100}};
    std::vector<int> second;
    for (int i = 0; i < 4; ++i)
        second.push_back(
            levels(ui_toolkit::run_frame(h.ctx, other, {}, vp, [](Ui& ui) { apply_capture_mode_once(ui); })));
    EXPECT_EQ(second, (std::vector<int>{0, 0, 1, 0}));
}

TEST(CaptureMode, OffscreenWindowsAndFetches) {
    auto o = place_viewport_offscreen({.title = "main", .size = {800, 600}});
    EXPECT_EQ(o.position, (ui_toolkit::Vec2{-32000, 0}));
    EXPECT_TRUE(o.no_activate);
    EXPECT_TRUE(o.no_taskbar);
    EXPECT_EQ(o.title, "main");

    const std::pair<const char*, bool> under_capture[] = {
        {"https://example.invalid/feed", false},
        {"  HTTP://x", false},
        {"/tmp/feed.json", true},
        {"", true},
        {"ftp://x", true},
        {"file:///tmp/x", true},
    };
    const test_support::ScopedEnv env("KESTRUNE_CAPTURE", std::nullopt);
    for (auto [source, permitted] : under_capture)
        EXPECT_TRUE(capture_permits_fetch(source)) << source << ": capture mode off";
    env.set("1");
    for (auto [source, permitted] : under_capture)
        EXPECT_EQ(capture_permits_fetch(source), permitted) << source;
}

TEST(PixelSnapping, RectanglesAndRadii) {
    const Rect snapped = snap_rect({{10.1f, 10.1f}, {20.3f, 20.3f}}, 1.25f);
    EXPECT_FLOAT_EQ(snapped.min.x, 10.4f);               // 13 physical pixels
    EXPECT_FLOAT_EQ(snapped.max.x, 20.0f);               // 25
    EXPECT_FLOAT_EQ(snap_to_pixel(-0.2f, 2.5f), -0.4f);  // -0.5 rounds away from zero
    const std::pair<float, float> radii[] = {{-3, 0}, {3.5f, 4}, {300, 255}, {2.4f, 2}};
    for (auto [r, want] : radii)
        EXPECT_EQ(corner_radius(r), want) << r;

    ui_toolkit::DrawList list;
    ui_toolkit::Painter painter(list, Rect::everything());
    painter.set_pixels_per_point(1.25f);
    fill_snapped_rect(painter, {{10.1f, 10.1f}, {20.3f, 20.3f}}, 3.5f, Color::rgb(1, 2, 3));
    paint_snapped_rect(painter, {{0, 0}, {10, 10}}, -1, {}, {1, Color::rgb(9, 9, 9)});
    ASSERT_EQ(list.size(), 2u);
    const auto& fill = std::get<RectShape>(list[0].shape);
    EXPECT_EQ(fill.rect, snapped);
    EXPECT_EQ(fill.radius, 4);
    EXPECT_EQ(fill.stroke.width, 0);
    const auto& stroked = std::get<RectShape>(list[1].shape);
    EXPECT_EQ(stroked.stroke.kind, ui_toolkit::StrokeKind::Inside);
    EXPECT_EQ(stroked.radius, 0);
}

TEST(PixelSnapping, RowHighlight) {
    const RowHighlightColors colors{Color::rgb(10, 20, 30), Color::rgb(40, 50, 60)};
    struct Case {
        bool selected, emphasised, hovered;
        std::optional<Color> painted;
    };
    const Case cases[] = {
        {false, false, false, std::nullopt},   {false, true, false, std::nullopt},
        {false, false, true, colors.hover},    {true, false, false, colors.hover},
        {true, true, false, colors.selection}, {true, true, true, colors.selection},
    };
    for (const Case& c : cases) {
        ui_toolkit::DrawList list;
        ui_toolkit::Painter painter(list, Rect::everything());
        painter.set_pixels_per_point(2);
        paint_row_highlight(colors, painter, {{0, 0}, {100, 26.3f}}, c.selected, c.emphasised, c.hovered);
        ASSERT_EQ(list.size(), c.painted ? 1u : 0u);
        if (!c.painted) continue;
        const auto& r = std::get<RectShape>(list[0].shape);
        EXPECT_EQ(r.fill, *c.painted);
        EXPECT_EQ(r.rect, (Rect{{2, 3}, {98, 23.5f}}));
        EXPECT_EQ(r.radius, 6);
    }
    ui_toolkit::DrawList list;
    ui_toolkit::Painter painter(list, Rect::everything());
    paint_row_highlight({Color::transparent(), Color::transparent()}, painter, {{0, 0}, {10, 10}}, true, true, true);
    EXPECT_TRUE(list.empty()) << "a transparent colour paints nothing";
}

TEST(PixelSnapping, StyleHairlinesFollowTheScale) {
    ui_toolkit::testing::Harness h;
    h.viewport.zoom = 2;
    ui_toolkit::Style style;
    auto& v = style.visuals;
    v.noninteractive.bg_stroke.width = v.inactive.bg_stroke.width = v.hovered.bg_stroke.width = 1;
    v.active.bg_stroke.width = 1;
    v.open.bg_stroke.width = 0;
    v.selection_stroke.width = 1;
    ui_toolkit::set_style(h.ctx, style);
    EXPECT_FALSE(style_hairlines_match(h.ctx, 2));
    bool changed = false;
    auto out = h.frame([&](Ui& ui) { changed = snap_style_hairlines(ui); });
    EXPECT_TRUE(changed);
    EXPECT_TRUE(out.repaint);
    const auto& now = ui_toolkit::style(h.ctx).visuals;
    EXPECT_EQ(now.inactive.bg_stroke.width, 0.5f);
    EXPECT_EQ(now.selection_stroke.width, 0.5f);
    EXPECT_EQ(now.open.bg_stroke.width, 0.0f) << "a width of 0 stays 0";
    out = h.frame([&](Ui& ui) { changed = snap_style_hairlines(ui); });
    EXPECT_FALSE(changed);
    EXPECT_FALSE(out.repaint);
    EXPECT_TRUE(style_hairlines_match(h.ctx, 2.00001f));
}

TEST(PixelSnapping, SidePanelWidth) {
    const SidePanel panel{.width = 400, .minimum = 280, .maximum = 560, .other_minimum = 280, .shown = true};
    struct Case {
        float width;
        float available;
        float want;
    };
    const Case cases[] = {
        {400, 560, 0},     // 559 - 280 < 280: no room
        {400, 600, 319},   // 599 - 280
        {100, 1000, 280},  // raised to the minimum
        {900, 2000, 560},  // limited to the maximum
        {400, 561, 280},   // exactly enough room
    };
    for (const Case& c : cases) {
        SidePanel p = panel;
        p.width = c.width;
        EXPECT_EQ(side_panel_width(p, true, c.available), c.want) << c.width << " in " << c.available;
    }
    EXPECT_EQ(side_panel_width(panel, false, 2000), 0);
    SidePanel hidden = panel;
    hidden.shown = false;
    EXPECT_EQ(side_panel_width(hidden, true, 2000), 0);
}

}  // namespace
}  // namespace kestrune_ui_kit
