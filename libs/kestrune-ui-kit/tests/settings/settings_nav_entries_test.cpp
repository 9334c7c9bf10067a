// The navigation list's entries drawn on their own: the separator, the
// icons looked up by page, and what a click on a dimmed entry asks for.
#include <gtest/gtest.h>

#include <vector>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/settings/settings_body.hpp"

namespace kestrune_ui_kit::settings {
namespace {

using ui_toolkit::Rect;

// Three pages in a 219-wide column. The icon callbacks capture the fixture, so it must stay where
// it was built.
struct NavListEntriesFixture {
    ui_toolkit::testing::Harness h;
    BodyState s;
    // Page numbers, not positions in the list, in the order their icons were painted.
    std::vector<std::size_t> icons_painted;

    NavListEntriesFixture() {
        s.colors.divider = ui_toolkit::Color::rgb(1, 2, 3);
        const auto icon_of = [this](std::size_t page) {
            return [this, page](ui_toolkit::Painter&, Rect, ui_toolkit::Color) { icons_painted.push_back(page); };
        };
        // Page 1 has no icon of its own.
        s.pages = {{"Terminal", icon_of(0)}, {"Sounds", {}}, {"Connections", icon_of(2)}};
        // Display order differs from page order, so a mix-up of position and page number shows up
        // in the tests.
        s.order = {2, 0, 1};
        // One id slot per page, the same length as the pages and the matches, which are indexed by
        // page.
        s.item_ids.resize(3);
        s.matches = {true, true, true};
    }
    ui_toolkit::FrameOutput frame() {
        // The log and both requests are cleared before each frame, so what a test reads afterwards
        // was caused by that frame alone.
        icons_painted.clear();
        s.pending.reset();
        s.clear_query = false;
        return h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {219, 600}}, ui.make_id("nav"), [&](ui_toolkit::Ui& col) { nav_entries(s, col); });
        });
    }
    // The tops of the divider lines and of the entries' access rectangles.
    static std::vector<float> divider_ys(const ui_toolkit::FrameOutput& out, ui_toolkit::Color color) {
        // Takes the first point of each path stroked in the divider colour; paths without points
        // are passed over, since they have no first point to read.
        std::vector<float> ys;
        for (const auto& layer : out.layers)
            for (const auto& shape : layer.shapes)
                if (const auto* path = std::get_if<ui_toolkit::PathShape>(&shape.shape);
                    path && path->stroke.color == color && !path->points.empty())
                    ys.push_back(path->points.front().y);
        return ys;
    }
    // An unknown label gives an empty rectangle at the origin instead of a failure.
    static Rect entry(const ui_toolkit::FrameOutput& out, std::string_view label) {
        for (const auto& n : out.access)
            if (n.label == label) return n.rect;
        return {};
    }
};

TEST(SettingsNavEntries, ASeparatorAtTheFirstVisiblePageIsDrawnAboveIt) {
    NavListEntriesFixture f;
    // A page number, not a position: page 2 comes first in the order, so the line belongs at the
    // very top of the list.
    f.s.separator = 2;  // first in display order
    const auto out = f.frame();
    const auto lines = NavListEntriesFixture::divider_ys(out, f.s.colors.divider);
    ASSERT_EQ(lines.size(), 1u);
    const Rect first = NavListEntriesFixture::entry(out, "Connections");
    EXPECT_LT(lines[0], first.min.y);
    // 6 of space, the 1-point strip, 6 of space, then the entry.
    EXPECT_FLOAT_EQ(first.min.y, 6 + 1 + 2 + 6);
}

TEST(SettingsNavEntries, APageWithoutAnIconPairIsDrawnWithoutAnIcon) {
    NavListEntriesFixture f;
    f.frame();
    // Follows the display order 2, 0, 1 with page 1 left out, as its callback is empty.
    EXPECT_EQ(f.icons_painted, (std::vector<std::size_t>{2, 0}));
}

// Two independent outcomes: a page other than the current one becomes pending, and a dimmed entry
// asks for the query to be cleared. The current page when dimmed asks only for the clearing, as
// there is nowhere to go.
TEST(SettingsNavEntries, ClicksOnTheCurrentAndOnADimmedEntry) {
    struct Case {
        const char* label;
        std::size_t current;
        bool dimmed;
        std::optional<std::size_t> pending;
        bool clear_query;
    };
    const Case cases[] = {
        {"Terminal", 0, false, std::nullopt, false},
        {"Terminal", 0, true, std::nullopt, true},
        {"Sounds", 0, false, 1, false},
        {"Sounds", 0, true, 1, true},
    };
    for (const auto& c : cases) {
        NavListEntriesFixture f;
        f.s.selected = c.current;
        const std::size_t page = std::string_view(c.label) == "Terminal" ? 0 : 1;
        // A page that doesn't match the query is drawn dimmed but can still be clicked.
        f.s.matches[page] = !c.dimmed;
        const auto out = f.frame();
        // The first frame supplies the entry's rectangle; the second handles the click and sets
        // the requests.
        f.h.click(NavListEntriesFixture::entry(out, c.label).center());
        f.frame();
        EXPECT_EQ(f.s.pending, c.pending) << c.label << " dimmed " << c.dimmed;
        EXPECT_EQ(f.s.clear_query, c.clear_query) << c.label << " dimmed " << c.dimmed;
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
