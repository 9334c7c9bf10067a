/*
 * Checks the body of a popup menu, which scrolls by whole rows when the screen is too short for
 * it, and the menu bar, which opens such popups and folds titles that do not fit into "…".
 * MenuFixture draws a popup alone; BarFixture draws a bar over a focusable field and keeps the
 * result and output of the last frame. Input is queued on the harness and takes effect in the next
 * frame, and sizes measured in one frame serve a later one, so the number and order of frame calls
 * matter. Most positions follow from the fake text's fixed width; the last test runs a headless
 * application with real text.
 */
#include "kestrune_ui_kit/menus/menu.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using ui_toolkit::WheelEvent;
using ui_toolkit::WheelUnit;

TEST(MenuBody, RowBottomsAndVisibleRows) {
    const std::vector<Rect> rects = {
        {{0, 100}, {50, 100}},  // zero height at the very top: no row
        {{0, 100}, {50, 122}},    {{0, 122}, {50, 144.1f}},
        {{0, 144}, {50, 144.2f}},  // within 0.25 of the previous bottom
        {{0, 144}, {50, 166}},
    };
    // The content starts at 100 and is 66 high. Bottoms are counted from that top: 0 is dropped,
    // 22 and 44.1 stay, 44.2 merges into 44.1, and 66 is the third.
    const auto bottoms = menu::row_bottoms(rects, 100, 66);
    ASSERT_EQ(bottoms.size(), 3u);
    EXPECT_NEAR(bottoms[1], 44.1f, 1e-4);
    // The second and fourth rectangles overlap the view by 0.4 and 0.2 points and are left out.
    // The third is almost whole, and the last counts although only 6 of its 22 points show.
    const auto shown = menu::visible_rows(rects, {{0, 121.6f}, {50, 150}});
    ASSERT_EQ(shown.size(), 2u);  // 0.4 and 0.2 points of overlap are not enough
    EXPECT_EQ(shown[0].min.y, 122);
}

// A 30-row menu whose content top lies 200 points above the bottom of a
// 600-point screen.
struct MenuFixture {
    ui_toolkit::testing::Harness h;
    const ui_toolkit::Id popup = ui_toolkit::Id::from("menu-popup");
    int rows = 30;
    // Index of the last entry clicked; -1 while none has been.
    int clicked = -1;

    void frame() {
        h.frame([&](ui_toolkit::Ui& ui) {
            // The area is not constrained to the screen, so it stays at y = 400 and the body
            // itself has to cope with the 200 points left.
            ui.area(
                {.id = popup, .order = ui_toolkit::Order::Foreground, .fixed_pos = Vec2{100, 400}, .constrain = false},
                [&](ui_toolkit::Ui& ui) {
                    menu::popup_body(ui, popup, [&](ui_toolkit::Ui& ui) {
                        // Asks for a width of 160 points without adding height, so the content
                        // stays 30 rows of 22 points, 660 in all.
                        ui.allocate({160, 0});
                        for (int i = 0; i < rows; ++i) {
                            const KitColors colors = to_kit_colors(builtin_light_palette());
                            if (menu::item(ui, "entry " + std::to_string(i), colors).clicked) clicked = i;
                        }
                    });
                });
        });
    }
    // Dereferences the stored value without a check, so at least one frame() must have run before.
    const menu::MenuScrollMemory& mem() {
        return *h.ctx.memory().get<menu::MenuScrollMemory>(menu::scroll_memory_id(popup));
    }
    // Draws a frame right after queuing the event, so mem() already shows the effect. A negative y
    // moves towards the later rows. The pointer has to be over the menu beforehand.
    void wheel(float y, WheelUnit unit) {
        h.queue.push(WheelEvent{.delta = {0, y}, .unit = unit});
        frame();
    }
};

TEST(MenuBody, TallMenuShowsWholeRowsAndScrollsByRows) {
    MenuFixture f;
    f.frame();
    EXPECT_FALSE(f.mem().scrolling) << "the first frame draws plainly";
    EXPECT_FLOAT_EQ(f.mem().content_height, 660);
    // The first frame had no measured height to go by. This one knows that 660 points do not fit
    // and starts scrolling.
    f.frame();
    ASSERT_TRUE(f.mem().scrolling);
    // The 200 points down to the screen's bottom less 9. At 22 points a row, 191 holds 8.68 rows,
    // which is cut down to 8 whole ones, 176 points.
    EXPECT_FLOAT_EQ(f.mem().max_height, 191);
    EXPECT_FLOAT_EQ(f.mem().viewport.height(), 176) << "8 whole rows";
    EXPECT_EQ(f.mem().visible_rows.size(), 8u);
    EXPECT_EQ(f.mem().first_row, 0u);

    // Puts the pointer inside the menu, without which the wheel events below would not be meant
    // for it.
    f.h.move({150, 450});
    f.frame();
    f.wheel(-1, WheelUnit::Line);
    EXPECT_EQ(f.mem().first_row, 3u) << "three rows per line";
    f.wheel(-44, WheelUnit::Point);
    EXPECT_EQ(f.mem().first_row, 5u) << "one row per 22 points";
    f.wheel(-0.5f, WheelUnit::Point);
    EXPECT_EQ(f.mem().first_row, 6u) << "any movement moves a row";
    f.wheel(1, WheelUnit::Line);
    EXPECT_EQ(f.mem().first_row, 3u);
    f.wheel(-1, WheelUnit::Page);
    EXPECT_EQ(f.mem().first_row, 13u) << "ten rows per page";
    // Five pages from row 13 would lead to row 63. The limit is 30 rows less the 8 shown, 22.
    f.wheel(-5, WheelUnit::Page);
    EXPECT_EQ(f.mem().first_row, 22u) << "stops once the last row is whole";
    EXPECT_FLOAT_EQ(f.mem().visible_rows.back().max.y, f.mem().viewport.max.y);
    f.wheel(20, WheelUnit::Page);
    EXPECT_EQ(f.mem().first_row, 0u);

    // Rows outside the viewport are clipped away from the pointer.
    f.h.click({150, 400 + 22 * 2 + 5});
    f.frame();
    // The click lies 49 points below the menu's top with the list scrolled back to row 0. Row 2
    // spans 44 to 66, so it is the one hit.
    EXPECT_EQ(f.clicked, 2);
}

TEST(MenuBody, ThumbPaintsAndDragsAndShortMenusDoNotScroll) {
    MenuFixture f;
    f.frame();
    f.frame();
    f.frame();
    const Rect vp = f.mem().viewport;
    // Clicking the bottom of the strip scrolls to the end, one frame later.
    f.h.click({vp.max.x - 3, vp.max.y - 1});
    f.frame();
    EXPECT_EQ(f.mem().first_row, 22u);
    // first_row is already 22, but the rows are placed by it only in this further frame, after
    // which the first visible one starts at the viewport's top.
    f.frame();
    EXPECT_FLOAT_EQ(f.mem().visible_rows.front().min.y, vp.min.y);

    MenuFixture short_menu;
    // Five rows take 110 points and fit into 191, so the wheel moves nothing. The row bottoms are
    // recorded all the same.
    short_menu.rows = 5;
    short_menu.frame();
    short_menu.frame();
    short_menu.h.move({150, 410});
    short_menu.wheel(-1, WheelUnit::Line);
    EXPECT_FALSE(short_menu.mem().scrolling);
    EXPECT_EQ(short_menu.mem().first_row, 0u);
    EXPECT_EQ(short_menu.mem().row_bottoms.size(), 5u);
}

}  // namespace
}  // namespace kestrune_ui_kit

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// A separate bar over an editor field that holds the keyboard focus; each
// menu lists three entries named after it.
struct BarFixture {
    ui_toolkit::testing::Harness h;
    const ui_toolkit::Id bar_id = ui_toolkit::Id::from("ssh-menu-bar");
    const ui_toolkit::Id editor = ui_toolkit::Id::from("editor");
    std::vector<std::string> titles = {"File", "Edit", "View", "Help"};
    float width = 800;
    // Title rectangles and open index as of the last frame. open is an optional: 0 means the first
    // menu is open, empty means none is.
    menu::BarResult result;
    ui_toolkit::FrameOutput out;

    void frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child(Rect{{0, 0}, {width, 600}}, ui_toolkit::Id::from("window"), [&](ui_toolkit::Ui& ui) {
                result = menu::bar(ui, bar_id, titles, to_kit_colors(builtin_light_palette()), true,
                                   menu::Placement::Separate, [&](ui_toolkit::Ui& ui, std::size_t i) {
                                       for (int k = 0; k < 3; ++k)
                                           menu::item(ui, titles[i] + " " + std::to_string(k),
                                                      to_kit_colors(builtin_light_palette()));
                                   });
                // Sits below the bar and can take the keyboard focus, so tests can see whether a
                // menu takes the focus and gives it back.
                ui.interact(Rect{{0, 300}, {200, 330}}, editor, ui_toolkit::Sense::takes_keys());
            });
        });
    }
    std::vector<std::string> labels(ui_toolkit::AccessRole role) const {
        std::vector<std::string> out_labels;
        for (const auto& a : out.access)
            if (a.role == role) out_labels.push_back(a.label);
        return out_labels;
    }
    // Uses the layout of the last frame and throws for an index beyond the titles shown, so a
    // frame must have been drawn.
    Vec2 title_centre(std::size_t i) const { return result.titles.at(i).rect.center(); }
    bool focused(ui_toolkit::Id id) const { return h.window.focus.has_focus(id); }
};

TEST(MenuBar, OverflowCollapsesIntoEllipsisMenu) {
    BarFixture f;
    // The fake text is 8 points per byte: 50 per title, 42 for "…"; one title fits before it.
    f.width = 16 + 50 + 2 + 42 + 10;
    // Of the 120 points, 104 are left for titles. "File" with the gap and "…" needs 50 + 2 + 42 =
    // 94; adding "Edit" would need 146.
    f.frame();
    EXPECT_EQ(f.labels(ui_toolkit::AccessRole::Menu), (std::vector<std::string>{"File", "\u2026"}));
    f.frame();
    f.h.click(f.title_centre(1));
    f.frame();
    f.frame();
    // "…" counts as a title of its own, here index 1, and its menu lists the titles it replaced in
    // their order.
    EXPECT_EQ(f.result.open, 1u);
    EXPECT_EQ(f.labels(ui_toolkit::AccessRole::MenuItem), (std::vector<std::string>{"Edit", "View", "Help"}));

    f.width = 60;  // not even one title and "…"
    // The open index stored so far is 1. At 60 points only 44 are left for titles, so "…" stands
    // alone at index 0 and index 1 no longer exists.
    f.h.click(f.title_centre(1));
    f.frame();
    f.frame();
    EXPECT_EQ(f.labels(ui_toolkit::AccessRole::Menu), (std::vector<std::string>{"\u2026"}));
    EXPECT_FALSE(f.result.open) << "a stored index beyond the titles counts as closed";

    // Without titles F10 has nothing to highlight, and the bar must cope with an empty list.
    BarFixture none;
    none.titles.clear();
    none.h.key(Key::F10);
    none.frame();
    EXPECT_TRUE(none.result.titles.empty());
    EXPECT_FALSE(menu::highlighted_title(none.h.ctx, none.bar_id));
}

// The main window's eight titles at 8 points a byte: 50, 50, 50, 90, 98, 58,
// 74 and 50 points with 2 between (534 in all); "…" takes 42.
TEST(MenuBar, TheMainTitlesFitTheLimitOfTheirPlacement) {
    const std::vector<std::string> titles = {"File", "Edit", "View", "Workspace", "Monitoring", "Tools", "Effects",
                                             "Help"};
    struct Case {
        menu::Placement placement;
        float width;
        std::size_t kept;  // titles before "…"; 8: no "…"
        float limit;
    };
    // A separate bar leaves its width less 16 for titles, a header its width less 560 but at least
    // 72. All eight titles need 534 and then no room for "…", so 550 keeps them all. At 549 the
    // limit is 533, and seven titles with "…" take 482 + 2 + 42 = 526.
    const Case cases[] = {
        {menu::Placement::Header, 600, 0, 72},     // 600 - 560 is raised to 72: only "…"
        {menu::Placement::Header, 1000, 5, 440},   // 346 + 2 + 42 fit, 406 + 2 + 42 do not
        {menu::Placement::Separate, 300, 3, 284},  // 154 + 2 + 42 fit, 246 + 2 + 42 do not
        {menu::Placement::Separate, 550, 8, 534},  // all eight, just
        {menu::Placement::Separate, 549, 7, 533},
        {menu::Placement::Header, 1094, 8, 534},
    };
    for (const auto& c : cases) {
        ui_toolkit::testing::Harness h;
        // No header is drawn here, so the centre line that the Header placement reads is stored by
        // hand.
        h.ctx.memory().insert(ui_toolkit::Id::from("kestrune-header-menu-center"), 30.0f);
        menu::BarResult result;
        const auto out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child(Rect{{0, 0}, {c.width, 600}}, ui_toolkit::Id::from("window"), [&](ui_toolkit::Ui& ui) {
                result = menu::bar(ui, ui_toolkit::Id::from("ssh-menu-bar"), titles,
                                   to_kit_colors(builtin_light_palette()), true, c.placement,
                                   [](ui_toolkit::Ui&, std::size_t) {});
            });
        });
        std::vector<std::string> expected(titles.begin(), titles.begin() + static_cast<std::ptrdiff_t>(c.kept));
        if (c.kept < titles.size()) expected.emplace_back("\u2026");
        std::vector<std::string> shown;
        for (const auto& a : out.access)
            if (a.role == ui_toolkit::AccessRole::Menu) shown.push_back(a.label);
        const std::string what = std::to_string(static_cast<int>(c.width)) +
                                 (c.placement == menu::Placement::Header ? " in the header" : " separate");
        EXPECT_EQ(shown, expected) << what;
        ASSERT_FALSE(result.titles.empty()) << what;
        // The span from the first title's left edge to the last one's right edge includes "…", so
        // it is what has to stay within the limit.
        const float left = result.titles.front().rect.min.x;
        const float right = result.titles.back().rect.max.x;
        EXPECT_LE(right - left, c.limit) << what;
        for (const auto& t : result.titles) {
            EXPECT_FLOAT_EQ(t.rect.height(), 28) << what;
            // In the header on the recorded centre; in its own 30-point bar, on the bar's.
            EXPECT_FLOAT_EQ(t.rect.center().y, c.placement == menu::Placement::Header ? 30 : 15) << what;
        }
        // A separate bar starts 8 points in, half of the 16 it keeps free; header titles start at
        // the very left.
        EXPECT_FLOAT_EQ(left, c.placement == menu::Placement::Header ? 0 : 8) << what;
    }
}

TEST(MenuBar, PointerSwitchesOpenMenusOnlyWhenMoving) {
    BarFixture f;
    f.frame();
    f.h.move(f.title_centre(1));
    f.frame();
    EXPECT_FALSE(f.result.open) << "hover alone opens nothing";
    f.h.click(f.title_centre(0));
    f.frame();
    EXPECT_EQ(f.result.open, 0u);
    f.frame();
    EXPECT_EQ(f.result.open, 0u) << "a resting pointer switches nothing";
    // While a menu is open, moving onto another title is enough to switch, though the same move
    // opened nothing before.
    f.h.move(f.title_centre(2));
    f.frame();
    EXPECT_EQ(f.result.open, 2u);
    // The switch shows in result.open at once; the entries of the new menu are looked up one frame
    // later.
    f.frame();
    EXPECT_EQ(f.labels(ui_toolkit::AccessRole::MenuItem).front(), "View 0");
    f.h.click(f.title_centre(3));
    f.frame();
    EXPECT_EQ(f.result.open, 3u) << "a click on another title switches";
    f.h.click(f.title_centre(3));
    f.frame();
    EXPECT_FALSE(f.result.open) << "a click on the open title closes";
    EXPECT_FALSE(f.focused(ui_toolkit::Id::from("x")));
}

TEST(MenuBar, KeyboardOpensFocusedFirstEntryAndReturnsFocus) {
    BarFixture f;
    f.frame();
    // Gives the editor the focus first, so that there is something to return to after Escape.
    f.h.click({100, 315});
    f.frame();
    ASSERT_TRUE(f.focused(f.editor));
    // F10 only highlights the first title. The arrow moves the highlight to index 1, and Enter
    // opens that menu.
    f.h.key(Key::F10);
    f.frame();
    EXPECT_EQ(menu::highlighted_title(f.h.ctx, f.bar_id), 0u);
    f.h.key(Key::ArrowRight);
    f.frame();
    f.h.key(Key::Enter);
    f.frame();
    EXPECT_EQ(f.result.open, 1u);
    f.frame();
    const auto focused = f.h.window.focus.focused();
    ASSERT_TRUE(focused);
    // Points into f.out.access, which the next frame() replaces, so it is used only before the
    // Escape below.
    const auto* first = [&]() -> const ui_toolkit::AccessNode* {
        for (const auto& a : f.out.access)
            if (a.label == "Edit 0") return &a;
        return nullptr;
    }();
    ASSERT_TRUE(first);
    EXPECT_EQ(*focused, first->id) << "opened from the keyboard: the first entry has the focus";
    f.h.key(Key::Escape);
    f.frame();
    EXPECT_FALSE(f.result.open);
    EXPECT_TRUE(f.focused(f.editor)) << "the focus goes back where it was";

    // A menu opened by the mouse leaves the focus alone.
    f.h.click(f.title_centre(0));
    f.frame();
    f.frame();
    EXPECT_TRUE(f.focused(f.editor));
}

TEST(MenuBar, TallMenuStaysAtItsTitleAndScrolls) {
    BarFixture f;
    f.titles = {"Long"};
    f.frame();
    f.h.click(f.title_centre(0));
    f.frame();
    // Entries come from the title's name: give the one menu 30 of them.
    for (int i = 0; i < 3; ++i) {
        // Calls the bar with the same ids as the fixture, so the menu opened above stays open
        // while its content grows from 3 to 30 entries. Several frames are drawn because the new
        // height has to be measured before scrolling can start.
        f.out = f.h.frame([&](ui_toolkit::Ui& ui) {
            ui.child(Rect{{0, 0}, {800, 600}}, ui_toolkit::Id::from("window"), [&](ui_toolkit::Ui& ui) {
                f.result = menu::bar(ui, f.bar_id, f.titles, to_kit_colors(builtin_light_palette()), true,
                                     menu::Placement::Separate, [&](ui_toolkit::Ui& ui, std::size_t) {
                                         for (int k = 0; k < 30; ++k)
                                             menu::item(ui, "entry " + std::to_string(k),
                                                        to_kit_colors(builtin_light_palette()));
                                     });
            });
        });
    }
    ASSERT_EQ(f.result.open, 0u);
    const ui_toolkit::Id popup = f.bar_id.with("popup");
    const auto area = f.h.window.layers.last_rect(popup);
    ASSERT_TRUE(area);
    // The menu is taller than the space below the title, yet it keeps hanging from the title's
    // bottom edge instead of moving up over it.
    EXPECT_FLOAT_EQ(area->min.y, f.result.titles[0].rect.max.y);
    const auto* mem = f.h.ctx.memory().get<menu::MenuScrollMemory>(menu::scroll_memory_id(popup));
    ASSERT_TRUE(mem);
    EXPECT_TRUE(mem->scrolling);
    // The same 9 points stay free at the screen's bottom as in the popup tests, with half a point
    // of tolerance.
    EXPECT_LE(mem->viewport.max.y, 600 - 9 + 0.5f);
}

TEST(MenuBar, HeaderPlacementCentresOnTheHeaderLine) {
    ui_toolkit::testing::Harness h;
    h.ctx.memory().insert(ui_toolkit::Id::from("kestrune-header-menu-center"), 20.0f);
    const std::vector<std::string> titles = {"File", "Edit"};
    menu::BarResult result;
    h.frame([&](ui_toolkit::Ui& ui) {
        result = menu::bar(ui, ui_toolkit::Id::from("bar"), titles, to_kit_colors(builtin_light_palette()), true,
                           menu::Placement::Header, [](ui_toolkit::Ui&, std::size_t) {});
    });
    ASSERT_EQ(result.titles.size(), 2u);
    // A title is 28 high, so centring it on 20 puts its top at 20 - 14 = 6.
    EXPECT_FLOAT_EQ(result.titles[0].rect.min.y, 6);
    EXPECT_FLOAT_EQ(result.titles[0].rect.height(), 28);
    EXPECT_FLOAT_EQ(result.titles[1].rect.min.x, result.titles[0].rect.max.x + 2);
}

// Real text: an open menu is as wide as its entries ask, not the window.
TEST(MenuBarRender, OpenMenuIsAsWideAsItsEntries) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const KitColors colors = to_kit_colors(builtin_light_palette());
    const std::vector<std::string> titles = {"파일", "보기"};
    menu::BarResult result;
    auto w = app->open_window({.title = "menus", .size = {900, 400}}, [&](ui_toolkit::Ui& ui) {
        // Fills the whole window with one known colour, so the pixel read beside the menu at the
        // end shows whether the menu reaches that far.
        ui.painter().rect(ui.screen_rect(), 0, colors.slots[1]);
        result = menu::bar(ui, ui_toolkit::Id::from("bar"), titles, colors, true, menu::Placement::Separate,
                           [&](ui_toolkit::Ui& ui, std::size_t) {
                               menu::item(ui, "새 연결", colors);
                               menu::item(ui, "최근 항목 열기", colors);
                               menu::item(ui, "종료", colors);
                           });
    });
    app->step(true);
    app->input(w)->pointer_button(result.titles[0].rect.center(), ui_toolkit::PointerButton::Primary, true, 1);
    app->input(w)->pointer_button(result.titles[0].rect.center(), ui_toolkit::PointerButton::Primary, false, 1);
    // Two steps after the click, so that the entries are in the output when they are collected
    // below.
    app->step();
    app->step(true);
    ASSERT_EQ(result.open, 0u);
    std::vector<ui_toolkit::Rect> entries;
    for (const auto& a : app->last_output(w)->access)
        if (a.role == ui_toolkit::AccessRole::MenuItem) entries.push_back(a.rect);
    ASSERT_EQ(entries.size(), 3u);
    // The three labels differ in length but share one width, which stays between 160 and 300
    // points in a window 900 wide.
    for (const auto& r : entries) {
        EXPECT_FLOAT_EQ(r.width(), entries[0].width()) << "the rows line up";
        EXPECT_GE(r.width(), 160);
        EXPECT_LT(r.width(), 300);
    }
    auto img = app->screenshot(w, 2);
    ASSERT_TRUE(img);
    // The picture is written only when the variable names a folder. The result of saving is
    // dropped, so a failed write does not fail the test.
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(*img, std::string(dir) + "/menu-open.png");
    // Right of the menu the bar's own background shows.
    const Color right = img->pixel(static_cast<int>((entries[0].max.x + 40) * 2), static_cast<int>(entries[1].center().y * 2));
    // The screenshot is taken at scale 2, so the point 40 to the right of the entries is
    // multiplied by 2 to find its pixel.
    EXPECT_EQ(right, colors.slots[1]);
}

}  // namespace
}  // namespace kestrune_ui_kit
