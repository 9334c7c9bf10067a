/*
 * Covers the text matching and the page state that settings rows rely on while a page is drawn. A
 * query is normalised once, then compared with the folded text of each row. The page mode lives in
 * the context's memory: rows read the query from it, the first taker uses up the scroll request,
 * and the place of the last row's lines is recorded beside it. Outside a page there is no mode, so
 * nothing matches and no lines are recorded.
 */
#include "kestrune_ui_kit/settings/settings_page_mode.hpp"

#include <gtest/gtest.h>

namespace kestrune_ui_kit::settings {
namespace {

TEST(SettingsSearchMatch, FoldsTheTextButNotTheQuery) {
    struct Case {
        const char* text;
        const char* query;
        bool matches;
    };
    const Case cases[] = {
        {"Font SIZE", "siz", true},
        {"Scrollback lines", "back", true},
        {"Anything", "", false},
        // The query is used as stored: the window has already lower-cased it.
        {"Font size", "Font", false},
        // Full Unicode rules: the capital sigma ends a word as the final form.
        {"ΟΔΟΣ", "οδος", true},
        {"ΟΔΟΣ", "οδοσ", false},
        {"Größe", "größe", true},
        {"İstanbul", "i̇stanbul", true},
        {"글꼴 크기", "크기", true},
        {"글꼴 크기", "크 기", false},
    };
    // Matching is a plain substring search on the lower-cased text, so a blank inside the query
    // must be present in the text as well.
    for (const auto& c : cases)
        EXPECT_EQ(matches_query(c.text, c.query), c.matches) << c.text << " / " << c.query;
}

TEST(SettingsSearchMatch, QueryIsTrimmedAndLowerCased) {
    EXPECT_EQ(normalise_query("  Font SIZE\t"), "font size");
    // The ideographic space and the no-break space are trimmed like ordinary blanks.
    EXPECT_EQ(normalise_query("\u3000ΟΔΟΣ\u00a0"), "οδος");
    EXPECT_EQ(normalise_query(" \n "), "");
    // Not UTF-8: nothing is trimmed and the bytes survive the lower-casing.
    const std::string broken = " A\xff ";
    EXPECT_EQ(normalise_query(broken).size(), broken.size());
}

TEST(SettingsPageMode, StoredRemovedAndInset) {
    ui_toolkit::Context ctx;
    EXPECT_FALSE(in_page_mode(ctx));
    EXPECT_EQ(page_inset(ctx), 0.0F);
    const auto before = ctx.memory().size();
    set_page_mode(ctx, std::nullopt);
    // Removing a mode that was not set must not leave an empty entry behind in the context's
    // memory.
    EXPECT_EQ(ctx.memory().size(), before);

    set_page_mode(ctx, PageMode{"font", true});
    // A second mode replaces the first; they are not stacked, so one removal below clears
    // everything.
    set_page_mode(ctx, PageMode{"size", false});
    EXPECT_EQ(page_mode(ctx), (PageMode{"size", false}));
    EXPECT_EQ(current_page_mode(ctx), page_mode(ctx));
    EXPECT_EQ(page_inset(ctx), 10.0F);

    set_page_mode(ctx, std::nullopt);
    EXPECT_FALSE(page_mode(ctx).has_value());
    EXPECT_EQ(ctx.memory().size(), before);
}

TEST(SettingsPageMode, RowsMatchTitleThenDescriptionAndOnlyTheFirstScrolls) {
    ui_toolkit::Context ctx;
    EXPECT_FALSE(row_matches(ctx, "Font size", "")) << "outside a page nothing matches";

    set_page_mode(ctx, PageMode{"", true});
    EXPECT_FALSE(row_matches(ctx, "Font size", "font")) << "an empty query matches nothing";

    set_page_mode(ctx, PageMode{"siz", true});
    EXPECT_TRUE(row_matches(ctx, "Font SIZE", ""));
    // The title does not match, but the description does: "Resizing" contains "siz" in the middle
    // of a word.
    EXPECT_TRUE(row_matches(ctx, "Cursor", "Resizing the window"));
    EXPECT_FALSE(row_matches(ctx, "Cursor", "Blinks"));

    // The matches above did not use up the request; only taking it does, and the query stays
    // stored.
    EXPECT_TRUE(take_scroll_request(ctx));
    EXPECT_FALSE(take_scroll_request(ctx));
    EXPECT_EQ(page_mode(ctx), (PageMode{"siz", false}));
}

TEST(SettingsPageMode, LinesRecordTheLastRowOnlyInsideAPage) {
    ui_toolkit::Context ctx;
    const ui_toolkit::LayerId first{ui_toolkit::Order::Background, ui_toolkit::Id::from("a")};
    const ui_toolkit::LayerId second{ui_toolkit::Order::Middle, ui_toolkit::Id::from("b")};

    page_lines(ctx, first, 3);
    EXPECT_FALSE(take_page_lines(ctx).has_value()) << "a row outside a page records nothing";

    set_page_mode(ctx, PageMode{});
    reset_page_lines(ctx);
    const auto fresh = take_page_lines(ctx);
    // A record without a layer means that a page ran but no row drew lines, unlike no record at
    // all.
    ASSERT_TRUE(fresh.has_value());
    EXPECT_FALSE(fresh->layer.has_value());

    page_lines(ctx, first, 3);
    page_lines(ctx, second, 7);
    const auto last = take_page_lines(ctx);
    ASSERT_TRUE(last.has_value());
    // The later row overwrites the earlier one, and taking the record also removes it.
    EXPECT_EQ(last->layer, second);
    EXPECT_EQ(last->shape_index, 7u);
    EXPECT_FALSE(take_page_lines(ctx).has_value());
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
