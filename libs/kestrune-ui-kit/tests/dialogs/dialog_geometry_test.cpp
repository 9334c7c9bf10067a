// A dialog's sizes and places, its resize steps and footer rows: arithmetic
// without a window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "../../src/dialogs/dialog_parts.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"

namespace kestrune_ui_kit::dialog {
namespace {

TEST(DialogGeometryFit, RememberedSizeWithinTheScreen) {
    struct Case {
        const char* name;
        Rect screen;
        Vec2 default_size;
        Vec2 minimum;
        std::optional<Vec2> remembered;
        Vec2 expected;
    };
    const Case cases[] = {
        {"default size fits", {{0, 0}, {1000, 800}}, {500, 400}, {300, 200}, std::nullopt, {500, 400}},
        {"remembered size wins", {{0, 0}, {1000, 800}}, {500, 400}, {300, 200}, Vec2{620, 310}, {620, 310}},
        {"below the minimum", {{0, 0}, {1000, 800}}, {500, 400}, {300, 200}, Vec2{100, 50}, {300, 200}},
        {"larger than the screen minus 40", {{0, 0}, {1000, 800}}, {500, 400}, {0, 0}, Vec2{2000, 2000}, {960, 760}},
        // A screen narrower than 240 still gives 200, wider than the screen.
        {"tiny screen", {{0, 0}, {180, 120}}, {500, 400}, {0, 0}, std::nullopt, {200, 200}},
        // A minimum above the available size is lowered to it.
        {"minimum above the bound", {{0, 0}, {600, 500}}, {300, 200}, {900, 700}, std::nullopt, {560, 460}},
    };
    for (const Case& c : cases) {
        const Vec2 got = fit_remembered(c.screen, c.default_size, c.minimum, c.remembered);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(DialogGeometryPlace, DefaultLayoutBySizeMode) {
    const Rect area{{0, 30}, {1000, 830}};  // 1000 x 800 below a 30-point inset
    DialogOptions o{.width = 560, .height = 300};

    o.size_mode = SizeMode::AutoHeight;
    DialogPlacement p = place(o, area, 300);
    EXPECT_FALSE(p.height_fixed);
    EXPECT_EQ(p.rect, Rect::from_min_size({500 - 292, 430 - 150}, {584, 300}));
    // Taller than the area: pushed down to its top, not above it.
    p = place(o, area, 1200);
    EXPECT_EQ(p.rect.min.y, 30);

    o.size_mode = SizeMode::FixedHeight;
    p = place(o, area, std::nullopt);
    EXPECT_EQ(p.content_height, 300);
    EXPECT_EQ(p.rect.min.y, 30 + 24);  // leaves more than 24 points free

    // Fixed body height keeps a requested width wider than the screen.
    o.size_mode = SizeMode::FixedBodyHeight;
    o.width = 1400;
    p = place(o, area, std::nullopt);
    EXPECT_EQ(p.content_width, 1376);
    EXPECT_EQ(p.content_height, 338);
}

TEST(DialogGeometryPlace, UserSizedSitsBelowTheTop) {
    const Rect area{{0, 0}, {1000, 600}};
    DialogOptions o{.size_mode = SizeMode::UserSized, .width = 500, .height = 560};
    // The largest height the area allows: 16 points of the area left above.
    DialogPlacement p = place(o, area, std::nullopt);
    EXPECT_EQ(p.content_height, 560);
    EXPECT_EQ(p.rect.min.y, 16);
    // The remembered size is read, within the same bounds.
    p = place(o, area, std::nullopt, Vec2{640, 300});
    EXPECT_EQ(p.content_width, 640);
    EXPECT_EQ(p.rect.min.y, 24);
    EXPECT_EQ(p.rect.center().x, 500);
}

TEST(DialogGeometryPlace, StyledLayoutCentresBelowTheInset) {
    const DialogStyle st;
    const Rect screen{{0, 0}, {1000, 800}};
    DialogOptions o{.top_inset = 100, .size_mode = SizeMode::FixedHeight, .width = 400, .height = 300};
    StyledPlacement p = place_styled(o, st, screen, 1, 55, std::nullopt, std::nullopt);
    EXPECT_EQ(p.window_width, 400);
    const float chrome = 2 + 44 + 14 + 16 + 55;
    EXPECT_EQ(*p.body_height, 300 - chrome);
    EXPECT_EQ(p.top_left, (Vec2{300, (100 + 800) / 2.0f - 150}));
    // An inset past the bottom leaves one point; the window is pushed down
    // to it rather than above it.
    o.top_inset = 5000;
    p = place_styled(o, st, screen, 1, 55, std::nullopt, std::nullopt);
    EXPECT_EQ(p.top_left.y, 799);
    // Auto height caps the body and leaves it unfixed.
    o.size_mode = SizeMode::AutoHeight;
    p = place_styled(o, st, screen, 1, 55, std::nullopt, 200);
    EXPECT_FALSE(p.body_height);
    EXPECT_EQ(p.max_body_height, 752 - chrome);
}

TEST(DialogResizeStep, FactorsAndLimits) {
    struct Case {
        ResizeHandle handle;
        Vec2 delta;
        Vec2 expected;
    };
    const Vec2 lo{300, 200}, hi{900, 700};
    const Case cases[] = {
        {ResizeHandle::BottomRight, {30, 20}, {530, 420}},
        {ResizeHandle::Left, {30, 99}, {470, 400}},  // dragged right: narrower
        {ResizeHandle::Left, {-50, 0}, {550, 400}},
        {ResizeHandle::Top, {99, -40}, {500, 440}},
        {ResizeHandle::TopRight, {10, 10}, {510, 390}},
        {ResizeHandle::BottomLeft, {10, 10}, {490, 410}},
        {ResizeHandle::Right, {-400, 0}, {300, 400}},  // stops at the minimum
        {ResizeHandle::Bottom, {0, 900}, {500, 700}},  // and at the maximum
    };
    for (const Case& c : cases)
        EXPECT_EQ(resize_step({500, 400}, c.handle, c.delta, lo, hi), c.expected) << static_cast<int>(c.handle);
}

TEST(DialogResizeHandles, EdgesStopShortOfTheCorners) {
    const Rect outer{{100, 100}, {500, 400}};
    EXPECT_EQ(handle_rect(outer, ResizeHandle::Left), (Rect{{100, 114}, {106, 386}}));
    EXPECT_EQ(handle_rect(outer, ResizeHandle::Bottom), (Rect{{114, 394}, {486, 400}}));
    EXPECT_EQ(handle_rect(outer, ResizeHandle::BottomRight), (Rect{{486, 386}, {500, 400}}));
    // No point lies in two zones.
    for (std::uint8_t a = 0; a < 8; ++a)
        for (std::uint8_t b = a + 1; b < 8; ++b) {
            const Rect i = handle_rect(outer, ResizeHandle(a)).intersect(handle_rect(outer, ResizeHandle(b)));
            EXPECT_FALSE(i.is_positive()) << int(a) << " " << int(b);
        }
    EXPECT_NE(edge_id(Id::from("d"), ResizeHandle::Left), edge_id(Id::from("d"), ResizeHandle::Right));
    EXPECT_EQ(edge_id(Id::from("d"), ResizeHandle::BottomRight), Id::from("d").with("kestrune_ui_kit::dialog::grip"));
}

TEST(DialogFooterLayout, RowsAndPlaces) {
    using R = ButtonRole;
    // Submit sits directly left of the trailing button, 8 points apart.
    {
        const std::array<float, 2> w{100, 80};
        const std::array<R, 2> r{R::Trailing, R::Submit};
        const auto s = footer_layout(400, w, r);
        EXPECT_EQ(s[1].x, 400 - 100 - 8 - 80);
        EXPECT_EQ(s[0].x, 300);
        EXPECT_EQ(s[0].row, 0u);
    }
    // Wider than the footer by less than half a point: still one row.
    {
        const std::array<float, 2> w{100, 100.4f};
        const std::array<R, 2> r{R::Leading, R::Trailing};
        const auto s = footer_layout(208, w, r);
        EXPECT_EQ(s[0].row, 0u);
        EXPECT_EQ(s[1].row, 0u);
        EXPECT_EQ(s[0].x, 0);
    }
    // Narrow: leading buttons take the top row, the last trailing buttons
    // fill the bottom row from the right, earlier ones go above.
    {
        const std::array<float, 4> w{90, 100, 100, 100};
        const std::array<R, 4> r{R::Leading, R::Trailing, R::Trailing, R::Trailing};
        const auto s = footer_layout(220, w, r);
        EXPECT_EQ(s[0].row, 0u);
        EXPECT_EQ(s[1].row, 1u);
        EXPECT_EQ(s[2].row, 2u);
        EXPECT_EQ(s[3].row, 2u);
        EXPECT_EQ(s[3].x, 120);
        EXPECT_EQ(s[2].x, 12);
        EXPECT_EQ(s[1].x, 120);
    }
}

TEST(DialogSeparator, OnePhysicalPixelRowAtEveryScale) {
    for (float ppp : {1.0f, 1.25f, 1.5f, 2.0f}) {
        for (float v : {100.0f, 100.5f, 237.3f, 394.5f}) {
            const float y = hairline_y(v, ppp) * ppp;
            // The line's centre on the centre of a pixel row, within a
            // pixel of where it was wanted.
            EXPECT_FLOAT_EQ(y - std::floor(y), 0.5f) << ppp << " " << v;
            EXPECT_LE(std::abs(y - v * ppp), 1.0f) << ppp << " " << v;
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::dialog
