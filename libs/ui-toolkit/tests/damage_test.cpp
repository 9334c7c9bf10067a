#include "ui_toolkit/damage.hpp"

#include <gtest/gtest.h>

#include "fake_text.hpp"

namespace ui_toolkit {
namespace {

const LayerId background = LayerStack::background();
const LayerId popup{Order::Foreground, Id::from("popup")};
const Rect screen{{0, 0}, {800, 600}};

ClippedShape box(float x, float y, Color c = Color::rgb(200, 0, 0)) {
    return {screen, RectShape{Rect::from_min_size({x, y}, {10, 10}), 0, c}};
}

FrameOutput frame(std::vector<LayerPaint> layers) {
    FrameOutput f;
    f.layers = std::move(layers);
    return f;
}

Rect bounding(const std::vector<Rect>& rects) {
    Rect all = rects.front();
    for (const Rect& r : rects)
        all = all.union_with(r);
    return all;
}

TEST(UiToolkitDamage, OnlyChangedShapesAndMovedLayersAreRepainted) {
    const DrawList rows = {box(0, 0), box(0, 20), box(0, 40), box(0, 60), box(0, 80)};
    struct Case {
        const char* what;
        std::vector<LayerPaint> after;
        std::optional<Rect> damaged;  // none: nothing
    };
    DrawList changed = rows;
    changed[2] = box(0, 40, Color::rgb(0, 200, 0));
    DrawList inserted = rows;
    inserted.insert(inserted.begin() + 1, box(300, 300));
    DrawList removed = rows;
    removed.erase(removed.begin() + 3);
    DrawList clipped = rows;
    clipped[4].clip = {{0, 0}, {800, 85}};
    DrawList hidden = rows;
    hidden.push_back({{{0, 0}, {1, 1}}, RectShape{{{500, 500}, {600, 600}}, 0, Color::rgb(1, 2, 3)}});
    const std::vector<Case> cases = {
        {"the same drawing", {{background, {}, rows}}, std::nullopt},
        {"one row's colour", {{background, {}, changed}}, Rect{{0, 40}, {10, 50}}},
        {"a shape added between rows", {{background, {}, inserted}}, Rect{{300, 300}, {310, 310}}},
        {"a row taken out", {{background, {}, removed}}, Rect{{0, 60}, {10, 70}}},
        {"a clip that cuts a row", {{background, {}, clipped}}, Rect{{0, 80}, {10, 90}}},
        {"a shape clipped away entirely", {{background, {}, hidden}}, std::nullopt},
        {"a popup that came", {{background, {}, rows}, {popup, {}, {box(100, 100)}}}, Rect{{100, 100}, {110, 110}}},
        {"a layer moved by its transform", {{background, {.scale = 1, .offset = {5, 0}}, rows}}, Rect{{0, 0}, {15, 90}}},
    };
    const FrameOutput before = frame({{background, {}, rows}});
    for (const Case& c : cases) {
        const auto damage = frame_damage(before, frame(c.after));
        if (!c.damaged) {
            EXPECT_TRUE(damage.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(damage.empty()) << c.what;
        EXPECT_EQ(bounding(damage), *c.damaged) << c.what;
    }
    // A popup that went repaints where it was.
    const auto gone = frame_damage(frame({{background, {}, rows}, {popup, {}, {box(100, 100)}}}), before);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0], (Rect{{100, 100}, {110, 110}}));
}

TEST(UiToolkitDamage, RaisedLayerTexturesAndStrokesWidenTheDamage) {
    const LayerPaint a{{Order::Middle, Id::from("a")}, {}, {box(0, 0)}};
    const LayerPaint b{{Order::Middle, Id::from("b")}, {}, {box(5, 5)}};
    // b raised above a: where they overlap the order shows, so b repaints.
    const auto raised = frame_damage(frame({a, b}), frame({b, a}));
    ASSERT_FALSE(raised.empty());
    const Rect overlap{{5, 5}, {10, 10}};
    EXPECT_EQ(bounding(raised).intersect(overlap), overlap);

    // The same texture id drawn again repaints once its pixels changed.
    RectShape image{{{20, 20}, {60, 40}}, 0, Color::rgb(255, 255, 255), {}, TextureId{7}};
    const FrameOutput textured = frame({{background, {}, {{screen, image}}}});
    EXPECT_TRUE(frame_damage(textured, textured, [](TextureId) { return false; }).empty());
    const auto updated = frame_damage(textured, textured, [](TextureId t) { return t.value == 7; });
    ASSERT_FALSE(updated.empty());
    EXPECT_EQ(bounding(updated), image.rect);

    // A stroke reaches past its rectangle; text past its rows.
    RectShape outlined{{{100, 100}, {120, 120}}, 0, {}, {4, Color::rgb(0, 0, 0), StrokeKind::Outside}};
    EXPECT_EQ(shape_bounds(outlined), outlined.rect.expand(4));
    auto galley = std::make_shared<testing::FakeGalley>();
    galley->size = {80, 32};
    galley->rows = 2;
    const Rect text = shape_bounds(TextShape{{10, 10}, galley});
    EXPECT_LT(text.min.y, 10);
    EXPECT_GT(text.max.y, 42);
    EXPECT_EQ(shape_bounds(ShadowShape{{{0, 0}, {10, 10}}, 2, 6, Color{}}), (Rect{{-6, -6}, {16, 16}}));
}

TEST(UiToolkitDamage, MergingKeepsFarPartsApartAndStaysUnderTheLimit) {
    // Overlapping and touching parts become one; distant ones stay apart.
    auto merged = merge_damage({{{0, 0}, {10, 10}}, {{5, 5}, {20, 20}}, {{20, 0}, {30, 10}}, {{500, 500}, {510, 510}}});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], (Rect{{0, 0}, {30, 20}}));
    EXPECT_EQ(merged[1], (Rect{{500, 500}, {510, 510}}));

    std::vector<Rect> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(Rect::from_min_size({static_cast<float>(i) * 100, 0}, {10, 10}));
    merged = merge_damage(many, 4);
    EXPECT_EQ(merged.size(), 4u);
    for (std::size_t i = 0; i < merged.size(); ++i)
        for (std::size_t j = i + 1; j < merged.size(); ++j)
            EXPECT_FALSE(merged[i].intersect(merged[j]).is_positive());
    EXPECT_EQ(bounding(merged), bounding(many));
    EXPECT_TRUE(merge_damage({{{3, 3}, {3, 9}}}).empty());  // no area, nothing to paint
}

}  // namespace
}  // namespace ui_toolkit
