/*
 * Drives check boxes, radio buttons, switches and segmented controls through a harness with a text
 * engine of fixed metrics, so that sizes can be worked out by hand. A test draws a frame to learn
 * rectangles and ids, queues input, then draws again and reads the response, the access nodes, the
 * shapes and the recorded text jobs. The recorded jobs are cleared at the start of each fixture
 * frame, so indexes into them count from the latest frame's first layout. Radio marks are painted
 * straight into a draw list, without a frame.
 */
#include "kestrune_ui_kit/widgets/choice.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit::choice {
namespace {

using ui_toolkit::CircleShape;
using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::RectShape;
using ui_toolkit::TextJob;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// 8 points a character, rows 16 high, wrapped at the job's width; "wide"
// measures 40.2 points. Keeps every job.
class ChoiceText : public ui_toolkit::TextEngine {
public:
    // Caret positions step by 8 points whatever the text, so for "wide" they don't add up to its
    // measured 40.2.
    struct Laid : ui_toolkit::Galley {
        std::string text;
        float x_of_char(std::size_t i) const override { return 8.0f * static_cast<float>(i); }
        bool has_missing_glyphs() const override { return false; }
        std::string shown_text() const override { return text; }
        Rect caret_rect(std::size_t i) const override { return {{x_of_char(i), 0}, {x_of_char(i), 16}}; }
    };
    std::vector<TextJob> jobs;
    std::shared_ptr<const ui_toolkit::Galley> layout(const TextJob& job) override {
        jobs.push_back(job);
        auto g = std::make_shared<Laid>();
        for (const auto& s : job.sections)
            g->text += s.text;
        // The fraction in 40.2 lets a test see whether a control rounds label widths up; multiples
        // of 8 could not show it.
        const float natural = g->text == "wide" ? 40.2f : 8.0f * static_cast<float>(g->text.size());
        // An infinite wrap width means no limit, and the text then takes its natural width.
        const float width = std::isfinite(job.wrap_width) ? job.wrap_width : natural;
        // 100 characters are 800 points, so at a width of 400 they make 2 rows. The 1 must stay
        // the first argument: empty text without a limit gives 0 / 0, and std::max returns its
        // first argument when the second is NaN.
        const auto rows = job.wrap ? std::max(1.0f, std::ceil(natural / width)) : 1.0f;
        g->rows = static_cast<std::uint32_t>(rows);
        g->size = {std::min(natural, width), 16 * rows};
        return g;
    }
};

// The fixture and the context share one text engine, so a test can read the jobs that the widgets
// laid out. The viewport starts focused because keys are ignored without it, as the segmented
// cases show.
struct ChoiceFixture {
    ui_toolkit::testing::Harness h;
    std::shared_ptr<ChoiceText> text = std::make_shared<ChoiceText>();
    WidgetTheme theme = widget_theme(builtin_light_palette());
    ui_toolkit::FrameOutput out;

    ChoiceFixture() {
        h.ctx.set_text_engine(text);
        h.viewport.focused = true;
    }
    // Clearing before the frame rather than after it keeps the jobs readable once the frame is
    // done. The returned reference is to the stored output, which the next call overwrites.
    ui_toolkit::FrameOutput& frame(const std::function<void(Ui&)>& body) {
        text->jobs.clear();
        out = h.frame(body);
        return out;
    }
    const ui_toolkit::DrawList& shapes() const { return out.layers.at(0).shapes; }
    // Copies the rectangles of the bottom layer in the order they were drawn. Tests rely on that
    // order: a check box's square comes first, and a segmented control's frame comes before its
    // selected segment.
    std::vector<RectShape> rects() const {
        std::vector<RectShape> all;
        for (const auto& s : shapes())
            if (auto* r = std::get_if<RectShape>(&s.shape)) all.push_back(*r);
        return all;
    }
};

TEST(ChoiceCheckbox, SizesAndLongLabelsLineUpWithTheFirstLine) {
    ChoiceFixture f;
    bool value = false;
    ui_toolkit::Response r;
    f.frame([&](Ui& ui) { r = checkbox(ui, f.theme, value, ""); });
    // Without a label there is no gap either: the width is the bare 16 of the square. The height
    // is still one row of 16 with 4 above and below.
    EXPECT_EQ(r.rect.size(), Vec2(16, 24));
    EXPECT_EQ(f.rects().at(0).rect, Rect({0, 4}, {16, 20}));

    f.frame([&](Ui& ui) { r = checkbox(ui, f.theme, value, "Keep alive"); });
    // Ten characters are 80 points; the other 24 are the square's 16 and a gap of 8.
    EXPECT_EQ(r.rect.size(), Vec2(80 + 24, 24));
    EXPECT_EQ(focus::ring_radius(f.h.ctx, r.id), 4.0f);

    // 100 characters in a 424-point region wrap at 400: two rows of 16,
    // padded by 4 above and below; the box sits by the first row.
    const std::string long_label(100, 'x');
    f.frame([&](Ui& ui) {
        ui.child(Rect::from_min_size({0, 0}, {424, 200}), ui_toolkit::Id::from("narrow"),
                 [&](Ui& inner) { r = checkbox(inner, f.theme, value, long_label); });
    });
    EXPECT_EQ(f.text->jobs.at(0).wrap_width, 400);
    EXPECT_EQ(r.rect.size(), Vec2(400 + 24, 4 + 32 + 4));
    EXPECT_EQ(f.rects().at(0).rect, Rect({0, 4}, {16, 20}));  // centred on top + 4 + 8
    // Never narrower than 60.
    f.frame([&](Ui& ui) {
        // A region of 30 less the 24 for square and gap would leave 6 points for the label, so the
        // minimum applies.
        ui.child(Rect::from_min_size({0, 0}, {30, 200}), ui_toolkit::Id::from("tiny"),
                 [&](Ui& inner) { checkbox(inner, f.theme, value, long_label); });
    });
    EXPECT_EQ(f.text->jobs.at(0).wrap_width, 60);
}

TEST(ChoiceCheckbox, ClickAndKeysToggleDisabledDoesNot) {
    ChoiceFixture f;
    bool value = false;
    bool enabled = true;
    ui_toolkit::Response r;
    auto draw = [&](Ui& ui) {
        ui.set_enabled(enabled);
        r = checkbox(ui, f.theme, value, "Agent");
    };
    f.frame(draw);
    f.h.click({8, 12});
    f.frame(draw);
    EXPECT_TRUE(value);
    EXPECT_TRUE(r.changed);
    EXPECT_FALSE(r.has_focus) << "a click leaves the keyboard where it was";
    f.h.key(Key::Tab);
    f.frame(draw);
    f.h.key(Key::Space);
    f.frame(draw);
    EXPECT_FALSE(value);
    EXPECT_EQ(f.out.access.at(0).selected, false);

    // The pointer is over the box and the value is false, so a click that got through would turn
    // it on.
    enabled = false;
    f.h.click({8, 12});
    f.frame(draw);
    EXPECT_FALSE(value);
    EXPECT_EQ(f.text->jobs.at(0).sections.at(0).format.color, f.theme.text_subtle);
}

// A radio button reports a change but does not store the choice; the caller does that from the
// response. Picking the option already chosen therefore counts as a click, yet not as a change.
TEST(ChoiceRadio, OnlyAnotherOptionChanges) {
    ChoiceFixture f;
    int chosen = 0;
    ui_toolkit::Response first, second;
    bool enabled = true;
    auto draw = [&](Ui& ui) {
        ui.set_enabled(enabled);
        first = radio(ui, f.theme, chosen == 0, "Password");
        second = radio(ui, f.theme, chosen == 1, "Key");
        // Both buttons are drawn before the choice is updated, so within one frame they are given
        // the same old value.
        if (first.changed) chosen = 0;
        if (second.changed) chosen = 1;
    };
    f.frame(draw);
    f.h.click(first.rect.center());
    f.frame(draw);
    EXPECT_TRUE(first.clicked);
    EXPECT_FALSE(first.changed);
    f.h.click(second.rect.center());
    f.frame(draw);
    // In this frame the second button was still passed as not selected, because the choice was 0
    // when it was drawn. Its access node must report the state after the click all the same.
    EXPECT_TRUE(second.changed);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(f.out.access.at(1).role, ui_toolkit::AccessRole::RadioButton);
    EXPECT_EQ(f.out.access.at(1).selected, true);  // selected in the frame of its click
    EXPECT_EQ(focus::ring_radius(f.h.ctx, second.id), 9.0f);
    enabled = false;
    f.frame(draw);
    EXPECT_EQ(f.text->jobs.at(0).sections.at(0).format.color, f.theme.text_subtle);
}

// The mark is two circles, and the second depends on the state: a dot of radius 3 when selected,
// otherwise an outline half a point inside the disc's edge.
TEST(ChoiceRadio, MarkLooks) {
    const WidgetTheme t = widget_theme(builtin_light_palette());
    struct Case {
        const char* name;
        bool selected, hovered, enabled;
        Color disc;
        Color outline_or_dot;
    };
    // The disabled, unselected case is also hovered and must not take the accent outline. When a
    // selected mark is disabled its disc fades, but the dot keeps its full colour.
    const Case cases[] = {
        {"off", false, false, true, t.surface, t.border},
        {"off, hovered", false, true, true, t.surface, t.accent},
        {"off, disabled", false, true, false, t.surface, t.pressed},
        {"on", true, true, true, t.accent_strong, t.on_accent},
        {"on, disabled", true, false, false, t.accent_strong.faded(0.45f), t.on_accent},
    };
    for (const Case& c : cases) {
        ui_toolkit::DrawList list;
        ui_toolkit::Painter painter(list, Rect::everything());
        // The rectangle is 14 by 18 on purpose: the circle takes its radius of 7 from the shorter
        // side and sits at the middle, (10 + 7, 10 + 9).
        paint_radio_mark(painter, Rect::from_min_size({10, 10}, {14, 18}), t, c.selected, c.hovered, c.enabled);
        ASSERT_EQ(list.size(), 2u) << c.name;
        const auto& disc = std::get<CircleShape>(list[0].shape);
        EXPECT_EQ(disc.center, Vec2(17, 19)) << c.name;
        EXPECT_EQ(disc.radius, 7) << c.name;
        EXPECT_EQ(disc.fill, c.disc) << c.name;
        const auto& second = std::get<CircleShape>(list[1].shape);
        if (c.selected) {
            EXPECT_EQ(second.radius, 3) << c.name;
            EXPECT_EQ(second.fill, c.outline_or_dot) << c.name;
        } else {
            EXPECT_EQ(second.radius, 6.5f) << c.name;
            EXPECT_EQ(second.stroke.color, c.outline_or_dot) << c.name;
        }
    }
}

// The knob's centre: the switch's second circle.
float knob_x(const ui_toolkit::DrawList& shapes) {
    // The count goes up for circles alone, since the null test comes first in the condition; other
    // shapes between them don't matter.
    int seen = 0;
    for (const auto& s : shapes)
        if (auto* c = std::get_if<CircleShape>(&s.shape); c && ++seen == 2) return c->center.x;
    // No knob position is negative, so a missing circle fails the equality checks.
    return -1;
}

TEST(ChoiceSwitch, SlidesOrJumpsWithReducedMotion) {
    // Each pass gets a new fixture, so no animation or focus carries over from the other setting.
    for (bool reduced : {false, true}) {
        ChoiceFixture f;
        f.h.ctx.set_reduced_motion(reduced);
        bool on = false;
        ui_toolkit::Response r;
        auto draw = [&](Ui& ui) { r = toggle_switch(ui, f.theme, on, "Wake on LAN"); };
        f.frame(draw);
        EXPECT_EQ(r.rect, Rect({0, 0}, {34, 20}));
        EXPECT_EQ(knob_x(f.shapes()), 10);  // 2 + 8 from the left
        f.h.click({17, 10});
        f.frame(draw);
        EXPECT_TRUE(on);
        EXPECT_TRUE(r.changed);
        if (reduced) {
            EXPECT_EQ(knob_x(f.shapes()), 24) << "at the end in the frame of the click";
        } else {
            // With motion on, the value has already flipped while the knob is still on its way.
            // Its end is 34 - 2 - 8 = 24, and the clock must be moved on by hand for it to get
            // there.
            EXPECT_LT(knob_x(f.shapes()), 24);
            f.h.now += 0.2;
            f.frame(draw);
            EXPECT_EQ(knob_x(f.shapes()), 24);
        }
        EXPECT_EQ(f.out.access.at(0).label, "Wake on LAN");
        // The ring's radius is half the switch's height of 20 plus 1.
        EXPECT_EQ(focus::ring_radius(f.h.ctx, r.id), 11.0f);
        // Tab gives the switch the keyboard (its click did not); then it
        // flips with Enter.
        f.h.key(Key::Tab);
        f.frame(draw);
        f.h.key(Key::Enter);
        f.frame(draw);
        EXPECT_FALSE(on);
    }
}

// One run of keys on a segmented control: the starting selection, which may be out of range, the
// keys that arrive together in one frame, and the selection and change flag expected after it.
struct SegmentCase {
    const char* name;
    std::vector<std::string> labels;
    std::size_t selected;
    std::optional<std::size_t> focus;  // segment that holds focus
    std::vector<Key> keys;
    std::size_t after;
    bool changed;
};

TEST(ChoiceSegmented, ArrowKeysMoveTheSelectionWithinTheEnds) {
    const std::vector<std::string> three{"One", "Two", "Three"};
    // With both arrows in one frame the selection goes from 1 to 0, although right was pressed
    // first; the two don't cancel out. A selection of 7 among three labels counts as the last,
    // index 2, so left lands on 1.
    const SegmentCase cases[] = {
        {"one label", {"Only"}, 0, 0, {Key::ArrowLeft, Key::ArrowRight}, 0, false},
        {"left on the first", three, 0, 0, {Key::ArrowLeft}, 0, false},
        {"right on the last", three, 2, 2, {Key::ArrowRight}, 2, false},
        {"right", three, 0, 0, {Key::ArrowRight}, 1, true},
        {"both, left wins", three, 1, 1, {Key::ArrowRight, Key::ArrowLeft}, 0, true},
        {"no focus", three, 1, std::nullopt, {Key::ArrowLeft}, 1, false},
        {"window not focused", three, 1, 1, {Key::ArrowLeft}, 1, false},
        {"out of range, focus on the last", three, 7, 2, {Key::ArrowLeft}, 1, true},
    };
    for (const SegmentCase& c : cases) {
        ChoiceFixture f;
        // The case is picked out by its name, so renaming it here or in the table alone would
        // change what it tests. The string_view makes this a comparison of text rather than of
        // pointers.
        f.h.viewport.focused = std::string_view(c.name) != "window not focused";
        std::size_t selected = c.selected;
        SegmentedResponse r;
        auto draw = [&](Ui& ui) { r = segmented_show(ui, f.theme, c.labels, selected, 0, 0); };
        // The first frame is needed for the segments' ids; before it the response holds none to
        // give focus to.
        f.frame(draw);
        if (c.focus) f.h.window.focus.request(r.segments.at(*c.focus).id);
        for (Key k : c.keys)
            f.h.queue.push(ui_toolkit::KeyEvent{k, {}, true, false});
        f.frame(draw);
        EXPECT_EQ(selected, c.after) << c.name;
        EXPECT_EQ(r.changed, c.changed) << c.name;
        // Focus has to follow the selection, or the next arrow key would go to a segment that is
        // no longer selected.
        if (c.changed) {
            EXPECT_TRUE(f.h.window.focus.has_focus(r.segments.at(c.after).id)) << c.name;
        }
    }
}

TEST(ChoiceSegmented, ClicksSizesAndLooks) {
    ChoiceFixture f;
    const std::vector<std::string> labels{"SSH", "Mosh", "wide"};
    std::size_t selected = 9;  // out of range: none drawn selected
    SegmentedResponse r;
    bool enabled = true;
    float region_width = 800;
    auto draw = [&](Ui& ui) {
        ui.child(Rect::from_min_size({0, 0}, {region_width, 100}), ui_toolkit::Id::from("seg-region"), [&](Ui& inner) {
            inner.set_enabled(enabled);
            r = segmented_show(inner, f.theme, labels, selected, 0, 0);
        });
    };
    f.frame(draw);
    // The widest label, 40.2 points, makes 41 + 28 per segment; 32 high.
    EXPECT_EQ(segmented_width(f.h.ctx, labels, 0), 207);
    // The last argument is a minimum: 300 wins over the 207 the labels need, and it is also the
    // result when there are no labels.
    EXPECT_EQ(segmented_width(f.h.ctx, labels, 300), 300);
    EXPECT_EQ(segmented_width(f.h.ctx, {}, 50), 50);
    EXPECT_EQ(r.response.rect, Rect({0, 0}, {207, 32}));
    // A segment is a 69-point share of the width, drawn 2 points in from its edges.
    EXPECT_EQ(r.segments.at(1).rect, Rect({69 + 2, 2}, {138 - 2, 30}));
    EXPECT_EQ(f.rects().size(), 1u);  // the frame only: nothing selected
    EXPECT_EQ(f.rects()[0].stroke.color, f.theme.border);

    f.h.click(r.segments[1].rect.center());
    f.frame(draw);
    EXPECT_EQ(selected, 1u);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.segments[1].changed);
    // The selected segment is filled and outlined; its label in the theme's font.
    EXPECT_EQ(f.rects().at(1).fill, f.theme.surface);
    EXPECT_EQ(f.rects().at(1).stroke.color, f.theme.text_subtle);
    // Clicking it again changes nothing; a click leaves the keyboard where
    // it was.
    f.h.window.focus.clear();
    f.h.click(r.segments[1].rect.center());
    f.frame(draw);
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(r.segments[1].changed);
    EXPECT_FALSE(f.h.window.focus.focused());

    // Narrower room: the control takes it and the segments narrow alike;
    // labels are cut to their segment less 8 points.
    region_width = 90;
    f.frame(draw);
    EXPECT_EQ(r.response.rect.width(), 90);
    // A third of 90 is 30, less 2 on either side is 26; taking 8 more off leaves the 18 that the
    // label jobs are checked for below.
    EXPECT_EQ(r.segments.at(2).rect.width(), 30 - 4);
    // (The jobs without a width measured the labels.)
    for (const TextJob& job : f.text->jobs) {
        if (job.sections.at(0).text == "wide" && std::isfinite(job.wrap_width)) {
            EXPECT_EQ(job.wrap_width, 18);
            EXPECT_EQ(job.max_rows, 1u);
            EXPECT_FALSE(job.wrap);
        }
    }

    // Disabled: muted outlines, subtle labels, no hover fill, no clicks.
    region_width = 800;
    enabled = false;
    // The pointer rests on an unselected segment, so a hover fill would show up as a third
    // rectangle beside the frame and the selected one.
    f.h.move(r.segments[0].rect.center());
    f.frame(draw);
    const Color muted = mix(f.theme.border, f.theme.pressed, 0.5f);
    ASSERT_EQ(f.rects().size(), 2u);
    EXPECT_EQ(f.rects()[0].stroke.color, muted);
    EXPECT_EQ(f.rects()[1].stroke.color, muted);
    for (const TextJob& job : f.text->jobs) {
        if (job.sections.at(0).text == "SSH" && std::isfinite(job.wrap_width)) {
            EXPECT_EQ(job.sections[0].format.color, f.theme.text_subtle);
        }
    }
    f.h.click(r.segments[0].rect.center());
    f.frame(draw);
    EXPECT_EQ(selected, 1u);
}

// A label too long for an equal share gets the room it needs while the
// control's width holds every label's: the others take theirs, and what is
// left is shared out. Where even that is too little, the shares stay equal.
TEST(ChoiceSegmented, ALongLabelTakesTheRoomItNeedsWhereTheWidthHoldsEveryLabel) {
    ChoiceFixture f;
    const std::vector<std::string> labels{"SSH", "Mosh", "Dynamic (SOCKS)"};
    std::size_t selected = 2;
    SegmentedResponse r;
    float region_width = 300;
    auto draw = [&](Ui& ui) {
        ui.child(Rect::from_min_size({0, 0}, {region_width, 100}), ui_toolkit::Id::from("seg-region"),
                 [&](Ui& inner) { r = segmented_show(inner, f.theme, labels, selected, 0, 0); });
    };
    // Finds the width a label was given when drawn. Jobs with an infinite width only measured the
    // text and are passed over; 0 means the label was not laid out to a width.
    const auto label_width = [&](std::string_view label) {
        float width = 0;
        for (const TextJob& job : f.text->jobs)
            if (job.sections.at(0).text == label && std::isfinite(job.wrap_width)) width = job.wrap_width;
        return width;
    };
    // 24, 32 and 120 points of text, 20 around each: 236 of 300, 64 left.
    f.frame(draw);
    ASSERT_EQ(r.segments.size(), 3u);
    // The text and its 20 make 44 for the first segment; a third of the 64 left over is added and
    // the inset of 2 on both sides taken off.
    EXPECT_FLOAT_EQ(r.segments[0].rect.width(), 44 + 64.0f / 3 - 4);
    EXPECT_FLOAT_EQ(r.segments[2].rect.width(), 140 + 64.0f / 3 - 4);
    // The last segment ends at the control's inset, so the uneven shares still add up to the whole
    // width.
    EXPECT_FLOAT_EQ(r.segments[2].rect.max.x, 300 - 2);
    // An equal share of 100 would leave this label 100 - 4 - 8 = 88 points, too few for its 120.
    EXPECT_GE(label_width("Dynamic (SOCKS)"), 120) << "the long label is laid out whole";
    EXPECT_EQ(r.response.rect.width(), 300);

    // 180 is less than the 236 the labels need, so each segment falls back to 60 less the inset.
    region_width = 180;
    f.frame(draw);
    for (const auto& segment : r.segments)
        EXPECT_FLOAT_EQ(segment.rect.width(), 180.0f / 3 - 4);
}

// Even the usual height of 32 goes when there is nothing to show, and a selection of 0, which
// names no segment here, must do no harm.
TEST(ChoiceSegmented, NoLabelsTakeNoRoom) {
    ChoiceFixture f;
    std::size_t selected = 0;
    SegmentedResponse r;
    f.frame([&](Ui& ui) { r = segmented_show(ui, f.theme, {}, selected, 0, 0); });
    EXPECT_TRUE(r.segments.empty());
    EXPECT_EQ(r.response.rect.size(), Vec2(0, 0));
    EXPECT_FALSE(r.changed);
}

}  // namespace
}  // namespace kestrune_ui_kit::choice
