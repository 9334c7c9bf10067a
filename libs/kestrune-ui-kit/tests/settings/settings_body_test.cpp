/*
 * Drives the settings body's navigation panel through a headless harness, with clicks, typed text
 * and stored search queries. The fixture keeps the body state between frames and applies a pending
 * page after each one, so a newly chosen page is drawn one frame later. Tests then read the
 * selection, the page matches, the accessibility nodes or the scroll offset.
 */
#include "kestrune_ui_kit/settings/settings_body.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// Three synthetic pages in a 900 by 600 body at (11, 5), so the panel starts at the origin.
struct BodyFixture {
    ui_toolkit::testing::Harness h;
    // The last list holds search keywords by page index, so "bell" belongs to page 1, Sounds. The
    // third page has no entry.
    SettingsSearchTexts texts{
        "Search settings", "Clear search", "Search results", "No settings match \"{}\".", {"font size", "bell"}};
    BodyState s;
    std::vector<std::string> rows_drawn;

    BodyFixture() {
        s.window_id = ui_toolkit::Id::from("settings");
        // The state points at this object's texts, and page_content captures this, so a copied or
        // moved fixture would still refer to the old one.
        s.search = &texts;
        s.pages = {{"Terminal", {}}, {"Sounds", {}}, {"Connections", {}}};
        s.order = {0, 1, 2};
        s.footer.done_label = "Done";
        s.footer.restore_label = "Restore";
        s.page_content = [this](ui_toolkit::Ui& ui, std::size_t page) {
            bool flag = false;
            // Logs every run of a page's content, including runs whose output is not shown, so
            // tests can count layout passes.
            rows_drawn.push_back(s.pages[page].title);
            row(ui, s.colors, "Row of " + s.pages[page].title, "", flag);
        };
    }
    ui_toolkit::FrameOutput frame() {
        rows_drawn.clear();
        auto out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{11, 5}, {911, 605}}, ui.make_id("body"), [&](ui_toolkit::Ui& body) { nav_panel(s, body); });
        });
        // Applied only after the frame is finished, so the page drawn in this frame is still the
        // old one.
        if (s.pending) s.selected = *s.pending;
        return out;
    }
};

TEST(SettingsBody, ClickingTheCurrentPageSetsNothingAndAnotherPageIsPending) {
    BodyFixture f;
    f.texts = {};
    f.s.search = nullptr;
    f.frame();
    // Without a search field the first entry starts at 12.5.
    f.h.click({100, 12.5F + 17});
    f.frame();
    EXPECT_EQ(f.s.selected, 0u);
    // Entries are 36 points apart and 17 reaches into one, so the second is clicked at y = 65.5.
    f.h.click({100, 12.5F + 36 + 17});
    f.frame();
    EXPECT_EQ(f.s.selected, 1u);
    f.frame();
    // The page's first frame is laid out twice (its height is measured).
    EXPECT_EQ(f.rows_drawn, (std::vector<std::string>{"Sounds", "Sounds"}));
    f.frame();
    EXPECT_EQ(f.rows_drawn, (std::vector<std::string>{"Sounds"}));
}

TEST(SettingsBody, NoMatchDimsAllAndDropsTheRestoreButton) {
    BodyFixture f;
    // The stored query has spaces around it, while the note below must quote "Zebra" without them
    // and with its capital kept.
    store_query(f.h.ctx, f.s.window_id, "  Zebra ");
    const auto out = f.frame();
    EXPECT_TRUE(f.s.no_match);
    // The page still runs, unseen.
    EXPECT_FALSE(f.rows_drawn.empty());
    bool note = false, restore = false, hidden_row = false;
    for (const auto& node : out.access) {
        note = note || node.label == "No settings match \"Zebra\".";
        restore = restore || node.label == "Restore";
        hidden_row = hidden_row || node.label.starts_with("Row of");
        // Nodes that carry no selected state count as unselected. With no match, no page entry may
        // be marked as current.
        EXPECT_FALSE(node.selected.value_or(false)) << node.label;
    }
    EXPECT_TRUE(note);
    EXPECT_FALSE(restore);
    EXPECT_FALSE(hidden_row);
}

TEST(SettingsBody, KeywordMatchMovesTheSelection) {
    BodyFixture f;
    // Matching ignores case: "BELL" finds the keyword "bell", and the selection moves from page 0
    // to page 1.
    store_query(f.h.ctx, f.s.window_id, "BELL");
    f.frame();
    EXPECT_EQ(f.s.selected, 1u);
    EXPECT_EQ(f.s.matches, (std::vector<bool>{false, true, false}));
}

TEST(SettingsBody, TypedQueryScrollsTheFirstMatchingRowIntoViewOnce) {
    BodyFixture f;
    // The page must match "volume" as well as the row, and its title does not contain the word, so
    // the keyword supplies it.
    f.texts.page_keywords = {"bell volume"};
    f.s.pages = {{"Sounds", {}}};
    f.s.order = {0};
    f.s.page_content = [&](ui_toolkit::Ui& ui, std::size_t) {
        for (int i = 0; i < 40; ++i) {
            bool flag = false;
            row(ui, f.s.colors, i == 35 ? "Bell volume" : "Row " + std::to_string(i), "", flag);
        }
    };
    f.frame();
    f.frame();
    // Each page has its own scroll offset, keyed by the page index on a common base id; this is
    // the key for page 0.
    const auto scroll_id = f.s.page_scroll_base.with(std::uint64_t{0});
    EXPECT_FLOAT_EQ(f.h.window.interaction.scroll[scroll_id].y, 0);
    // The click gives the field focus in the next frame. Text sent before that frame would have no
    // field to go to.
    f.h.click({100, 25});  // the search field
    f.frame();
    f.h.queue.push(ui_toolkit::TextEvent{"volume"});
    f.frame();
    EXPECT_EQ(load_query(f.h.ctx, f.s.window_id), "volume");
    const float scrolled = f.h.window.interaction.scroll[scroll_id].y;
    EXPECT_GT(scrolled, 0);
    // Scrolled back by hand, it stays: the query did not change again.
    f.h.window.interaction.scroll[scroll_id].y = 0;
    f.frame();
    EXPECT_FLOAT_EQ(f.h.window.interaction.scroll[scroll_id].y, 0);
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
