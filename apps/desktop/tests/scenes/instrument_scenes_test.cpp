/*
 * Paints the scope and gauges scenes into a recording canvas and compares the shapes and texts in
 * its draw list with positions worked out by hand. A test builds a SceneFeed with feed_of, changes
 * the fields it is about, paints on a fresh canvas at a fixed time and pulls out paths and texts
 * in paint order. That order matters: many checks pick a path or text by its index, so a shape
 * painted earlier than before shifts them all.
 */
#include "vorlinth_desktop/scenes/instrument_scenes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "classic_scene_testing.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::classic_green;
using scene_testing::feed_of;
using scene_testing::find_text;
using scene_testing::painted;
using scene_testing::painted_texts;
using scene_testing::SceneTestCanvas;
using ui_toolkit::PathShape;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The scope's paths after its 18 grid lines.
std::vector<PathShape> instrument_traces(const ui_toolkit::DrawList& list) {
    auto paths = painted<PathShape>(list);
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. The code therefore
    // runs on with fewer than 18 paths, and the erase has to be clamped to the real size.
    EXPECT_GE(paths.size(), 18u);
    paths.erase(paths.begin(), paths.begin() + std::min<std::ptrdiff_t>(18, std::ssize(paths)));
    return paths;
}

TEST(ScopeScene, RateTexts) {
    // The unit changes at 1024 · 1024 = 1'048'576. One byte less is 1023.999 KB, which rounds to
    // 1024 KB and does not move up to MB. 511 / 1024 is 0.499 and rounds down to 0.
    const std::pair<std::optional<double>, std::string_view> cases[] = {
        {1'048'576.0, "1.0 MB/s"},
        {1'048'575.0, "1024 KB/s"},
        {5'400'000.0, "5.1 MB/s"},
        {0.0, "0 KB/s"},
        {511.0, "0 KB/s"},
        {std::nullopt, "—"},
        {std::numeric_limits<double>::quiet_NaN(), "—"},
    };
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(scope_rate_text(rate), text) << (rate ? *rate : -1);
}

// Of s0 to s5, s0 has too few samples and s1 to s4 fill the four places, so s5 is left out
// although its history is long enough.
TEST(ScopeScene, AtMostFourTracesOfSessionsWithTwoSamplesOrMore) {
    const auto theme = classic_green();
    SceneFeed feed = feed_of(6);
    feed.sessions[0].receive_history = {5};  // one sample: skipped
    for (std::size_t i = 1; i < 6; ++i)
        feed.sessions[i].receive_history = {1, 2, 3};
    // Only s1 gets a current rate: 2048 / 1024 = 2 KB/s. The other labels show a dash, so a label
    // depends on receive and not on the history.
    feed.sessions[1].receive = 2048;
    const Rect rect{{0, 0}, {416, 272}};  // plot (16, 48) – (400, 248)
    SceneTestCanvas canvas;
    paint_scope_scene(canvas.canvas, rect, 0, theme, feed);
    const auto traces = instrument_traces(canvas.list);
    ASSERT_EQ(traces.size(), 4u);
    // The fourth trace takes colour 3 and the third colour 4; the order is not simply ascending.
    const ui_toolkit::Color colors[] = {theme.colors[1], theme.colors[2], theme.colors[4], theme.colors[3]};
    for (std::size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(traces[j].stroke, (ui_toolkit::Stroke{1.6F, colors[j]})) << j;
        EXPECT_EQ(traces[j].points.size(), 3u);
    }
    const auto texts = painted_texts(canvas.list);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "s1 RX 2 KB/s");
    EXPECT_EQ(texts[1].text, "s2 RX —");
    EXPECT_EQ(texts[3].text, "s4 RX —");
    // Labels end at the plot's right edge. The third one starts 4 below the plot's top plus 32 for
    // the two labels above it, 16 apiece.
    EXPECT_FLOAT_EQ(texts[2].pos.x + texts[2].size.x, 400);
    EXPECT_FLOAT_EQ(texts[2].pos.y, 48 + 4 + 32);
    EXPECT_EQ(texts[2].color, theme.colors[4]);
    EXPECT_FALSE(find_text(canvas.list, "s5 RX —"));
}

TEST(ScopeScene, TracesScaleToTheirLargestSampleAndZeroRunsAlongTheBottom) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {416, 272}};  // plot 384 × 200
    // Returns the points of the one trace that a single session with this history gives; at(0)
    // throws, and so fails the test, if nothing was traced.
    const auto trace = [&](std::vector<double> history) {
        SceneFeed feed = feed_of(1);
        feed.sessions[0].receive_history = std::move(history);
        SceneTestCanvas canvas;
        paint_scope_scene(canvas.canvas, rect, 0, theme, feed);
        return instrument_traces(canvas.list).at(0).points;
    };
    // Three samples span the width of 384 in two steps of 192: x = 16, 208, 400.
    EXPECT_EQ(trace({0, 0, 0}), (std::vector<Vec2>{{16, 248}, {208, 248}, {400, 248}}));
    // The largest sample reaches 0.9 of the height, 180 of 200. With the scale held at 1, a sample
    // of 0.5 rises 90 and not the full 180.
    EXPECT_EQ(trace({0.5, 0.25}), (std::vector<Vec2>{{16, 248 - 90}, {400, 248 - 45}})) << "the scale is at least 1";
    // The largest sample is 200, so 50 rises 180 · 0.25 = 45 to y = 203 and 200 rises to y = 68.
    // The NaN must not spoil that maximum, and -3 must not fall below the plot.
    const auto scaled = trace({50, std::numeric_limits<double>::quiet_NaN(), 200, -3});
    ASSERT_EQ(scaled.size(), 4u);
    EXPECT_FLOAT_EQ(scaled[0].y, 248 - 0.9F * 200 * 0.25F);
    EXPECT_FLOAT_EQ(scaled[1].y, 248) << "a sample that is no number sits on the bottom";
    EXPECT_FLOAT_EQ(scaled[2].y, 248 - 0.9F * 200);
    EXPECT_FLOAT_EQ(scaled[3].y, 248);
}

TEST(ScopeScene, WithoutTracesAnIdleWaveMovesAndTheMessageShows) {
    // The language has to be set before painting, as the message is looked up by its Korean text.
    const scene_testing::ScopedSceneLanguage korean(vorlinth_i18n::UiLanguage::Ko);
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {416, 272}};
    SceneTestCanvas canvas;
    paint_scope_scene(canvas.canvas, rect, 0, theme, feed_of(2));
    const auto waves = instrument_traces(canvas.list);
    ASSERT_EQ(waves.size(), 1u);
    ASSERT_EQ(waves[0].points.size(), 121u);
    EXPECT_EQ(waves[0].stroke, (ui_toolkit::Stroke{1.5F, lerp_color(theme.colors[6], theme.colors[1], 0.35F)}));
    // 148 is the middle of the plot, halfway between 48 and 248.
    EXPECT_FLOAT_EQ(waves[0].points[0].y, 148) << "both sines are 0 at the left edge at t = 0";
    EXPECT_FLOAT_EQ(waves[0].points[120].x, 400);
    const auto message = find_text(canvas.list, "수집 중인 호스트 없음");
    ASSERT_TRUE(message);
    EXPECT_FLOAT_EQ(message->pos.x + message->size.x / 2, 208);
    EXPECT_FLOAT_EQ(message->pos.y + message->size.y / 2, 48 + 0.82F * 200);
    SceneTestCanvas later;
    paint_scope_scene(later.canvas, rect, 0.5, theme, feed_of(2));
    // Half a second later the left edge has left the middle line, so the wave depends on the time
    // passed in.
    EXPECT_NE(instrument_traces(later.list).at(0).points[0].y, 148);
}

TEST(GaugesScene, CellsInUpToThreeColumnsForTheFirstSixSessions) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {600, 430}};  // cells below 30 points
    const auto titles = [&](std::size_t n) {
        SceneTestCanvas canvas;
        paint_gauges_scene(canvas.canvas, rect, 0, theme, feed_of(n));
        std::vector<scene_testing::PaintedText> found;
        // Keeps the session names s0, s1 and so on, and drops the other texts in the cells.
        for (const auto& text : painted_texts(canvas.list))
            if (text.text.starts_with("s")) found.push_back(text);
        return found;
    };
    // Four: 3 columns of 200, 2 rows of 200; r = 0.26·200 = 52.
    const auto four = titles(4);
    ASSERT_EQ(four.size(), 4u);
    // The fourth session wraps to the first column of the second row. That cell's centre is (100,
    // 330), and its title ends 22 above the gauge radius of 52, at y = 256.
    EXPECT_FLOAT_EQ(four[3].pos.x + four[3].size.x / 2, 100);
    EXPECT_FLOAT_EQ(four[3].pos.y + four[3].size.y, 30 + 200 + 100 - 22 - 52);
    EXPECT_FLOAT_EQ(four[2].pos.x + four[2].size.x / 2, 500);
    // Seven: the first six.
    const auto seven = titles(7);
    ASSERT_EQ(seven.size(), 6u);
    EXPECT_EQ(seven.back().text, "s5");
    // Two: two columns of 300 in one row.
    const auto two = titles(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FLOAT_EQ(two[1].pos.x + two[1].size.x / 2, 450);
}

TEST(GaugesScene, ArcsFillByThePercentAndTurnAlertFromEightyFive) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {300, 330}};  // one cell 300 × 300, r = 78
    const auto gauges = [&](std::optional<double> cpu, std::optional<double> memory) {
        SceneFeed feed = feed_of(1);
        feed.sessions[0].cpu = cpu;
        feed.sessions[0].memory = memory;
        SceneTestCanvas canvas;
        paint_gauges_scene(canvas.canvas, rect, 0, theme, feed);
        return std::pair{painted<PathShape>(canvas.list), painted_texts(canvas.list)};
    };
    // The colour follows the raw value and the text the rounded one: 84.9 reads 85% but keeps the
    // normal colour. Above 100 the text still shows the true figure.
    const struct {
        double cpu;
        ui_toolkit::Color color;
        std::string_view text;
    } cases[] = {
        {85, theme.colors[5], "85%"},
        {84.9, theme.colors[1], "85%"},
        {130, theme.colors[5], "130%"},
        {12.4, theme.colors[1], "12%"},
    };
    for (const auto& c : cases) {
        const auto [paths, texts] = gauges(c.cpu, 40);
        ASSERT_EQ(paths.size(), 4u) << c.cpu;  // track and value of each gauge
        EXPECT_EQ(paths[1].stroke, (ui_toolkit::Stroke{5, c.color})) << c.cpu;
        EXPECT_EQ(paths[3].stroke.color, theme.colors[2]) << "memory at 40 %";
        EXPECT_EQ(texts[1].text, c.text);
        EXPECT_EQ(texts[1].color, theme.colors[3]);
    }
    // 130 % fills the arc to its end, like the track.
    const auto [full, full_texts] = gauges(130, 40);
    EXPECT_EQ(full[1].points.size(), 49u);
    EXPECT_NEAR(full[1].points.back().x, full[0].points.back().x, 1e-3);
    EXPECT_NEAR(full[1].points.back().y, full[0].points.back().y, 1e-3);
    // The track spans 270° from the lower left with its gap at the bottom.
    const float r = 0.26F * 300;
    const Vec2 g{150 - 1.15F * r, 180};
    // With y pointing down, 3π/4 lies at the lower left: about (10.7, 229.6).
    EXPECT_NEAR(full[0].points.front().x, g.x + 0.9F * r * std::cos(3 * std::numbers::pi / 4), 1e-3);
    EXPECT_NEAR(full[0].points.front().y, g.y + 0.9F * r * std::sin(3 * std::numbers::pi / 4), 1e-3);
    EXPECT_EQ(full[0].stroke, (ui_toolkit::Stroke{5, theme.colors[6]}));
    // Labels under each gauge.
    EXPECT_EQ(full_texts[2].text, "CPU");
    EXPECT_FLOAT_EQ(full_texts[2].pos.y, 180 + 6 + 0.9F * r);
}

TEST(GaugesScene, MissingFiguresShowADashAndNotCollectingWhenBothAreMissing) {
    const scene_testing::ScopedSceneLanguage korean(vorlinth_i18n::UiLanguage::Ko);
    const auto theme = classic_green();
    SceneFeed feed = feed_of(2);
    // One figure is set out of four, which leaves three dashes. The first session still has its
    // memory, so it gets no note.
    feed.sessions[0].memory = 50;
    SceneTestCanvas canvas;
    paint_gauges_scene(canvas.canvas, {{0, 0}, {600, 330}}, 0, theme, feed);
    std::size_t dashes = 0;
    for (const auto& text : painted_texts(canvas.list)) {
        if (text.text != "—") continue;
        ++dashes;
        EXPECT_EQ(text.color, lerp_color(theme.colors[6], theme.colors[3], 0.4F));
    }
    EXPECT_EQ(dashes, 3u);
    // Only the second session collects nothing.
    const auto idle = find_text(canvas.list, "수집 안 함");
    ASSERT_TRUE(idle);
    const float r = 0.26F * 300;
    EXPECT_FLOAT_EQ(idle->pos.x + idle->size.x / 2, 450);
    // The cell's centre is at y = 180, so the note starts at 180 + 78 + 26 = 284, clear of the
    // bottom edge at 330.
    EXPECT_FLOAT_EQ(idle->pos.y, 180 + r + 26);
    // A missing value draws its track only.
    EXPECT_EQ(painted<PathShape>(canvas.list).size(), 2u + 1u + 2u);

    // In a short second row the note keeps above the bottom edge; the
    // first row's stands where it belongs, under its gauges.
    SceneTestCanvas rows;
    // Cells are 160 × 120, so r = 31.2. The first note starts at 90 + 57.2 = 147.2; in the second
    // row the same rule would give 267.2, so the limit of 270 - 16 = 254 takes over.
    paint_gauges_scene(rows.canvas, {{0, 0}, {480, 270}}, 0, theme, scene_testing::feed_of(4));
    std::vector<float> notes;
    for (const auto& text : painted_texts(rows.list))
        if (text.text == "수집 안 함") notes.push_back(text.pos.y);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_FLOAT_EQ(notes[0], 30 + 60 + 0.26F * 120 + 26);
    EXPECT_FLOAT_EQ(notes[3], 270 - 16);

    // An empty feed paints one message and no cells.
    SceneTestCanvas none;
    paint_gauges_scene(none.canvas, {{0, 0}, {600, 330}}, 0, theme, {});
    const auto texts = painted_texts(none.list);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "열린 세션 없음");
}

TEST(GaugesScene, ATinyCellKeepsGaugesOfRadiusEighteen) {
    const auto theme = classic_green();
    SceneFeed feed = feed_of(1);
    feed.sessions[0].cpu = 10;
    SceneTestCanvas canvas;
    // 0.26 · 40 would be a radius of only 10.4, so the minimum of 18 applies.
    paint_gauges_scene(canvas.canvas, {{0, 0}, {60, 70}}, 0, theme, feed);  // one cell 60 × 40
    const auto paths = painted<PathShape>(canvas.list);
    ASSERT_FALSE(paths.empty());
    const Vec2 g{30 - 1.15F * 18, 50};
    const Vec2 first = paths[0].points.front();
    // The distance from the gauge's centre gives the arc radius, 16.2, whatever angle the track
    // starts at.
    EXPECT_NEAR(std::hypot(first.x - g.x, first.y - g.y), 0.9F * 18, 1e-3);
}

}  // namespace
}  // namespace vorlinth_desktop
