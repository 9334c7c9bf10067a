// The monitor miniature, the separator and the monitor menus painted
// headless: where the monitors land in the 80-point strip, their colours
// in both palettes, an empty list drawing nothing, and what a click on a
// monitor does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/monitor_menus.hpp"
#include "vorlinth_desktop/workspace/monitor_preview.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::PixelRect;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// One drawing in a headless window of its own on the palette's panel: the
// strip the preview was given and the picture.
struct PreviewShot {
    // `available` is the space before the drawing, `taken` the rectangle the drawing returned, and
    // `after` the space left behind it. Comparing `after` with `available` shows how much of the
    // layout the drawing used up.
    Rect available{};
    Rect taken{};
    Rect after{};
    ui_toolkit::Image image;
    kestrune_ui_kit::Palette palette{};
};

// The toolkit's light or dark style, which the palette follows.
void preview_theme(ui_toolkit::Ui& ui, bool dark) {
    ui_toolkit::Style style = ui_toolkit::style(ui.ctx());
    // This runs in every frame, so the style is written back only when the mode differs. Callers
    // run it before reading the palette, which then belongs to the mode just set.
    if (style.visuals.dark_mode == dark) return;
    style.visuals.dark_mode = dark;
    ui_toolkit::set_style(ui.ctx(), style);
}

// Draws through `draw` in a fresh headless app and returns the last frame's rectangles, palette
// and picture. The tests cast point coordinates straight to pixel indices, so the picture has to
// stay at one pixel per point.
PreviewShot preview_shot(const std::function<Rect(ui_toolkit::Ui&)>& draw, bool dark, Vec2 size = {420, 120}) {
    auto platform = testing::headless_app();
    PreviewShot shot;
    const auto window = platform->open_window({.title = "monitor preview", .size = size}, [&](ui_toolkit::Ui& ui) {
        preview_theme(ui, dark);
        shot.palette = kestrune_ui_kit::current_palette(ui.ctx());
        // The panel colour covers the whole window before `draw` runs. `preview_painted_along`
        // depends on it: a pixel that differs from the panel counts as painted by the drawing.
        ui.painter().rect(ui.screen_rect(), 0, shot.palette.bg_panel);
        shot.available = ui.available();
        shot.taken = draw(ui);
        shot.after = ui.available();
    });
    // The callback overwrites the shot in each frame, so after two steps the rectangles come from
    // a frame in which the style set by the first one was already in place.
    platform->step(true);
    platform->step(true);
    // The picture is fetched by the window's handle, so this has to come before `close_window`. A
    // failed screenshot leaves a default image instead of ending the test here.
    shot.image = platform->screenshot(window, 1).value_or(ui_toolkit::Image{});
    platform->close_window(window);
    return shot;
}

Rect preview_strip(const PreviewShot& shot) { return shot.taken; }

// The rows (or columns) of a line through the image that are not the panel.
std::vector<int> preview_painted_along(const PreviewShot& shot, bool vertical, int fixed) {
    // The comparison is exact, so a pixel only slightly blended with the panel already counts as
    // painted. Indices are collected in ascending order, which lets callers read `front()` and
    // `back()` as the first and last painted row or column.
    const auto panel = shot.palette.bg_panel;
    std::vector<int> painted;
    const int length = vertical ? shot.image.height : shot.image.width;
    for (int i = 0; i < length; ++i) {
        const auto p = vertical ? shot.image.pixel(fixed, i) : shot.image.pixel(i, fixed);
        if (!(p == panel)) painted.push_back(i);
    }
    return painted;
}

// Within a few steps of the colour: glyph edges are blended.
bool preview_near(ui_toolkit::Color a, ui_toolkit::Color b, int within = 24) {
    // Each channel is compared on its own and one that is too far off fails the whole match. With
    // the default of 24, a red of 100 matches 124 but not 125; alpha is not looked at.
    const auto d = [within](int x, int y) { return std::abs(x - y) <= within; };
    return d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b);
}

TEST(MonitorPreview, OneMonitorFillsTheStripLessTheInsetOnTheSideThatLimits) {
    struct Case {
        PixelRect monitor;
        bool height_limits;
        const char* what;
    };
    for (const Case& c : std::vector<Case>{{{0, 0, 1920, 1080}, true, "a usual monitor: the 80 points limit"},
                                           {{0, 0, 40000, 1000}, false, "a very wide one: the width limits"}}) {
        const std::vector<PixelRect> one = {c.monitor};
        // The lambda returns the strip's rectangle, which becomes `shot.taken`; `one` is captured
        // by reference and outlives the call, because `preview_shot` runs its frames before it
        // returns.
        const PreviewShot shot = preview_shot([&](ui_toolkit::Ui& ui) { return monitor_layout_preview(ui, one); }, false);
        const Rect strip = preview_strip(shot);
        // The rectangles are computed again from the strip the drawing reported. This alone would
        // only check the arithmetic; the pixel checks further down tie the same rectangles to what
        // was painted.
        const std::vector<Rect> drawn = monitor_preview_rects(strip, one);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_FLOAT_EQ(strip.height(), kMonitorPreviewHeight);
        EXPECT_FLOAT_EQ(strip.width(), shot.available.width()) << "the full available width";
        EXPECT_FLOAT_EQ(drawn[0].min.x, strip.min.x + 2) << c.what;
        EXPECT_FLOAT_EQ(drawn[0].min.y, strip.min.y + 2) << c.what;
        if (c.height_limits) {
            // At 1920 × 1080 the scale is 80 / 1080, so the monitor is 80 points high and about
            // 142 wide. Two points of inset on each side leave 76 by about 138, well short of the
            // strip's width.
            EXPECT_FLOAT_EQ(drawn[0].height(), 76) << c.what;
            EXPECT_LT(drawn[0].width(), strip.width() - 4) << c.what;
        } else {
            EXPECT_FLOAT_EQ(drawn[0].width(), strip.width() - 4) << c.what;
            EXPECT_LT(drawn[0].height(), 76) << c.what;
        }
        // Whatever is laid out next starts at or below the strip's bottom edge, so a row under the
        // preview cannot overlap it.
        EXPECT_GE(shot.after.min.y, strip.max.y) << "the strip is taken whole";
        // On screen: a column through the monitor's left part, off its
        // number, is painted exactly over the monitor's height.
        const int x = static_cast<int>(drawn[0].min.x + std::min(12.0f, drawn[0].width() / 4));
        const std::vector<int> column = preview_painted_along(shot, true, x);
        ASSERT_FALSE(column.empty()) << c.what;
        // The first painted row has to match exactly, since the monitor starts on a whole point.
        // `back() + 1` turns the last painted row into an exclusive edge: rows 2 to 77 give 78,
        // which is 2 + 76. One point of tolerance covers a bottom edge that falls between pixels.
        EXPECT_EQ(column.front(), static_cast<int>(drawn[0].min.y)) << c.what;
        EXPECT_NEAR(column.back() + 1, drawn[0].max.y, 1) << c.what;
        const int y = static_cast<int>(drawn[0].min.y + 10);
        EXPECT_EQ(shot.image.pixel(x, y), shot.palette.bg_inset) << c.what << ": the monitor's fill";
        // The outline's pixel is blended with the fill's at the edge; the
        // two light colours are 16 steps apart.
        EXPECT_TRUE(
            preview_near(shot.image.pixel(static_cast<int>(drawn[0].min.x), static_cast<int>(drawn[0].center().y)),
                         shot.palette.border, 6))
            << c.what << ": its outline";
    }
}

TEST(MonitorPreview, MonitorsLeftOfAndAboveThePrimaryAreDrawnWhereTheyAre) {
    // The primary at the origin, a portrait monitor to its left and lower,
    // one above its right half.
    const std::vector<PixelRect> monitors = {{0, 0, 1920, 1080}, {-1080, 200, 1080, 1920}, {960, -1080, 1920, 1080}};
    for (const bool dark : {false, true}) {
        // Both palettes use the same monitors, so the positions must come out the same and only
        // the colours may differ.
        const PreviewShot shot = preview_shot([&](ui_toolkit::Ui& ui) { return monitor_layout_preview(ui, monitors); }, dark);
        testing::keep_screenshot(shot.image, std::string("monitor-preview-three-") + (dark ? "dark" : "light"));
        const Rect strip = preview_strip(shot);
        const std::vector<Rect> drawn = monitor_preview_rects(strip, monitors);
        ASSERT_EQ(drawn.size(), 3u);
        // The box runs from x -1080 to 2880 and y -1080 to 2120: 80 / 3200 points a pixel.
        const float k = 80.0f / 3200;
        // The box is 3960 by 3200 pixels. At 0.025 points a pixel it is 99 points wide, far less
        // than the window, so the height sets the scale and the left monitor starts at the strip's
        // edge plus the inset.
        EXPECT_NEAR(drawn[1].min.x, strip.min.x + 2, 0.01) << "the left monitor begins the strip";
        // The primary lies 1080 pixels from the box's left edge and as many from its top, which is
        // 27 points; with the inset it starts 29 points in on both axes.
        EXPECT_NEAR(drawn[0].min.x, strip.min.x + 1080 * k + 2, 0.01);
        EXPECT_NEAR(drawn[2].min.y, strip.min.y + 2, 0.01) << "the upper monitor tops it";
        EXPECT_NEAR(drawn[0].min.y, strip.min.y + 1080 * k + 2, 0.01);
        EXPECT_NEAR(drawn[1].max.y, strip.min.y + 80 - 2, 0.01) << "the portrait monitor reaches its bottom";
        // These monitors touch on the desktop, but the insets part them: the left one ends at 27 -
        // 2 = 25 points and the primary starts at 29. The upper monitor and the primary are 4
        // points apart in the same way.
        EXPECT_LT(drawn[1].max.x, drawn[0].min.x);
        EXPECT_LT(drawn[2].max.y, drawn[0].min.y);
        for (std::size_t n = 0; n < drawn.size(); ++n) {
            // Six points in from the corner the sample is past the outline, so the fill can be
            // compared exactly instead of with a tolerance.
            const auto p = shot.image.pixel(static_cast<int>(drawn[n].min.x + 6), static_cast<int>(drawn[n].min.y + 6));
            EXPECT_EQ(p, shot.palette.bg_inset) << "monitor " << n + 1 << (dark ? " dark" : " light");
        }
        // Each number is written in the text colour in its monitor.
        for (std::size_t n = 0; n < drawn.size(); ++n) {
            // The bool result adds one for each pixel close to the text colour. More than three
            // are required, so a stray blended pixel or two does not pass for a number.
            int text = 0;
            for (int y = static_cast<int>(drawn[n].min.y); y < static_cast<int>(drawn[n].max.y); ++y)
                for (int x = static_cast<int>(drawn[n].min.x); x < static_cast<int>(drawn[n].max.x); ++x)
                    text += preview_near(shot.image.pixel(x, y), shot.palette.text);
            EXPECT_GT(text, 3) << "the number of monitor " << n + 1;
        }
    }
}

TEST(MonitorPreview, NoMonitorsDrawsAndTakesNothing) {
    // The empty list goes through both functions: here the drawing itself, below it the rectangle
    // computation on a strip of normal size.
    const PreviewShot shot = preview_shot([](ui_toolkit::Ui& ui) { return monitor_layout_preview(ui, {}); }, true);
    EXPECT_TRUE(monitor_preview_rects(Rect::from_min_size({0, 0}, {400, 80}), {}).empty());
    EXPECT_EQ(shot.taken.width(), 0);
    // Equal tops mean that not even the layout's spacing was added, so an empty preview leaves no
    // gap in the view around it.
    EXPECT_EQ(shot.after.min.y, shot.available.min.y);
    // Only each third row is scanned, which still crosses any painted shape at least three rows
    // tall.
    for (int y = 0; y < shot.image.height; y += 3)
        EXPECT_TRUE(preview_painted_along(shot, false, y).empty()) << "row " << y;
}

TEST(MonitorPreview, TheSeparatorIsOnePointThroughTheMiddleOfItsSpace) {
    for (const bool dark : {false, true}) {
        const PreviewShot shot = preview_shot(
            [&](ui_toolkit::Ui& ui) {
                // The layout is switched to horizontal first, so the separator takes its width
                // along the row, between neighbours.
                ui.set_horizontal(true);
                return vertical_separator(ui);
            },
            dark, {60, 40});
        const Rect before = shot.taken;
        EXPECT_FLOAT_EQ(before.width(), 1);
        EXPECT_FLOAT_EQ(before.height(), 20);
        const int y = static_cast<int>(before.min.y + 10);
        const std::vector<int> row = preview_painted_along(shot, false, y);
        // Exactly one painted column, in the exact separator colour, also proves the line sits on
        // a whole pixel. A line straddling two columns would paint both in blended colours and
        // fail here.
        ASSERT_EQ(row.size(), 1u) << (dark ? "dark" : "light");
        EXPECT_EQ(shot.image.pixel(row.front(), y), shot.palette.separator);
        const std::vector<int> column = preview_painted_along(shot, true, row.front());
        ASSERT_EQ(column.size(), 20u);
        EXPECT_EQ(column.front(), static_cast<int>(before.min.y));
    }
}

// A menu of the app's drawn open in a headless window: `body` fills it.
struct MonitorMenuWindow {
    // The window's callback captures `this`, so the object has to stay where it was built. `body`
    // must be set before the first frame is run, because calling an empty `std::function` throws.
    explicit MonitorMenuWindow(bool dark) : dark(dark) {
        window = platform->open_window({.title = "monitor menus", .size = {560, 320}}, [this](ui_toolkit::Ui& ui) {
            // `this->dark` is the member. The plain name would mean the constructor's parameter,
            // which is not captured and no longer exists when the frames run.
            preview_theme(ui, this->dark);
            const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
            ui.painter().rect(ui.screen_rect(), 0, palette.bg_panel);
            const ui_toolkit::Id popup = ui_toolkit::Id::from("monitor-menu-test");
            // While `keep_open` is set the popup is opened again in any frame that finds it
            // closed. A test that expects a click to close the menu clears the flag first, or the
            // menu would be back in the next frame.
            if (!ui.is_popup_open(popup) && keep_open) ui.open_popup(popup);
            const auto theme = kestrune_ui_kit::widget_theme(palette);
            ui.popup(popup, {20, 20}, [&](ui_toolkit::Ui& inner) {
                // The background needs the popup's rectangle from an earlier layout. Until there
                // is one the rows are drawn without a surface, so a menu takes more than one frame
                // to look complete.
                if (auto last = inner.last_area_rect(popup)) inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
                kestrune_ui_kit::menu::popup_body(inner, popup, [&](ui_toolkit::Ui& rows) {
                    rows.set_spacing(0);
                    body(rows);
                });
            });
        });
    }
    ~MonitorMenuWindow() {
        // The window goes before the app is shut down, because its callback draws `body`, and the
        // tests' bodies use the app.
        platform->close_window(window);
        app->shutdown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            platform->step(true);
    }
    // Finds the first accessibility node whose label matches exactly, or null. The pointer leads
    // into the last frame's output, so take what is needed from it before running another frame
    // and look the node up again afterwards.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : platform->last_output(window)->access)
            if (n.label == label) return &n;
        return nullptr;
    }
    // The commands the click's frame sent.
    std::vector<ui_toolkit::ViewportCommand> click(Vec2 at) {
        // The pointer arrives in a frame of its own, so the row is already under it when the
        // button goes down. Press and release then share the next frame.
        platform->input(window)->push(ui_toolkit::PointerMoved{at});
        frames(1);
        platform->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        platform->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        frames(1);
        // Copied right after the click's frame, because the output of the following frame replaces
        // these commands.
        std::vector<ui_toolkit::ViewportCommand> sent = platform->last_output(window)->commands;
        // One more frame lets the menu be drawn, or left out, with the click's effects applied;
        // the checks on closed menus read that output.
        frames(1);
        return sent;
    }
    void hover(Vec2 at) {
        platform->input(window)->push(ui_toolkit::PointerMoved{at});
        // Several frames pass with the pointer at rest, which gives a submenu the time to open and
        // be laid out.
        frames(3);
    }
    ui_toolkit::Image shot() { return platform->screenshot(window, 1).value_or(ui_toolkit::Image{}); }

    // Members are destroyed in reverse order, so the preferences folder, declared first, outlives
    // the app and the platform that are created after it.
    testing::PrefsFolder prefs;
    std::unique_ptr<ui_toolkit::Application> platform = testing::headless_app();
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    std::function<void(ui_toolkit::Ui&)> body;
    bool dark = false;
    bool keep_open = true;
    ui_toolkit::WindowHandle window{};
};

// The monitors' centres identify them in the tests below: {1920 + 1280, 720} = {3200, 720} for the
// second and {-1280 + 640, 512} = {-640, 512} for the third.
const std::vector<PixelRect> kMenuMonitors = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}, {-1280, 0, 1280, 1024}};

TEST(MonitorMenus, AMonitorWhereAnotherWorkspaceSitsBringsItForwardAndMovesNothing) {
    MonitorMenuWindow w(false);
    const Uuid beside = open_workspace_window(*w.app);
    // The list is written by hand because no app frame runs here. The extra workspace is put at
    // the second monitor's centre, while the main one has no known monitor and so occupies none of
    // the three.
    w.app->workspace.shared->window_list = {{.monitor = std::nullopt, .workspace = Uuid{}, .active = true},
                                            {.monitor = std::array<std::int32_t, 2>{3200, 720}, .workspace = beside,
                                             .active = true}};
    w.body = [&](ui_toolkit::Ui& rows) { window_monitor_menu(*w.app, rows, kMenuMonitors); };
    w.frames(3);
    const auto* second = w.node("모니터 2 · 2560 × 1440");
    ASSERT_TRUE(second);
    ASSERT_TRUE(w.node("모니터 3 · 1280 × 1024"));
    w.keep_open = false;
    // The centre is read from the node before `click` runs its frames, so the pointer is not used
    // after the output has changed.
    const std::vector<ui_toolkit::ViewportCommand> commands = w.click(second->rect.center());
    EXPECT_EQ(w.app->workspace_focus_request, beside) << "the window on monitor 2 comes forward";
    EXPECT_FALSE(w.app->workspace.settings.current.monitor) << "nothing moved";
    EXPECT_TRUE(commands.empty()) << "no command for the window drawn";
    EXPECT_FALSE(w.node("모니터 2 · 2560 × 1440")) << "the menu closed";
}

TEST(MonitorMenus, AFreeMonitorTakesTheWindowOutOfFullScreenOntoIt) {
    MonitorMenuWindow w(false);
    w.app->workspace.fullscreen = true;
    w.app->workspace.settings.current.size = {900, 600};
    w.body = [&](ui_toolkit::Ui& rows) { window_monitor_menu(*w.app, rows, kMenuMonitors); };
    w.frames(3);
    const auto* third = w.node("모니터 3 · 1280 × 1024");
    ASSERT_TRUE(third);
    w.keep_open = false;
    const std::vector<ui_toolkit::ViewportCommand> commands = w.click(third->rect.center());
    // The setting stores the monitor's centre, not its corner: -1280 + 640 and 1024 / 2.
    EXPECT_EQ(w.app->workspace.settings.current.monitor, (std::array<std::int32_t, 2>{-640, 512}));
    EXPECT_FALSE(w.app->workspace.fullscreen);
    EXPECT_FALSE(w.app->workspace_focus_request);
    ASSERT_FALSE(commands.empty());
    // Leaving full screen has to be the first command, ahead of the position and the size that are
    // meant for a normal window.
    const auto* off = std::get_if<ui_toolkit::command::Fullscreen>(&commands.front());
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->on);
    bool moved = false, sized = false;
    for (const auto& c : commands) {
        // Of the three monitors only the third has negative x coordinates, so the sign is enough
        // to tell the target. If several positions are sent, the last one decides.
        if (const auto* at = std::get_if<ui_toolkit::command::OuterPosition>(&c)) moved = at->pos.x < 0;
        if (const auto* size = std::get_if<ui_toolkit::command::InnerSize>(&c)) sized = size->size == Vec2{900, 600};
    }
    EXPECT_TRUE(moved) << "onto the monitor left of the primary";
    EXPECT_TRUE(sized);
}

TEST(MonitorMenus, NoMonitorsLeaveTheNoteAndTheMenusLookRightInBothPalettes) {
    {
        MonitorMenuWindow w(false);
        w.body = [&](ui_toolkit::Ui& rows) { window_monitor_menu(*w.app, rows, {}); };
        w.frames(3);
        EXPECT_TRUE(w.node("운영체제에서 창을 이동하세요"));
    }
    for (const bool dark : {false, true}) {
        const std::string palette = dark ? "dark" : "light";
        {
            // The inner block ends this window, with its app and preferences folder, before the
            // next one is built below.
            MonitorMenuWindow w(dark);
            w.body = [&](ui_toolkit::Ui& rows) { window_monitor_menu(*w.app, rows, kMenuMonitors); };
            w.frames(3);
            ASSERT_TRUE(w.node("모니터 1 · 1920 × 1080"));
            testing::keep_screenshot(w.shot(), "window-monitor-menu-" + palette);
        }
        MonitorMenuWindow w(dark);
        open_workspace_window(*w.app);
        open_workspace_window(*w.app);
        // Only the menu's body is drawn in this window, never the app itself, so the test fills in
        // the shared list of open windows.
        w.app->workspace.shared->open_window_ids = w.app->workspace.window_ids();
        w.body = [&](ui_toolkit::Ui& rows) { move_to_monitor_menu(*w.app, rows); };
        w.frames(3);
        const auto* opener = w.node("열린 작업 공간");
        ASSERT_TRUE(opener) << "drawn in a menu: its submenus";
        ASSERT_TRUE(w.node("모니터로 이동"));
        // The submenu's entries are not looked for until the pointer rests on the opener, and the
        // screenshot is taken with the submenu open.
        w.hover(opener->rect.center());
        EXPECT_TRUE(w.node("작업 공간 2")) << "the open workspaces";
        testing::keep_screenshot(w.shot(), "move-to-monitor-menu-" + palette);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
