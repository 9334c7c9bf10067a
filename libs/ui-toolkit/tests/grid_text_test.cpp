// The grid-text path a terminal draws with: characters on their columns,
// wide ones centred in two cells, rows kept while unchanged.
#include <gtest/gtest.h>

#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace {

const Color ink = Color::rgb(0, 0, 0);

GridRowJob row_of(const std::vector<std::string>& chars, float size = 14) {
    GridRowJob job{.font = {.size = size}};
    for (const std::string& c : chars) {
        // Hangul syllables (U+AC00 to U+D7A3, lead bytes EA to ED) are wide:
        // they take this column and the next.
        const unsigned char lead = c.empty() ? 0 : static_cast<unsigned char>(c[0]);
        const bool wide = lead >= 0xea && lead <= 0xed;
        job.cells.push_back({c, static_cast<std::uint8_t>(wide ? 2 : 1), {.color = ink}});
        if (wide) job.cells.push_back({"", 0, {.color = ink}});
    }
    return job;
}

// The left and right edges (in points) of dark pixels in a band of rows.
std::pair<float, float> ink_span(const Image& img, float scale, Rect band) {
    int lo = img.width, hi = -1;
    for (int y = static_cast<int>(band.min.y * scale); y < static_cast<int>(band.max.y * scale); ++y) {
        for (int x = static_cast<int>(band.min.x * scale); x < static_cast<int>(band.max.x * scale); ++x) {
            const Color p = img.pixel(x, y);
            if (p.r + p.g + p.b < 3 * 160) {
                lo = std::min(lo, x);
                hi = std::max(hi, x + 1);
            }
        }
    }
    return {static_cast<float>(lo) / scale, static_cast<float>(hi) / scale};
}

struct Grid {
    std::unique_ptr<Application> app = std::move(*Application::create({.headless = true}));
    std::vector<GridRowJob> rows;
    std::vector<std::shared_ptr<const Galley>> shown;
    GridMetrics m{};
    WindowHandle window = app->open_window({.title = "grid", .size = {400, 120}}, [this](Ui& ui) {
        shown.clear();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            m = ui.grid_metrics(rows[r].font);
            shown.push_back(ui.layout_grid_row(rows[r]));
            ui.painter().text({10, 10 + m.cell_height * static_cast<float>(r)}, shown.back());
        }
    });
};

TEST(UiToolkitGridText, CharactersSitOnTheirColumnsAndWideOnesAreCentred) {
    Grid g;
    // A row of wide syllables, then Latin after them; a row of Latin with a
    // combining mark (laid out on its own) and an arrow. Blanks between the
    // characters let each one's ink be measured alone.
    g.rows.push_back(row_of({"한", " ", "국", " ", "어", " ", "X", " ", "y"}));
    g.rows.push_back(row_of({"a", " ", "e\u0301", " ", "\u2192", " ", "M"}));
    g.app->step(true);
    const GridMetrics m = g.m;
    const float size_m =
        g.app->context().text().layout(TextJob::simple("M", {.family = monospace_family, .size = 14}))->size.x;
    EXPECT_NEAR(m.cell_width, size_m, 0.6f);  // the advance of "M" (Qt's layout rounds to whole pixels)
    EXPECT_GE(m.cell_height, 14);
    ASSERT_EQ(g.shown.size(), 2u);
    const Galley& wide = *g.shown[0];
    EXPECT_EQ(wide.shown_text(), "한 국 어 X y");
    EXPECT_FALSE(wide.has_missing_glyphs());
    EXPECT_FALSE(g.shown[1]->has_missing_glyphs());
    EXPECT_FLOAT_EQ(wide.size.x, 12 * m.cell_width);
    // Boundaries fall on columns whatever the glyphs' advances.
    for (auto [index, column] : {std::pair{0, 0}, {1, 2}, {2, 3}, {6, 9}, {9, 12}})
        EXPECT_FLOAT_EQ(wide.x_of_char(static_cast<std::size_t>(index)), static_cast<float>(column) * m.cell_width);
    EXPECT_EQ(wide.cursor_at({9.4f * m.cell_width, 3}), 6u);

    // A fractional scale too: glyphs stay on their columns at any scale.
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        auto img = g.app->screenshot(g.window, scale);
        ASSERT_TRUE(img);
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS")) {
            (void)save_png(*img, std::string(dir) + "/grid-" + std::to_string(static_cast<int>(scale * 100)) + ".png");
        }
        auto cell_band = [&](int row, int column, int columns) {
            const float x = 10 + static_cast<float>(column) * m.cell_width;
            const float y = 10 + static_cast<float>(row) * m.cell_height;
            return Rect{{x - m.cell_width / 2, y},
                        {x + (static_cast<float>(columns) + 0.5f) * m.cell_width, y + m.cell_height}};
        };
        for (int syllable = 0; syllable < 3; ++syllable) {
            // Its ink is centred on its two cells (Noto's Hangul is narrower).
            auto [lo, hi] = ink_span(*img, scale, cell_band(0, 3 * syllable, 2));
            const float centre = 10 + (3.0f * static_cast<float>(syllable) + 1) * m.cell_width;
            EXPECT_NEAR((lo + hi) / 2, centre, 1.0f) << syllable << " at " << scale;
            EXPECT_GT(hi - lo, m.cell_width);
        }
        // After three wide characters the Latin letters have not drifted.
        for (int column : {9, 11}) {
            auto [lo, hi] = ink_span(*img, scale, cell_band(0, column, 1));
            EXPECT_GE(lo, 10 + static_cast<float>(column) * m.cell_width - 0.5f) << column;
            EXPECT_LE(hi, 10 + static_cast<float>(column + 1) * m.cell_width + 0.5f) << column;
        }
        // The combining mark and the arrow stay in their own cells too.
        for (int column : {2, 4, 6}) {
            auto [lo, hi] = ink_span(*img, scale, cell_band(1, column, 1));
            EXPECT_GE(lo, 10 + static_cast<float>(column) * m.cell_width - 1) << column;
            EXPECT_LE(hi, 10 + static_cast<float>(column + 1) * m.cell_width + 1) << column;
        }
    }
}

TEST(UiToolkitGridText, BackgroundsAndDecorationsCoverTheirCells) {
    Grid g;
    const Color red = Color::rgb(255, 0, 0), blue = Color::rgb(0, 0, 255);
    GridRowJob row = row_of({"a", "b", "c", "d", "e", "f"});
    row.cells[1].style.background = blue;
    row.cells[2].style.background = blue;  // joined with the cell before
    row.cells[4].style = {.color = red, .underline = true};
    row.cells[5].style = {.color = red, .underline = true};
    g.rows.push_back(row);
    g.app->step(true);
    const GridMetrics m = g.m;
    auto img = g.app->screenshot(g.window, 1);
    ASSERT_TRUE(img);
    // Background: whole cells 1 and 2, top to bottom, nothing in cell 0 or 3.
    int blue_columns = 0;
    for (int x = 10; x < 10 + static_cast<int>(6 * m.cell_width); ++x)
        blue_columns += img->pixel(x, 10 + static_cast<int>(m.cell_height) - 1) == blue;
    EXPECT_NEAR(blue_columns, 2 * m.cell_width, 1.5);
    // Underline: one solid row under cells 4 and 5 only.
    int best = 0;
    for (int y = 10; y < 10 + static_cast<int>(m.cell_height); ++y) {
        int n = 0;
        for (int x = 0; x < img->width; ++x)
            n += img->pixel(x, y) == red;
        best = std::max(best, n);
    }
    EXPECT_NEAR(best, 2 * m.cell_width, 1.5);
}

// Long runs of one colour are painted from glyph images made once; they must
// look like the same glyphs painted one by one.
TEST(UiToolkitGridText, LongRunsLookLikeGlyphsPaintedOneByOne) {
    Grid g;
    const Color teal = Color::rgb(20, 160, 150);
    auto coloured = [&](std::vector<std::string> chars) {
        GridRowJob row = row_of(chars);
        for (GridCell& cell : row.cells)
            cell.style.color = teal;
        return row;
    };
    // Three glyphs are a short run; the same three and one more a long one.
    const GridRowJob short_run = coloured({"W", "g", "@", " ", " "});
    const GridRowJob long_run = coloured({"W", "g", "@", " ", "Q"});
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        g.rows = {short_run};
        g.app->step(true);
        auto one_by_one = g.app->screenshot(g.window, scale);
        g.rows = {long_run};
        g.app->step(true);
        auto sprites = g.app->screenshot(g.window, scale);
        ASSERT_TRUE(one_by_one && sprites);
        const GridMetrics m = g.m;
        int inked = 0, largest = 0;
        for (int y = static_cast<int>(10 * scale); y < static_cast<int>((10 + m.cell_height) * scale); ++y) {
            for (int x = 0; x < static_cast<int>((10 + 3 * m.cell_width) * scale); ++x) {
                const Color a = one_by_one->pixel(x, y), b = sprites->pixel(x, y);
                inked += a != one_by_one->pixel(0, 0);
                largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        }
        EXPECT_GT(inked, 20) << scale;
        EXPECT_LE(largest, 24) << "at " << scale;
    }
}

TEST(UiToolkitGridText, UnchangedRowsKeepTheirGalley) {
    Grid g;
    g.rows = {row_of({"a", "b"}), row_of({"c", "d"})};
    g.app->step(true);
    const auto first = g.shown;
    g.app->step(true);
    EXPECT_EQ(g.shown[0], first[0]);
    EXPECT_EQ(g.shown[1], first[1]);
    g.rows[1].cells[0].style.color = Color::rgb(9, 9, 9);  // only row 1 changes
    g.app->step(true);
    EXPECT_EQ(g.shown[0], first[0]);
    EXPECT_NE(g.shown[1], first[1]);
    // A cell size of its own is another row.
    g.rows[0].cell_height = 40;
    g.app->step(true);
    EXPECT_NE(g.shown[0], first[0]);
    EXPECT_FLOAT_EQ(g.shown[0]->size.y, 40);
}

}  // namespace
}  // namespace ui_toolkit
