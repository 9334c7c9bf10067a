/*
 * Draws the settings card through a fake-text harness and checks the shapes, rectangles and
 * remembered state that come out. Shapes are told apart by fill, so the palette here gives each
 * role its own colour, and the drawing helper uses one fixed card id, through which tests reach
 * the card's stored state in the harness context. Button width and the notes' open state live in
 * that context, so tests that depend on them draw several frames with one harness. Callbacks write
 * into captured locals, which hold the values of the latest layout pass.
 */
#include "kestrune_ui_kit/settings/settings_card.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;

// Each field gets a different value on purpose: shapes are later found by fill alone, so two equal
// colours here would mix, say, tracks with fills in the counts.
SettingsColors settings_card_colors() {
    SettingsColors colors;
    colors.surface = Color::rgb(250, 250, 250);
    colors.base = Color::rgb(240, 240, 240);
    colors.hover = Color::rgb(230, 230, 230);
    colors.border = Color::rgb(200, 200, 200);
    colors.accent = Color::rgb(0, 120, 220);
    colors.accent_strong = Color::rgb(0, 90, 200);
    colors.text = Color::rgb(10, 10, 10);
    colors.text_muted = Color::rgb(100, 100, 100);
    return colors;
}

// Walks the layers in order and copies out the rectangles whose fill equals the given colour
// exactly. Other shape kinds are skipped, so text or paths in the same colour don't count.
std::vector<ui_toolkit::RectShape> settings_card_rects(const ui_toolkit::FrameOutput& out, Color fill) {
    std::vector<ui_toolkit::RectShape> rects;
    for (const auto& layer : out.layers)
        for (const auto& s : layer.shapes)
            if (const auto* r = std::get_if<ui_toolkit::RectShape>(&s.shape); r && r->fill == fill) rects.push_back(*r);
    return rects;
}

// Draws the card in a child `width` wide at the window's top left.
ui_toolkit::FrameOutput settings_card_frame(ui_toolkit::testing::Harness& h, float width, const SettingsCard& card) {
    // The id "card" is fixed, so a test that reads or sets card state must build the same id with
    // Id::from("card").
    const auto colors = settings_card_colors();
    return h.frame([&](ui_toolkit::Ui& ui) {
        ui.child({{0, 0}, {width, 590}}, ui.make_id("page"),
                 [&](ui_toolkit::Ui& page) { settings_card_body(page, colors, ui_toolkit::Id::from("card"), card); });
    });
}

// The fill is the fraction of the 200-point track, with a floor and a cap: 0.02 would give 4 and
// is raised to 6, 0.5 gives 100, and 1.5 stops at 200. Zero is a separate case, with no fill at
// all rather than the 6-point minimum.
TEST(SettingsCard, ProgressFillFollowsTheFraction) {
    struct Case {
        float fraction;
        std::size_t fills;
        float fill_width;
    };
    // Nothing past the track at 0; a barely started task still shows 6 px;
    // more than done is the whole track.
    const Case cases[] = {{0, 0, 0}, {0.02F, 1, 6}, {0.5F, 1, 100}, {1.5F, 1, 200}};
    const auto colors = settings_card_colors();
    for (const auto& c : cases) {
        // A new harness for each case keeps remembered layout from one fraction out of the next.
        ui_toolkit::testing::Harness h;
        const SettingsCard card{.title = "VORLINTH", .progress = c.fraction};
        const auto out = settings_card_frame(h, 200, card);
        const auto tracks = settings_card_rects(out, colors.hover);
        // Stops here on a wrong count, because the lines below index the first track.
        ASSERT_EQ(tracks.size(), 1u) << c.fraction;
        EXPECT_FLOAT_EQ(tracks[0].rect.width(), 200);
        EXPECT_FLOAT_EQ(tracks[0].rect.height(), 6);
        const auto fills = settings_card_rects(out, colors.accent_strong);
        ASSERT_EQ(fills.size(), c.fills) << c.fraction;
        if (c.fills == 1) {
            EXPECT_FLOAT_EQ(fills[0].rect.width(), c.fill_width) << c.fraction;
        }
    }
}

TEST(SettingsCard, TrackShowsOnTheInsetColourItStandsOn) {
    // The track is never the inset colour; with hover the same it is the border.
    auto colors = settings_card_colors();
    // Makes the usual track colour equal to the inset colour, which forces the fallback to the
    // border colour.
    colors.hover = colors.base;
    ui_toolkit::testing::Harness h;
    const auto out = h.frame([&](ui_toolkit::Ui& ui) {
        settings_card_body(ui, colors, ui_toolkit::Id::from("card"), SettingsCard{.progress = 0.0F});
    });
    EXPECT_EQ(settings_card_rects(out, colors.border).size(), 1u);
}

// An unset progress differs from a progress of 0: unset leaves the track out, while 0 draws an
// empty one.
TEST(SettingsCard, NoProgressDrawsNoTrack) {
    ui_toolkit::testing::Harness h;
    const auto out = settings_card_frame(h, 200, SettingsCard{.title = "VORLINTH"});
    EXPECT_TRUE(settings_card_rects(out, settings_card_colors().hover).empty());
}

// Text gets the available width less the buttons and a 12-point gap, but at least 120. So 500 with
// 100 of buttons gives 388, and 200 with 80 would give 108 and is raised to 120. The gap is taken
// off even without buttons: 500 becomes 488.
TEST(SettingsCard, TextWidthLeavesRoomForTheButtonsButNeverBelow120) {
    struct Case {
        float available;
        float buttons;
        float text;
    };
    const Case cases[] = {{500, 100, 388}, {500, 0, 488}, {200, 80, 120}, {60, 200, 120}, {0, 0, 120}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(card_text_width(c.available, c.buttons), c.text) << c.available << " " << c.buttons;
}

TEST(SettingsCard, ANarrowCardOverflowsRatherThanSqueezingTheText) {
    ui_toolkit::testing::Harness h;
    // Written by the callbacks during layout and read after the frame, so the values are those of
    // the last pass.
    Rect button{};
    float text_column = 0;
    const SettingsCard card{
        .text = [&](ui_toolkit::Ui& column) { text_column = column.available().width(); },
        .buttons =
            [&](ui_toolkit::Ui& area) {
                button = area.allocate({80, 34});
            },
    };
    // Two frames: the second lays out with the buttons' width of the first.
    settings_card_frame(h, 100, card);
    const auto out = settings_card_frame(h, 100, card);
    EXPECT_FLOAT_EQ(text_column, 120);
    // Mark, gap, the whole text column, gap: past the card's right edge.
    EXPECT_FLOAT_EQ(button.min.x, 18 + 12 + 120 + 12);
    // The stored width stays the real 80 even though the buttons lie outside the 100-point card.
    EXPECT_FLOAT_EQ(get_card_buttons_width(h.ctx, ui_toolkit::Id::from("card")), 80);
    EXPECT_EQ(out.passes, 1);
}

// From the 400 available, 30 go to the mark and its gap, 90 to the buttons and 12 to the gap
// before them, which leaves 268 for the text.
TEST(SettingsCard, ButtonsStandAtTheRightOnceTheirWidthIsKnown) {
    ui_toolkit::testing::Harness h;
    Rect button{};
    float text_column = 0;
    const SettingsCard card{
        .text = [&](ui_toolkit::Ui& column) { text_column = column.available().width(); },
        .buttons =
            [&](ui_toolkit::Ui& area) {
                button = area.allocate({90, 34});
            },
    };
    // The first frame knows no width yet and lays itself out again.
    const auto first = settings_card_frame(h, 400, card);
    // The width is measured only while the buttons are drawn, so the frame that first learns it
    // needs another pass to place them. A later frame with the same width settles in one.
    EXPECT_GE(first.passes, 2);
    EXPECT_FLOAT_EQ(button.max.x, 400);
    EXPECT_FLOAT_EQ(text_column, 400 - 30 - 90 - 12);
    const auto second = settings_card_frame(h, 400, card);
    EXPECT_EQ(second.passes, 1);
}

TEST(SettingsCard, NotesHeadingTwiceReturnsToClosed) {
    ui_toolkit::testing::Harness h;
    const auto colors = settings_card_colors();
    // Counts calls of the notes callback, to show that closed notes don't run it.
    int body_frames = 0;
    const SettingsCard card{
        .title = "VORLINTH",
        .notes = SettingsCardNotes{"바뀐 점",
                                   [&](ui_toolkit::Ui& notes) {
                                       ++body_frames;
                                       (void)notes.allocate({50, 20});
                                   }},
    };
    const auto id = ui_toolkit::Id::from("card");
    settings_card_frame(h, 300, card);
    EXPECT_FALSE(card_notes_open(h.ctx, id));
    EXPECT_EQ(body_frames, 0);
    // The header is 18 high, then 10 of spacing: the heading's row is 28..50.
    const std::vector<bool> after_clicks{true, false};
    for (const bool expected : after_clicks) {
        // Height 39 is the middle of the heading's row. The click only takes effect in the frame
        // drawn after it.
        h.click({20, 39});
        const auto out = settings_card_frame(h, 300, card);
        EXPECT_EQ(card_notes_open(h.ctx, id), expected);
        // The box around open notes is the one rectangle with the surface fill, so its count shows
        // whether the notes were drawn, apart from the stored flag.
        const auto frames = settings_card_rects(out, colors.surface);
        EXPECT_EQ(frames.size(), expected ? 1u : 0u);
    }
    EXPECT_GT(body_frames, 0);
}

TEST(SettingsCard, LongNotesScrollWithin120) {
    ui_toolkit::testing::Harness h;
    const auto colors = settings_card_colors();
    const auto id = ui_toolkit::Id::from("card");
    // Opens the notes through the stored state before anything is drawn, so no click is needed.
    set_card_notes_open(h.ctx, id, true);
    Rect last_line{};
    const SettingsCard card{
        .title = "VORLINTH",
        .notes = SettingsCardNotes{"바뀐 점",
                                   [&](ui_toolkit::Ui& notes) {
                                       for (int i = 0; i < 20; ++i)
                                           last_line = notes.allocate({100, 20});
                                   }},
    };
    // The first frame lets the layout settle; sizes are read from the second.
    settings_card_frame(h, 300, card);
    const auto out = settings_card_frame(h, 300, card);
    const auto frames = settings_card_rects(out, colors.surface);
    ASSERT_EQ(frames.size(), 1u);
    // 120 of notes and 8 above and below.
    EXPECT_FLOAT_EQ(frames[0].rect.height(), 136);
    // Bottom of the last of twenty 20-point lines before scrolling. They need at least 400 points,
    // far more than the 120 shown, so there is room to scroll.
    const float resting = last_line.max.y;

    // The wheel over the notes moves them, not the page.
    h.queue.push(ui_toolkit::PointerMoved{{100, frames[0].rect.center().y}});
    // Queued after the pointer move, so that the pointer is already over the notes when the wheel
    // arrives.
    h.queue.push(ui_toolkit::WheelEvent{.delta = {0, -60}});
    settings_card_frame(h, 300, card);
    // The content moves up, so the last line's bottom gets a smaller y.
    EXPECT_LT(last_line.max.y, resting);
}

// A busy card must leave the icon callback alone. The idle case runs the same code to show that
// the callback is reached otherwise, with an 18 by 18 mark.
TEST(SettingsCard, BusyNeverCallsTheIconPainter) {
    for (const bool busy : {true, false}) {
        ui_toolkit::testing::Harness h;
        int painted = 0;
        Rect mark{};
        const SettingsCard card{
            .icon =
                [&](ui_toolkit::Painter&, Rect rect, Color) {
                    ++painted;
                    mark = rect;
                },
            .busy = busy,
            .title = "VORLINTH",
        };
        for (int frame = 0; frame < 3; ++frame)
            settings_card_frame(h, 300, card);
        if (busy) {
            EXPECT_EQ(painted, 0);
        } else {
            // At least one call per frame; a frame laid out twice may paint more often, so the
            // count isn't exact.
            EXPECT_GE(painted, 3);
            EXPECT_FLOAT_EQ(mark.width(), 18);
            EXPECT_FLOAT_EQ(mark.height(), 18);
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
