/*
 * Checks what the page wrapper does around the content it is given: it removes the hairline under
 * the last row, and it provides the page mode while the content runs. The content is passed as a
 * callback, so the tests draw rows in it or read the mode from inside. Once the wrapper returns,
 * the mode must be gone again.
 */
#include "kestrune_ui_kit/settings/settings_page_body.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_page_mode.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// A colour that nothing else drawn here uses, so a stroke can be recognised as a hairline by its
// colour alone.
constexpr ui_toolkit::Color page_body_divider = ui_toolkit::Color::rgb(7, 8, 9);

int page_body_hairlines(const ui_toolkit::FrameOutput& out) {
    int count = 0;
    for (const auto& layer : out.layers) {
        for (const auto& shape : layer.shapes) {
            const auto* path = std::get_if<ui_toolkit::PathShape>(&shape.shape);
            if (path && path->stroke.color == page_body_divider) ++count;
        }
    }
    return count;
}

TEST(SettingsPageBody, LastRowLosesItsHairlineUnlessSomethingFollows) {
    SettingsColors colors;
    colors.divider = page_body_divider;
    for (const bool trailing_note : {false, true}) {
        ui_toolkit::testing::Harness h;
        ui_toolkit::FrameOutput out;
        // Only the output of the second frame is counted, when the rows have already been laid out
        // once.
        for (int i = 0; i < 2; ++i) {
            out = h.frame([&](ui_toolkit::Ui& ui) {
                page_body(ui, "", false, [&](ui_toolkit::Ui& page) {
                    bool a = false, b = false;
                    row(page, colors, "One", "", a);
                    row(page, colors, "Two", "", b);
                    // One painted shape after the last row is enough to keep its hairline, giving
                    // 2 instead of 1.
                    if (trailing_note) page.painter().rect({{0, 0}, {1, 1}}, 0, ui_toolkit::Color::rgb(1, 1, 1));
                });
            });
        }
        EXPECT_EQ(page_body_hairlines(out), trailing_note ? 2 : 1) << trailing_note;
        EXPECT_FALSE(in_page_mode(h.ctx)) << "the page mode ends with the page";
    }
}

TEST(SettingsPageBody, ScrollRequestOnlyWhenTheQueryChanged) {
    ui_toolkit::testing::Harness h;
    const struct {
        const char* query;
        bool changed, expected;
    } cases[] = {{"font", true, true}, {"font", false, false}, {"", true, false}};
    // Scrolling needs both a changed query and a non-empty one; clearing the field changes the
    // query but leaves nothing to scroll to.
    for (const auto& c : cases) {
        std::optional<PageMode> seen;
        h.frame([&](ui_toolkit::Ui& ui) {
            // The mode is copied from inside the content, as it no longer exists after the call,
            // and before any row could take the scroll request.
            page_body(ui, c.query, c.changed, [&](ui_toolkit::Ui& page) { seen = page_mode(page.ctx()); });
        });
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->scroll_to_match, c.expected) << c.query << c.changed;
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
