/*
 * Checks how release notes turn into rows, from the spans within a line, through the kind of each
 * line and the marker beside an item, up to a whole text drawn by `show`. Nothing is painted: a
 * text engine records the jobs it is asked to lay out, and the tests read texts, formats and wrap
 * widths from them. Helpers shorten those jobs to strings that can be compared. The expected sizes
 * rest on the fake engine's 8 points per byte and 16-point rows.
 */
#include "kestrune_ui_kit/dialogs/release_notes.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"

namespace kestrune_ui_kit::release_notes {
namespace {

using ui_toolkit::FontWeight;

// Keeps every job laid out, for the wrap widths they were given.
class ReleaseNoteRecordingText : public ui_toolkit::testing::FakeTextEngine {
public:
    // In the order the layouts were asked for. `release_notes_shown` relies on that order to pair
    // a marker with its text.
    std::vector<ui_toolkit::TextJob> jobs;
    std::shared_ptr<const ui_toolkit::Galley> layout(const ui_toolkit::TextJob& job) override {
        jobs.push_back(job);
        return FakeTextEngine::layout(job);
    }
};

// Writes each section as a letter and its text, so "a **b**" reads p[a ]b[b]. The family is looked
// at before the weight: a bold monospace section would read as c. A job without sections gives an
// empty string.
std::string release_note_spans(const ui_toolkit::TextJob& job) {
    std::string out;
    for (const auto& s : job.sections) {
        const char kind = s.format.family == ui_toolkit::monospace_family ? 'c'
                          : s.format.weight == FontWeight::Bold           ? 'b'
                                                                          : 'p';
        out += std::string(1, kind) + "[" + s.text + "]";
    }
    return out;
}

TEST(ReleaseNotesLayout, BoldAndCodeSpans) {
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    // Marks that form a span are taken out of the text, and marks that don't are shown as written.
    // Inside a code span the asterisks are plain text.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "p[plain]"},
        {"a **b** c `d` e", "p[a ]b[b]p[ c ]c[d]p[ e]"},
        {"**all**", "b[all]"},
        {"x ** y", "p[x ** y]"},                  // unclosed
        {"x **** y **z**", "p[x **** y **z**]"},  // empty span: the rest as written
        {"`a` and ``", "c[a]p[ and ``]"},
        {"`**not bold**`", "c[**not bold**]"},
        {"", ""},
    };
    for (auto [text, spans] : cases)
        EXPECT_EQ(release_note_spans(layout(text, theme, false, 200)), spans) << text;
    EXPECT_EQ(release_note_spans(layout("h", theme, true, 200)), "b[h]");
    // A width below 1 is raised to 1, so a region with no room left still gives a valid wrap
    // width.
    EXPECT_EQ(layout("x", theme, false, -5).wrap_width, 1);
    // Section 1 is the plain " y" after the bold "x". `at` throws if the line was not split, so
    // the test can't read past the end.
    EXPECT_EQ(layout("**x** y", theme, false, 50).sections.at(1).format.color, theme.text);
}

TEST(ReleaseNotesItemRow, MarkerColumnAndWrapWidth) {
    struct Case {
        const char* marker;
        float column;
    };
    // The column is as wide as the marker but at least 12: "*" needs 8 and gets 12, "12." needs 24
    // and gets 24. A gap of 6 follows, which leaves the text 300 - 24 - 6 = 270 in the last case.
    const Case cases[] = {{"*", 12}, {"1.", 16}, {"12.", 24}};  // the fake is 8 points a byte
    for (const auto& c : cases) {
        ui_toolkit::testing::Harness h;
        auto text = std::make_shared<ReleaseNoteRecordingText>();
        h.ctx.set_text_engine(text);
        h.viewport.inner_size = {300, 200};
        const WidgetTheme theme = widget_theme(builtin_light_palette());
        float below = 0;
        h.frame([&](ui_toolkit::Ui& ui) {
            item_row(ui, c.marker, theme, "a long line of text");
            // Read inside the frame, where the `Ui` is valid: the top of the space left after the
            // row shows how far the row moved the cursor.
            below = ui.available().min.y;
        });
        // One job for the marker, then one for the text. The assertion guards the indexes used
        // below.
        ASSERT_EQ(text->jobs.size(), 2u);
        EXPECT_FALSE(text->jobs[0].wrap);
        EXPECT_EQ(text->jobs[0].sections.at(0).format.color, theme.text_muted);
        EXPECT_FLOAT_EQ(text->jobs[1].wrap_width, 300 - c.column - 6) << c.marker;
        EXPECT_GE(below, 19);
    }
}

TEST(ReleaseNotesLines, ClassifiedByTheirStart) {
    using Kind = ReleaseNoteLine::Kind;
    // No value means the line draws nothing. A number marker is one to four digits, then "." or
    // ")", then white space and text: "10) Faster start" has one, while "12345. x", "3.14 is pi"
    // and "2)" don't and become bullet items with their whole text. In the same way "#What" is no
    // heading without the space.
    const struct {
        const char* line;
        std::optional<ReleaseNoteLine> shown;
    } cases[] = {
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"\u3000", std::nullopt},  // ideographic space is white space too
        {"## What changed", ReleaseNoteLine{Kind::Heading, "", "What changed"}},
        {"#\tTabbed  ", ReleaseNoteLine{Kind::Heading, "", "Tabbed"}},
        {"###### Deep", ReleaseNoteLine{Kind::Heading, "", "Deep"}},
        {"#What", ReleaseNoteLine{Kind::Item, "\u2022", "#What"}},
        {"###", ReleaseNoteLine{Kind::Item, "\u2022", "###"}},
        {"...", ReleaseNoteLine{Kind::More, "", "..."}},
        {"  \u2026 ", ReleaseNoteLine{Kind::More, "", "\u2026"}},
        {"....", ReleaseNoteLine{Kind::Item, "\u2022", "...."}},
        {"- Faster sync", ReleaseNoteLine{Kind::Item, "\u2022", "Faster sync"}},
        {"* star", ReleaseNoteLine{Kind::Item, "\u2022", "star"}},
        {"+ plus", ReleaseNoteLine{Kind::Item, "\u2022", "plus"}},
        {"\u2022 dot", ReleaseNoteLine{Kind::Item, "\u2022", "dot"}},
        {"\u2013 dash", ReleaseNoteLine{Kind::Item, "\u2022", "dash"}},
        {"-   x", ReleaseNoteLine{Kind::Item, "\u2022", "x"}},
        {"- ", ReleaseNoteLine{Kind::Item, "\u2022", "-"}},  // trimmed first: no bullet left
        {"-x", ReleaseNoteLine{Kind::Item, "\u2022", "-x"}},
        {"1. First", ReleaseNoteLine{Kind::Item, "1.", "First"}},
        {"10) Faster start", ReleaseNoteLine{Kind::Item, "10)", "Faster start"}},
        {"9999.  last", ReleaseNoteLine{Kind::Item, "9999.", "last"}},
        {"12345. x", ReleaseNoteLine{Kind::Item, "\u2022", "12345. x"}},
        {"3.14 is pi", ReleaseNoteLine{Kind::Item, "\u2022", "3.14 is pi"}},
        {"2)", ReleaseNoteLine{Kind::Item, "\u2022", "2)"}},
        {"A plain sentence.", ReleaseNoteLine{Kind::Item, "\u2022", "A plain sentence."}},
    };
    for (const auto& c : cases) EXPECT_EQ(classify_line(c.line), c.shown) << c.line;
}

TEST(ReleaseNotesLayout, SpansOfTheNamedLines) {
    const WidgetTheme theme = widget_theme(builtin_dark_palette());
    // Backticks inside a bold span stay as written, as spans don't nest. An empty "****" ends the
    // search for spans, so the "**y**" after it is not bold either.
    const std::pair<const char*, const char*> cases[] = {
        {"Use **Ctrl+K** to open `palette`", "p[Use ]b[Ctrl+K]p[ to open ]c[palette]"},
        {"a ** b", "p[a ** b]"},
        {"x **** **y**", "p[x **** **y**]"},
        {"**one `two` three**", "b[one `two` three]"},
        {"`open", "p[`open]"},
    };
    for (auto [text, spans] : cases)
        EXPECT_EQ(release_note_spans(layout(text, theme, false, 0)), spans) << text;
    EXPECT_EQ(layout("w", theme, false, 0).wrap_width, 1) << "a width of 0 still lays out";
}

// The rows `show` drew, each as "<marker>|<text>" or "#<heading>" or
// "=<plain>", and where the region's cursor ended.
struct ReleaseNotesShown {
    std::vector<std::string> rows;
    // Measured from the top of the region, not of the window.
    float bottom = 0;
    // One entry for each layout job, with 0 for an unwrapped marker. An item adds two entries here
    // but one row, so the indexes of the two lists differ.
    std::vector<float> wrap_widths;
};

ReleaseNotesShown release_notes_shown(std::string_view text, float width = 300) {
    ui_toolkit::testing::Harness h;
    auto engine = std::make_shared<ReleaseNoteRecordingText>();
    h.ctx.set_text_engine(engine);
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    ReleaseNotesShown out;
    h.frame([&](ui_toolkit::Ui& ui) {
        ui.child(ui_toolkit::Rect::from_min_size({10, 10}, {width, 400}), ui.make_id("notes"), [&](ui_toolkit::Ui& r) {
            r.set_spacing(4);  // show sets its own
            show(r, text, theme);
            // The region starts at y = 10; taking that off leaves the height the notes used.
            out.bottom = r.available().min.y - 10;
        });
    });
    for (std::size_t i = 0; i < engine->jobs.size(); ++i) {
        const auto& job = engine->jobs[i];
        std::string joined;
        for (const auto& s : job.sections) joined += s.text;
        out.wrap_widths.push_back(job.wrap ? job.wrap_width : 0);
        // An unwrapped job is taken as a marker. The next job is its text, and `++i` steps over it
        // so that it isn't counted again as a row of its own. `at` throws if a marker has no text
        // after it.
        if (!job.wrap) {  // an item's marker, then its text
            const auto& next = engine->jobs.at(++i);
            std::string rest;
            for (const auto& s : next.sections) rest += s.text;
            out.rows.push_back(joined + "|" + rest);
            out.wrap_widths.push_back(next.wrap_width);
            continue;
        }
        // Headings are laid out bold, so the weight of the first section tells them from a plain
        // line such as "...".
        const bool heading = !job.sections.empty() && job.sections.front().format.weight == FontWeight::Bold;
        out.rows.push_back((heading ? "#" : "=") + joined);
    }
    return out;
}

TEST(ReleaseNotesShow, LinesInOrderSixPointsApart) {
    // Mixes "\r\n" and "\n" endings; no "\r" may be left in a row's text. The blank line gives no
    // row and adds no gap of its own.
    const auto shown = release_notes_shown("## 2.4\r\n\r\n- **Faster** sync\n2) Second\r\n...\nlast line");
    const std::vector<std::string> rows = {"#2.4", "\u2022|Faster sync", "2)|Second", "=...", "\u2022|last line"};
    EXPECT_EQ(shown.rows, rows);
    // Fake rows are 16 high, items 19; four gaps of 6 between five lines,
    // then the region's own spacing of 4 after the notes.
    EXPECT_FLOAT_EQ(shown.bottom, 16 + 19 + 19 + 16 + 19 + 4 * 6 + 4);
}

TEST(ReleaseNotesShow, BlankTextDrawsNothingAndWidthsFollowTheRegion) {
    EXPECT_TRUE(release_notes_shown("\n \r\n\t\n").rows.empty());
    // With no row drawn, the cursor stays at the top of the region: not even the region's own
    // spacing of 4 is added.
    EXPECT_FLOAT_EQ(release_notes_shown("\n\n").bottom, 0);
    const auto wrapped = release_notes_shown("# Heading\n- item", 120);
    // The heading's job, the marker's job and the item text's job, so index 2 below is the text:
    // 120 - 24 - 6 = 90 points.
    ASSERT_EQ(wrapped.wrap_widths.size(), 3u);
    EXPECT_FLOAT_EQ(wrapped.wrap_widths[0], 120) << "headings take the whole width";
    // The fake engine gives "•" (three bytes) 24 points.
    EXPECT_FLOAT_EQ(wrapped.wrap_widths[2], 120 - 24 - 6) << "item text beside the marker column";
}

}  // namespace
}  // namespace kestrune_ui_kit::release_notes
