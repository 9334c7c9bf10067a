/*
 * Draws two lists side by side as cards and checks that both cards end at the same height. The
 * fixture keeps its harness between calls, so what one frame learned about sizes serves the next.
 * It counts how often the draw callback runs and finds the cards by their outline colour.
 */
#include "kestrune_ui_kit/settings/settings_send_lists.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

struct SendListsFixture {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    SendListsResult result;
    int passes = 0;

    // cards() picks rectangles by this stroke colour, so nothing else on the page may be outlined
    // with it.
    SendListsFixture() { colors.surface_alt = ui_toolkit::Color::rgb(9, 9, 9); }

    std::vector<ui_toolkit::Rect> cards(float width, const SendList& a, const SendList& b) {
        // One frame may run the callback more than once, so the count starts again per call: 2
        // means that a layout was discarded and redone.
        passes = 0;
        const auto out = h.frame([&](ui_toolkit::Ui& ui) {
            ++passes;
            ui.child({{0, 0}, {width, 3000}}, ui.make_id("page"),
                     [&](ui_toolkit::Ui& page) { result = send_lists(page, colors, a, b); });
        });
        std::vector<ui_toolkit::Rect> outlines;
        for (const auto& layer : out.layers)
            for (const auto& s : layer.shapes)
                if (const auto* r = std::get_if<ui_toolkit::RectShape>(&s.shape);
                    r && r->stroke.color == colors.surface_alt)
                    outlines.push_back(r->rect);
        return outlines;
    }
};

TEST(SendLists, CardsEndTogetherFromTheFirstPaintedFrame) {
    SendListsFixture f;
    const SendList sent{"Sent", {"one", "two", "three", "four"}};
    const SendList not_sent{"Not sent", {"x"}};
    const auto outlines = f.cards(600, sent, not_sent);
    ASSERT_EQ(outlines.size(), 2U);
    EXPECT_FLOAT_EQ(outlines[0].max.y, outlines[1].max.y);
    EXPECT_EQ(f.passes, 2);  // the unequal first pass was discarded
    EXPECT_EQ(f.result.first.size(), 4U);
    EXPECT_EQ(f.result.second.size(), 1U);
    EXPECT_LT(outlines[0].max.x, outlines[1].min.x);

    // Unchanged texts: no second pass.
    f.cards(600, sent, not_sent);
    EXPECT_EQ(f.passes, 1);
}

TEST(SendLists, TooNarrowAndEmptyListsStillDraw) {
    SendListsFixture f;
    // Five points cannot hold two cards, and the first list has neither title nor items. Both
    // outlines must still be there and end together.
    const auto outlines = f.cards(5, {"", {}}, {"Not sent", {"a long item"}});
    ASSERT_EQ(outlines.size(), 2U);
    EXPECT_FLOAT_EQ(outlines[0].max.y, outlines[1].max.y);
    EXPECT_TRUE(f.result.first.empty());
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
