/*
 * Checks the navigation list of the settings dialog in two ways: the layout functions are called
 * with plain numbers and compared with worked results, and two entries are drawn through a test
 * harness. The fixture draws the same two entries in each frame, so a click made after one frame
 * is reported by the next. It keeps the accessibility nodes of the latest frame, which tell the
 * selected entry.
 */
#include "kestrune_ui_kit/settings/settings_nav.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

TEST(SettingsNavList, HeightAndScrollThreshold) {
    // An entry is 34 high with 2 between neighbours, so ten give 340 + 9 * 2 = 358 before the
    // separator's 15.
    EXPECT_FLOAT_EQ(nav_list_height(0, false), 0);
    EXPECT_FLOAT_EQ(nav_list_height(1, false), 34);
    // Ten pages and a separator: 340 + 18 + 15.
    EXPECT_FLOAT_EQ(nav_list_height(10, true), 373);
    struct Case {
        float available;
        bool scrolls;
    };
    // Up to half a point may be missing before the list scrolls: 373 - 372.5 is tolerated, 373 -
    // 372.4 is not. NaN must not switch scrolling on.
    const Case cases[] = {
        {372.5F, false}, {372.4F, true}, {400, false}, {0, true}, {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const auto& c : cases)
        EXPECT_EQ(nav_list_scrolls(373, c.available), c.scrolls) << c.available;
}

TEST(SettingsNavList, BodyAreasAroundTheDialogBody) {
    const auto a = body_areas({{20, 50}, {820, 650}});  // L 9, T 45, R 831, B 661
    EXPECT_EQ(a.nav_panel, (ui_toolkit::Rect{{9, 45}, {249, 661}}));
    EXPECT_EQ(a.nav_content, (ui_toolkit::Rect{{19, 57.5F}, {238, 649}}));
    // The column ends one point above the footer, which is inset by 20 on both sides: 249 + 20 and
    // 831 - 20.
    EXPECT_EQ(a.page_column, (ui_toolkit::Rect{{249, 45.5F}, {831, 601}}));
    EXPECT_EQ(a.footer, (ui_toolkit::Rect{{269, 602}, {811, 661}}));
    // A body too low for the footer keeps the page column and content non-inverted.
    const auto tiny = body_areas({{0, 0}, {100, 10}});
    EXPECT_GE(tiny.page_column.height(), 1);
    EXPECT_GE(tiny.nav_content.height(), 1);
}

TEST(SettingsNavList, LabelRoomAndBadgeFill) {
    EXPECT_FLOAT_EQ(nav_label_width(10, std::nullopt), 174);
    EXPECT_FLOAT_EQ(nav_label_width(10, 180), 180 - 8 - 45);
    // 40 - 8 - 45 would be -13; the width stops at 1.
    EXPECT_FLOAT_EQ(nav_label_width(10, 40), 1);
    // The colour is scaled to 12 percent, alpha included, and rounded: 4 gives 0.48, so 0, and 255
    // gives 30.6, so 31.
    EXPECT_EQ(badge_fill({200, 100, 4, 255}), (ui_toolkit::Color{24, 12, 0, 31}));
}

// Two entries drawn in a column like the navigation; returns whether each was clicked.
struct NavEntriesFixture {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    NavPage pages[2] = {{"Terminal", {}}, {std::string(40, 'W'), {}}};
    NavBadge badge{"New", 1, BadgeTone::Warning};
    std::vector<ui_toolkit::AccessNode> access;

    std::pair<bool, bool> frame() {
        std::pair<bool, bool> clicked;
        const auto out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {219, 200}}, ui.make_id("nav"), [&](ui_toolkit::Ui& nav) {
                nav.set_spacing(2);
                clicked.first = nav_item(nav, colors, pages[0], true, false, nullptr).clicked;
                clicked.second = nav_item(nav, colors, pages[1], false, true, &badge).clicked;
            });
        });
        access = out.access;
        return clicked;
    }
};

TEST(SettingsNavEntry, ClicksAndAccessibility) {
    NavEntriesFixture f;
    f.frame();
    // The second entry starts at 34 + 2 = 36, and 17 is half its height.
    f.h.click({100, 36 + 17});
    EXPECT_EQ(f.frame(), (std::pair<bool, bool>{false, true}));
    bool saw_selected = false;
    for (const auto& node : f.access) {
        if (node.label == "Terminal") saw_selected = node.selected.value_or(false);
    }
    EXPECT_TRUE(saw_selected);
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
