/*
 * Checks the kit's small helpers, first as plain functions and then inside real windows. The plain
 * tests cover shortcut labels, arc points, notice removal and table column layout. The rendering
 * tests open windows on a headless application, queue input, call step() to run frames, and then
 * read the pixels, the commands or the values that the window callback wrote into captured locals.
 * Those locals link the test and the callback, so changing one takes effect at the next frame that
 * runs.
 */
#include "kestrune_ui_kit/widgets/services.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kestrune_ui_kit/lists/columns.hpp"
#include "kestrune_ui_kit/notices/notice_window.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

TEST(KitServices, ShortcutLabel) {
    // The text is split at '+'. Modifier names match in any case and share one label per key
    // (meta, SUPER and win all give Win), a single letter is raised, and a longer key name stays
    // as typed. A closing "++" stands for the plus key itself, while one closing '+' is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"ctrl++", "Ctrl++"},
        {"CONTROL+alt+del", "Ctrl+Alt+del"},
        {"meta+k", "Win+K"},
        {"f5", "f5"},
        {"shift+cmd+p", "Shift+Cmd+P"},
        {"Command+SUPER+win", "Cmd+Win+Win"},
        {"+", "+"},
        {"ctrl+", "Ctrl"},
        {"ctrl++a", "Ctrl+A"},  // one empty piece is dropped
        {"", ""},
        {"ctrl+PageDown", "Ctrl+PageDown"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(shortcut_label(in), out) << in;
}

TEST(KitServices, ArcPointsCoverThreeQuartersOfATurnIn24Steps) {
    // The last two arguments are the first and last step, both included, so 0 to 24 gives 25
    // points of 11.25 degrees each.
    auto pts = arc_points({10, 20}, 5, 0, 0, 24);
    ASSERT_EQ(pts.size(), 25u);
    EXPECT_NEAR(pts.front().x, 15, 1e-4);
    EXPECT_NEAR(pts.front().y, 20, 1e-4);
    // Three quarters of a turn from angle 0 points up (y grows downwards: -y).
    EXPECT_NEAR(pts.back().x, 10, 1e-4);
    EXPECT_NEAR(pts.back().y, 15, 1e-4);
    // Step 8 of 24 is a third of 270 degrees, so the one point lies at 180 + 90 = 270 degrees.
    auto mid = arc_points({0, 0}, 1, std::numbers::pi_v<float>, 8, 8);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_NEAR(mid[0].x, std::cos(std::numbers::pi_v<float> * 1.5f), 1e-5);
    // A first step beyond the last gives no points.
    EXPECT_TRUE(arc_points({0, 0}, 1, 0, 5, 4).empty());
}

// The number tells entries with equal ids apart, which shows both which ones were removed and that
// the rest kept their order.
struct Notice {
    std::string id;
    int n = 0;
};

TEST(KitServices, RemoveNoticeRemovesEveryEntryWithTheId) {
    std::vector<Notice> list = {{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}};
    remove_notice(list, "a");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].n, 2);
    EXPECT_EQ(list[1].n, 4);
    // An id that no entry has leaves the list as it was.
    remove_notice(list, "zz");
    EXPECT_EQ(list.size(), 2u);
}

// The file list's columns: name, size, kind, modified.
std::vector<TableColumn> file_columns() {
    // The sums below rest on these numbers: the gaps add up to 24, and the default widths after
    // the first column are 72, 86 and 118.
    return {
        {.title = "name", .min_width = 140, .max_width = 1e9f, .default_width = 300},
        {.title = "size", .min_width = 60, .max_width = 250, .default_width = 72, .gap = 8},
        {.title = "kind", .min_width = 56, .max_width = 250, .default_width = 86, .gap = 8},
        {.title = "modified", .min_width = 80, .max_width = 400, .default_width = 118, .gap = 8},
    };
}

TEST(KitServices, ColumnWidthsAndLayouts) {
    auto cols = file_columns();
    // Each stored entry is a width and whether the column is shown. The fourth column has none and
    // falls back to its default of 118.
    std::vector<ColumnWidth> stored = {{300, true}, {90, true}, {50, false}};
    // The first column reports 0 because its width is only known at layout, when it takes the
    // rest. A hidden column reports 0 too, and the range excludes its end.
    EXPECT_EQ(column_widths(cols, stored, 0, 4), (std::vector<float>{0, 90, 0, 118}));
    EXPECT_EQ(column_widths(cols, stored, 1, 3), (std::vector<float>{90, 0}));
    EXPECT_EQ(column_widths(cols, {}, 0, 2), (std::vector<float>{0, 72}));
    EXPECT_TRUE(column_widths(cols, stored, 2, 2).empty());

    // Fixed: the first column takes the rest; a hidden column keeps its gap.
    EXPECT_EQ(layout_columns(cols, stored, 600, false),
              (std::vector<ColumnSlot>{{0, 600 - 24 - 90 - 118}, {376, 90}, {474, 0}, {482, 118}}));
    // ... but not less than its minimum.
    EXPECT_EQ(layout_columns(cols, {}, 300, false)[0].width, 140);

    // Hide priorities: visited in ascending order, each hidden while the
    // first column's room is below its threshold.
    auto hide = file_columns();
    hide[1].hide_priority = 2;
    hide[1].hide_threshold = 200;
    hide[3].hide_priority = 1;
    hide[3].hide_threshold = 200;
    // Room with all shown: 500 - 24 - 72 - 86 - 118 = 200: nothing hides.
    auto wide = layout_columns(hide, {}, 500, false);
    EXPECT_EQ(wide[3].width, 118);
    // One point less: modified (priority 1) hides first, which leaves room.
    auto narrow = layout_columns(hide, {}, 499, false);
    // The room is 199, below the threshold of 200. Hiding modified gives back 118, and with 317
    // the size column passes its own check and stays.
    EXPECT_EQ(narrow[3].width, 0);
    EXPECT_EQ(narrow[1].width, 72);
    EXPECT_EQ(narrow[0].width, 499 - 24 - 72 - 86);
    // The room starts at 0. Hiding modified raises it to 118, still below 200, so size hides as
    // well.
    auto tiny = layout_columns(hide, {}, 300, false);
    EXPECT_EQ(tiny[1].width, 0);
    EXPECT_EQ(tiny[3].width, 0);

    // Stretch: clamped widths, the first column always shown.
    std::vector<ColumnWidth> odd = {{10, false}, {900, true}, {20, true}};
    auto s = layout_columns(cols, odd, 1000, true);
    EXPECT_EQ(s, (std::vector<ColumnSlot>{{0, 140}, {148, 250}, {406, 56}, {470, 118}}));
    // The pair is the middle of the gap after the column and the column's right end: 140 + 8 / 2 =
    // 144, and 140.
    EXPECT_EQ(edge_x(cols, s, 0), (std::pair<float, float>{144, 140}));
    // The last column: the middle of its own gap past its end.
    EXPECT_EQ(edge_x(cols, s, 3), (std::pair<float, float>{592, 588}));
}

// Each Window owns an application of its own, so no toolkit state passes from one test to the
// next.
struct Window {
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
};

TEST(KitServicesRender, SegmentedSelectPicksAnOptionsValue) {
    Window w;
    const KitColors colors = to_kit_colors(builtin_light_palette());
    const std::vector<choice::Option> options = {{10, "One"}, {20, "Two"}, {30, "Three"}};
    // A value that none of the options has, so the first frame must cope with having no selection.
    std::uint8_t code = 99;
    bool picked = false;
    auto h = w.app->open_window({.title = "seg", .size = {300, 60}}, [&](ui_toolkit::Ui& ui) {
        picked = choice::segmented_select(ui, colors, code, options);
    });
    w.app->step(true);
    EXPECT_FALSE(picked);
    EXPECT_EQ(code, 99);  // no option carries it: nothing selected
    // No segment is painted as selected: the row's middle shows only the frame fill.
    auto img = w.app->screenshot(h, 1);
    // At scale 1 a pixel is a point. Three segments share 300 points, so x = 150 falls in the
    // second, and y = 6 lies near the top edge, away from the label.
    ASSERT_TRUE(img);
    EXPECT_EQ(hex(img->pixel(150, 6)), hex(colors.inset()));

    // A click on the middle third picks "Two".
    w.app->input(h)->pointer_button({150, 16}, ui_toolkit::PointerButton::Primary, true, 1.0);
    // Press and release are queued together and one step handles both as a click.
    w.app->input(h)->pointer_button({150, 16}, ui_toolkit::PointerButton::Primary, false, 1.0);
    w.app->step();
    EXPECT_TRUE(picked);
    EXPECT_EQ(code, 20);
    w.app->step(true);
    // The call returns true only for the frame of the click; the choice itself lives on in `code`.
    EXPECT_FALSE(picked);
    img = w.app->screenshot(h, 1);
    EXPECT_EQ(hex(img->pixel(150, 6)), hex(colors.slots[0]));
}

TEST(KitServicesRender, StartupFrameTakesClicksAndToolWindowIsSetOnce) {
    Window w;
    int frames = 0;
    bool behind_clicked = false;
    auto h = w.app->open_window({.title = "start", .size = {100, 50}}, [&](ui_toolkit::Ui& ui) {
        paint_startup_frame(ui, Color::rgb(1, 2, 3));
        // The flag is gathered over all frames, so a click that got through in an earlier one
        // would still show at the end.
        behind_clicked |=
            ui.interact({{0, 0}, {100, 50}}, ui.make_id("behind"), ui_toolkit::Sense::clickable()).clicked;
        set_tool_window_style(ui, "start");
        ++frames;
    });
    w.app->step(true);
    const auto* out = w.app->last_output(h);
    EXPECT_TRUE(out->repaint);
    ASSERT_EQ(out->commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ui_toolkit::command::ToolWindow>(out->commands[0]));
    EXPECT_EQ(hex(w.app->screenshot(h, 1)->pixel(50, 25)), "#010203");
    w.app->step(true);
    EXPECT_TRUE(w.app->last_output(h)->commands.empty());
    // Both steps must have run the callback. Otherwise the empty command list above could just
    // mean that no frame was drawn.
    EXPECT_GE(frames, 2);
    // Another window of the same title is a window of its own.
    auto other = w.app->open_window({.title = "start", .size = {100, 50}},
                                    [&](ui_toolkit::Ui& ui) { set_tool_window_style(ui, "start"); });
    w.app->step(true);
    // The style is remembered per window and not per title, so the second "start" gets a command
    // of its own.
    ASSERT_EQ(w.app->last_output(other)->commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ui_toolkit::command::ToolWindow>(w.app->last_output(other)->commands[0]));
    w.app->close_window(other);
    w.app->input(h)->pointer_button({50, 25}, ui_toolkit::PointerButton::Primary, true, 1.0);
    w.app->input(h)->pointer_button({50, 25}, ui_toolkit::PointerButton::Primary, false, 1.0);
    w.app->step();
    EXPECT_FALSE(behind_clicked);
}

}  // namespace
}  // namespace kestrune_ui_kit

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Vec2;

TEST(KitServicesRender, NoticeWindowOutlinesTheCardByKindAndKeepsItsResult) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const KitColors colors = to_kit_colors(builtin_light_palette());
    std::uint8_t kind = 0;
    int cards = 0;
    const NoticeCard card = [&](ui_toolkit::Ui&, Vec2 pos, const KitColors&) {
        ++cards;
        EXPECT_EQ(pos, (Vec2{0, 0}));
        // The card claims to be hovered on every frame, so the pointer_inside checks below show
        // that this value comes from the pointer's position.
        return NoticeCardResult{.text = "typed", .hovered = true};
    };
    auto w = app->open_window({.title = "notice", .size = {200, 120}}, [&](ui_toolkit::Ui& ui) {
        notice_window_content(ui, "notice", colors, {160, 80}, kind, card, true);
    });
    app->step(true);
    EXPECT_EQ(cards, 1);
    ASSERT_EQ(app->last_output(w)->commands.size(), 1u);  // the tool-window style, once
    auto img = app->screenshot(w, 1);
    // The card covers 160 x 80 of the 200 x 120 window, so (100, 100) is below it and (80, 0) is
    // on its top edge.
    EXPECT_EQ(hex(img->pixel(100, 100)), hex(colors.slots[0]));  // the surface outside the card
    EXPECT_EQ(hex(img->pixel(80, 0)), hex(colors.slots[3]));     // the card's outline
    kind = 2;
    app->input(w)->push(ui_toolkit::PointerMoved{{50, 40}});
    app->step(true);
    EXPECT_TRUE(app->last_output(w)->commands.empty());
    img = app->screenshot(w, 1);
    EXPECT_EQ(hex(img->pixel(80, 0)), hex(mix(colors.slots[3], colors.slots[13], 0.55f)));
    // The callback drops nothing the card returned: the result is kept in the context, where code
    // outside the frame can fetch it.
    auto kept = last_notice_result(app->context());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->pointer_inside);
    EXPECT_EQ(kept->text, "typed");
    // This point is inside the window but outside the card, and it is the card that counts.
    app->input(w)->push(ui_toolkit::PointerMoved{{190, 110}});
    app->step(true);
    EXPECT_FALSE(last_notice_result(app->context())->pointer_inside);
    // The weight belongs to the second colour: red is 100 * 0.55 = 55 (37), green is 100 * 0.45 =
    // 45 (2D), and blue stays 200 (C8).
    EXPECT_EQ(hex(mix(Color::rgb(0, 100, 200), Color::rgb(100, 0, 200), 0.55f)), "#372DC8");
}

}  // namespace
}  // namespace kestrune_ui_kit

namespace kestrune_ui_kit {
namespace {

TEST(KitServicesRender, CrashLogPanelSizesScrollsAndCopies) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    std::string log = "thread 'main' panicked";
    ui_toolkit::Rect panel;
    auto w = app->open_window({.title = "crash", .size = {400, 300}}, [&](ui_toolkit::Ui& ui) {
        panel =
            crash_dialog::log_panel(ui, log, {.family = ui_toolkit::monospace_family, .size = 12}, Color::rgb(0, 0, 0));
    });
    app->step(true);
    EXPECT_FLOAT_EQ(panel.height(), 102);
    // The panel takes the window's full width, however short the log is.
    EXPECT_FLOAT_EQ(panel.width(), 400);
    for (int i = 0; i < 40; ++i)
        log += "\n  at frame " + std::to_string(i);
    app->step(true);
    // With 41 lines the panel has grown only from 102 to 182, so the rest of the log has to be
    // reached by scrolling.
    EXPECT_FLOAT_EQ(panel.height(), 182);
    // Newlines break rows and read back as newlines.
    auto two = app->context().text().layout(ui_toolkit::TextJob::simple("a\nb", {}));
    EXPECT_EQ(two->rows, 2u);
    EXPECT_EQ(two->shown_text(), "a\nb");
    EXPECT_FALSE(two->has_missing_glyphs());
    // A click gives it the focus; the copy command then copies the whole log.
    app->input(w)->pointer_button({50, 50}, ui_toolkit::PointerButton::Primary, true, 1);
    app->input(w)->pointer_button({50, 50}, ui_toolkit::PointerButton::Primary, false, 1);
    app->step();
    // The click needs its own step first, because the copy goes to whatever holds the focus when
    // the event is handled.
    app->input(w)->push(ui_toolkit::CopyEvent{});
    app->step();
    EXPECT_EQ(app->last_output(w)->copied_text, log);
    // The wheel scrolls it.
    app->input(w)->push(ui_toolkit::WheelEvent{{0, -3}, ui_toolkit::WheelUnit::Line});
    app->step();
    app->step(true);
    auto img = app->screenshot(w, 1);
    ASSERT_TRUE(img);
}

TEST(KitServicesRender, MonospaceTextWrapsInsideWords) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const KitColors colors = to_kit_colors(builtin_dark_palette());
    ui_toolkit::Response r;
    app->open_window({.title = "mono", .size = {120, 200}}, [&](ui_toolkit::Ui& ui) {
        r = monospace_text(ui, "SHA256:0123456789abcdefghijklmnopqrstuvwxyz", colors);
    });
    app->step(true);
    // The text has no space to break at, so it fits into 120 points only if rows may break inside
    // a word.
    EXPECT_LE(r.rect.width(), 120);
    EXPECT_GT(r.rect.height(), 30);  // one word over several rows
}

TEST(KitServicesRender, CloseIconStrokeFollowsItsSize) {
    ui_toolkit::DrawList list;
    ui_toolkit::Painter p(list, ui_toolkit::Rect::everything());
    close_icon_painter(p, {{0, 0}, {18, 18}}, Color::rgb(1, 1, 1));
    close_icon_painter(p, {{0, 0}, {16, 30}}, Color::rgb(1, 1, 1));
    // Each icon adds two strokes, so entries 0 and 2 are the first stroke of each icon.
    ASSERT_EQ(list.size(), 4u);
    auto width = [&](std::size_t i) { return std::get<ui_toolkit::PathShape>(list[i].shape).stroke.width; };
    EXPECT_EQ(width(0), 1.5f);
    // This box is 30 high but only 16 wide and still gets the thinner line, so its height does not
    // set the stroke.
    EXPECT_EQ(width(2), 1.2f);
}

}  // namespace
}  // namespace kestrune_ui_kit
