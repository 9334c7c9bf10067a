/*
 * Checks that a side panel's content gets the panel's rectangle less its margins, never below
 * zero. The first test compares side_panel_content_size with a table, and the second draws the two
 * overlay functions and looks at the region each body is really given. For that, run_panel_frame
 * runs one headless frame and passes in two named bodies, each of which notes its name and region
 * when called. Both tests expect the same sizes for the same panels, so a changed margin has to be
 * followed in both.
 */
#include "vorlinth_app_widgets/side_panel_content.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui_toolkit/application.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

TEST(SidePanelContent, SizeIsTheFrameInsideNeverNegative) {
    struct Case {
        Rect panel;
        PanelMargins margins;
        Vec2 size;
    };
    // The sidebar margins take 8 points across and 26 down: 300 x 700 gives 292 x 674. A width of
    // 5 would give -3 and is held at 0. A NaN width also becomes 0 and leaves the height alone,
    // 100 - 26 = 74.
    const Case cases[] = {
        {Rect::from_min_size({0, 0}, {300, 700}), sidebar_margins, {292, 674}},
        {Rect::from_min_size({900, 40}, {360, 800}), session_rail_margins, {331, 776}},
        {Rect::from_min_size({900, 40}, {360, 800}), host_drawer_margins, {359, 800}},
        {Rect::from_min_size({0, 0}, {5, 700}), sidebar_margins, {0, 674}},
        {Rect::from_min_size({0, 0}, {300, 20}), sidebar_margins, {292, 0}},
        {Rect{{0, 0}, {std::nanf(""), 100}}, sidebar_margins, {0, 74}},
    };
    for (const auto& c : cases) {
        const Vec2 got = side_panel_content_size(c.panel, c.margins);
        EXPECT_EQ(got.x, c.size.x);
        EXPECT_EQ(got.y, c.size.y);
    }
}

// Runs one frame and reports which body ran and the region it got.
struct PanelFrame {
    // Stays empty if neither body was called.
    std::string drawn;
    Rect region{};
};

// A template because the bodies are closures without a nameable type, which the callers take as
// `auto`.
template <class Draw>
PanelFrame run_panel_frame(Draw draw) {
    PanelFrame frame;
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    auto body = [&frame](std::string name) {
        // The name is copied because this closure outlives the call that made it. The frame is
        // held by reference so that the result reaches the caller.
        return [&frame, name](ui_toolkit::Ui& ui) {
            frame.drawn = name;
            // The space offered to the body, which is what is under test, not the space its
            // content uses.
            frame.region = ui.max_rect();
        };
    };
    app->open_window({.title = "panel", .size = {1280, 900}},
                     [&](ui_toolkit::Ui& ui) { draw(ui, body("first"), body("second")); });
    app->step(true);
    return frame;
}

TEST(SidePanelContent, BodiesGetExactlyTheContentSize) {
    const auto sidebar = run_panel_frame([](ui_toolkit::Ui& ui, auto first, auto) {
        sidebar_overlay_content(ui, Rect::from_min_size({0, 0}, {300, 700}), first);
    });
    EXPECT_EQ(sidebar.drawn, "first");
    EXPECT_EQ(sidebar.region.width(), 292);
    EXPECT_EQ(sidebar.region.height(), 674);

    struct Case {
        // The margins are passed apart from the kind and don't follow from it, so each row has to
        // pair them itself.
        std::uint8_t kind;
        PanelMargins margins;
        const char* drawn;
        Vec2 size;
    };
    const Case cases[] = {
        {1, session_rail_margins, "first", {331, 776}},
        {0, host_drawer_margins, "second", {359, 800}},
        {7, host_drawer_margins, "second", {359, 800}},  // any kind but the rail's: the host drawer
    };
    for (const auto& c : cases) {
        const auto got = run_panel_frame([&](ui_toolkit::Ui& ui, auto rail, auto drawer) {
            aux_overlay_content(ui, Rect::from_min_size({900, 40}, {360, 800}), c.margins, c.kind, rail, drawer);
        });
        EXPECT_EQ(got.drawn, c.drawn) << int(c.kind);
        EXPECT_EQ(got.region.width(), c.size.x) << int(c.kind);
        EXPECT_EQ(got.region.height(), c.size.y) << int(c.kind);
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
