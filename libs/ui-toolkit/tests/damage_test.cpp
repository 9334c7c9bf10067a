/*
 * Checks, on frames built by hand, which rectangles frame_damage asks to repaint, how far
 * shape_bounds lets a shape reach, and how merge_damage joins rectangles. Frame damage is mostly
 * compared through its bounding box, so those tests fix the area covered and not how it is split.
 * merge_damage is held to more: its result must equal, rectangle by rectangle and in order, that
 * of a slow reference kept here.
 */
#include "ui_toolkit/damage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

// Needs at least one rectangle, as it starts from the first. The frame tests therefore assert that
// the damage is not empty before they call it.
Rect bounding(const std::vector<Rect>& rects) {
    Rect all = rects.front();
    for (const Rect& r : rects)
        all = all.union_with(r);
    return all;
}

TEST(UiToolkitDamage, OnlyChangedShapesAndMovedLayersAreRepainted) {
    // Rows are 10 high and 20 apart, so damage that spilled into a neighbour would show: row 2
    // alone is y 40 to 50.
    const DrawList rows = {box(0, 0), box(0, 20), box(0, 40), box(0, 60), box(0, 80)};
    struct Case {
        const char* what;
        std::vector<LayerPaint> after;
        std::optional<Rect> damaged;  // none: nothing
    };
    DrawList changed = rows;
    changed[2] = box(0, 40, Color::rgb(0, 200, 0));
    DrawList inserted = rows;
    // Every later row moves up one index here, yet only the new box may count as damage. Comparing
    // the two lists index by index would report the shifted rows too.
    inserted.insert(inserted.begin() + 1, box(300, 300));
    DrawList removed = rows;
    removed.erase(removed.begin() + 3);
    DrawList clipped = rows;
    // The clip ends at y 85, halfway through the last row (80 to 90). The whole row is expected as
    // damage, since its old bounds count as well as its new ones.
    clipped[4].clip = {{0, 0}, {800, 85}};
    DrawList hidden = rows;
    // The shape lies at 500 to 600, wholly outside its 1 by 1 clip, so adding it changes no pixel.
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
        // For the moved layer the rows covered x 0 to 10 before and 5 to 15 after, so the damage
        // must span 0 to 15: both the place left and the place taken.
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
    // Only the shared square has to be covered; the damage may be larger, for example all of the
    // raised layer.
    EXPECT_EQ(bounding(raised).intersect(overlap), overlap);

    // The same texture id drawn again repaints once its pixels changed.
    RectShape image{{{20, 20}, {60, 40}}, 0, Color::rgb(255, 255, 255), {}, TextureId{7}};
    const FrameOutput textured = frame({{background, {}, {{screen, image}}}});
    EXPECT_TRUE(frame_damage(textured, textured, [](TextureId) { return false; }).empty());
    // Both frames are the same object, so the callback's answer for id 7 is the only thing that
    // can cause damage.
    const auto updated = frame_damage(textured, textured, [](TextureId t) { return t.value == 7; });
    ASSERT_FALSE(updated.empty());
    EXPECT_EQ(bounding(updated), image.rect);

    // A stroke reaches past its rectangle; text past its rows.
    RectShape outlined{{{100, 100}, {120, 120}}, 0, {}, {4, Color::rgb(0, 0, 0), StrokeKind::Outside}};
    // An outside stroke of 4 takes 100..120 to 96..124 on both axes.
    EXPECT_EQ(shape_bounds(outlined), outlined.rect.expand(4));
    auto galley = std::make_shared<testing::FakeGalley>();
    // Placed at (10, 10), this galley ends at y 42. The bounds must go strictly beyond both 10 and
    // 42, because glyphs may paint outside their rows.
    galley->size = {80, 32};
    galley->rows = 2;
    const Rect text = shape_bounds(TextShape{{10, 10}, galley});
    EXPECT_LT(text.min.y, 10);
    EXPECT_GT(text.max.y, 42);
    // The bounds grow by the 6 on each side; the 2 adds nothing to them.
    EXPECT_EQ(shape_bounds(ShadowShape{{{0, 0}, {10, 10}}, 2, 6, Color{}}), (Rect{{-6, -6}, {16, 16}}));
}

TEST(UiToolkitDamage, MergingKeepsFarPartsApartAndStaysUnderTheLimit) {
    // Overlapping and touching parts become one; distant ones stay apart.
    auto merged = merge_damage({{{0, 0}, {10, 10}}, {{5, 5}, {20, 20}}, {{20, 0}, {30, 10}}, {{500, 500}, {510, 510}}});
    ASSERT_EQ(merged.size(), 2u);
    // The first two overlap and become 0..20 square. The third only touches that at x 20; joining
    // it adds 600 - 400 - 100 = 100 of unneeded area, little enough to merge.
    EXPECT_EQ(merged[0], (Rect{{0, 0}, {30, 20}}));
    EXPECT_EQ(merged[1], (Rect{{500, 500}, {510, 510}}));

    std::vector<Rect> many;
    // Joining two neighbours would cover 110 * 10 = 1100 for 200 of real damage. That waste of 900
    // is too much to merge by choice, so only the limit of 4 forces it.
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

// Every pair compared again after each merge: the rule the merge keeps to
// (the cheapest pair first, the earliest of equal cost), written the plain way.
std::vector<Rect> merge_pair_by_pair(std::vector<Rect> rects, std::size_t max_rects) {
    std::erase_if(rects, [](const Rect& r) { return !r.is_positive(); });
    const auto area = [](const Rect& r) { return std::max(0.0f, r.width()) * std::max(0.0f, r.height()); };
    for (;;) {
        std::size_t bi = 0, bj = 0;
        float best = 0;
        bool found = false;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& a = rects[i];
                const Rect& b = rects[j];
                // Strict comparisons: rectangles that merely share an edge do not overlap and are
                // judged by area instead. Two 10 by 10 boxes side by side cost 200 - 100 - 100 =
                // 0.
                const bool over = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
                // The -1 puts an overlapping pair ahead of pairs that only waste area, however
                // large its union gets.
                const float cost = over ? -1 : area(a.union_with(b)) - area(a) - area(b);
                // Strictly less, so among equal costs the pair with the lowest i, then the lowest
                // j, wins.
                if (!found || cost < best) {
                    best = cost;
                    bi = i;
                    bj = j;
                    found = true;
                }
            }
        // Up to a waste of 256 a merge is made even under the limit; above the limit the cheapest
        // pair is merged whatever it costs.
        if (!found || (best > 256 && rects.size() <= max_rects)) break;
        // The union keeps the earlier slot, and bj is greater than bi, so the erase leaves bi in
        // place. This order decides later ties and is part of the compared result.
        rects[bi] = rects[bi].union_with(rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    return rects;
}

TEST(UiToolkitDamage, MergingChoosesThePairsThatComparingEveryPairChooses) {
    // Scattered parts, clustered ones (a scene's dots on their links), equal
    // sizes on a grid (ties of cost everywhere), up to the 128 merged parts.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        // Counts run from 1 to 128 and start over at round 128. As 128 is not a multiple of 3, a
        // count that comes round again gets another kind of layout.
        const std::size_t count = 1 + static_cast<std::size_t>(round) % 128;
        const int kind = round % 3;
        std::vector<Rect> rects;
        for (std::size_t i = 0; i < count; ++i) {
            if (kind == 0) {
                std::uniform_real_distribution<float> at(0, 1200), size(1, 90);
                rects.push_back(Rect::from_min_size({at(random), at(random)}, {size(random), size(random)}));
            } else if (kind == 1) {
                std::uniform_int_distribution<int> cluster(0, 4);
                std::uniform_real_distribution<float> near(-40, 40);
                const float cx = 200.0f * static_cast<float>(cluster(random)), cy = 150.0f * static_cast<float>(cluster(random));
                rects.push_back(Rect::from_min_size({cx + near(random), cy + near(random)}, {6, 6}));
            } else {
                // There are 144 cells, so duplicates turn up and overlap fully. Direct neighbours
                // cost 40 * 10 - 200 = 200, which is below 256, so they merge even when the limit
                // is not reached.
                std::uniform_int_distribution<int> cell(0, 11);
                rects.push_back(Rect::from_min_size(
                    {30.0f * static_cast<float>(cell(random)), 30.0f * static_cast<float>(cell(random))}, {10, 10}));
            }
        }
        for (const std::size_t max_rects : {std::size_t{2}, std::size_t{8}, std::size_t{32}})
            ASSERT_EQ(merge_damage(rects, max_rects), merge_pair_by_pair(rects, max_rects))
                << "round " << round << ", " << count << " parts, at most " << max_rects;
    }
}

}  // namespace
}  // namespace ui_toolkit
