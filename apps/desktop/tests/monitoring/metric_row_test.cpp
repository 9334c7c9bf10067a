// The metric line painted headless: the bar's fill, its warning colour and
// the value's.
#include "vorlinth_desktop/monitoring/metric_row.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "desktop_test_support.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/label_check.hpp"

namespace vorlinth_desktop {
namespace {

// One row painted in a window of its own on a palette's panel (the light
// one unless named), at a screenshot scale.
struct MetricRowShot {
    ui_toolkit::Image image;
    // Empty when the last output's access list holds no ProgressBar node. The rectangle is in
    // window points, whatever the screenshot scale.
    std::optional<ui_toolkit::Rect> bar;
    // The text line alone, 22 points high over the full window width, so the bar beneath it stays
    // outside.
    ui_toolkit::Rect row;
};

// Runs a headless application of its own for each call, so no shot shares state with another. The
// window callback paints the panel and the row, the bar's place is read back from the access
// nodes, and the pixels come from a screenshot.
MetricRowShot metric_row_shot(bool show_bar, double percent, double warn_at, const std::string& name,
                              const kestrune_ui_kit::Palette& palette = kestrune_ui_kit::builtin_light_palette(),
                              float scale = 1) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    MetricRowShot shot;
    auto window = app->open_window({.title = "metric row", .size = {320, 60}}, [&](ui_toolkit::Ui& ui) {
        ui.painter().rect(ui.screen_rect(), 0, palette.bg_panel);
        // Taken before metric_row draws, so it marks where the line starts.
        const float top = ui.available().min.y;
        metric_row(ui, palette, "CPU", "42.0%", show_bar, percent, warn_at);
        // The callback writes into the local shot by reference and overwrites it each time it
        // runs, so the last run's position remains.
        shot.row = {{ui.screen_rect().min.x, top}, {ui.screen_rect().max.x, top + 22}};
    });
    // The callback fills shot.row while the frames run, so the output and the screenshot are read
    // only after these steps.
    app->step(true);
    app->step(true);
    for (const auto& node : app->last_output(window)->access)
        if (node.role == ui_toolkit::AccessRole::ProgressBar) shot.bar = node.rect;
    shot.image = app->screenshot(window, scale).value_or(ui_toolkit::Image{});
    testing::keep_screenshot(shot.image, "metric-row-" + name);
    app->close_window(window);
    return shot;
}

// Counts exact matches of the palette's warning colour, so blended glyph edges do not count. The
// range is in image pixels, top included and bottom excluded: a shot at scale 2 needs its points
// doubled first.
int metric_row_amber_pixels(const ui_toolkit::Image& image, float top, float bottom,
                            const kestrune_ui_kit::Palette& palette = kestrune_ui_kit::builtin_light_palette()) {
    const auto amber = palette.warning;
    int count = 0;
    for (int y = static_cast<int>(top); y < static_cast<int>(bottom) && y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += image.pixel(x, y) == amber;
    return count;
}

TEST(MetricRow, TheBarFillsItsShareInAccentOrAmberFromTheWarningOn) {
    const auto palette = kestrune_ui_kit::builtin_light_palette();
    const auto track = palette.bg_hover;
    const auto accent = palette.accent;
    const auto amber = palette.warning;
    // Every ordered comparison with NaN is false, so this case expects neither a fill nor the
    // warning colour.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double percent;
        double warn_at;
        // Expected colours near the left end, at 70 % of the width and near the right end.
        ui_toolkit::Color left, middle_right, right;
    };
    // The samples tell the fills apart: 50 % ends before the 70 % sample, 80 % passes it but stops
    // short of the right end. 150 is held to a full bar, and its limit of 200 keeps that bar in
    // accent.
    const Case cases[] = {
        {"half", 50, 80, accent, track, track},
        {"at-the-warning", 80, 80, amber, amber, track},
        {"nan", nan, 80, track, track, track},
        {"nothing", 0, 80, track, track, track},
        {"over-full", 150, 200, accent, accent, accent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shot = metric_row_shot(true, c.percent, c.warn_at, c.name);
        ASSERT_TRUE(shot.bar);
        const auto& bar = *shot.bar;
        EXPECT_FLOAT_EQ(bar.height(), 4);
        EXPECT_GE(bar.min.y, shot.row.max.y) << "the bar sits under the line";
        // At scale 1 a point is a pixel, so the bar's coordinates index the image directly.
        const int y = static_cast<int>(bar.center().y);
        EXPECT_EQ(shot.image.pixel(static_cast<int>(bar.min.x) + 4, y), c.left);
        EXPECT_EQ(shot.image.pixel(static_cast<int>(bar.min.x + bar.width() * 0.7f), y), c.middle_right);
        EXPECT_EQ(shot.image.pixel(static_cast<int>(bar.max.x) - 4, y), c.right);
        // The value is amber exactly when the bar is.
        const bool warning = c.percent >= c.warn_at;
        // Only the text line is scanned; the bar starts at or below its bottom, so an amber fill
        // cannot pass for an amber value.
        EXPECT_EQ(metric_row_amber_pixels(shot.image, shot.row.min.y, shot.row.max.y) > 0, warning);
    }
}

TEST(MetricRow, WithoutTheBarNothingIsAmberAndNoBarIsDrawn) {
    // 95 is past the limit of 80, so only the missing bar can account for the absence of amber.
    const auto shot = metric_row_shot(false, 95, 80, "no-bar");
    EXPECT_FALSE(shot.bar);
    EXPECT_EQ(metric_row_amber_pixels(shot.image, 0, static_cast<float>(shot.image.height)), 0);
}

// The dark palette at 2x: the bar and the value take that palette's amber,
// and the bar's fill reaches from its left end.
TEST(MetricRow, TheDarkPaletteAt2xWarnsInItsOwnAmber) {
    const auto dark = kestrune_ui_kit::builtin_dark_palette();
    const auto shot = metric_row_shot(true, 90, 80, "dark-2x-warning", dark, 2);
    ASSERT_TRUE(shot.bar);
    // 320 points at scale 2 give 640 pixels, which the doubled coordinates below depend on.
    ASSERT_EQ(shot.image.width, 640);
    const int y = static_cast<int>(shot.bar->center().y * 2);
    EXPECT_EQ(shot.image.pixel(static_cast<int>(shot.bar->min.x * 2) + 8, y), dark.warning);
    // At 90 % the fill ends before this sample, 4 points from the right end, so the dark track
    // shows.
    EXPECT_EQ(shot.image.pixel(static_cast<int>(shot.bar->max.x * 2) - 8, y), dark.bg_hover);
    EXPECT_GT(metric_row_amber_pixels(shot.image, shot.row.min.y * 2, shot.row.max.y * 2, dark), 0)
        << "the value is amber too";
}

// A label longer than the room before the value (a deep mount path beside
// its disk's figures) is cut with "…" short of the value, never drawn over
// it, and pointing at it shows it whole; a short label is drawn as it is.
TEST(MetricRow, ALongLabelIsCutBeforeTheValueAndShownWholeOnHover) {
    const std::string path = "/var/lib/containers/storage/overlay-images";
    const std::string value = "0.0 B / 4.0 KiB";
    struct Case {
        std::string label;
        float width;
        bool cut;
    };
    // The same path at two widths shows that the room decides the cut, not the length alone.
    for (const Case& c : {Case{path, 300, true}, Case{path, 520, false}, Case{"/", 300, false}}) {
        SCOPED_TRACE(c.label + " in " + std::to_string(c.width));
        auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
        const auto palette = kestrune_ui_kit::builtin_light_palette();
        auto window = app->open_window({.title = "metric row", .size = {c.width, 60}}, [&](ui_toolkit::Ui& ui) {
            ui.painter().rect(ui.screen_rect(), 0, palette.bg_panel);
            metric_row(ui, palette, c.label, value, true, 0, 90);
        });
        app->step(true);
        app->step(true);
        std::optional<ui_toolkit::testing::PaintedLabel> label;
        std::optional<ui_toolkit::testing::PaintedLabel> figures;
        for (const auto& painted : ui_toolkit::testing::painted_labels(*app->last_output(window))) {
            if (painted.text == value) figures = painted;
            // A cut label no longer equals its full text, so it is found by its first character.
            // Both labels begin with "/" while the value begins with "0", so the two searches
            // cannot pick the same text.
            if (painted.text.starts_with(c.label.substr(0, 1))) label = painted;
        }
        ASSERT_TRUE(label && figures);
        EXPECT_EQ(label->elided, c.cut);
        // The painted text must differ from the full label exactly when a cut is expected.
        EXPECT_EQ(label->text == c.label, !c.cut);
        EXPECT_LE(label->rect.max.x, figures->rect.min.x - 8) << "the label ends 8 points before the value";
        const auto check = ui_toolkit::testing::check_labels(*app, window);
        EXPECT_TRUE(check.cut.empty()) << "a cut label is spelled out on hover";
        // Ten times the scale keeps a decimal point out of the names: 1.5 gives the suffix 15.
        if (c.cut)
            for (const float scale : {1.0f, 1.5f, 2.0f})
                testing::keep_screenshot(app->screenshot(window, scale).value_or(ui_toolkit::Image{}),
                                         "metric-row-long-label-" + std::to_string(static_cast<int>(scale * 10)));
        app->close_window(window);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
