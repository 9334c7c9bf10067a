/*
 * Checks the widgets that show waiting and state: the progress bar, the delayed loading indicator
 * and the switch. Bar and Waiting each wrap a Harness that lives across frames, because the sweep
 * depends on the clock and the indicator on what earlier frames did. Each frame() call replaces
 * the stored output, from which the tests read painted shapes, accessibility nodes and repaint
 * requests. The switch tests need no frame: they call the colour functions directly or paint into
 * a bare draw list.
 */
#include "kestrune_ui_kit/widgets/states.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/widgets/choice_switch.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::CircleShape;
using ui_toolkit::Color;
using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::RectShape;
using ui_toolkit::Ui;

// Shared by all tests and constant; a test that needs other colours changes a copy.
const WidgetTheme theme = widget_theme(builtin_light_palette());

// Gathers the rectangles of all layers in paint order, which is what lets callers pick out the
// track by its index. The shapes are copied, so the result does not depend on the output staying
// alive.
std::vector<RectShape> rects(const ui_toolkit::FrameOutput& out) {
    std::vector<RectShape> r;
    for (const auto& layer : out.layers)
        for (const auto& s : layer.shapes)
            if (auto* rect = std::get_if<RectShape>(&s.shape)) r.push_back(*rect);
    return r;
}

struct Bar {
    ui_toolkit::testing::Harness h;
    ui_toolkit::Rect row{};
    float next_y = 0;
    ui_toolkit::FrameOutput out;

    // The returned reference is to `out`, which the next call overwrites. next_y is the top of the
    // space left after the bar, and so tells how much height the bar took.
    ui_toolkit::FrameOutput& frame(std::optional<float> progress, float width,
                                   std::optional<std::string_view> caption) {
        out = h.frame([&](Ui& ui) {
            row = states::progress_bar(ui, theme, progress, width, caption).rect;
            next_y = ui.available().min.y;
        });
        return out;
    }
    // The painted fills over the track (the track and its outline first).
    std::vector<Rect> fills() const {
        std::vector<Rect> r;
        auto all = rects(out);
        // With only the track painted there is nothing from index 2 on, and the result is empty.
        for (std::size_t i = 2; i < all.size(); ++i)
            r.push_back(all[i].rect);
        return r;
    }
};

TEST(ProgressBar, KnownFractions) {
    Bar b;
    struct Case {
        std::optional<float> progress;
        float width;
        std::optional<float> filled;  // width of the filled part; none: only the track
    };
    // A visible fill is never narrower than the bar's height of 6: 0.001 * 300 = 0.3 becomes 6.
    // Zero, negative and NaN fractions paint no fill, 2 counts as 1, and a width of 0 is raised to
    // 6 for the whole bar.
    const Case cases[] = {
        {0.5f, 300, 150}, {0, 300, std::nullopt},  {0.001f, 300, 6},         {1, 300, 300},
        {2, 300, 300},    {-1, 300, std::nullopt}, {NAN, 300, std::nullopt}, {0.5f, 0, 6},
    };
    for (const Case& c : cases) {
        b.frame(c.progress, c.width, std::nullopt);
        EXPECT_FLOAT_EQ(b.row.width(), std::max(c.width, 6.0f));
        EXPECT_FLOAT_EQ(b.row.height(), 20);
        auto track = rects(b.out);
        ASSERT_GE(track.size(), 2u);
        // The 6-point track sits in a 20-point row, so it starts at (20 - 6) / 2 = 7.
        EXPECT_EQ(track[0].rect, (Rect{{0, 7}, {std::max(c.width, 6.0f), 13}})) << "6 high, centred";
        EXPECT_EQ(track[0].fill, theme.inset);
        EXPECT_EQ(track[1].stroke.color, theme.pressed);
        const auto fills = b.fills();
        ASSERT_EQ(fills.size(), c.filled ? 1u : 0u) << c.progress.value_or(-9);
        if (c.filled) {
            EXPECT_FLOAT_EQ(fills[0].width(), *c.filled);
            EXPECT_EQ(fills[0].min.x, 0);
        }
        EXPECT_FALSE(b.out.repaint) << "a known fraction asks for nothing";
    }
    // Described with its fraction, clamped.
    b.frame(1.5f, 100, std::nullopt);
    ASSERT_EQ(b.out.access.size(), 1u);
    EXPECT_EQ(b.out.access[0].role, ui_toolkit::AccessRole::ProgressBar);
    EXPECT_EQ(b.out.access[0].value, 1.0f);
    b.frame(std::nullopt, 100, std::nullopt);
    // An unknown fraction leaves the value out instead of reporting 0, so it can't be taken for a
    // bar that has just started.
    EXPECT_FALSE(b.out.access[0].value);
    // Two bars of one region are two accessible nodes.
    b.out = b.h.frame([&](Ui& ui) {
        states::progress_bar(ui, theme, 0.2f, 100, std::nullopt);
        states::progress_bar(ui, theme, 0.4f, 100, std::nullopt);
    });
    ASSERT_EQ(b.out.access.size(), 2u);
    EXPECT_NE(b.out.access[0].id, b.out.access[1].id);
}

TEST(ProgressBar, CaptionAddsARowUnderTheBar) {
    Bar b;
    b.frame(0.5f, 200, std::nullopt);
    const float bare = b.next_y;
    b.frame(0.5f, 200, "올리는 중");
    EXPECT_FLOAT_EQ(b.next_y - bare, 16 + 4) << "the caption's height and the spacing";
}

TEST(ProgressBar, IndeterminateSegmentSweepsAndKeepsFramesComing) {
    Bar b;
    // The frame runs 1/60 s after the clock's value; a sweep takes 1.25 s.
    auto at = [&](double sweep_fraction) {
        // The 100 whole sweeps don't change the phase but keep the clock positive, as a fraction
        // of 0 would otherwise start at -1/60.
        b.h.now = sweep_fraction * 1.25 + 100 * 1.25 - 1.0 / 60;
        b.frame(std::nullopt, 300, std::nullopt);
        EXPECT_TRUE(b.out.repaint);
        return b.fills();
    };
    EXPECT_TRUE(at(0.0).empty()) << "the restart: only the track";
    auto start = at(0.1);  // entering from the left
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].min.x, 0);
    // The segment is 90 wide (0.3 of 300) and travels 390, from just left of the bar to its right
    // end. At 0.1 it spans -51 to 39, and the part left of 0 is cut off.
    EXPECT_NEAR(start[0].max.x, -90 + 390 * 0.1 + 90, 1);
    auto middle = at(0.5);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_NEAR(middle[0].width(), 90, 1);
    EXPECT_NEAR(middle[0].min.x, -90 + 195, 1);
    auto end = at(0.99);
    ASSERT_EQ(end.size(), 1u);
    // At 0.99 the segment would span 296.1 to 386.1 and is cut at the bar's end.
    EXPECT_EQ(end[0].max.x, 300);
}

struct Waiting {
    ui_toolkit::testing::Harness h;
    bool drew = false;
    ui_toolkit::FrameOutput out;
    std::string text = "불러오는 중";

    // With `call` false the frame still runs and the clock moves, but the indicator isn't called,
    // which is how a wait is broken off.
    void frame(bool call = true) {
        out = h.frame([&](Ui& ui) {
            drew = call && loading_indicator({Id::from("feed"), text}, ui, {{0, 0}, {400, 200}}, theme);
        });
    }
};

TEST(LoadingIndicator, ShowsOnlyAfterAnUnbrokenWaitOfAThirdOfASecond) {
    Waiting w;
    int frames = 0;
    w.frame();
    EXPECT_FALSE(w.drew);
    ASSERT_TRUE(w.out.repaint_after);
    EXPECT_NEAR(*w.out.repaint_after, 0.3, 1e-9) << "one repaint, when the wait will be over";
    EXPECT_FALSE(w.out.repaint);
    // The first frame runs at 1/60 s, so the last one in this loop, at 17/60 s, is only 16/60 =
    // 0.267 s into the wait.
    while (w.h.now < 0.28) {
        w.frame();
        ++frames;
        ASSERT_FALSE(w.drew) << "a load under 0.3 s never shows it";
        EXPECT_TRUE(rects(w.out).empty());
    }
    // The delay asked for shrinks with the time already waited, so it keeps pointing at the same
    // moment.
    EXPECT_NEAR(*w.out.repaint_after, 0.3 - (w.h.now - 1.0 / 60), 1e-6);
    // One frame without the call: the wait starts over.
    w.frame(false);
    w.frame();
    EXPECT_FALSE(w.drew);
    // The frame adds its own 1/60 s: 0.27 + 0.017 = 0.287 s since the new start, still short of
    // 0.3. The next one comes to about 0.323 s.
    w.h.now += 0.27;
    w.frame();
    EXPECT_FALSE(w.drew);
    w.h.now += 0.02;
    w.frame();
    EXPECT_TRUE(w.drew);
    ASSERT_EQ(w.out.access.size(), 1u);
    EXPECT_EQ(w.out.access[0].label, w.text);
    // The fake font: 8 points a character, 16 high; spinner, gap and text centred.
    const float tw = 8.0f * static_cast<float>(w.text.size());
    EXPECT_EQ(w.out.access[0].rect, (Rect{{200 - (tw + 24) / 2 + 24, 92}, {200 - (tw + 24) / 2 + 24 + tw, 108}}));
    // Makes sure the loop above really tested a run of frames.
    EXPECT_GT(frames, 5);
}

TEST(LoadingIndicator, AnEmptyCaptionShowsTheSpinnerAlone) {
    Waiting w;
    w.text.clear();
    w.frame();
    w.h.now += 0.3;
    w.frame();
    ASSERT_TRUE(w.drew);
    std::vector<ui_toolkit::PathShape> spinner;
    for (const auto& s : w.out.layers[0].shapes)
        if (auto* p = std::get_if<ui_toolkit::PathShape>(&s.shape)) spinner.push_back(*p);
    ASSERT_EQ(spinner.size(), 1u);
    float min_x = 1e9f, max_x = -1e9f;
    for (auto p : spinner[0].points) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
    }
    // In the 16-point square from 12 left of the centre to 4 right of it.
    EXPECT_GE(min_x, 188);
    EXPECT_LE(max_x, 204);
    EXPECT_NEAR((min_x + max_x) / 2, 196, 1.5f);
}

TEST(Switch, ColourBlends) {
    const Color a = Color::rgb(10, 20, 30), b = Color::rgb(200, 100, 0);
    EXPECT_EQ(choice::lerp_color(a, b, 0), a);
    EXPECT_EQ(choice::lerp_color(a, b, 1), b);
    EXPECT_EQ(choice::lerp_color(a, b, 0.5f), Color::rgb(105, 60, 15));
    EXPECT_EQ(choice::lerp_color(Color{0, 0, 0, 0}, Color{9, 9, 9, 0}, 0.5f), Color::transparent());
    // A half-transparent result is premultiplied: 200 at alpha 128.
    EXPECT_EQ(choice::lerp_color(Color{200, 200, 200, 128}, Color{200, 200, 200, 128}, 0.3f),
              (Color{100, 100, 100, 128}));

    WidgetTheme t = theme;
    t.border = Color::rgb(100, 100, 100);
    t.pressed = Color::rgb(201, 201, 201);
    t.accent_strong = Color::rgb(0, 100, 200);
    t.text_subtle = Color::rgb(0, 0, 0);
    EXPECT_EQ(choice::switch_track_color(t, 0, false, true), t.border);
    EXPECT_EQ(choice::switch_track_color(t, 1, true, true), t.accent_strong);
    // Hover on an enabled, switched-off track moves the border colour 0.35 of the way to
    // text_subtle: 100 * 0.65 = 65.
    EXPECT_EQ(choice::switch_track_color(t, 0, true, true), Color::rgb(65, 65, 65));
    // Disabled: half-way between border and pressed when off, hover ignored.
    EXPECT_EQ(choice::switch_track_color(t, 0, true, false), Color::rgb(151, 151, 151));
    EXPECT_EQ(choice::switch_track_color(t, 0, false, false), Color::rgb(151, 151, 151));
    // On: accent_strong at 0.45 of itself, not premultiplied a second time.
    EXPECT_EQ(choice::switch_track_color(t, 1, false, false), (Color{0, 45, 90, 115}));
    // The two disabled ends are averaged channel by channel, alpha included: (151 + 0) / 2 = 75.5
    // gives 76, and (255 + 115) / 2 = 185.
    EXPECT_EQ(choice::switch_track_color(t, 0.5f, false, false), (Color{76, 98, 121, 185}));
}

TEST(Switch, KnobTravelsBetweenItsInsets) {
    // The 7 is out of range and must leave the knob where 1 does.
    for (float t : {0.0f, 1.0f, 7.0f}) {
        ui_toolkit::DrawList list;
        ui_toolkit::Painter p(list, Rect::everything());
        p.set_pixels_per_point(1);
        choice::paint_switch(p, {{100, 50}, {134, 70}}, theme, t, false, true);
        ASSERT_EQ(list.size(), 3u);
        const auto& track = std::get<RectShape>(list[0].shape);
        EXPECT_EQ(track.radius, 10);
        const auto& shadow = std::get<CircleShape>(list[1].shape);
        const auto& knob = std::get<CircleShape>(list[2].shape);
        // The centre stays half the height, 10, away from either end: 100 + 10 and 134 - 10. With
        // a radius of 8 that leaves a 2-point rim around the knob.
        EXPECT_EQ(knob.center.x, t == 0 ? 110 : 124) << t;
        EXPECT_EQ(knob.center.y, 60);
        EXPECT_EQ(knob.radius, 8);
        EXPECT_EQ(shadow.center.y, 61);
        EXPECT_EQ(shadow.fill, (Color{0, 0, 0, 50}));
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
