/*
 * Tests single menu entries and the helpers behind them: widths, the icon column, label cutting,
 * disabled entries, fit collections, the keyboard navigation list, wheel steps and text
 * shortening. The entry fixture runs frames in a context of its own whose text engine records each
 * layout job, so tests can compare responses, painted shapes and jobs. Every frame replaces these
 * records, so they describe the latest frame only. The fake text's fixed 8 points per byte make
 * the widths exact. Later tests call the helpers on a bare context and pass frame numbers by hand.
 */
#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::LayerId;
using ui_toolkit::Order;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The fake text engine, remembering every layout job.
class JobRecordingText : public ui_toolkit::testing::FakeTextEngine {
public:
    std::vector<ui_toolkit::TextJob> jobs;
    // The job is copied and then passed on unchanged, so recording does not affect measuring or
    // painting.
    std::shared_ptr<const ui_toolkit::Galley> layout(const ui_toolkit::TextJob& job) override {
        jobs.push_back(job);
        return FakeTextEngine::layout(job);
    }
};

// Entries drawn in a popup-like area at (100, 100) whose region is `width`
// wide (0: the entries take the width they ask for).
struct EntryMenu {
    // Declared ahead of the context that is built from it. Both share the engine, which lets tests
    // read its jobs after a frame.
    std::shared_ptr<JobRecordingText> text = std::make_shared<JobRecordingText>();
    ui_toolkit::Context ctx{text};
    ui_toolkit::WindowState window;
    ui_toolkit::InputQueue queue;
    ui_toolkit::ViewportInfo viewport{.inner_size = {800, 600}, .focused = true};
    double now = 0;
    const Id area = Id::from("entry-menu");
    // At 0 the row widths show what the entries ask for; a test that looks at painted text sets a
    // width, because the region clips what is painted.
    float width = 0;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    std::vector<ui_toolkit::Response> rows;
    ui_toolkit::FrameOutput out;
    // Number of the frame drawn last; asking for the navigation list as of the next number yields
    // this frame's entries.
    std::uint64_t last_frame = 0;

    // The clock captures this fixture's address, so the fixture must stay where it was built while
    // the context uses the clock.
    EntryMenu() { ctx.set_clock([this] { return now; }); }
    void frame(const std::vector<menu::MenuItem>& entries) {
        // Time moves only here, by a sixtieth of a second per frame, so the runs are repeatable.
        now += 1.0 / 60;
        rows.clear();
        text->jobs.clear();
        out = ui_toolkit::run_frame(ctx, window, queue.take(), viewport, [&](ui_toolkit::Ui& ui) {
            last_frame = ui.frame();
            ui.area({.id = area, .order = Order::Foreground, .fixed_pos = Vec2{100, 100}, .size = Vec2{400, 400}},
                    [&](ui_toolkit::Ui& ui) {
                ui.child(Rect::from_min_size({100, 100}, {width, 400}), area.with("rows"), [&](ui_toolkit::Ui& ui) {
                    // Without spacing the rows touch each other, and their positions follow from
                    // their heights alone.
                    ui.set_spacing(0);
                    for (const auto& e : entries)
                        rows.push_back(menu::item(ui, theme, e));
                });
            });
        });
    }
    // Where the text `label` was painted.
    std::optional<Vec2> text_at(std::string_view label) const {
        // Matches the whole shown text and returns the first hit in layer order, so entries in one
        // test need distinct labels.
        for (const auto& layer : out.layers)
            for (const auto& s : layer.shapes)
                if (const auto* t = std::get_if<ui_toolkit::TextShape>(&s.shape); t && t->galley->shown_text() == label)
                    return t->pos;
        return std::nullopt;
    }
    // Only a job's first section is compared; empty means that the label was not laid out in the
    // latest frame.
    std::optional<Color> text_colour(std::string_view label) const {
        std::optional<Color> painted;  // the last layout is the painted one
        for (const auto& j : text->jobs)
            if (!j.sections.empty() && j.sections[0].text == label) painted = j.sections[0].format.color;
        return painted;
    }
};

IconCallback dot_icon() {
    return [](ui_toolkit::Painter& p, Rect r, Color c) { p.circle(r.center(), 2, c); };
}

TEST(MenuEntry, WidthAsksForLabelAndReservedColumns) {
    // Fake text: 8 points per byte. "Open" is 32.
    struct Case {
        menu::MenuItem entry;
        float width;
    } cases[] = {
        {{.label = "Open"}, 32 + 16},
        {{.label = "Open", .shortcut = "ctrl+o"}, 32 + 16 + 48 + 24},
        {{.label = "Open", .detail = "x"}, 32 + 16 + 8 + 6},
        {{.label = "Open", .check_state = false}, 32 + 16 + 22},
        {{.label = "Open", .submenu = true}, 32 + 16 + 22},
        {{.icon = dot_icon(), .label = "Open"}, 32 + 16 + 22},
    };
    // Every entry asks for its 32 of text plus 16. "ctrl+o" adds 48 and a gap of 24, 120 in all;
    // the detail "x" adds 8 and 6, giving 62; a check state, submenu or icon adds a column of 22,
    // giving 70. A check state of false still reserves its column, since it is set.
    for (const auto& c : cases) {
        EntryMenu m;
        m.frame({c.entry});
        EXPECT_FLOAT_EQ(m.rows.at(0).rect.width(), c.width) << c.entry.label << c.entry.shortcut << c.entry.detail;
        EXPECT_FLOAT_EQ(m.rows.at(0).rect.height(), 26);
    }
    EntryMenu wide;
    // The entry itself asks for only 48, so the region's 300 decides the width.
    wide.width = 300;
    wide.frame({{.label = "Open"}});
    EXPECT_FLOAT_EQ(wide.rows.at(0).rect.width(), 300) << "at least the available width";
}

TEST(MenuEntry, IconColumnLinesUpFromTheSecondFrame) {
    EntryMenu m;
    m.width = 200;  // painted inside the region's clip
    const std::vector<menu::MenuItem> entries = {
        {.label = "a"}, {.label = "b"}, {.icon = dot_icon(), .label = "c"}, {.label = "d"}};
    // Text starts at 100 plus 8, or 22 further right beside an icon column. In the first frame "a"
    // and "b" are laid out before the icon of "c" is met, so only "c" and "d" are shifted.
    m.frame(entries);
    EXPECT_FLOAT_EQ(m.text_at("a")->x, 108) << "drawn before the first icon";
    EXPECT_FLOAT_EQ(m.text_at("b")->x, 108);
    EXPECT_FLOAT_EQ(m.text_at("c")->x, 130);
    EXPECT_FLOAT_EQ(m.text_at("d")->x, 130);
    // The second frame knows from the first that there is an icon, so the column is reserved from
    // the first row on.
    m.frame(entries);
    for (std::string_view l : {"a", "b", "c", "d"})
        EXPECT_FLOAT_EQ(m.text_at(l)->x, 130) << l;
}

TEST(MenuEntry, LabelCutOnlyWhenMoreThanHalfAPointOver) {
    // A 20-byte label (160) asks for 176, but no entry asks for more than the
    // window's width less 18: the label's room is that less 16.
    const std::pair<float, bool> screens[] = {{800, false}, {193.5f, false}, {193.4f, true}, {150, true}};
    // At 193.5 the label has 193.5 - 18 - 16 = 159.5, half a point short of 160, which is
    // tolerated. At 193.4 it has 159.4, which is 0.6 short, and the label is cut.
    for (const auto& [screen, cut] : screens) {
        EntryMenu m;
        m.viewport.inner_size.x = screen;
        m.frame({{.label = "abcdefghijklmnopqrst"}});
        bool elided = false;
        // A cut is recognised by the layout request, a single row ending in an ellipsis and
        // narrower than the label's 160, not by the painted text.
        for (const auto& j : m.text->jobs)
            if (j.max_rows == 1 && !j.sections.empty() && j.sections[0].text == "abcdefghijklmnopqrst")
                elided = j.overflow == "\u2026" && j.wrap_width < 160;
        EXPECT_EQ(elided, cut) << screen;
    }
}

TEST(MenuEntry, DisabledEntryIsSubtleAndNotNavigable) {
    EntryMenu m;
    m.width = 200;
    m.frame({{.label = "on"}, {.label = "off", .enabled = false}});
    // The pointer rests on the disabled row during both following frames, so a hover fill would
    // have had time to appear.
    m.queue.push(ui_toolkit::PointerMoved{m.rows[1].rect.center()});
    m.frame({{.label = "on"}, {.label = "off", .enabled = false}});
    m.frame({{.label = "on"}, {.label = "off", .enabled = false}});
    EXPECT_EQ(m.text_colour("off"), m.theme.text_subtle);
    EXPECT_EQ(m.text_colour("on"), m.theme.text);
    // Asked as of the frame after the last one, the list holds the finished frame's entries; the
    // disabled one must be missing, so arrow keys skip it.
    const auto nav = menu::nav_items(m.ctx, m.last_frame + 1);
    ASSERT_EQ(nav.size(), 1u);
    EXPECT_EQ(nav[0].id, m.rows[0].id);
    for (const auto& layer : m.out.layers)
        for (const auto& s : layer.shapes) {
            // Any rectangle that covers the row's centre fails the check. This works because the
            // fixture's area paints no background there.
            if (const auto* r = std::get_if<ui_toolkit::RectShape>(&s.shape)) {
                EXPECT_FALSE(r->rect.contains(m.rows[1].rect.center())) << "no hover fill";
            }
        }
}

// A click on a disabled entry is the menu's and does nothing: no entry is
// chosen, and the keyboard focus stays on the entry that had it (a press
// nothing took would have cleared it).
TEST(MenuEntry, AClickOnADisabledEntryIsTakenAndDoesNothing) {
    EntryMenu m;
    m.width = 200;
    const std::vector<menu::MenuItem> entries = {{.label = "on"}, {.label = "off", .enabled = false}};
    m.frame(entries);
    // Focus goes to the enabled entry, so a press that cleared it or moved it to the other row
    // would be noticed.
    m.window.focus.request(m.rows[0].id);
    m.frame(entries);
    ASSERT_EQ(m.window.focus.focused(), m.rows[0].id);
    const Vec2 at = m.rows[1].rect.center();
    // The move comes first so that the pointer is over the row when press and release follow, all
    // within one frame.
    m.queue.push(ui_toolkit::PointerMoved{at});
    m.queue.pointer_button(at, ui_toolkit::PointerButton::Primary, true, m.now);
    m.queue.pointer_button(at, ui_toolkit::PointerButton::Primary, false, m.now);
    m.frame(entries);
    EXPECT_FALSE(m.rows[1].clicked);
    EXPECT_FALSE(m.rows[0].clicked);
    EXPECT_EQ(m.window.focus.focused(), m.rows[0].id) << "the focus stays";
    EXPECT_EQ(m.text_colour("off"), m.theme.text_subtle) << "still drawn disabled";
}

TEST(MenuEntry, FitCollectionsNestByLayer) {
    ui_toolkit::Context ctx;
    const LayerId parent{Order::Foreground, Id::from("parent")}, sub{Order::Foreground, Id::from("sub")};
    const Rect r1{{0, 0}, {1, 1}}, r2{{0, 1}, {2, 2}}, r3{{0, 2}, {3, 3}}, r4{{0, 3}, {4, 4}};
    // What begin_fit returns has to be handed back to the matching end_fit, innermost first; the
    // outer collection then resumes where it was interrupted.
    auto outer = menu::begin_fit(ctx, parent);
    menu::record_fit(ctx, parent, r1);
    auto inner = menu::begin_fit(ctx, sub);
    menu::record_fit(ctx, parent, r2);  // the parent is not the open collection now
    menu::record_fit(ctx, sub, r3);
    EXPECT_EQ(menu::end_fit(ctx, std::move(inner)), (std::vector<Rect>{r3}));
    menu::record_fit(ctx, parent, r4);
    menu::record_fit(ctx, sub, r2);  // a submenu row drawn while the parent collects
    // The outer list keeps r1 and r4 from before and after the inner one. r2 was offered twice,
    // each time for a layer that was not collecting, and appears in neither list.
    EXPECT_EQ(menu::end_fit(ctx, std::move(outer)), (std::vector<Rect>{r1, r4}));
    EXPECT_TRUE(menu::end_fit(ctx, std::nullopt).empty()) << "none open";
}

TEST(MenuEntry, FocusFirstOnceAndOnlyOnItsLayer) {
    ui_toolkit::Context ctx;
    const LayerId popup{Order::Foreground, Id::from("popup")}, other{Order::Foreground, Id::from("other")};
    auto nav = [&](LayerId l, std::string_view id) { return menu::NavItem{l, Id::from(id), l.id, false}; };
    // The request waits for the first item registered on this layer. The item on the other layer
    // neither gets the focus nor uses up the request, and "b" comes too late.
    menu::set_focus_first(ctx, popup);
    EXPECT_FALSE(menu::register_nav_item(ctx, 5, nav(other, "x")));
    EXPECT_TRUE(menu::register_nav_item(ctx, 5, nav(popup, "a")));
    EXPECT_FALSE(menu::register_nav_item(ctx, 5, nav(popup, "b")));
    EXPECT_EQ(menu::nav_items(ctx, 6).size(), 3u) << "the finished frame";
    // The request was spent in frame 5, so registering "a" again in frame 6 does not ask for the
    // focus.
    EXPECT_TRUE(menu::register_nav_item(ctx, 6, nav(popup, "a")) == false);
    // Frame 6 has registered one item so far, yet the three of frame 5 are returned, so keys
    // handled mid-frame don't work on a partial list.
    EXPECT_EQ(menu::nav_items(ctx, 6).size(), 3u) << "mid-frame: the previous frame's whole list";
    EXPECT_TRUE(menu::nav_items(ctx, 9).empty()) << "too old";
}

TEST(MenuEntry, WheelStepsShortcutsAndMiddleEllipsis) {
    using ui_toolkit::WheelUnit;
    // Positive steps go down, against the sign of the delta. A line counts as three steps and a
    // page as ten, 11 points make one step, and opposite deltas in the same frame cancel out.
    const std::pair<std::vector<ui_toolkit::WheelEvent>, std::int64_t> wheels[] = {
        {{{.delta = {0, -1}, .unit = WheelUnit::Line}}, 3},
        {{{.delta = {0, -11}, .unit = WheelUnit::Point}}, 1},
        {{{.delta = {0, 1}, .unit = WheelUnit::Page}}, -10},
        {{{.delta = {0, 5}, .unit = WheelUnit::Point}, {.delta = {0, -5}, .unit = WheelUnit::Point}}, 0},
        {{}, 0},
    };
    for (const auto& [events, steps] : wheels) {
        ui_toolkit::testing::Harness h;
        for (const auto& e : events)
            h.queue.push(e);
        // No case expects -99, so a match proves that wheel_steps ran and gave the value.
        std::int64_t got = -99;
        h.frame([&](ui_toolkit::Ui& ui) { got = menu::wheel_steps(ui); });
        EXPECT_EQ(got, steps);
    }

    // Each key name gets a capital first letter, while the plus signs and the slash between
    // alternatives stay as they are.
    EXPECT_EQ(menu::shortcut_label("ctrl+shift+p / cmd+k"), "Ctrl+Shift+P / Cmd+K");
    EXPECT_EQ(menu::shortcut_label("alt+x"), "Alt+X");
    EXPECT_EQ(menu::shortcut_label(""), "");

    ui_toolkit::testing::Harness h;
    h.frame([&](ui_toolkit::Ui& ui) {
        const ui_toolkit::TextFormat f{};
        // 8 points per byte; "…" is 3 bytes.
        EXPECT_EQ(menu::middle_ellipsis(ui, "abcdefghij", f, 80), "abcdefghij");
        // Twenty bytes need 160, more than 150. The ellipsis takes 24, and the remaining 126 hold
        // 15 characters at 120.
        EXPECT_EQ(menu::middle_ellipsis(ui, "abcdefghijklmnopqrst", f, 150), "abcdef\u2026lmnopqrst")
            << "15 kept: 6 ahead, 9 behind";
        // After the ellipsis 16 points are left, room for two characters, and both go to the end.
        EXPECT_EQ(menu::middle_ellipsis(ui, "abcdefghij", f, 40), "\u2026ij") << "2 kept: none ahead";
        // Even the ellipsis needs 24 and does not fit in 10, yet it is returned instead of an
        // empty string.
        EXPECT_EQ(menu::middle_ellipsis(ui, "abcdefghij", f, 10), "\u2026");
        // Of the 33 points the ellipsis leaves 9. One byte would fit, but a syllable has three and
        // must not be split, so no text is kept.
        EXPECT_EQ(menu::middle_ellipsis(ui, "한국어텍스트", f, 24 + 3 + 6), "\u2026") << "one Hangul syllable is 24";
    });
}

}  // namespace
}  // namespace kestrune_ui_kit
