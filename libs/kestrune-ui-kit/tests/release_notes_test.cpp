/*
 * Checks how release note text becomes styled sections and how a bullet line places its marker and
 * wraps its text. Both go through a fake text engine with fixed glyph widths, so the expected
 * widths can be computed by hand.
 */
#include "kestrune_ui_kit/release_notes.hpp"

#include <gtest/gtest.h>

#include "../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/palette.hpp"

namespace kestrune_ui_kit::release_notes {
namespace {

using ui_toolkit::FontWeight;

// Keeps every job laid out, for the wrap widths they were given.
class ReleaseNoteRecordingText : public ui_toolkit::testing::FakeTextEngine {
public:
    // Jobs are kept in the order they were laid out; each is then passed on to the fake, so the
    // caller still gets a usable galley.
    std::vector<ui_toolkit::TextJob> jobs;
    std::shared_ptr<const ui_toolkit::Galley> layout(const ui_toolkit::TextJob& job) override {
        jobs.push_back(job);
        return FakeTextEngine::layout(job);
    }
};

// Writes each section as a kind letter and its text, so "a **b**" becomes p[a ]b[b]. The font
// family is tested first, so monospace text shows as c whatever its weight.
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
    // A negative width is raised to 1, so the job never carries a zero or negative wrap width.
    EXPECT_EQ(layout("x", theme, false, -5).wrap_width, 1);
    // Section 1 is the " y" after the bold span; it has the theme's text colour.
    EXPECT_EQ(layout("**x** y", theme, false, 50).sections.at(1).format.color, theme.text);
}

TEST(ReleaseNotesBulletLine, MarkerColumnAndWrapWidth) {
    struct Case {
        const char* marker;
        float column;
    };
    // The column is the marker's width but at least 12: "*" is 8 points wide and gets 12, "12." is
    // 24 and keeps it. With the gap of 6, the text wraps at 282, 278 and 270 of the 300 points.
    const Case cases[] = {{"*", 12}, {"1.", 16}, {"12.", 24}};  // the fake is 8 points a byte
    for (const auto& c : cases) {
        ui_toolkit::testing::Harness h;
        auto text = std::make_shared<ReleaseNoteRecordingText>();
        h.ctx.set_text_engine(text);
        h.viewport.inner_size = {300, 200};
        const WidgetTheme theme = widget_theme(builtin_light_palette());
        float below = 0;
        h.frame([&](ui_toolkit::Ui& ui) {
            bullet_line(ui, c.marker, theme, "a long line of text");
            below = ui.available().min.y;
        });
        // The marker is laid out first, unwrapped, and the text second. The count is asserted
        // because the lines below index both jobs.
        ASSERT_EQ(text->jobs.size(), 2u);
        EXPECT_FALSE(text->jobs[0].wrap);
        EXPECT_EQ(text->jobs[0].sections.at(0).format.color, theme.text_muted);
        EXPECT_FLOAT_EQ(text->jobs[1].wrap_width, 300 - c.column - 6) << c.marker;
        EXPECT_GE(below, 19);
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::release_notes
