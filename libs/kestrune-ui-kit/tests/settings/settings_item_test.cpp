/*
 * Draws whole settings rows and clicks on them by position, to check how text, link and control
 * share a row. A row remembers its control's size between frames, so tests often draw more than
 * once before they click or compare. Click positions are added up from the row's parts: 12 above
 * the title, lines of 16 and 3 between title and description.
 */
#include "kestrune_ui_kit/settings/settings_item.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/settings/settings_page_mode.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// One switch row in a 400-wide page at the top left; the fake text is 8
// points a character and 16 high.
struct SwitchRowFixture {
    // Keeps remembered sizes and page mode across frames; a new one would start the layout afresh.
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    bool flag = false;
    ItemResponse last;
    float below = 0;  // where the next widget would go

    // Passes the flag to the row, which inverts it in the frame after a click; the response
    // belongs to that frame only.
    ui_toolkit::FrameOutput frame(bool enabled = true) {
        return h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {400, 300}}, ui.make_id("page"), [&](ui_toolkit::Ui& page) {
                page.set_enabled(enabled);
                last = row(page, colors, "Bell", "Rings on alerts", flag);
                below = page.available().min.y;
            });
        });
    }
};

TEST(SettingsItem, FirstFrameTwoPassesThenTextClickInvertsTheSwitch) {
    SwitchRowFixture f;
    EXPECT_EQ(f.frame().passes, 2);
    EXPECT_EQ(f.frame().passes, 1);
    EXPECT_GT(f.below, 12 + 16 + 3 + 16);  // the row holds both text lines and 12 below

    // The title spans y 12 to 28, so 20 falls inside it and away from the switch at the right.
    f.h.click({10, 20});  // on the title
    f.frame();
    EXPECT_TRUE(f.flag);
    EXPECT_TRUE(f.last.control.changed);
    EXPECT_FALSE(f.last.link_clicked);

    // Disabled, the text click does nothing.
    f.frame(false);
    f.h.click({10, 20});
    f.frame(false);
    EXPECT_TRUE(f.flag);
}

// The query "alert" occurs in the description, not in the title "Bell", so a match in the
// description is enough to highlight the row.
TEST(SettingsItem, MatchingRowIsHighlightedAndScrollsOnce) {
    SwitchRowFixture f;
    // A colour used by nothing else set here, so the highlight can be found by its fill.
    f.colors.accent_tint = ui_toolkit::Color::rgb(9, 9, 200);
    set_page_mode(f.h.ctx, PageMode{"alert", true});
    f.frame();
    const auto out = f.frame();
    bool highlighted = false;
    for (const auto& layer : out.layers) {
        for (const auto& shape : layer.shapes) {
            const auto* rect = std::get_if<ui_toolkit::RectShape>(&shape.shape);
            if (rect && rect->fill == f.colors.accent_tint) {
                highlighted = true;
                EXPECT_FLOAT_EQ(rect->rect.min.x, -10);  // the page inset
            }
        }
    }
    EXPECT_TRUE(highlighted);
    // The request to scroll is used up once the match was drawn; left set, it could pull the page
    // back on later frames.
    EXPECT_FALSE(page_mode(f.h.ctx)->scroll_to_match);
}

// A 400-wide row leaves 400 − 160 − 16 = 224 beside the text, too little for the 300-wide control.
// At 600 there are 424, and the control ends at the right edge: 600 − 300 = 300. The second draw
// also shows that a stacked row can return.
TEST(SettingsItem, ControlMovesBelowInANarrowRow) {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    float width = 400;
    ui_toolkit::Rect control_at;
    const auto draw = [&] {
        h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {width, 400}}, ui.make_id("page"), [&](ui_toolkit::Ui& page) {
                item(page, colors, "Font", "", std::nullopt, TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
                    control_at = area.allocate({300, 30});
                    return ui_toolkit::Response{};
                });
            });
        });
    };
    draw();
    EXPECT_FLOAT_EQ(control_at.min.y, 12 + 16 + 8) << "300 wide does not fit beside the text in 400";
    width = 600;
    draw();
    EXPECT_FLOAT_EQ(control_at.min.x, 300) << "600 wide: beside the text, at the right edge";
}

TEST(SettingsItem, LinkClickDoesNotRunTheTextAction) {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    int inverted = 0;
    ItemResponse last;
    // Holds the last label node of the frame, copied out because the output is local to the
    // lambda.
    std::string label;
    const auto draw = [&] {
        const auto out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {400, 300}}, ui.make_id("page"), [&](ui_toolkit::Ui& page) {
                last = item(
                    page, colors, "Send reports", "", std::string_view("Privacy"), TextClick::Click,
                    [](ui_toolkit::Ui& area) {
                        return ui_toolkit::Response{.rect = area.allocate({40, 20})};
                    },
                    [&] { ++inverted; });
            });
        });
        for (const auto& node : out.access) {
            if (node.role == ui_toolkit::AccessRole::Label) label = node.label;
        }
    };
    draw();
    draw();
    // A link without a description stands alone: no leading space.
    EXPECT_EQ(label, "Send reports\nPrivacy");
    // Half way down the second line, which starts at 12 + 16 + 3 = 31.
    h.click({20, 12 + 16 + 3 + 8});  // on the link, the second text line
    draw();
    EXPECT_TRUE(last.link_clicked);
    EXPECT_EQ(inverted, 0);
    h.click({20, 12 + 8});  // on the title
    draw();
    EXPECT_FALSE(last.link_clicked);
    EXPECT_EQ(inverted, 1);
    // The control's own response sets nothing but its rectangle, so this change is reported
    // because of the click on the text.
    EXPECT_TRUE(last.control.changed);
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
