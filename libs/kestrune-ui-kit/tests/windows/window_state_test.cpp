/*
 * Follows a window's placement through its whole round: taken from the viewport by observe,
 * written as text and parsed back, matched to the monitors present now, and turned into viewport
 * commands in a fixed order. Saved positions and monitor areas are in physical pixels while the
 * toolkit's rectangles and commands are in points, so much of the arithmetic checked here is the
 * change from one to the other. Most tests call plain functions with made-up monitors. The last
 * two run frames through a harness, because the monitor key and the delayed output restore depend
 * on state kept from frame to frame.
 */
#include "kestrune_ui_kit/windows/window_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using ui_toolkit::ViewportCommand;
namespace command = ui_toolkit::command;

// Leaves the minimized, maximized and observed flags at their defaults. A scale of 0 stands for
// "not known" and is written as "-".
WindowPlacement placement(std::optional<PixelPoint> position, std::optional<PixelPoint> centre, float scale,
                          std::optional<std::uint64_t> key = std::nullopt) {
    WindowPlacement p;
    p.position = position;
    p.centre = centre;
    p.scale = scale;
    p.monitor = key;
    return p;
}

TEST(WindowPlacementText, WritesAndReadsBack) {
    struct Case {
        WindowPlacement p;
        const char* text;
    };
    // The parts are position, centre, scale and a monitor key in hex. The key's part is left out
    // when there is none, so a key of 0 still has to be written: "-;-;-;0" and "-;-;-" read back
    // differently.
    const Case cases[] = {
        {placement({}, {}, 0), "-;-;-"},
        {placement(PixelPoint{120, 80}, PixelPoint{1080, 620}, 1.25f), "120,80;1080,620;1.25"},
        {placement(PixelPoint{-5, -7}, {}, 1), "-5,-7;-;1"},
        {placement({}, PixelPoint{0, 0}, 2, 0xabcULL), "-;0,0;2;abc"},
        {placement({}, {}, 0, 0), "-;-;-;0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.p.to_text(), c.text);
        const WindowPlacement back = WindowPlacement::parse(c.text);
        EXPECT_TRUE(placement_equal(back, c.p)) << c.text;
        // The flags are not part of the text, so a parsed placement starts with all three off.
        EXPECT_FALSE(back.minimized || back.maximized || back.observed);
    }
    // Three decimals, in the shortest form; unusable scales as "-".
    EXPECT_EQ(placement({}, {}, 1.2346f).to_text(), "-;-;1.235");
    EXPECT_EQ(placement({}, {}, 1.0f).to_text(), "-;-;1");
    for (float bad : {-1.0f, INFINITY, NAN})
        EXPECT_EQ(placement({}, {}, bad).to_text(), "-;-;-") << bad;
}

TEST(WindowPlacementText, RefusesJunkPartByPart) {
    struct Case {
        const char* text;
        std::optional<PixelPoint> position;
        float scale;
        std::optional<std::uint64_t> key;
    };
    // A part that can't be used is dropped alone and its neighbours survive. Scales 0.25 and 8 are
    // taken while 0.2 and 9 read as 0, not clamped. The key is hex in either case, with an
    // optional plus but no 0x; 17 digits are refused, not cut to 64 bits, and a fifth part is
    // ignored.
    const Case cases[] = {
        {"1,2;3,4;0.2", PixelPoint{1, 2}, 0, {}},
        {"1,2;3,4;9", PixelPoint{1, 2}, 0, {}},
        {"1,2;3,4;inf", PixelPoint{1, 2}, 0, {}},
        {"1,2;3,4;NaN", PixelPoint{1, 2}, 0, {}},
        {"1,2;3,4; 8 ", PixelPoint{1, 2}, 8, {}},
        {"1,2;3,4;+0.25", PixelPoint{1, 2}, 0.25f, {}},
        {"1,2;3,4;1;ff;junk", PixelPoint{1, 2}, 1, 255},
        {"1,2;3,4;1;", PixelPoint{1, 2}, 1, {}},
        {"1,2;3,4;1;+FF", PixelPoint{1, 2}, 1, 255},
        {"1,2;3,4;1;+", PixelPoint{1, 2}, 1, {}},
        {"1,2;3,4;1;0x1", PixelPoint{1, 2}, 1, {}},
        {"1,2;3,4;1;10000000000000000", PixelPoint{1, 2}, 1, {}},  // 65 bits
        {"1,2;3,4;1;ffffffffffffffff", PixelPoint{1, 2}, 1, 0xffffffffffffffffULL},
        {"  1,2;x;1.5  ", PixelPoint{1, 2}, 1.5f, {}},
        {"garbage", {}, 0, {}},
        {"", {}, 0, {}},
        {"1,2", PixelPoint{1, 2}, 0, {}},
    };
    for (const Case& c : cases) {
        const WindowPlacement p = WindowPlacement::parse(c.text);
        EXPECT_EQ(p.position, c.position) << c.text;
        EXPECT_EQ(p.scale, c.scale) << c.text;
        EXPECT_EQ(p.monitor, c.key) << c.text;
    }
    // The table has no column for the centre, so it gets its own check.
    EXPECT_EQ(WindowPlacement::parse("1,2;3,4;1").centre, (PixelPoint{3, 4}));
}

TEST(WindowPlacementText, CoordinatePairs) {
    using window_state::parse_pair;
    using Pair = std::optional<std::pair<std::int32_t, std::int32_t>>;
    // Blanks are allowed around a number but not within it, and a number has at most six digits'
    // worth: 999999 passes and 1000000 does not. 2147483648 wouldn't even fit the 32-bit result,
    // and "\xff" is not valid UTF-8; both must give nothing, not a wrong number.
    const std::pair<const char*, Pair> cases[] = {
        {" 12 , -34 ", std::pair{12, -34}},
        {"+5,6", std::pair{5, 6}},
        {"999999,-999999", std::pair{999999, -999999}},
        {"\u30001,2\u3000", std::pair{1, 2}},  // Unicode white space
        {"1;2", std::nullopt},
        {"1,", std::nullopt},
        {",1", std::nullopt},
        {"1,2,3", std::nullopt},
        {"-,1", std::nullopt},
        {"+,1", std::nullopt},
        {"1000000,0", std::nullopt},
        {"0,-1000000", std::nullopt},
        {"2147483648,0", std::nullopt},
        {"1 2,3", std::nullopt},
        {"", std::nullopt},
        {"\xff,1", std::nullopt},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(parse_pair(std::string_view(text)), want) << text;
    EXPECT_EQ(parse_pair(std::nullopt), Pair{});
}

TEST(WindowPlacementObserve, TakesPositionOnlyFromANormalWindow) {
    WindowPlacement p;
    ui_toolkit::ViewportInfo v;
    v.outer_rect = Rect{{100, 50}, {400, 350}};
    EXPECT_TRUE(p.observe(v, 1.25f));
    // Points times scale: 100 x 1.25 = 125 and 50 x 1.25 = 62.5. The centre is worked out before
    // rounding: (100 + 400) / 2 = 250, times 1.25 is 312.5, so 313.
    EXPECT_EQ(p.position, (PixelPoint{125, 63}));  // 62.5 rounds away from zero
    EXPECT_EQ(p.centre, (PixelPoint{313, 250}));
    EXPECT_EQ(p.scale, 1.25f);
    EXPECT_TRUE(p.observed);
    EXPECT_FALSE(p.observe(v, 1.25f)) << "nothing moved";

    // Maximized: the centre follows, position and scale stay for the restore.
    v.maximized = true;
    v.outer_rect = Rect{{0, 0}, {1000, 800}};
    // The new scale 2 is used for the centre, (500, 400) x 2 = (1000, 800), but isn't stored. The
    // saved position belongs to the scale 1.25 it was taken at, and the two must stay together.
    EXPECT_TRUE(p.observe(v, 2));
    EXPECT_EQ(p.centre, (PixelPoint{1000, 800}));
    EXPECT_EQ(p.position, (PixelPoint{125, 63}));
    EXPECT_EQ(p.scale, 1.25f);
    EXPECT_TRUE(p.maximized);

    // Minimized (reported, or parked at -32000): the last normal values stay.
    const WindowPlacement before = p;
    v.minimized = true;
    // The first call reports a change because the minimized flag flips, although no coordinate
    // moves; the second finds nothing new.
    EXPECT_TRUE(p.observe(v, 2));
    EXPECT_TRUE(p.minimized);
    EXPECT_FALSE(p.observe(v, 2));
    // Holds although p is minimized and `before` is not: placement_equal does not look at that
    // flag.
    EXPECT_TRUE(placement_equal(p, before));
    v.minimized = false;
    v.maximized = false;
    // Neither flag is set here, so the minimized state has to be recognised from the coordinates.
    v.outer_rect = Rect{{-32000, -32000}, {-31800, -31900}};
    WindowPlacement parked = before;
    EXPECT_TRUE(parked.observe(v, 1));
    EXPECT_TRUE(parked.minimized);
    EXPECT_TRUE(placement_equal(parked, before));

    // Full screen, an unusable scale or no rectangle: nothing is taken.
    for (float scale : {0.0f, -1.0f, NAN, INFINITY}) {
        // An ordinary rectangle, so the scale alone is the reason nothing is taken.
        v.outer_rect = Rect{{1, 1}, {2, 2}};
        WindowPlacement q = before;
        q.observe(v, scale);
        EXPECT_TRUE(placement_equal(q, before)) << scale;
    }
    v.fullscreen = true;
    WindowPlacement q = before;
    q.observe(v, 1);
    EXPECT_TRUE(placement_equal(q, before));
    v.fullscreen = false;
    v.outer_rect.reset();
    q.observe(v, 1);
    EXPECT_TRUE(placement_equal(q, before));
}

// The two share the line x = 1000: the right one begins where the left one ends, so a window
// across it is partly on both.
const PixelRect left_monitor{0, 0, 1000, 800};
const PixelRect right_monitor{1000, 0, 1000, 800};

TEST(WindowRestore, PlacementOnMonitors) {
    const std::vector<PixelRect> two = {left_monitor, right_monitor};
    struct Case {
        const char* what;
        WindowPlacement p;
        Vec2 size;
        bool maximized;
        float today;  // pixels per point the window is shown at now
        std::optional<PixelRect> target;
        std::optional<PixelPoint> position;
    };
    // At x = 900 a 200 wide window has 100 pixels on each monitor; the later one wins and x is
    // clamped to 1000. At -237 a 300 wide window shows 63 pixels, at -236 it shows 64. Today's
    // scale sets the size: 300 x 200 at 2 is 600 x 400, so on the right monitor x stops at 2000 -
    // 600 = 1400 and y at 800 - 400 = 400. At 3 it is 900 x 600, which leaves (100, 200) on the
    // left one.
    const Case cases[] = {
        {"title strip half on each: the later monitor",
         placement(PixelPoint{900, 100}, {}, 1),
         {200, 300},
         false,
         1,
         right_monitor,
         PixelPoint{1000, 100}},
        {"63 pixels visible is too few: the centre's monitor",
         placement(PixelPoint{-237, 10}, PixelPoint{1500, 300}, 1),
         {300, 200},
         false,
         1,
         right_monitor,
         {}},
        {"64 pixels visible is enough",
         placement(PixelPoint{-236, 10}, PixelPoint{1500, 300}, 1),
         {300, 200},
         false,
         1,
         left_monitor,
         PixelPoint{0, 10}},
        {"far off and no centre: nothing", placement(PixelPoint{5000, 5000}, {}, 1), {300, 200}, false, 1, {}, {}},
        {"larger than the work area: its top-left",
         placement(PixelPoint{10, 10}, {}, 1),
         {1200, 900},
         false,
         1,
         left_monitor,
         PixelPoint{0, 0}},
        {"sized at today's scale",
         placement(PixelPoint{1800, 700}, {}, 1),
         {300, 200},
         false,
         2,
         right_monitor,
         PixelPoint{1400, 400}},
        // A run at 3x kept the place; at 1x the window is a third as large
        // and fits there as it is.
        {"saved at a larger scale: not sized at it",
         placement(PixelPoint{600, 500}, {}, 3),
         {300, 200},
         false,
         1,
         left_monitor,
         PixelPoint{600, 500}},
        {"saved at a smaller scale: sized at today's",
         placement(PixelPoint{100, 500}, {}, 1),
         {300, 200},
         false,
         3,
         left_monitor,
         PixelPoint{100, 200}},
        {"maximized on the centre's other monitor",
         placement(PixelPoint{10, 10}, PixelPoint{1500, 400}, 1),
         {300, 200},
         true,
         1,
         right_monitor,
         {}},
        {"maximized on the same monitor keeps the position",
         placement(PixelPoint{10, 10}, PixelPoint{500, 400}, 1),
         {300, 200},
         true,
         1,
         left_monitor,
         PixelPoint{10, 10}},
        {"no position: the centre's monitor",
         placement({}, PixelPoint{999, 799}, 0),
         {300, 200},
         false,
         1,
         left_monitor,
         {}},
    };
    for (const Case& c : cases) {
        const RestorePlan plan = placement_on_monitors(c.p, c.size, c.maximized, two, c.today);
        EXPECT_EQ(plan.target, c.target) << c.what;
        EXPECT_EQ(plan.position, c.position) << c.what;
    }
    // With no monitors there is neither target nor position, but the saved key is passed on, so
    // the caller can still look for that output.
    const RestorePlan none = placement_on_monitors(placement(PixelPoint{1, 1}, {}, 1, 7), {300, 200}, false, {}, 1);
    EXPECT_EQ(none, (RestorePlan{.monitor = 7}));
    EXPECT_EQ(placement_on_monitors(placement({}, {}, 1, 9), {1, 1}, false, two, 1).monitor, 9u);
}

ui_toolkit::ViewportInfo viewport_on(std::vector<ui_toolkit::MonitorInfo> monitors, std::optional<Rect> outer) {
    ui_toolkit::ViewportInfo v;
    v.monitors = std::move(monitors);
    v.outer_rect = outer;
    return v;
}

ui_toolkit::MonitorInfo monitor(PixelRect work, std::string name = {}, bool primary = false, float scale = 1) {
    const Rect points =
        Rect::from_min_size(Vec2{static_cast<float>(work.x), static_cast<float>(work.y)} / scale,
                            Vec2{static_cast<float>(work.width), static_cast<float>(work.height)} / scale);
    return {points, points, scale, std::move(name), work, primary};
}

TEST(WindowRestore, OuterPositionFromThePlanOrTheWindowsCentre) {
    // The window's centre, (1600, 200), is on the right monitor. In the clamped case 200 x 100
    // points at scale 2 are 400 x 200 pixels, so (1900, 700) becomes (1600, 600), which is (800,
    // 300) in points. Centring 301 x 201 on the left gives 349.5 and 299.5 before rounding.
    const auto v = viewport_on({monitor(left_monitor), monitor(right_monitor)}, Rect{{1500, 100}, {1700, 300}});
    // Clamped onto the target, in points.
    EXPECT_EQ(restored_outer_position({.target = right_monitor, .position = PixelPoint{1900, 700}}, {200, 100}, v, 2),
              (Vec2{800, 300}));
    // Centred on the target; halves rounded toward zero.
    EXPECT_EQ(restored_outer_position({.target = left_monitor}, {301, 201}, v, 1), (Vec2{349, 299}));
    // No target: centred on the work area holding the window's centre.
    EXPECT_EQ(restored_outer_position({}, {200, 100}, v, 1), (Vec2{1400, 350}));
    // Off every monitor: around its centre, raised to half a monitor from it.
    auto off = viewport_on({monitor(left_monitor)}, Rect{{5000, 5000}, {5100, 5100}});
    // The old centre is (5050, 5050), and half of 200 x 100 taken from it gives (4950, 5000).
    EXPECT_EQ(restored_outer_position({}, {200, 100}, off, 1), (Vec2{4950, 5000}));
    // Half of 2400 would put x at 5050 - 1200 = 3850; it is raised to 5050 - 500 = 4550, half the
    // monitor's width from the centre.
    EXPECT_EQ(restored_outer_position({}, {2400, 100}, off, 1), (Vec2{4550, 5000}));
    // With an unusable scale the target can't be turned into points, so it is passed over and the
    // window's own centre decides.
    EXPECT_EQ(restored_outer_position({.target = left_monitor}, {200, 100}, off, NAN), (Vec2{4950, 5000}));
    off.outer_rect.reset();
    EXPECT_EQ(restored_outer_position({}, {200, 100}, off, 1), std::nullopt);
}

TEST(WindowRestore, CommandsInTheirOrder) {
    // The maximum wins over the other two: the minimum 720 x 480 is cut to 720 x 400 and the size
    // 900 x 700 to 800 x 400. The order is part of the result, so the checks go by index.
    auto cmds = size_commands({900, 700}, Vec2{720, 480}, Vec2{800, 400});
    ASSERT_EQ(cmds.size(), 5u);
    EXPECT_EQ(std::get<command::MaxInnerSize>(cmds[0]).size, (Vec2{800, 400}));
    EXPECT_EQ(std::get<command::MinInnerSize>(cmds[1]).size, (Vec2{0, 0}));
    EXPECT_TRUE(std::get<command::Resizable>(cmds[2]).on);
    EXPECT_EQ(std::get<command::MinInnerSize>(cmds[3]).size, (Vec2{720, 400}));
    EXPECT_EQ(std::get<command::InnerSize>(cmds[4]).size, (Vec2{800, 400}));

    // Limited to the monitor, moved, then maximized.
    auto v = viewport_on({monitor(left_monitor)}, Rect{{0, 0}, {10, 10}});
    auto r = restore_commands({.target = left_monitor, .position = PixelPoint{30, 40}}, {1180, 760}, Vec2{720, 480},
                              true, v, 1);
    ASSERT_EQ(r.size(), 7u);
    // No maximum is sent as an infinite one rather than left out.
    EXPECT_TRUE(std::isinf(std::get<command::MaxInnerSize>(r[0]).size.x));
    // 1180 is cut to the monitor's 1000, so x = 30 no longer fits and becomes 0 below. y = 40
    // stays, since 40 + 760 is exactly 800.
    EXPECT_EQ(std::get<command::InnerSize>(r[4]).size, (Vec2{1000, 760}));
    EXPECT_EQ(std::get<command::OuterPosition>(r[5]).pos, (Vec2{0, 40}));
    EXPECT_TRUE(std::get<command::Maximized>(r[6]).on);
    v.outer_rect.reset();
    // With no minimum, no window rectangle and no maximizing, four commands are left of the seven
    // above.
    EXPECT_EQ(restore_commands({}, {100, 100}, {}, false, v, 1).size(), 4u) << "no position to move to";
}

TEST(WindowRestore, CentredStartPosition) {
    // At scale 2 the size is 1120 x 680 pixels, wider than the right monitor, so x stays at its
    // left edge, 1000, and y is (800 - 680) / 2 = 60; halved, that is (500, 30). On the left one
    // at scale 1 the place is (220, 230) in pixels, and it too comes back divided by 2, the
    // primary's scale, as (110, 115).
    const std::vector<StartMonitor> monitors = {{left_monitor, 1, false}, {right_monitor, 2, true}};
    // The primary monitor without a saved area (sizes at its own scale).
    EXPECT_EQ(centred_start_position(monitors, std::nullopt, {560, 340}), (Vec2{500, 30}));
    // The saved area's monitor: equal, else holding its centre.
    EXPECT_EQ(centred_start_position(monitors, left_monitor, {560, 340}), (Vec2{110, 115}));
    // Not equal to a monitor, but its centre (100, 50) lies on the left one. The next area's
    // centre is on neither, which leads back to the primary.
    EXPECT_EQ(centred_start_position(monitors, PixelRect{-100, 0, 400, 100}, {560, 340}), (Vec2{110, 115}));
    EXPECT_EQ(centred_start_position(monitors, PixelRect{-5000, 0, 10, 10}, {560, 340}), (Vec2{500, 30}));
    EXPECT_EQ(centred_start_position({}, std::nullopt, {560, 340}), std::nullopt);
    // A scale of 0 can't be divided by, so a primary monitor with one gives no position.
    const std::vector<StartMonitor> broken = {{left_monitor, 0, true}};
    EXPECT_EQ(centred_start_position(broken, std::nullopt, {560, 340}), std::nullopt);
    // The toolkit's monitors at a zoom.
    auto start = start_monitors(std::vector{monitor(left_monitor, "A", true, 1.5f)}, 2);
    ASSERT_EQ(start.size(), 1u);
    // Zoom multiplies the monitor's own scale, 1.5 x 2 = 3, and leaves the pixel rectangle as it
    // was.
    EXPECT_EQ(start[0].scale, 3.0f);
    EXPECT_EQ(start[0].rect, left_monitor);
}

TEST(WindowRestore, MonitorListsAndKeys) {
    const std::vector<ui_toolkit::MonitorInfo> monitors = {monitor(left_monitor, "DP-1", false, 1.25f),
                                                           monitor({0, 0, 0, 100}, "empty"),
                                                           monitor(right_monitor, "HDMI-1", true)};
    const auto areas = enum_monitor_rects(monitors);
    ASSERT_EQ(areas.size(), 2u);
    // A work area holds its right and bottom edges, not a width and height, so the second ends at
    // 2000. The fifth number is 96 times the scale: 1.25 gives 120. The monitor without width is
    // left out.
    EXPECT_EQ(areas[0], (MonitorWorkArea{0, 0, 1000, 800, 120, false}));
    EXPECT_EQ(areas[1], (MonitorWorkArea{1000, 0, 2000, 800, 96, true}));
    EXPECT_EQ(list_monitors(monitors), (std::vector<PixelRect>{left_monitor, right_monitor}));
    // Fixed values, because the key is stored in the placement text: a changed hash would no
    // longer match keys saved earlier.
    EXPECT_EQ(monitor_key(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(monitor_key("a"), 0xaf63dc4c8601ec8cULL);
    // Halves round up here, and the result is kept within 1 to 1,000,000. NaN and an infinite
    // product give 1, not the upper limit.
    EXPECT_EQ(physical_size(100.5f, 1), 101);
    EXPECT_EQ(physical_size(NAN, 1), 1);
    EXPECT_EQ(physical_size(1e30f, 1e30f), 1);  // infinite product
    EXPECT_EQ(physical_size(5e6f, 1), 1'000'000);
    EXPECT_EQ(physical_size(-3, 1), 1);
}

struct Frames {
    ui_toolkit::testing::Harness h;
    WindowPlacement placement;
    bool changed = false;
    std::vector<ViewportCommand> commands;

    Frames() {
        h.viewport.title = "Vorlinth";
        // Four entries with one unnamed and one repeated name, so that an index into the full list
        // differs from one into the named list. The window is on entry 3.
        h.viewport.monitors = {monitor(left_monitor, "DP-1"), monitor(left_monitor, ""), monitor(right_monitor, "DP-1"),
                               monitor(right_monitor, "HDMI-1")};
        h.viewport.monitor = 3;
        h.viewport.outer_rect = Rect{{1100, 100}, {1500, 400}};
    }
    void frame(bool publish = true) {
        auto out = h.frame([&](ui_toolkit::Ui& ui) {
            // Publishing comes before the restore within the frame, so the restore finds the names
            // it takes the key from.
            if (publish) publish_monitors(ui);
            changed = restore_window_output(placement, ui);
        });
        commands = out.commands;
    }
};

TEST(WindowRestore, NamedMonitorsGiveThePlacementItsMonitorKey) {
    Frames f;
    f.frame(false);
    EXPECT_TRUE(f.changed);
    EXPECT_FALSE(f.placement.monitor) << "nothing published: no key";
    // The window hasn't moved, so the change reported is the key alone.
    f.frame();
    EXPECT_TRUE(f.changed);
    EXPECT_EQ(f.placement.monitor, monitor_key("HDMI-1"));
    // Room for the semicolon, 16 hex digits and the closing zero, 18 in all. The key is the last
    // part of the text, which is why the end is compared.
    char key[32];
    std::snprintf(key, sizeof key, ";%llx", static_cast<unsigned long long>(monitor_key("HDMI-1")));
    EXPECT_TRUE(f.placement.to_text().ends_with(key)) << f.placement.to_text();
    f.frame();
    EXPECT_FALSE(f.changed);

    // Unnamed and repeated names left out; indices count every entry.
    const auto named = refresh_named_monitors(f.h.ctx);
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].name, "DP-1");
    EXPECT_EQ(named[0].index, 0u);
    EXPECT_EQ(named[1].name, "HDMI-1");
    EXPECT_EQ(named[1].index, 3u);
    // Takes a point alone, so it relies on the list stored by the calls before it.
    EXPECT_EQ(named_monitor_at({1500, 10})->name, "HDMI-1");
    EXPECT_EQ(named_monitor_at({10, 10})->name, "DP-1");
    EXPECT_FALSE(named_monitor_at({-10, 10}));
}

TEST(WindowRestore, OutputRestoreWaitsForFullScreenOrItsDeadline) {
    Frames f;
    const ui_toolkit::Id vp = f.h.viewport.id;
    start_output_restore(f.h.ctx, vp, {800, 600}, true);
    f.frame();
    // The window isn't full screen yet, so the restore waits and sends nothing.
    EXPECT_TRUE(f.commands.empty());
    EXPECT_FALSE(f.placement.monitor) << "no key is taken while a move is pending";
    f.h.viewport.fullscreen = true;
    f.frame();
    // Full screen is left first, then the size is set and the window maximized.
    ASSERT_EQ(f.commands.size(), 3u);
    EXPECT_FALSE(std::get<command::Fullscreen>(f.commands[0]).on);
    EXPECT_EQ(std::get<command::InnerSize>(f.commands[1]).size, (Vec2{800, 600}));
    EXPECT_TRUE(std::get<command::Maximized>(f.commands[2]).on);
    f.frame();
    EXPECT_TRUE(f.commands.empty()) << "done once";

    // Never full screen: given up after 3 s, without leaving full screen.
    f.h.viewport.fullscreen = false;
    start_output_restore(f.h.ctx, vp, {640, 480}, false);
    const double start = f.h.now;
    // The harness clock moves on with the frames; the loop ends at about 2.9 s, and the last step
    // to 3.0 is set by hand so that it doesn't depend on the frame length.
    while (f.h.now < start + 2.9) {
        f.frame();
        ASSERT_TRUE(f.commands.empty());
    }
    f.h.now = start + 3.0;
    f.frame();
    // One command: the size is still applied, but there is no full screen to leave and maximizing
    // wasn't asked for.
    ASSERT_EQ(f.commands.size(), 1u);
    EXPECT_EQ(std::get<command::InnerSize>(f.commands[0]).size, (Vec2{640, 480}));
}

}  // namespace
}  // namespace kestrune_ui_kit
