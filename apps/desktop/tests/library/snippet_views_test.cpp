// The snippet rows, cards and catalogue view as a person sees and clicks
// them, in a headless window.
#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/snippet_cards.hpp"
#include "vorlinth_desktop/library/snippet_catalog.hpp"
#include "vorlinth_desktop/library/snippet_rows.hpp"
#include "vorlinth_desktop/sessions/session_rail.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// The labels of the last frame's widgets, for a failure's message.
std::string snippet_views_labels(const testing::DialogWindow& w) {
    std::string out;
    for (const auto& n : w.app->last_output(w.window)->access)
        out += "[" + n.label + "] ";
    return out;
}

// Collects the nodes with exactly this label, for cases where the count matters: two rows in one
// frame may offer the same button. The pointers lead into the last output, so use them before
// drawing another frame.
std::vector<const ui_toolkit::AccessNode*> snippet_views_nodes(const testing::DialogWindow& w, std::string_view label) {
    std::vector<const ui_toolkit::AccessNode*> nodes;
    for (const auto& n : w.app->last_output(w.window)->access)
        if (n.label == label) nodes.push_back(&n);
    return nodes;
}

TEST(SnippetRows, ARunClickRunsWithoutExpandingAndTheBodyClickToggles) {
    testing::DialogWindow w({600, 400});
    std::optional<SnippetCardAction> last;
    bool expanded = false;
    w.draw = [&](Ui& ui) {
        // The row reports at most one action per frame and leaves expanded to its caller, so the
        // test's flag stays false even after a toggle. Storing only when there is an action keeps
        // the result through later frames in which nothing happens.
        if (auto action = snippet_row(ui, "builtin:linux-disk", "Linux · df", "df -h", true, expanded, {}))
            last = std::move(action);
    };
    w.frames();
    const auto* row = w.node("Linux · df");
    ASSERT_TRUE(row) << snippet_views_labels(w);
    EXPECT_LE(row->rect.max.x, 600 - kSnippetRowButtonsWidth + 0.5f) << "the click area ends before the buttons";
    // The collapsed row without description shows its script.
    ASSERT_TRUE(w.click("실행"));
    ASSERT_TRUE(last);
    const auto* run = std::get_if<snippet_card::RunText>(&*last);
    ASSERT_TRUE(run);
    // Run is the script plus a carriage return, the Enter key of a terminal; the type button
    // further down sends df -h alone and leaves Enter to the person.
    EXPECT_EQ(run->text, "df -h\r");
    last.reset();
    ASSERT_TRUE(w.click("터미널에 입력"));
    ASSERT_TRUE(last && std::holds_alternative<snippet_card::TypeText>(*last));
    EXPECT_EQ(std::get<snippet_card::TypeText>(*last).text, "df -h");
    last.reset();
    ASSERT_TRUE(w.click("Linux · df"));
    ASSERT_TRUE(last && std::holds_alternative<snippet_card::ToggleExpanded>(*last));
    EXPECT_EQ(std::get<snippet_card::ToggleExpanded>(*last).snippet_id, "builtin:linux-disk");

    // Without a target neither button acts.
    last.reset();
    w.draw = [&](Ui& ui) {
        if (auto action = snippet_row(ui, "builtin:x", "t", "df -h", false, false, {})) last = std::move(action);
    };
    w.frames();
    EXPECT_FALSE(w.node("실행")->enabled);
    // The click succeeds because the disabled button is still in the frame; that nothing was done
    // shows only in last staying empty.
    ASSERT_TRUE(w.click("실행"));
    EXPECT_FALSE(last);
}

TEST(SnippetRows, ACollapsedRowShowsItsScriptOnOneLine) {
    // Each run of spaces, tabs and line breaks becomes one space, and the ends are trimmed: two
    // spaces, a, two tabs, b, then space, CR, LF, space, c gives "a b c". An empty script gives an
    // empty line.
    const struct {
        std::string_view script;
        std::string_view line;
    } cases[] = {{"ls\n  -la", "ls -la"}, {"  a\t\tb \r\n c  ", "a b c"}, {"", ""}, {"one", "one"}};
    for (const auto& c : cases)
        EXPECT_EQ(snippet_row_script_line(c.script), c.line) << c.script;
}

TEST(SnippetRows, AnExpandedRowShowsItsPreviewAndItsButtons) {
    for (const bool dark : {false, true}) {
        testing::DialogWindow w({520, 560});
        std::optional<SnippetCardAction> last;
        const auto id = vorlinth_domain::Uuid::new_v4();
        w.draw = [&](Ui& ui) {
            kestrune_ui_kit::apply_theme_style(ui, dark);
            // The panel colour is painted before the rows, since later shapes cover earlier ones;
            // without it the screenshots would lack the theme's background.
            ui.painter().rect(ui.max_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_panel);
            ui.child(Rect{{10, 10}, {510, 550}}, ui.make_id("rows"), [&](Ui& list) {
                // The options decide the buttons: can_duplicate gives this row 복제, edit_id gives
                // the next one 편집…, and both offer 복사, hence the counts of 1, 1 and 2 below.
                if (auto a = snippet_row(list, "builtin:linux-process", "Linux · ps",
                                         "ps -eo pid,comm,%cpu,%mem --sort=-%cpu | head -n 16", true, true,
                                         {.description = "CPU 를 많이 쓰는 프로세스를 봅니다.", .can_duplicate = true}))
                    last = std::move(a);
                if (auto a = snippet_row(list, "user:x", "Mine", "uptime\n  whoami", true, true, {.edit_id = id}))
                    last = std::move(a);
            });
        };
        w.frames();
        EXPECT_EQ(snippet_views_nodes(w, "복사").size(), 2u) << snippet_views_labels(w);
        EXPECT_EQ(snippet_views_nodes(w, "복제").size(), 1u);
        EXPECT_EQ(snippet_views_nodes(w, "편집…").size(), 1u);
        w.shoot(dark ? "snippet-row-expanded-dark" : "snippet-row-expanded-light");
        ASSERT_TRUE(w.click("복제"));
        ASSERT_TRUE(last && std::holds_alternative<snippet_card::NewFromTexts>(*last));
        // The texts go in the order title, description, script. All three are strings, so a swap
        // would fill the wrong fields without a type error.
        EXPECT_EQ(std::get<snippet_card::NewFromTexts>(*last).texts,
                  (std::array<std::string, 3>{"Linux · ps", "CPU 를 많이 쓰는 프로세스를 봅니다.",
                                              "ps -eo pid,comm,%cpu,%mem --sort=-%cpu | head -n 16"}));
        ASSERT_TRUE(w.click("편집…"));
        ASSERT_TRUE(last && std::holds_alternative<snippet_card::EditSnippet>(*last));
        EXPECT_EQ(std::get<snippet_card::EditSnippet>(*last).snippet_id, id);
    }
}

TEST(SnippetSourceSwitch, ArrowsOnTheFocusedTabMoveTheChoiceAndTheFocus) {
    testing::DialogWindow w({600, 200});
    bool builtin = true;
    // The switch keeps the choice itself under the given id, and the flag is overwritten by what
    // it returns in each frame.
    w.draw = [&](Ui& ui) { builtin = snippet_source_switch(ui, "vault-snippet-source"); };
    w.frames();
    EXPECT_TRUE(builtin) << "built-in first";
    // A click leaves the keyboard where it was: Tab brings it to the tab.
    ASSERT_TRUE(w.click("기본 제공"));
    w.key(ui_toolkit::Key::ArrowRight);
    EXPECT_TRUE(builtin) << "the click gave the tab no keyboard";
    // Focus has to arrive by Tab before arrows count. From there the two tabs form a ring: Right
    // goes to the second, Right again wraps to the first, and Left wraps back to the second.
    w.key(ui_toolkit::Key::Tab);
    w.key(ui_toolkit::Key::ArrowRight);
    EXPECT_FALSE(builtin);
    w.key(ui_toolkit::Key::ArrowRight);
    EXPECT_TRUE(builtin) << "the focus moved along: Right on the second tab goes back";
    w.key(ui_toolkit::Key::ArrowLeft);
    EXPECT_FALSE(builtin);
    ASSERT_TRUE(w.click("기본 제공"));
    EXPECT_TRUE(builtin);
}

TEST(SnippetCards, ACardOpensByArrowOrTitleAndItsBarWrapsFromTheRight) {
    testing::DialogWindow w({420, 400});
    std::optional<SnippetCardAction> last;
    bool icon_only = false;
    w.draw = [&](Ui& ui) {
        ui.child(Rect{{10, 10}, {410, 390}}, ui.make_id("cards"), [&](Ui& list) {
            if (auto a = show_snippet_card(list, "macos-disk", "macOS · df", "df -h", true,
                                           {.description = "디스크마다 전체 · 사용 · 남은 공간을 봅니다.",
                                            .edit_id = vorlinth_domain::Uuid::new_v4(),
                                            .can_duplicate = true,
                                            .icon_only = icon_only}))
                last = std::move(a);
        });
    };
    w.frames();
    EXPECT_FALSE(w.has("복제")) << "closed";
    ASSERT_TRUE(w.click("macOS · df"));
    ASSERT_TRUE(w.has("복제")) << snippet_views_labels(w);
    const auto* type = w.node("터미널에 입력");
    const auto* duplicate = w.node("복제");
    ASSERT_TRUE(type && duplicate);
    EXPECT_GT(type->rect.min.x, duplicate->rect.min.x) << "the first button sits at the right";
    // The arrow's label depends on whether the card is open, and either name is accepted. The ||
    // stops at the first click that finds its button, so the card is not toggled twice.
    ASSERT_TRUE(w.click("펼치기") || w.click("접기"));
    EXPECT_FALSE(w.has("복제")) << "the arrow closes it";
    ASSERT_TRUE(w.click("실행"));
    ASSERT_TRUE(last && std::holds_alternative<snippet_card::RunText>(*last));
    EXPECT_EQ(std::get<snippet_card::RunText>(*last).text, "df -h\r") << "as a row runs it";

    icon_only = true;
    ASSERT_TRUE(w.click("펼치기"));
    // Icon buttons are square, yet keep their words as labels, by which they are still found here.
    for (std::string_view label : {"터미널에 입력", "복사", "편집…", "복제"}) {
        const auto* button = w.node(label);
        ASSERT_TRUE(button) << label;
        EXPECT_FLOAT_EQ(button->rect.width(), button->rect.height()) << label;
    }

    // Four buttons in 130 points: two lines, each filled from the right.
    const std::vector<float> widths{60, 50, 40, 30};
    // With a gap of 6 the places are worked out from the right edge: 130 - 60 = 70, then 70 - 6 -
    // 50 = 14. The third would start at 14 - 6 - 40 = -32, so a new line begins at 130 - 40 = 90,
    // followed by 90 - 6 - 30 = 54.
    const auto places = snippet_card_bar_places(widths, 130, 6);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_FLOAT_EQ(places[0].x, 70);
    EXPECT_EQ(places[0].line, 0u);
    EXPECT_FLOAT_EQ(places[1].x, 14);
    EXPECT_EQ(places[1].line, 0u);
    EXPECT_FLOAT_EQ(places[2].x, 90);
    EXPECT_EQ(places[2].line, 1u);
    EXPECT_FLOAT_EQ(places[3].x, 54);
    EXPECT_EQ(places[3].line, 1u);
}

// The catalogue of an app without sessions in a region `width` wide.
struct SnippetCatalogWindow {
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    testing::DialogWindow window;
    std::string search;
    bool dark = false;

    // The region has a margin of 10 on each side, so the window is 20 wider than the width under
    // test. The draw function captures this, which means the object must stay where it was built;
    // it reads search and dark anew in each frame, so a change shows after window.frames().
    explicit SnippetCatalogWindow(float width, bool compact = false) : window({width + 20, 760}) {
        window.draw = [this, width, compact](Ui& ui) {
            kestrune_ui_kit::apply_theme_style(ui, dark);
            ui.painter().rect(ui.max_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_panel);
            ui.child(Rect{{10, 10}, {10 + width, 750}}, ui.make_id("library-catalogue"),
                     [&](Ui& page) { builtin_snippet_catalog(*app, page, std::nullopt, false, search, compact); });
        };
        window.frames();
    }
};

TEST(SnippetCatalogView, TheWarningAndCountFollowTheListedEntries) {
    SnippetCatalogWindow w(700);
    EXPECT_TRUE(w.window.has("항목 103개")) << snippet_views_labels(w.window);
    EXPECT_TRUE(w.window.has(kBuiltinSnippetInstallWarning));
    // The empty search above lists all 103 entries, some of which install things. Each later
    // search replaces the text and needs frames() before the labels change.
    w.search = "sw_vers";
    w.window.frames();
    EXPECT_TRUE(w.window.has("항목 1개"));
    EXPECT_FALSE(w.window.has(kBuiltinSnippetInstallWarning)) << "a system check installs nothing";
    w.search = "brew install";
    w.window.frames();
    EXPECT_TRUE(w.window.has(kBuiltinSnippetInstallWarning));
    w.search = "no such entry";
    w.window.frames();
    EXPECT_TRUE(w.window.has("항목 0개"));
    EXPECT_TRUE(w.window.has("검색과 일치하는 항목이 없습니다."));
    EXPECT_FALSE(w.window.has(kBuiltinSnippetInstallWarning));
}

TEST(SnippetCatalogView, NineHundredPointsMakeTwoColumnsFilledRowByRow) {
    EXPECT_EQ(snippet_catalog_columns(899), 1u);
    EXPECT_EQ(snippet_catalog_columns(900), 2u);
    for (const float width : {899.0f, 900.0f}) {
        SnippetCatalogWindow w(width);
        const auto* first = w.window.node("macOS · sw_vers");
        const auto* second = w.window.node("macOS · vm_stat");
        const auto* third = w.window.node("macOS · df");
        ASSERT_TRUE(first && second && third) << snippet_views_labels(w.window);
        if (width < 900) {
            EXPECT_FLOAT_EQ(first->rect.min.x, second->rect.min.x);
            EXPECT_LT(first->rect.min.y, second->rect.min.y);
        } else {
            EXPECT_GT(second->rect.min.x, first->rect.min.x + 400) << "the second entry in the second column";
            EXPECT_FLOAT_EQ(first->rect.min.y, second->rect.min.y);
            // The third entry returns to the first column. Filling column by column would instead
            // leave the second entry under the first.
            EXPECT_FLOAT_EQ(first->rect.min.x, third->rect.min.x);
        }
    }
}

TEST(SnippetCatalogView, TheFamilyComboShowsForLinuxOnlyAndKeepsItsValue) {
    testing::DialogWindow w({800, 120});
    SnippetFilters filters{.os = 1, .family = 3};
    w.draw = [&](Ui& ui) { snippet_filter_bar(ui, filters); };
    w.frames();
    // Searches inside labels, because the combo's label carries its current value after the name,
    // as in "배포판: Arch / Manjaro".
    const auto shows = [&](std::string_view text) {
        for (const auto& n : w.app->last_output(w.window)->access)
            if (n.label.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shows("배포판")) << snippet_views_labels(w);
    filters.os = 2;
    w.frames();
    EXPECT_FALSE(shows("배포판"));
    // Hiding the combo leaves the stored family alone, so going back to os 1 finds the choice of 3
    // again.
    EXPECT_EQ(filters.family, 3u);
    filters.os = 1;
    w.frames();
    EXPECT_TRUE(shows("배포판"));
    EXPECT_EQ(filter_combo_text("배포판", std::array<std::string, 2>{"전체", "Arch / Manjaro"}, 1),
              "배포판: Arch / Manjaro");
    EXPECT_EQ(filter_combo_text("종류", std::array<std::string, 1>{"전체"}, 5), "종류: ") << "an index outside";
    // The row sets the upper bound, its width less 24, and 40 is the floor. A row of 20 would
    // allow -4, so the floor has to win when the two conflict.
    EXPECT_FLOAT_EQ(filter_combo_width(100, 1000), 128);
    EXPECT_FLOAT_EQ(filter_combo_width(500, 300), 300 - 24) << "held to the row";
    EXPECT_FLOAT_EQ(filter_combo_width(0, 20), 40) << "never below 40";
    // Held at macOS when the stored value is out of range.
    filters.os = 7;
    // The bar writes the corrected index back into the caller's filters: 7 becomes 3.
    w.frames();
    EXPECT_EQ(filters.os, 3u);
}

TEST(SnippetCatalogView, EachRegionKeepsItsOwnFilters) {
    testing::DialogWindow w({900, 700});
    auto app = testing::make_desktop_app(std::string("no data file"));
    SnippetFilters page;
    SnippetFilters rail;
    bool set = false;
    w.draw = [&](Ui& ui) {
        ui.child(Rect{{0, 0}, {440, 700}}, ui.make_id("library-page"), [&](Ui& region) {
            // Seeded once, before the catalogue of this region first reads its filters. Writing it
            // in each frame would hide a catalogue that lost the value between frames. The key
            // hangs on the region's id, which is what keeps the rail on its default 0.
            if (!set) {
                region.memory().insert(region.id().with("snippet-os"), 2u);
                set = true;
            }
            builtin_snippet_catalog(*app, region, std::nullopt, false, "", false);
            page = snippet_filters_of(region);
        });
        ui.child(Rect{{450, 0}, {900, 700}}, ui.make_id("session-rail"), [&](Ui& region) {
            builtin_snippet_catalog(*app, region, std::nullopt, false, "", true);
            rail = snippet_filters_of(region);
        });
    };
    w.frames();
    EXPECT_EQ(page.os, 2u);
    EXPECT_EQ(rail.os, 0u);
    EXPECT_TRUE(w.has("항목 20개")) << snippet_views_labels(w);
    EXPECT_TRUE(w.has("항목 103개"));
}

TEST(SnippetCatalogView, ScreenshotsOfTheCardsInTwoColumns) {
    for (const bool dark : {false, true}) {
        SnippetCatalogWindow w(960);
        // The constructor has already drawn light frames, so the theme is set and drawn again
        // before the click and the screenshot.
        w.dark = dark;
        w.window.frames();
        ASSERT_TRUE(w.window.click("macOS · sw_vers"));
        w.window.shoot(dark ? "snippet-catalogue-cards-dark" : "snippet-catalogue-cards-light");
        EXPECT_TRUE(w.window.has(kBuiltinSnippetInstallWarning));
    }
}

}  // namespace
}  // namespace vorlinth_desktop
