/*
 * Exercises the parts that fill the settings body: the page column with its no-match note, account
 * page and heading, the brand block, and the navigation column. Each fixture draws its part into a
 * child area and keeps the rectangle really used, so sizes are compared with sums of known gaps
 * and lines. The page content counts its runs and button clicks, which lets the tests tell a page
 * that runs hidden from one that is not run. A click is made between two frames and takes effect
 * in the second.
 */
#include "kestrune_ui_kit/settings/settings_page_column.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/settings/settings_body.hpp"
#include "kestrune_ui_kit/settings/settings_brand.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// A page with a row and a button that counts its clicks.
struct ColumnFixture {
    ui_toolkit::testing::Harness h;
    SettingsSearchTexts texts{"Search", "Clear", "Results", "Nothing matches \"{}\".", {}};
    PageColumnInput in;
    // Handed to the column by reference and not reset by the fixture, so a page chosen in one
    // frame can be read after it.
    std::optional<std::size_t> pending;
    int page_runs = 0;
    int page_clicks = 0;
    ui_toolkit::Rect used{};

    ColumnFixture() {
        in.width = 500;
        in.search = &texts;
        // Captures this, so the fixture must not be copied or moved once built.
        in.page_content = [this](ui_toolkit::Ui& ui) {
            ++page_runs;
            bool flag = false;
            row(ui, in.colors, "Bell", "Rings on output", flag);
            if (button(ui, widget_theme_of(in.colors), ButtonKind::Secondary, {}, "Test bell", true, 34).clicked)
                ++page_clicks;
        };
    }
    ui_toolkit::FrameOutput frame() {
        return h.frame([&](ui_toolkit::Ui& ui) {
            used = ui.child({{0, 0}, {500, 600}}, ui.make_id("column"),
                            [&](ui_toolkit::Ui& col) { page_column_content(col, in, pending); });
        });
    }
};

// Compares whole labels, so a label that merely contains the text does not count.
bool column_test_labelled(const ui_toolkit::FrameOutput& out, std::string_view label) {
    for (const auto& node : out.access)
        if (node.label == label) return true;
    return false;
}

TEST(SettingsPageColumn, NoMatchShowsTheTrimmedQueryAndRunsThePageUnseen) {
    ColumnFixture f;
    f.in.no_match = true;
    f.in.raw_query = "  zebra \t";
    // The trimmed query is supplied next to the raw one; the note must show it without the blanks
    // and the tab.
    f.in.query = "zebra";
    auto out = f.frame();
    EXPECT_TRUE(column_test_labelled(out, "Nothing matches \"zebra\"."));
    EXPECT_GT(f.page_runs, 0);  // twice in a first frame: the rows measure themselves
    EXPECT_FALSE(column_test_labelled(out, "Test bell"));
    // Two 40-point gaps around the one-row note; the hidden page adds nothing.
    EXPECT_FLOAT_EQ(f.used.height(), 40 + 16 + 40);
    // Where the button would be: below the note.
    f.h.click({40, 96 + 60});
    out = f.frame();
    EXPECT_EQ(f.page_clicks, 0);
    // Nothing painted after the note is seen.
    const auto& shapes = out.layers.at(0).shapes;
    // A default RectShape stands for a shape that was blanked out, so anything else in the layer
    // counts as visible.
    std::size_t seen = 0;
    for (const auto& s : shapes) {
        const auto* r = std::get_if<ui_toolkit::RectShape>(&s.shape);
        if (!r || !(*r == ui_toolkit::RectShape{})) ++seen;
    }
    EXPECT_EQ(seen, 1u);  // the note
}

TEST(SettingsPageColumn, WithoutSearchTextsOnlyTheGapsRemain) {
    ColumnFixture f;
    f.in.search = nullptr;
    f.in.no_match = true;
    f.in.raw_query = "x";
    f.frame();
    // Just the two gaps of 40, with no line of text between them.
    EXPECT_FLOAT_EQ(f.used.height(), 80);
    // The query is trimmed before it is filled in, and only the first placeholder is replaced.
    EXPECT_EQ(no_match_note("\"{}\" or {}", " ab "), "\"ab\" or {}");
    EXPECT_EQ(no_match_note("nothing", "ab"), "nothing");
}

TEST(SettingsPageColumn, AccountCaseLinkSetsPendingAndHidesThePage) {
    ColumnFixture f;
    f.in.account_showing = true;
    f.in.account_link = AccountLink{3, "Open hosts"};
    std::string language;
    f.in.account_page = [&](ui_toolkit::Ui&, const SettingsColors&, std::string_view code) {
        language = std::string(code);
    };
    auto out = f.frame();
    // The fixture sets no language, so this is the default of the column's input.
    EXPECT_EQ(language, "ko");
    EXPECT_GT(f.page_runs, 0);  // twice in a first frame: the rows measure themselves
    EXPECT_FALSE(column_test_labelled(out, "Test bell"));
    std::optional<ui_toolkit::Rect> link;
    // The role is compared too, so that the click goes to the button and not to another node with
    // the same label.
    for (const auto& node : out.access)
        if (node.label == "Open hosts" && node.role == ui_toolkit::AccessRole::Button) link = node.rect;
    ASSERT_TRUE(link);
    f.h.click(link->center());
    f.frame();
    EXPECT_EQ(f.pending, 3u);
    // A query that matches nothing wins over the account page.
    f.in.no_match = true;
    f.in.raw_query = "q";
    // Emptied first, so that a value left from the earlier frames cannot hide whether the account
    // page ran again.
    language.clear();
    out = f.frame();
    EXPECT_TRUE(language.empty());
    EXPECT_TRUE(column_test_labelled(out, "Nothing matches \"q\"."));
}

TEST(SettingsPageColumn, HeadingTakesAtLeastARowOf24) {
    ColumnFixture f;
    f.in.page_top_margin = true;
    f.in.title = "Terminal";
    // An empty function must be accepted, and it leaves the heading as the only thing measured.
    f.in.page_content = {};
    const auto out = f.frame();
    EXPECT_TRUE(column_test_labelled(out, "Terminal"));
    // The heading's row is 24 high although a line of the fake text takes only 16.
    EXPECT_FLOAT_EQ(f.used.height(), 24);
}

TEST(SettingsBrand, BlockHeightFollowsTheLogoAndTagline) {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    colors.text = ui_toolkit::Color::rgb(1, 1, 1);
    colors.accent = ui_toolkit::Color::rgb(2, 2, 2);
    ui_toolkit::Response plain, full;
    const auto out = h.frame([&](ui_toolkit::Ui& ui) {
        plain = paint_brand_wordmark(ui, colors, std::nullopt, "NTH", "");
        full = paint_brand_wordmark(ui, colors, ui_toolkit::TextureId{7}, "NTH", "Native SSH");
    });
    EXPECT_FLOAT_EQ(plain.rect.height(), 16);
    EXPECT_FLOAT_EQ(plain.rect.min.y, 4);
    EXPECT_FLOAT_EQ(full.rect.height(), 34);  // 16 + 2 + 16 is above the logo's 32
    EXPECT_TRUE(column_test_labelled(out, "VORLINTH"));
    // The plain block's text starts at the left edge; the full one after the logo.
    std::vector<float> text_x;
    for (const auto& s : out.layers.at(0).shapes)
        if (const auto* t = std::get_if<ui_toolkit::TextShape>(&s.shape)) text_x.push_back(t->pos.x);
    // One text shape from the plain block and two from the full one; the equal 42s show the
    // tagline aligned with the wordmark above it.
    EXPECT_EQ(text_x, (std::vector<float>{0, 42, 42}));
}

struct NavBodyFixture {
    ui_toolkit::testing::Harness h;
    BodyState s;
    ui_toolkit::Rect used{};
    ui_toolkit::FrameOutput frame(NavFlow flow) {
        return h.frame([&](ui_toolkit::Ui& ui) {
            // The area is 239 wide, exactly a gap of 10 plus an entry of 219.
            used = ui.child({{0, 0}, {239, 400}}, ui.make_id("nav"),
                            [&](ui_toolkit::Ui& nav) { nav_body(s, nav, flow); });
        });
    }
};

TEST(SettingsNavBody, GapLiesAlongTheFlowEvenWithoutEntries) {
    NavBodyFixture f;
    f.frame(NavFlow::LeftToRight);
    EXPECT_FLOAT_EQ(f.used.min.x, 0);
    EXPECT_FLOAT_EQ(f.used.max.x, 10);
    f.frame(NavFlow::RightToLeft);
    // With the flow reversed the gap moves to the right edge: 239 - 10 = 229.
    EXPECT_FLOAT_EQ(f.used.min.x, 229);
    EXPECT_FLOAT_EQ(f.used.max.x, 239);
    f.s.pages = {{"Terminal", {}}, {"Sounds", {}}};
    f.s.order = {0, 1};
    // One id slot per page, matching the two pages and the two positions in the order.
    f.s.item_ids.assign(2, {});
    f.frame(NavFlow::RightToLeft);
    // The entries now fill 10 to 229 and the gap 229 to 239, so the used area starts at 10. Its
    // height is two entries and the 2 between them.
    EXPECT_FLOAT_EQ(f.used.min.x, 239 - 10 - 219);
    EXPECT_FLOAT_EQ(f.used.max.x, 239);
    EXPECT_FLOAT_EQ(f.used.height(), 34 * 2 + 2);
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
