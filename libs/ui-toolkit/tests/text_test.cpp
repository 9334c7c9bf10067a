// Laid-out text on the Qt engine: decorations, hit-testing, caret and
// selection geometry, the family chain and fonts registered from bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace {

struct Canvas {
    std::unique_ptr<Application> app = std::move(*Application::create({.headless = true}));
    std::vector<std::pair<Vec2, std::shared_ptr<const Galley>>> items;
    WindowHandle window{};
    TextEngine& text() { return app->context().text(); }
    std::shared_ptr<const Galley> add(Vec2 pos, const TextJob& job) {
        items.emplace_back(pos, text().layout(job));
        return items.back().second;
    }
    Image shot(Vec2 size, float scale) {
        if (window.value == 0) {
            window = app->open_window({.title = "text", .size = size}, [this](Ui& ui) {
                for (auto& [pos, galley] : items)
                    ui.painter().text(pos, galley);
            });
        }
        app->step(true);
        auto img = app->screenshot(window, scale);
        EXPECT_TRUE(img);
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS")) {
            (void)save_png(*img, std::string(dir) + "/text-" + std::to_string(static_cast<int>(scale * 100)) + ".png");
        }
        return img ? *img : Image{};
    }
};

TextSection section(std::string text, Color color, bool underline = false, bool strike = false) {
    return {std::move(text), {.size = 16, .color = color, .underline = underline, .strikethrough = strike}};
}

// Pixels of exactly this colour per row, within [x0, x1).
std::vector<int> rows_of(const Image& img, Color c, int x0 = 0, int x1 = -1) {
    if (x1 < 0) x1 = img.width;
    std::vector<int> rows(static_cast<std::size_t>(img.height), 0);
    for (int y = 0; y < img.height; ++y) {
        for (int x = x0; x < x1; ++x)
            rows[static_cast<std::size_t>(y)] += img.pixel(x, y) == c;
    }
    return rows;
}

TEST(UiToolkitText, UnderlineAndStrikeLieUnderTheirOwnSectionOnEveryRow) {
    const Color ink = Color::rgb(0, 0, 0), red = Color::rgb(255, 0, 0), blue = Color::rgb(0, 0, 255);
    for (float scale : {1.0f, 2.0f}) {
        Canvas c;
        TextJob job;
        job.sections = {section("plain words ", ink), section("underlined words here", red, true),
                        section(" struck", blue, false, true)};
        job.wrap_width = 150;  // the underlined section goes over two rows
        auto g = c.add({10, 10}, job);
        ASSERT_EQ(g->rows, 3u) << g->shown_text();
        const Image img = c.shot({200, 100}, scale);
        // "underlined words" on the first row, less the space it wrapped at,
        // and "here" on the next.
        ASSERT_EQ(g->selection_rects(12, 33).size(), 2u);
        ASSERT_EQ(g->caret_rect(29).min.x, 0);
        for (const Rect& r : {g->selection_rects(12, 28).at(0), g->selection_rects(29, 33).at(0)}) {
            // A full-colour line of the section's width (within a pixel at
            // each end) in the lower part of its row: one device pixel
            // thick at 1x, two at 2x; snapped, so no half-coloured rows.
            const auto rows =
                rows_of(img, red, static_cast<int>((10 + r.min.x) * scale), static_cast<int>((10 + r.max.x) * scale));
            const int width = static_cast<int>(r.width() * scale);
            int line_rows = 0, first = -1;
            for (int y = static_cast<int>((10 + r.min.y) * scale); y < static_cast<int>((10 + r.max.y) * scale); ++y) {
                if (rows[static_cast<std::size_t>(y)] >= width - 2 * scale) {
                    ++line_rows;
                    if (first < 0) first = y;
                }
            }
            EXPECT_EQ(line_rows, static_cast<int>(scale)) << "scale " << scale;
            // It ends with its words: nothing red just right of them.
            ASSERT_GE(first, 0);
            const int end = static_cast<int>((10 + r.max.x) * scale);
            for (int x = end + 1; x < end + static_cast<int>(3 * scale); ++x)
                EXPECT_NE(img.pixel(x, first), red) << "scale " << scale << " x " << x;
            const float y_in_row = static_cast<float>(first) / scale - 10 - r.min.y;
            EXPECT_GT(y_in_row, r.height() * 0.6f);
            EXPECT_LT(y_in_row, r.height());
        }
        // Nothing red under the plain section on the first row.
        const float plain_end = g->caret_rect(12).min.x;
        const Rect first_row = g->selection_rects(0, 12).at(0);
        int stray = 0;
        const auto red_rows =
            rows_of(img, red, static_cast<int>(10 * scale), static_cast<int>((10 + plain_end - 1) * scale));
        for (int y = static_cast<int>((10 + first_row.min.y) * scale);
             y < static_cast<int>((10 + first_row.max.y) * scale); ++y)
            stray += red_rows[static_cast<std::size_t>(y)];
        EXPECT_EQ(stray, 0);
        // The strike-through crosses its own words in the upper half of
        // the text, above the baseline.
        const Rect struck = g->selection_rects(34, 40).at(0);
        const auto blue_rows = rows_of(img, blue, static_cast<int>((10 + struck.min.x) * scale),
                                       static_cast<int>((10 + struck.max.x) * scale));
        int strike_y = -1;
        for (int y = 0; y < img.height; ++y) {
            if (blue_rows[static_cast<std::size_t>(y)] >= static_cast<int>(struck.width() * scale) - 2 * scale) {
                strike_y = y;
                break;
            }
        }
        ASSERT_GE(strike_y, 0);
        const float strike_in_row = static_cast<float>(strike_y) / scale - 10 - struck.min.y;
        EXPECT_GT(strike_in_row, struck.height() * 0.3f);
        EXPECT_LT(strike_in_row, struck.height() * 0.7f);
    }
}

TEST(UiToolkitText, HitTestingCaretsAndSelectionOverWrappedRows) {
    Canvas c;
    TextJob job = TextJob::simple("alpha beta 감마 delta", {.size = 14});
    job.wrap_width = 90;
    auto g = c.add({0, 0}, job);
    ASSERT_GE(g->rows, 2u);
    EXPECT_EQ(g->char_count(), 19u);
    // Where the second row starts.
    std::size_t wrap = 0;
    for (std::size_t i = 1; i < g->char_count() && wrap == 0; ++i) {
        if (g->caret_rect(i).min.y > 0) wrap = i;
    }
    ASSERT_GT(wrap, 0u);
    const Rect row0 = g->caret_rect(0), row1 = g->caret_rect(wrap);
    EXPECT_FLOAT_EQ(row0.min.y, 0);
    EXPECT_FLOAT_EQ(row1.min.y, row0.max.y);  // rows touch
    EXPECT_FLOAT_EQ(row1.min.x, 0);
    EXPECT_EQ(row1.width(), 0);

    struct Case {
        Vec2 pos;
        std::size_t expect;
    };
    const float mid1 = row1.center().y;
    const Case cases[] = {
        {{-20, -20}, 0},                                           // above and left of everything
        {{1, row0.center().y}, 0},                                 // just inside the first character
        {{0.5f, mid1}, wrap},                                      // the start of the second row
        {{g->caret_rect(wrap + 1).min.x - 0.5f, mid1}, wrap + 1},  // nearest boundary
        {{1000, 1000}, g->char_count()},                           // below and right: the end
    };
    for (const Case& k : cases)
        EXPECT_EQ(g->cursor_at(k.pos), k.expect) << k.pos.x << "," << k.pos.y;
    // Past the end of the first row lands before the space it wrapped at.
    EXPECT_EQ(g->cursor_at({1000, row0.center().y}), wrap - 1);
    // Each character's caret round-trips through hit-testing.
    for (std::size_t i = 0; i <= g->char_count(); ++i) {
        const Rect caret = g->caret_rect(i);
        if (i + 1 != wrap) {
            EXPECT_EQ(g->cursor_at(caret.center()), i) << i;
        }
    }

    const auto both = g->selection_rects(2, wrap + 2);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_FLOAT_EQ(both[0].min.x, g->caret_rect(2).min.x);
    EXPECT_FLOAT_EQ(both[1].min.x, 0);
    EXPECT_FLOAT_EQ(both[1].max.x, g->caret_rect(wrap + 2).min.x);
    EXPECT_TRUE(g->selection_rects(5, 5).empty());
    EXPECT_TRUE(g->selection_rects(9, 3).empty());

    // Characters outside the Basic Multilingual Plane count once.
    auto emoji = c.text().layout(TextJob::simple("a\U0001F600b", {.size = 14}));
    EXPECT_EQ(emoji->char_count(), 3u);
    EXPECT_GT(emoji->caret_rect(2).min.x, emoji->caret_rect(1).min.x);
    EXPECT_EQ(emoji->cursor_at({emoji->caret_rect(3).min.x + 5, 5}), 3u);
}

TEST(UiToolkitText, ProportionalFamilyDrawsLatinAndHangulFromTheirChosenFaces) {
    Canvas c;
    TextEngine& t = c.text();
    auto width = [&](const std::string& text, const std::string& family, FontWeight weight = FontWeight::Regular) {
        return t.layout(TextJob::simple(text, {.family = family, .size = 20, .weight = weight}))->size.x;
    };
    for (FontWeight w : {FontWeight::Regular, FontWeight::Bold}) {
        EXPECT_FLOAT_EQ(width("Remote workspace", proportional_family, w), width("Remote workspace", "Inter", w));
        EXPECT_FLOAT_EQ(width("원격작업", proportional_family, w), width("원격작업", "Noto Sans CJK KR", w));
        EXPECT_NE(width("Remote workspace", proportional_family, w), width("Remote workspace", "DejaVu Sans", w));
    }
    EXPECT_FLOAT_EQ(width("원격", monospace_family), width("원격", "Noto Sans Mono CJK KR"));
}

TEST(UiToolkitText, HorizontalStrokesLandOnWholePixelRowsAtOneTime) {
    // Bars and horizontal strokes, Latin and Han, on rows that start between
    // pixels. Hinted vertically they fill whole pixel rows, so few of their
    // pixels are grey (0.14 here); unhinted each spreads over two grey rows
    // (0.44).
    Canvas c;
    for (int i = 0; i < 4; ++i)
        c.add({10, 10.3f + 24 * static_cast<float>(i)},
              TextJob::simple("= \u2261 \u4e09 \u4e8c \u5de5", {.size = 13, .color = Color::rgb(0, 0, 0)}));
    const Image img = c.shot({160, 110}, 1);
    int ink = 0, grey = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const int v = img.pixel(x, y).r;
            ink += v < 250;
            grey += v > 60 && v < 200;
        }
    }
    ASSERT_GT(ink, 100);
    EXPECT_LT(static_cast<double>(grey) / ink, 0.3);
}

std::shared_ptr<const std::vector<std::uint8_t>> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
}

// The top row holding ink in a rectangle given in points.
int top_ink(const Image& img, Rect r) {
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y) {
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
            const Color p = img.pixel(x, y);
            if (p.r + p.g + p.b < 3 * 128) return y;
        }
    }
    return -1;
}

TEST(UiToolkitText, FontsRegisteredFromBytesWithFaceAndVerticalOffset) {
    const auto cjk = read_file("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    const auto latin = read_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    ASSERT_GT(cjk->size(), 1000u);
    ASSERT_GT(latin->size(), 1000u);
    Canvas c;
    TextEngine& t = c.text();
    FontDefinitions defs = t.fonts();
    ASSERT_TRUE(defs.families.contains(proportional_family));
    defs.data["kr"] = {cjk, 1};  // face 1 of the collection is the Korean one
    // A face's offset goes with its family name: the Chinese face (2), whose
    // Hangul is drawn as the Korean face's.
    defs.data["sc-low"] = {cjk, 2, 0.5f};
    defs.data["serif"] = {latin, 0};
    defs.data["junk"] = {std::make_shared<const std::vector<std::uint8_t>>(64, std::uint8_t{7}), 0};
    defs.data["no-face"] = {cjk, 40};
    defs.families["korean"] = {"kr"};
    defs.families["korean-low"] = {"sc-low"};
    defs.families["serif-first"] = {"junk", "serif", "kr"};
    auto rejected = t.set_fonts(defs);
    std::sort(rejected.begin(), rejected.end());
    EXPECT_EQ(rejected, (std::vector<std::string>{"junk", "no-face"}));
    EXPECT_EQ(t.fonts(), defs);
    // The engine's own defaults stay what they were.
    EXPECT_TRUE(t.default_fonts().data.empty());
    EXPECT_EQ(t.default_fonts().families.at(proportional_family), defs.families.at(proportional_family));

    // The Korean face from bytes draws as the installed Korean face does.
    TextFormat korean{.family = "korean", .size = 24};
    TextFormat installed{.family = "Noto Sans CJK KR", .size = 24};
    TextFormat lowered{.family = "korean-low", .size = 24};
    auto from_bytes = c.add({0, 0}, TextJob::simple("한국어 直", korean));
    c.add({0, 50}, TextJob::simple("한국어 直", installed));
    c.add({0, 100}, TextJob::simple("한국어 直", lowered));
    // A family skips data that could not be used and falls back per character.
    auto serif = c.add({0, 150}, TextJob::simple("Serif 한", {.family = "serif-first", .size = 24}));
    EXPECT_FALSE(from_bytes->has_missing_glyphs());
    EXPECT_FALSE(serif->has_missing_glyphs());
    EXPECT_NE(serif->size.x, t.layout(TextJob::simple("Serif 한", {.size = 24}))->size.x);
    const Image img = c.shot({200, 200}, 1);
    int differing = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 200; ++x)
            differing += img.pixel(x, y) != img.pixel(x, y + 50);
    }
    EXPECT_EQ(differing, 0);
    // Half the font size lower, the row itself as high as before.
    const int top = top_ink(img, {{0, 0}, {200, 50}}), low = top_ink(img, {{0, 100}, {200, 150}}) - 100;
    EXPECT_NEAR(low - top, 12, 1);
    EXPECT_EQ(c.items[2].second->size, from_bytes->size);

    // Back to the defaults: the added families are gone.
    t.set_fonts(FontDefinitions{.families = defs.families});
    EXPECT_TRUE(t.layout(TextJob::simple("한", korean))->size.x > 0);
}

// Every face of a collection, written out of it for Qt, draws as the face
// the system installed from the same file does.
TEST(UiToolkitText, EveryFaceOfACollectionDrawsAsItsInstalledFamily) {
    const auto cjk = read_file("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    ASSERT_GT(cjk->size(), 1000u);
    const std::vector<std::string> installed{"Noto Sans CJK JP",      "Noto Sans CJK KR",      "Noto Sans CJK SC",
                                             "Noto Sans CJK TC",      "Noto Sans CJK HK",      "Noto Sans Mono CJK JP",
                                             "Noto Sans Mono CJK KR", "Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC",
                                             "Noto Sans Mono CJK HK"};
    Canvas c;
    TextEngine& t = c.text();
    FontDefinitions defs = t.fonts();
    for (std::uint32_t face = 0; face < installed.size(); ++face) {
        const std::string name = "face-" + std::to_string(face);
        defs.data[name] = {cjk, face};
        defs.families[name] = {name};
    }
    EXPECT_TRUE(t.set_fonts(defs).empty());
    const std::string text = "한국어 直骨 Ag";
    for (std::size_t face = 0; face < installed.size(); ++face) {
        const float y = static_cast<float>(face) * 80;
        auto from_bytes = c.add({0, y}, TextJob::simple(text, {.family = "face-" + std::to_string(face), .size = 24}));
        c.add({0, y + 40}, TextJob::simple(text, {.family = installed[face], .size = 24}));
        EXPECT_FALSE(from_bytes->has_missing_glyphs()) << installed[face];
    }
    const Image img = c.shot({240, 800}, 1);
    for (std::size_t face = 0; face < installed.size(); ++face) {
        const int top = static_cast<int>(face) * 80;
        int differing = 0, ink = 0;
        for (int y = top; y < top + 40; ++y) {
            for (int x = 0; x < 240; ++x) {
                differing += img.pixel(x, y) != img.pixel(x, y + 40);
                ink += img.pixel(x, y) != img.pixel(0, top);
            }
        }
        EXPECT_EQ(differing, 0) << installed[face];
        EXPECT_GT(ink, 100) << installed[face];
    }
}

// Text that leaves the window and comes back a few frames later (a
// search's key erased, a page shown again) keeps its galley rather than
// being laid out again; text gone longer than the engine keeps it (300
// frames) is laid out anew.
TEST(UiToolkitText, TextShownAgainSoonKeepsItsGalley) {
    auto app = std::move(*Application::create({.headless = true}));
    bool shown = true;
    std::shared_ptr<const Galley> galley;
    const TextJob job = TextJob::simple("app-12345", {.size = 14});
    (void)app->open_window({.title = "kept text", .size = {200, 60}}, [&](Ui& ui) {
        ui.request_repaint();
        if (!shown) return;
        galley = ui.layout(job);
        ui.painter().text({0, 0}, galley);
    });
    const auto frames_without = [&](int frames) {
        shown = false;
        for (int i = 0; i < frames; ++i)
            app->step(true);
        shown = true;
        app->step(true);
    };
    app->step(true);
    const std::shared_ptr<const Galley> first = galley;
    frames_without(12);
    EXPECT_EQ(galley, first) << "shown again soon: the same galley";
    frames_without(400);
    EXPECT_NE(galley, first) << "gone long: laid out again";
}

TEST(UiToolkitText, EachSectionOfALineInItsOwnFontWholeOrCut) {
    Canvas c;
    TextEngine& t = c.text();
    const TextFormat plain{.family = proportional_family, .size = 16};
    const TextFormat mono{.family = monospace_family, .size = 16};
    const auto alone = [&](const std::string& text, const TextFormat& format) {
        return t.layout(TextJob::simple(text, format))->size.x;
    };
    // A narrow letter is far wider in the monospace face: a section drawn in
    // its neighbour's font shows in the width.
    ASSERT_GT(alone("iiii", mono), alone("iiii", plain) + 8);
    struct Case {
        std::vector<TextSection> sections;
    };
    for (const Case& k : {Case{{{"ssh, ", plain}, {"iiii", mono}, {" · iiii", plain}}},
                          Case{{{"iiii", mono}, {" plain ", plain}, {"iiii", mono}}},
                          Case{{{"iiii", plain}, {"iiii", plain}, {"iiii", mono}}}}) {
        TextJob whole;
        whole.sections = k.sections;
        float sum = 0;
        for (const TextSection& s : k.sections)
            sum += alone(s.text, s.format);
        const auto laid = t.layout(whole);
        EXPECT_NEAR(laid->size.x, sum, 1.0f) << laid->shown_text();

        // Cut inside the last section: what is shown is laid out as the
        // same sections shortened, with the overflow mark in the last one.
        TextJob cut = whole;
        cut.wrap = false;
        cut.max_rows = 1;
        cut.wrap_width = sum - alone("ii", k.sections.back().format);
        const auto shortened = t.layout(cut);
        ASSERT_TRUE(shortened->elided) << laid->shown_text();
        const std::string shown = shortened->shown_text();
        ASSERT_TRUE(shown.ends_with(cut.overflow)) << shown;
        TextJob again;
        std::size_t from = 0;
        for (const TextSection& s : k.sections) {
            if (from >= shown.size() - cut.overflow.size()) break;
            const std::size_t take = std::min(s.text.size(), shown.size() - cut.overflow.size() - from);
            again.sections.push_back({s.text.substr(0, take), s.format});
            from += take;
        }
        again.sections.back().text += cut.overflow;
        EXPECT_FLOAT_EQ(shortened->size.x, t.layout(again)->size.x) << shown;
        EXPECT_LE(shortened->size.x, cut.wrap_width) << shown;
    }
}

}  // namespace
}  // namespace ui_toolkit
