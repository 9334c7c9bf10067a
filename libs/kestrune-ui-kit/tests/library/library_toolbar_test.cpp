/*
 * Checks the library toolbar's layout, its two buttons and the list under it, using frames drawn
 * in a test harness. A fixture holds the state that a view is built from, draws the toolbar,
 * returns the clicks and keeps the output so that controls can be looked up by label. Tests change
 * the fixture's fields and queue clicks before calling for a frame, since the frame reads both.
 * Click positions are worked out from the layout that the first test establishes.
 */
#include "kestrune_ui_kit/library/library_toolbar.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"

namespace kestrune_ui_kit::account {
namespace {

struct LibraryToolbarFixture {
    ui_toolkit::testing::Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    LibraryToolbarTexts texts{"찾기", "새로 고침", "마켓", "라이브러리"};
    std::string search;
    bool has_state = true;
    bool busy = false;
    ui_toolkit::FrameOutput out;

    // Builds a fresh view from the current fields, so a change to them shows in the next call. The
    // output is stored for rect_of.
    LibraryToolbarClicks frame() {
        LibraryToolbarClicks clicks;
        out = h.frame([&](ui_toolkit::Ui& ui) {
            const LibraryView view{texts, search, ui_toolkit::Id::from("library-search"), has_state, busy, theme, ""};
            clicks = library_toolbar(ui, view);
        });
        return clicks;
    }
    // Looks in the latest output and finds nothing before the first frame.
    std::optional<ui_toolkit::Rect> rect_of(std::string_view label) const {
        for (const auto& node : out.access)
            if (node.label == label) return node.rect;
        return std::nullopt;
    }
};

TEST(LibraryToolbar, FieldTakesWhatTheButtonsLeaveAtLeastForty) {
    // The buttons take 8 + 34 + 8 + 34 = 84, so 500 leaves 416 and 124 leaves exactly 40. At 60
    // the rest would be negative; the field stays at 40 and the buttons run past the window's
    // edge.
    const std::pair<float, float> widths[] = {{124, 40}, {60, 40}, {500, 416}};
    for (auto [window, field] : widths) {
        LibraryToolbarFixture f;
        f.h.viewport.inner_size = {window, 200};
        f.frame();
        const auto search = f.rect_of("찾기");
        ASSERT_TRUE(search) << window;
        EXPECT_FLOAT_EQ(search->width(), field) << window;
        EXPECT_FLOAT_EQ(search->height(), 34) << window;
        const auto refresh = f.rect_of("새로 고침");
        const auto market = f.rect_of("마켓");
        ASSERT_TRUE(refresh && market);
        EXPECT_FLOAT_EQ(refresh->min.x, field + 8);
        EXPECT_FLOAT_EQ(market->min.x, field + 50);
        EXPECT_FLOAT_EQ(market->width(), 34);
    }
}

TEST(LibraryToolbar, RefreshOnlyWithAnAccountStateAndNotBusy) {
    struct Case {
        bool has_state, busy, clicked;
    };
    // Refresh needs both an account state and an idle service; the last two cases take away one of
    // these at a time.
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        LibraryToolbarFixture f;
        f.h.viewport.inner_size = {500, 200};
        f.has_state = c.has_state;
        f.busy = c.busy;
        // The centre of the refresh button in a 500 wide window: field 416, gap 8, half of 34.
        f.h.click({416 + 8 + 17, 17});
        EXPECT_EQ(f.frame().refresh, c.clicked) << c.has_state << c.busy;
    }
}

TEST(LibraryToolbar, MarketplaceButtonIsAlwaysEnabled) {
    LibraryToolbarFixture f;
    f.h.viewport.inner_size = {500, 200};
    f.busy = true;
    f.has_state = false;
    // The marketplace button starts 50 after the field (8 + 34 + 8), and 17 more reaches its
    // centre.
    f.h.click({416 + 50 + 17, 17});
    // The empty site makes an address the opener rejects: nothing is started.
    EXPECT_TRUE(f.frame().marketplace);
    EXPECT_EQ(marketplace_library_url("https://maker.example"), "https://maker.example/marketplace/library");
}

TEST(LibraryList, CaptionThenRows) {
    LibraryToolbarFixture f;
    ui_toolkit::Rect rows_at{};
    float after = 0;
    // Draws the list without the toolbar, so the offset of the rows comes from the list's own
    // caption.
    f.out = f.h.frame([&](ui_toolkit::Ui& ui) {
        const LibraryView view{f.texts, f.search, {}, true, false, f.theme, ""};
        library_list(ui, view, [&](ui_toolkit::Ui& inner) { rows_at = inner.allocate({100, 50}); });
        after = ui.available().min.y;
    });
    EXPECT_GT(rows_at.min.y, 0);  // below the caption
    // The space left to the caller must begin at or below the rows, or what is drawn next would
    // overlap them.
    EXPECT_GE(after, rows_at.max.y);
}

}  // namespace
}  // namespace kestrune_ui_kit::account
