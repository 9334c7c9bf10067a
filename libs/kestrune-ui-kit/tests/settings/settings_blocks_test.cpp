#include "kestrune_ui_kit/settings/settings_blocks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/settings/settings_page_mode.hpp"

namespace kestrune_ui_kit::settings {
namespace {

constexpr ui_toolkit::Color blocks_divider_colour = ui_toolkit::Color::rgb(1, 2, 3);

std::vector<ui_toolkit::PathShape> blocks_hairlines(const ui_toolkit::FrameOutput& out) {
    std::vector<ui_toolkit::PathShape> lines;
    for (const auto& layer : out.layers) {
        for (const auto& shape : layer.shapes) {
            const auto* path = std::get_if<ui_toolkit::PathShape>(&shape.shape);
            if (path && path->stroke.color == blocks_divider_colour) lines.push_back(*path);
        }
    }
    return lines;
}

TEST(SettingsHairline, OnePhysicalPixelAtItsCentre) {
    for (const float ppp : {1.0F, 1.5F, 2.0F}) {
        EXPECT_FLOAT_EQ(hairline_width(ppp), 1.0F / ppp) << ppp;
        for (const float v : {10.0F, 10.3F, 59.5F, -3.2F}) {
            const float pixels = hairline_center(v, ppp) * ppp;
            EXPECT_FLOAT_EQ(pixels - std::floor(pixels), 0.5F) << ppp << " " << v;
            EXPECT_LE(std::abs(hairline_center(v, ppp) - v), 0.5F / ppp + 1e-5F) << ppp << " " << v;
        }
    }
    // A factor of 0 does not divide by zero.
    EXPECT_TRUE(std::isfinite(hairline_width(0)));
}

TEST(SettingsBlocks, HeadingsAndDividerFollowThePageMode) {
    ui_toolkit::testing::Harness h;
    h.viewport.zoom = 1.5F;
    SettingsColors colors;
    colors.divider = blocks_divider_colour;
    const auto draw = [&](std::string_view title) {
        return h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{100, 0}, {300, 400}}, ui.make_id("page"), [&](ui_toolkit::Ui& page) {
                section_title(page, colors, title);
                divider(page, colors);
            });
        });
    };

    // Plain: a line beside the title (8 after its 40 points) and a divider as wide as the content.
    auto lines = blocks_hairlines(draw("Fonts"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].points[0].x, 100 + 40 + 8);
    EXPECT_FLOAT_EQ(lines[0].points[1].x, 300);
    EXPECT_FLOAT_EQ(lines[1].points[0].x, 100);
    EXPECT_FLOAT_EQ(lines[1].points[1].x, 300);
    for (const auto& line : lines) {
        EXPECT_FLOAT_EQ(line.stroke.width, 1 / 1.5F);
        const float pixels = line.points[0].y * 1.5F;
        EXPECT_FLOAT_EQ(pixels - std::floor(pixels), 0.5F);
    }

    // A title that leaves 8 points or less before the edge has no line beside it.
    lines = blocks_hairlines(draw(std::string(24, 'x')));  // 192 + 8 = 200: the full width
    ASSERT_EQ(lines.size(), 1u);

    // In a page body: the compact heading has no line, the divider reaches 10 further each side.
    set_page_mode(h.ctx, PageMode{});
    lines = blocks_hairlines(draw("Fonts"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].points[0].x, 90);
    EXPECT_FLOAT_EQ(lines[0].points[1].x, 310);
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
