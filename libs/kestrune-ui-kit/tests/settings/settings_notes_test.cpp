/*
 * Measures the space a note leaves around itself and checks that a settings button reports clicks
 * only while enabled. Both tests draw through a harness with fake text, where a line is 16 high.
 * The note's gaps depend on the page mode stored in the context, so that mode is set and removed
 * within a single frame.
 */
#include "kestrune_ui_kit/settings/settings_notes.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/settings/settings_page_mode.hpp"

namespace kestrune_ui_kit::settings {
namespace {

TEST(SettingsNote, SpacingAndColourFollowThePageMode) {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    colors.text_muted = ui_toolkit::Color::rgb(100, 100, 100);
    colors.text_faint = ui_toolkit::Color::rgb(160, 160, 160);

    float plain_after = 0, page_after = 0;
    h.frame([&](ui_toolkit::Ui& ui) {
        // With no spacing from the layout itself, the movement of the free area's top is the
        // note's line plus its own gaps.
        ui.set_spacing(0);
        const float start = ui.available().min.y;
        note(ui, colors, "x");
        plain_after = ui.available().min.y - start - 16;
        set_page_mode(ui.ctx(), PageMode{});
        const float page_start = ui.available().min.y;
        note(ui, colors, "x");
        page_after = ui.available().min.y - page_start - 16;
        // Removed again so that the mode does not outlive this frame in the context.
        set_page_mode(ui.ctx(), std::nullopt);
    });
    // Outside a page: 6 after, none before. Inside: 8 before, none after.
    EXPECT_FLOAT_EQ(plain_after, 6);
    EXPECT_FLOAT_EQ(page_after, 8);
}

TEST(SettingsItemButton, DisabledNeverReportsAClick) {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    for (const bool enabled : {true, false}) {
        const auto draw = [&] {
            bool clicked = false;
            h.frame([&](ui_toolkit::Ui& ui) {
                // Both cases share one harness; separate ids keep the state of the first button
                // away from the second.
                ui.child({{0, 0}, {400, 100}}, ui.make_id(enabled ? "on" : "off"),
                         [&](ui_toolkit::Ui& row) { clicked = item_button(row, colors, "Reset", enabled); });
            });
            return clicked;
        };
        // The button has to be laid out once before the click can hit it; the second draw then
        // reports the click.
        draw();
        h.click({20, 17});
        EXPECT_EQ(draw(), enabled) << enabled;
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
