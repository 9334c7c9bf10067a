/*
 * Draws a settings title bar, checks its texts through the accessibility nodes, then clicks the
 * close button and draws again to read the answer.
 */
#include "kestrune_ui_kit/settings/settings_title_bar.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

TEST(SettingsTitleBar, CloseButtonPlaceAndClick) {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    const auto window = ui_toolkit::Id::from("settings");
    bool closed = false;
    std::vector<ui_toolkit::AccessNode> access;
    const auto draw = [&] {
        const auto out = h.frame([&](ui_toolkit::Ui& ui) {
            closed = title_bar(ui, colors, {{0, 0}, {600, 48}}, window, {"Settings", "General", "Close"}, {});
        });
        access = out.access;
    };
    draw();
    // The checks in the loop run only for labels that are found; without these flags a missing
    // label would pass unnoticed.
    bool title = false, subtitle = false;
    for (const auto& node : access) {
        if (node.label == "Settings") {
            title = true;
            EXPECT_FLOAT_EQ(node.rect.min.x, 16);
            EXPECT_FLOAT_EQ(node.rect.center().y, 24);
        }
        if (node.label == "General") {
            subtitle = true;
            EXPECT_FLOAT_EQ(node.rect.height(), 0) << "read aloud, never painted";
        }
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(subtitle);
    // The square spans x 564 to 592, so its middle is 600 - 8 - 14 = 578. The click shows in the
    // return value of the next draw.
    h.click({600 - 22, 24});  // the 28-point square 8 from the right edge
    draw();
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
