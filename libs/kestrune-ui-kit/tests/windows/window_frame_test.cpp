/*
 * Runs the window frame on a toolkit harness with fake text and checks the cursor, the resize
 * command and the border shape for one pointer position at a time. Frame::at drives a frame and
 * stores its command and output, which the tests read before the next call overwrites them. The
 * native background cache is tested apart, against a platform that hands out numbered brush
 * handles and records creations and deletions.
 */
#include "kestrune_ui_kit/windows/window_frame.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/windows/native.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Color;
using ui_toolkit::CursorShape;
using ui_toolkit::ResizeEdge;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

const Color border = Color::rgb(46, 39, 64);

struct Frame {
    ui_toolkit::testing::Harness h;
    std::optional<ui_toolkit::ViewportCommand> command;
    ui_toolkit::FrameOutput out;

    explicit Frame(Vec2 size = {400, 300}) { h.viewport.inner_size = size; }
    // One frame with the pointer at `p`, pressed there when `press`.
    void at(Vec2 p, bool press = false, bool popup = false) {
        h.move(p);
        if (press) h.press(p);
        out = h.frame([&](Ui& ui) {
            if (popup) ui.open_popup(ui_toolkit::Id::from("menu"));
            command = window_frame(ui, border, 0);
        });
        // The release and the empty frame bring the pointer back up for the next call. That
        // frame's output is dropped, so `out` and `command` stay as the pressed frame set them.
        if (press) {
            h.release(p);
            h.frame([](Ui&) {});
        }
    }
    // Null when the frame painted no border layer. The pointer leads into `out`, so it holds until
    // the next at() replaces that.
    const ui_toolkit::RectShape* border_shape() const {
        for (const auto& layer : out.layers) {
            if (!(layer.layer == ui_toolkit::LayerId{ui_toolkit::Order::Middle, ui_toolkit::Id::from("window_border")}))
                continue;
            for (const auto& s : layer.shapes)
                if (auto* r = std::get_if<ui_toolkit::RectShape>(&s.shape)) return r;
        }
        return nullptr;
    }
};

TEST(WindowFrame, ResizeCursorsByDistanceFromTheEdges) {
    struct Case {
        Vec2 pointer;
        CursorShape cursor;
        std::optional<ResizeEdge> edge;
    };
    // The edge band stops just short of 5 points: in this 400 x 300 window x = 395 is 5 from the
    // right and counts as inside, while 395.1 is 4.9 away. A corner needs both distances under 5,
    // as at (2, 298), 2 from the left and 2 from the bottom.
    const Case cases[] = {
        {{4.9f, 4.9f}, CursorShape::ResizeNwSe, ResizeEdge::TopLeft},
        {{5, 5}, CursorShape::Default, std::nullopt},
        {{2, 298}, CursorShape::ResizeNeSw, ResizeEdge::BottomLeft},
        {{2, 150}, CursorShape::ResizeHorizontal, ResizeEdge::Left},
        {{398, 1}, CursorShape::ResizeNeSw, ResizeEdge::TopRight},
        {{395.1f, 295.1f}, CursorShape::ResizeNwSe, ResizeEdge::BottomRight},
        {{395, 150}, CursorShape::Default, std::nullopt},
        {{399, 150}, CursorShape::ResizeHorizontal, ResizeEdge::Right},
        {{200, 0}, CursorShape::ResizeVertical, ResizeEdge::Top},
        {{200, 299}, CursorShape::ResizeVertical, ResizeEdge::Bottom},
        {{200, 150}, CursorShape::Default, std::nullopt},
    };
    for (const Case& c : cases) {
        Frame f;
        f.at(c.pointer);
        EXPECT_EQ(f.out.cursor, c.cursor) << c.pointer.x << "," << c.pointer.y;
        EXPECT_FALSE(f.command) << "hovering resizes nothing";
        f.at(c.pointer, true);
        ASSERT_EQ(f.command.has_value(), c.edge.has_value()) << c.pointer.x << "," << c.pointer.y;
        if (c.edge) {
            EXPECT_EQ(std::get<ui_toolkit::command::BeginResize>(*f.command).edge, *c.edge);
        }
    }
}

// In a window 8 points wide, x = 4 is 4 from both sides and so in both bands; the left wins, and
// the top does in a low one.
TEST(WindowFrame, NarrowWindowsResizeLeftAndUp) {
    Frame narrow({8, 300});
    narrow.at({4, 150}, true);
    EXPECT_EQ(std::get<ui_toolkit::command::BeginResize>(*narrow.command).edge, ResizeEdge::Left);
    Frame low({300, 8});
    low.at({150, 4}, true);
    EXPECT_EQ(std::get<ui_toolkit::command::BeginResize>(*low.command).edge, ResizeEdge::Top);
}

TEST(WindowFrame, NoneWhenMaximizedFullScreenOrUnderAPopup) {
    for (int which = 0; which < 3; ++which) {
        Frame f;
        f.h.viewport.maximized = which == 0;
        f.h.viewport.fullscreen = which == 1;
        // (1, 1) would be the top-left corner of an ordinary window, so a missing command comes
        // from the state under test.
        f.at({1, 1}, true, which == 2);
        EXPECT_FALSE(f.command) << which;
        EXPECT_EQ(f.out.cursor, CursorShape::Default) << which;
        EXPECT_EQ(f.border_shape() != nullptr, which == 2) << which << ": a popup keeps the border";
    }
    Frame gone;
    gone.h.queue.push(ui_toolkit::PointerLeft{});
    gone.out = gone.h.frame([&](Ui& ui) { gone.command = resize_edge_command(ui); });
    EXPECT_FALSE(gone.command);
}

TEST(WindowFrame, HairlineCoversTheOutermostPhysicalPixels) {
    Frame f;
    // One physical pixel at 1.5x is 1 / 1.5 = 0.6667 points. A stroke is centred on its line, so
    // the rectangle sits half of that, 0.3333, inside the window and the ink covers 0 to 0.6667.
    f.h.viewport.zoom = 1.5f;
    f.at({200, 150});
    const auto* r = f.border_shape();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->stroke.width, 0.6667f, 1e-4);
    EXPECT_NEAR(r->rect.min.x, 0.3333f, 1e-4);
    EXPECT_NEAR(r->rect.max.y, 300 - 0.3333f, 1e-4);
    EXPECT_EQ(r->stroke.color, border);
    EXPECT_EQ(r->fill, Color::transparent());
    EXPECT_EQ(r->radius, 0);
}

// Counts what the cache asks of the system.
struct FakeBrushes final : BackgroundBrushPlatform {
    bool window = false;
    Handle next = 100;
    Handle class_brush = 1;  // the one the class was registered with
    std::vector<Handle> created, deleted;

    std::optional<Handle> find_main_window() override { return window ? std::optional<Handle>(7) : std::nullopt; }
    std::optional<Handle> create_solid_brush(ColorRef) override {
        created.push_back(++next);
        return next;
    }
    // Hands back the brush it replaces, so the first paint returns 1, which the cache must tell
    // from its own.
    std::optional<Handle> set_class_brush(Handle, Handle brush) override { return std::exchange(class_brush, brush); }
    void delete_brush(Handle brush) override { deleted.push_back(brush); }
};

TEST(NativeBackground, OneBrushPerColourAndOnlyOursDeleted) {
    FakeBrushes system;
    BackgroundBrushCache cache;
    const ColorRef dark = color_ref(19, 16, 27), light = color_ref(255, 255, 255);
    EXPECT_EQ(dark, 0x1b1013u);
    cache.paint(system, dark);
    EXPECT_FALSE(cache.color()) << "no window yet: nothing kept";
    system.window = true;
    cache.paint(system, dark);
    cache.paint(system, dark);
    EXPECT_EQ(system.created.size(), 1u);
    EXPECT_TRUE(system.deleted.empty()) << "the registered brush is never deleted";
    // Light installs 102 and deletes 101; going back to dark makes 103 and deletes 102, since no
    // old brush is kept for reuse. 103 survives because the class still holds it.
    cache.paint(system, light);
    cache.paint(system, dark);
    EXPECT_EQ(system.created, (std::vector<BackgroundBrushPlatform::Handle>{101, 102, 103}));
    EXPECT_EQ(system.deleted, (std::vector<BackgroundBrushPlatform::Handle>{101, 102}));
    EXPECT_EQ(cache.color(), dark);
    // Here the toolkit's clear colour does the work: no window is found.
    paint_native_window_background(dark);
    BackgroundBrushCache linux_cache;
    linux_cache.paint(system_background_platform(), dark);
    EXPECT_FALSE(linux_cache.color());
}

}  // namespace
}  // namespace kestrune_ui_kit
