// Frames on the window, headless: what is repainted, how often, windows shown
// from frames, close requests, clipboard reads and paint callbacks.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "fake_text.hpp"
#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace {

using testing::make_app;

// Casts the untyped pointer from native_window to QWindow, so a test can resize or close the
// window as the window system would and read its title and limits.
QWindow* native(Application& app, WindowHandle w) {
    return static_cast<QWindow*>(app.native_window(w));
}

// Pixels that differ between two images of one size.
int differing(const Image& a, const Image& b) {
    // A size mismatch gives -1, which fails every check against 0 and keeps the loop from indexing
    // past the end of b.
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    // Each pixel is four bytes and i lands on its red. Only red, green and blue are compared, so
    // two images that differ in alpha alone count as equal.
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return n;
}

// Runs four frames on one window: a first paint, an identical drawing, one changed text row and a
// resize. After the changed row, the presented pixels are compared with a full repaint, which
// would expose stale pixels left by a partial paint.
TEST(UiToolkitFrames, OnlyWhatChangedIsPaintedAndTheWindowMatchesAFullPaint) {
    auto app = make_app();
    // Captured by reference and read in every frame, so raising it between steps changes the
    // drawing without reopening the window.
    int tick = 0;
    // Corners run clockwise from the top left. Red on the left pair and blue on the right pair
    // make the blend run sideways, and the two index triples split the rectangle along the
    // diagonal from corner 0 to corner 2.
    const MeshShape gradient{{{300, 200}, {380, 200}, {380, 260}, {300, 260}},
                             {Color::rgb(255, 0, 0), Color::rgb(0, 0, 255), Color::rgb(0, 0, 255), Color::rgb(255, 0, 0)},
                             {},
                             {0, 1, 2, 0, 2, 3}};
    WindowHandle w = app->open_window({.title = "damage", .size = {400, 300}}, [&](Ui& ui) {
        Painter p = ui.painter();
        // The body lists the entire scene in each frame, ground included. Finding out which pixels
        // differ from the last frame is left to the toolkit.
        p.rect(ui.screen_rect(), 0, Color::rgb(250, 250, 250));
        p.shadow({{220, 30}, {360, 120}}, 8, 16, Color{0, 0, 0, 60});
        p.rect({{220, 30}, {360, 120}}, 8, Color::rgb(255, 255, 255), {1, Color::rgb(200, 200, 210)});
        for (int row = 0; row < 12; ++row) {
            // Only row 5, drawn at y = 10 + 18 * 5 = 100, contains the tick. The other eleven rows
            // have the same text in every frame.
            const std::string text = "row " + std::to_string(row) + (row == 5 ? " tick " + std::to_string(tick) : "");
            p.text({10, 10 + 18.0f * static_cast<float>(row)}, ui.layout(TextJob::simple(text, {.size = 13})));
        }
        p.mesh(gradient);
        p.line({10, 280}, {390, 280}, {1, Color::rgb(0, 0, 0)});
    });
    // Passing true runs a frame even when no input or repaint request is waiting. A plain step()
    // relies on something having happened.
    app->step(true);
    const auto whole = static_cast<std::uint64_t>(400 * 300);
    // presents adds up over the window's life, 1 here and 2 after the next step, while
    // painted_pixels tells about the latest frame only and so can fall back to 0.
    EXPECT_EQ(app->paint_stats(w).presents, 1u);
    EXPECT_EQ(app->paint_stats(w).painted_pixels, whole);

    app->step(true);  // the same drawing: nothing painted
    EXPECT_EQ(app->paint_stats(w).presents, 2u);
    EXPECT_EQ(app->paint_stats(w).painted_pixels, 0u);

    ++tick;
    app->step(true);
    // Kept in a variable before the images are taken, so that the checks below speak about this
    // frame's painting.
    const auto painted = app->paint_stats(w).painted_pixels;
    EXPECT_GT(painted, 0u);
    EXPECT_LT(painted, whole / 10) << "one row, not the window";
    auto shown = app->presented(w);
    // The reference image is taken at scale 1 so that it has the presented image's 400 by 300
    // pixels; at another scale differing() would return -1.
    auto full = app->screenshot(w, 1);
    ASSERT_TRUE(shown && full);
    EXPECT_EQ(differing(*shown, *full), 0);

    native(*app, w)->resize(420, 300);  // a resize paints everything
    // No forced frame here: the resize alone must bring one about.
    app->step();
    EXPECT_EQ(app->paint_stats(w).painted_pixels, static_cast<std::uint64_t>(420 * 300));
}

// A rectangle whose colour runs from one side to the other is painted as a
// gradient fill; the same triangles listed otherwise take the per-pixel
// rasteriser. Both must give one picture.
TEST(UiToolkitFrames, ARectangularGradientMeshPaintsLikeTheRasteriser) {
    // Each gradient is drawn twice side by side, by the fill in the left column and by the
    // rasteriser in the right, and the columns are compared pixel by pixel at two scales.
    auto app = make_app();
    const Color top{13, 18, 36, 255}, bottom{4, 6, 12, 255}, left{200, 40, 90, 255}, right{20, 180, 60, 255};
    // Builds a rectangle of 150 by 120 points with its top left corner at the given point. Colours
    // go to the top left, top right, bottom right and bottom left corners in that order.
    const auto mesh = [](Vec2 at, std::array<Color, 4> colors, std::vector<std::uint32_t> indices) {
        return MeshShape{{at, {at.x + 150, at.y}, {at.x + 150, at.y + 120}, {at.x, at.y + 120}},
                         {colors.begin(), colors.end()},
                         {},
                         std::move(indices)};
    };
    // The first list cuts the rectangle along corners 0 and 2, the second along 1 and 3. Since the
    // colours change along one axis only, both cuts describe the same linear blend, so a
    // difference can only come from the way of painting.
    const std::vector<std::uint32_t> fast{0, 1, 2, 0, 2, 3}, slow{1, 2, 3, 0, 1, 3};
    WindowHandle w = app->open_window({.title = "gradient", .size = {340, 280}}, [&](Ui& ui) {
        Painter p = ui.painter();
        p.rect(ui.screen_rect(), 0, Color::rgb(255, 255, 255));
        p.mesh(mesh({10, 10}, {top, top, bottom, bottom}, fast));
        p.mesh(mesh({180, 10}, {top, top, bottom, bottom}, slow));
        p.mesh(mesh({10, 150}, {left, right, right, left}, fast));
        p.mesh(mesh({180, 150}, {left, right, right, left}, slow));
    });
    for (const float scale : {1.0F, 2.0F}) {
        auto shot = app->screenshot(w, scale);
        ASSERT_TRUE(shot);
        int worst = 0;
        // x and y count device pixels from a rectangle's corner, so at 2x the loops cover 300 by
        // 240 pixels.
        for (int y = 0; y < static_cast<int>(120 * scale); ++y) {
            for (int x = 0; x < static_cast<int>(150 * scale); ++x) {
                // 10 and 150 are the top edges of the vertical and the sideways gradient, and the
                // x offsets 10 and 180 pick the left or right copy.
                for (const int row : {10, 150}) {
                    const Color a = shot->pixel(static_cast<int>(10 * scale) + x, static_cast<int>(row * scale) + y);
                    const Color b = shot->pixel(static_cast<int>(180 * scale) + x, static_cast<int>(row * scale) + y);
                    // Keeps the largest difference found in any one colour channel over both
                    // pairs.
                    worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                }
            }
        }
        // The two ways of painting may round differently, so a channel may be off by up to 2 of
        // 255.
        EXPECT_LE(worst, 2) << scale;
        // Checks the direction as well as the match. At 1x the centre of row 11 is 1.5 points
        // below the top edge, so blue is 36 - 24 * 1.5 / 120 = 35.7, which rounds to 36.
        EXPECT_EQ(shot->pixel(static_cast<int>(85 * scale), static_cast<int>(11 * scale)).b, 36) << scale;
        // Likewise for the sideways gradient: 1.5 points in from the left edge, red is 200 - 180 *
        // 1.5 / 150 = 198.2, within the 3 allowed.
        EXPECT_NEAR(shot->pixel(static_cast<int>(11 * scale), static_cast<int>(200 * scale)).r, 200, 3) << scale;
        // Nothing past the rectangle.
        EXPECT_EQ(shot->pixel(static_cast<int>(165 * scale), static_cast<int>(60 * scale)), Color::rgb(255, 255, 255));
    }
}

// A fill that an opaque fill or gradient paints over at once is left out (a
// scene's ground under its backdrop): the picture must be the one painted
// with both, also where the shape over it lets the fill show (translucent,
// smaller, rounded, off whole pixels, a narrower clip).
TEST(UiToolkitFrames, AFillPaintedOverAtOnceLeavesThePictureAsPaintedWithBoth) {
    // Every case is drawn twice, once with the cover directly after the fill and once with a
    // transparent rectangle between them, and the two screenshots must have the same colours.
    auto app = make_app();
    const Color top{13, 18, 36, 255}, bottom{4, 6, 12, 255}, half{6, 9, 18, 128};
    // Chooses how the covering shape is drawn: as a mesh, as a plain rectangle, or as a rectangle
    // with corners of radius 12.
    enum class Over { Gradient, Fill, Rounded };
    struct Case {
        const char* what;
        Over over;
        Rect fill, cover;
        Color color;
        // Applies to the cover alone. Cases that leave it out draw the cover unclipped.
        Rect clip = Rect::everything();
    };
    const Rect fill{{20, 10}, {180, 110}};
    const Case cases[] = {
        {"a gradient over the fill", Over::Gradient, fill, fill, top},
        {"a larger gradient", Over::Gradient, fill, {{10, 5}, {190, 115}}, top},
        {"a gradient translucent at the top", Over::Gradient, fill, fill, half},
        {"a smaller gradient", Over::Gradient, fill, {{30, 10}, {180, 110}}, top},
        {"a gradient on half points", Over::Gradient, fill, {{19.5F, 9.5F}, {180.5F, 110.5F}}, top},
        {"a fill on half points", Over::Gradient, {{20.5F, 10.5F}, {179.5F, 109.5F}}, fill, top},
        {"a gradient in a narrower clip", Over::Gradient, fill, fill, top, {{40.25F, 10}, {180, 110}}},
        {"a second fill", Over::Fill, fill, fill, top},
        {"a translucent second fill", Over::Fill, fill, fill, half},
        {"a smaller second fill", Over::Fill, fill, {{20, 10}, {180, 100}}, top},
        {"a rounded second fill", Over::Rounded, fill, fill, top},
    };
    // The window's body reads this pointer in each frame, so one window serves all the cases. It
    // points into the array above, which outlives the loop.
    const Case* now = &cases[0];
    bool apart = false;
    WindowHandle w = app->open_window({.title = "ground", .size = {200, 120}}, [&](Ui& ui) {
        Painter p = ui.painter();
        p.rect(ui.screen_rect(), 0, Color::rgb(255, 255, 255));
        p.rect(now->fill, 0, Color::rgb(220, 30, 30));
        // Anything between the two keeps the fill painted.
        if (apart) p.rect({{0, 0}, {1, 1}}, 0, Color{0, 0, 0, 0});
        // Set after the fill is drawn, so in the narrower-clip case the red fill must stay visible
        // from x = 20 up to the clip's edge at 40.25.
        p.set_clip(now->clip);
        const Rect g = now->cover;
        if (now->over == Over::Gradient) {
            // The case's colour goes to the two top corners and the bottom pair is the opaque
            // bottom colour in every case, so a translucent case lets the red through less and
            // less on the way down.
            p.mesh({{g.min, {g.max.x, g.min.y}, g.max, {g.min.x, g.max.y}}, {now->color, now->color, bottom, bottom}, {}, {0, 1, 2, 0, 2, 3}});
        } else {
            p.rect(g, now->over == Over::Rounded ? 12.0F : 0.0F, now->color);
        }
    });
    for (const Case& c : cases) {
        now = &c;
        for (const float scale : {1.0F, 2.0F}) {
            apart = false;
            // The body has to run again after now or apart changes, otherwise the screenshot could
            // show the drawing of the previous setting.
            app->step(true);
            auto left_out = app->screenshot(w, scale);
            apart = true;
            app->step(true);
            auto both = app->screenshot(w, scale);
            ASSERT_TRUE(left_out && both);
            // No tolerance: leaving out the fill may not shift even one pixel by a rounding step.
            EXPECT_EQ(differing(*left_out, *both), 0) << c.what << " at " << scale;
        }
    }
}

// Large opaque fills and top-to-bottom gradients are filled by the toolkit
// on several threads: the bytes must be the platform painter's own, in a
// clip too, at 1x and at 2x (where the rows are also written past the
// caches).
TEST(UiToolkitFrames, LargeOpaqueFillsAndGradientsLeaveThePlatformPaintersBytes) {
    // The scene is drawn once through the toolkit and once directly with QPainter, and the two
    // images are compared row by row as raw bytes, alpha included.
    auto app = make_app();
    const QSize size(720, 520);
    const Color ground = Color::rgb(8, 7, 12), fill = Color::rgb(40, 160, 90), top{13, 18, 36, 255},
                bottom{4, 6, 12, 255};
    // The sky reaches down to 520 but the clip ends at 480, so the last 40 points must keep the
    // ground colour. Its colours still have to be spread over the full 480 points of its height,
    // not over the clipped part.
    const Rect band{{10, 20}, {710, 470}}, sky{{0, 40}, {720, 520}}, clip{{0, 0}, {720, 480}};
    // QRectF takes a width and a height where Rect holds two corners.
    const auto q = [](Rect r) { return QRectF(r.min.x, r.min.y, r.width(), r.height()); };
    const auto qc = [](Color c) { return QColor(c.r, c.g, c.b, c.a); };
    WindowHandle w = app->open_window({.title = "fills", .size = {static_cast<float>(size.width()), static_cast<float>(size.height())}}, [&](Ui& ui) {
        Painter p = ui.painter();
        p.rect(ui.screen_rect(), 0, ground);
        p.rect(band, 0, fill);
        p.set_clip(clip);
        p.mesh({{sky.min, {sky.max.x, sky.min.y}, sky.max, {sky.min.x, sky.max.y}}, {top, top, bottom, bottom}, {}, {0, 1, 2, 0, 2, 3}});
        // Lifts the clip again, as setClipping(false) does in the reference below. The two
        // sequences of drawing have to stay in step when either one is edited.
        p.set_clip(Rect::everything());
        p.rect({{300, 100}, {500, 300}}, 0, fill);
    });
    for (const float scale : {1.0F, 2.0F}) {
        auto shot = app->screenshot(w, scale);
        ASSERT_TRUE(shot);
        // The reference has the screenshot's size in device pixels, 1440 by 1040 at 2x, and the
        // painter's own scale below lets both sides use the same coordinates in points.
        QImage ref(size * scale, QImage::Format_ARGB32_Premultiplied);
        ref.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is converted, so all drawing is
            // finished when the bytes are read.
            QPainter rp(&ref);
            rp.setRenderHint(QPainter::Antialiasing);
            rp.scale(scale, scale);
            rp.fillRect(QRectF(QPointF(), QSizeF(size)), qc(ground));
            rp.fillRect(q(band), qc(fill));
            // The gradient's axis runs between the left corners of the unclipped sky, which makes
            // it purely vertical.
            QLinearGradient gradient(q(sky).topLeft(), q(sky).bottomLeft());
            gradient.setColorAt(0, qc(top));
            gradient.setColorAt(1, qc(bottom));
            gradient.setInterpolationMode(QGradient::ComponentInterpolation);
            rp.setClipRect(q(clip));
            rp.fillRect(q(sky), QBrush(gradient));
            rp.setClipping(false);
            rp.fillRect(q({{300, 100}, {500, 300}}), qc(fill));
        }
        // Brings the reference into the byte order of the screenshot, red first, without which the
        // memcmp below would compare different channels.
        const QImage rgba = ref.convertToFormat(QImage::Format_RGBA8888);
        ASSERT_EQ(shot->width, rgba.width());
        ASSERT_EQ(shot->height, rgba.height());
        // off counts the differing rows and first keeps the topmost of them for the failure
        // message, where -1 means none.
        int off = 0, first = -1;
        for (int y = 0; y < rgba.height(); ++y) {
            // A row starts at y * width * 4 in the screenshot's bytes, while QImage is asked for
            // the start of each of its rows.
            if (std::memcmp(rgba.constScanLine(y), &shot->rgba[static_cast<std::size_t>(y) * shot->width * 4],
                            static_cast<std::size_t>(shot->width) * 4) == 0)
                continue;
            ++off;
            if (first < 0) first = y;
        }
        EXPECT_EQ(off, 0) << "rows not as the platform paints them at " << scale << ", the first " << first;
        // The gradient ran its course inside the clip, the ground below it.
        EXPECT_NEAR(shot->pixel(5, static_cast<int>(45 * scale)).b, 36, 1) << scale;
        // The point lies below the clip's end at 480 and left of the band, which starts at x = 10,
        // so nothing but the ground was drawn there.
        EXPECT_EQ(shot->pixel(5, static_cast<int>(500 * scale)), ground) << scale;
    }
}

// First lets a window that keeps asking for repaints run through the event loop and checks the
// times its frames began, then counts the frames that a series of text events causes.
TEST(UiToolkitFrames, RepaintRequestsArePacedToTheRefreshButInputIsNot) {
    auto app = make_app();
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> starts;
    app->open_window({.title = "spinner", .size = {100, 100}}, [&](Ui& ui) {
        starts.push_back(Clock::now());
        ui.painter().spinner({50, 50}, 20, ui.time(), {3, Color::rgb(0, 0, 0)});
        ui.request_repaint();
        // Closing the window on the eighth frame is what lets run() return. The repaint requested
        // just before must not bring a ninth.
        if (starts.size() == 8) ui.send(command::Close{});
    });
    app->run();
    ASSERT_EQ(starts.size(), 8u);
    const double rate = QGuiApplication::primaryScreen()->refreshRate();
    // A reported rate of 1 or less is replaced by 60. At 60 Hz the period is 16.7 ms, so frame 5
    // may begin no sooner than (5 - 3) * 16.7 * 0.99 = 33 ms after frame 2. The 0.99 leaves room
    // for small timing differences.
    const auto period = std::chrono::duration<double>(1.0 / (rate > 1 ? rate : 60));
    // Lower bounds only: a loaded machine makes frames later, never sooner.
    // The first two frames are left out: the window's exposure when it is
    // shown is an event, which runs a frame at once like input does. A frame
    // that began late does not put the next one off (the refresh's cadence
    // is kept), so a frame may follow its late predecessor sooner than a
    // refresh, but never gets ahead of the cadence by a whole refresh.
    for (std::size_t i = 3; i < starts.size(); ++i)
        EXPECT_GE(std::chrono::duration<double>(starts[i] - starts[2]).count(),
                  static_cast<double>(i - 3) * period.count() * 0.99)
            << i;

    // Input runs a frame at once, however recent the last one.
    int frames = 0;
    // This body never asks for a repaint, so after the first frame only input can raise the count.
    WindowHandle w = app->open_window({.title = "typing", .size = {100, 100}}, [&](Ui&) { ++frames; });
    app->step();
    for (int i = 0; i < 5; ++i) {
        app->input(w)->push(TextEvent{"a"});
        app->step();
    }
    // One frame for opening the window and one for each of the five events: none was put off,
    // merged with another or run twice.
    EXPECT_EQ(frames, 6);
}

// Follows one shown window through its life: opened by its owner's frame, kept by a cancelled
// close, closed by the user, refused while the owner goes on asking, and allowed again after a
// frame without the call.
TEST(UiToolkitViewports, ShownWindowLivesWhileItsOwnerShowsItAndHonoursCloseRequests) {
    auto app = make_app();
    const Id id = Id::from("detached");
    // Both flags are read inside the frames: show decides whether the owner asks for the window at
    // all, and cancel how the window's body answers a close request.
    bool show = true, cancel = true;
    std::optional<bool> shown;
    ViewportInfo seen;
    int child_frames = 0, close_seen = 0;
    WindowHandle root = app->open_window({.title = "owner", .size = {300, 200}}, [&](Ui& ui) {
        // Leaves before show_viewport, so this counts as a frame in which the owner doesn't ask
        // for the window. The value of shown then stays that of an earlier frame.
        if (!show) return;
        shown = ui.show_viewport(id, {.title = "detached", .size = {150, 100}}, [&](Ui& t) {
            ++child_frames;
            seen = t.viewport();
            if (seen.close_requested) {
                ++close_seen;
                if (cancel) t.send(command::CancelClose{});
            }
            t.painter().rect(t.screen_rect(), 0, Color::rgb(0, 120, 60));
        });
        // A second call with the same id in one frame must not run its body, so reaching this
        // lambda is itself the failure.
        ui.show_viewport(id, {.title = "detached", .size = {150, 100}}, [&](Ui&) { ADD_FAILURE() << "shown twice"; });
    });
    app->step(true);
    // A single step has to be enough both to run the owner's body and to open the window it asked
    // for.
    const auto child = app->window_of(id);
    ASSERT_TRUE(child);
    EXPECT_EQ(shown, true);
    EXPECT_EQ(seen.id, id);
    EXPECT_EQ(seen.parent, app->viewport_id(root));
    EXPECT_EQ(seen.inner_size, (Vec2{150, 100}));
    EXPECT_EQ(native(*app, *child)->title(), "detached");
    // (75, 50) is the centre of the 150 by 100 window, which its body fills with one colour.
    EXPECT_EQ(app->screenshot(*child, 1)->pixel(75, 50), Color::rgb(0, 120, 60));

    // Input to the shown window runs its owner's frame, which runs its body.
    app->input(*child)->push(PointerMoved{{10, 10}});
    app->step();
    // One run came from opening the window and one from the pointer event. The screenshot in
    // between did not run the body again.
    EXPECT_EQ(child_frames, 2);

    // The user closes it: the body sees it once; cancelled, it stays.
    native(*app, *child)->close();
    app->step();
    EXPECT_EQ(close_seen, 1);
    // close() on the native window only raises a request. The window is still there because the
    // body sent CancelClose in the frame that saw it.
    EXPECT_TRUE(app->window_of(id));
    // Not cancelled, it goes and stays gone while the owner asks for it.
    cancel = false;
    native(*app, *child)->close();
    app->step();
    EXPECT_EQ(close_seen, 2);
    EXPECT_FALSE(app->window_of(id));
    app->step(true);
    // The owner asks again, but the call now answers false, which is how the owner learns that the
    // user closed the window.
    EXPECT_EQ(shown, false);
    EXPECT_FALSE(app->window_of(id));
    // A frame without the call lets it open again on the next.
    show = false;
    // This frame does not ask for the window, which clears the refusal. Without it the next call
    // would be turned down as before.
    app->step(true);
    show = true;
    app->step(true);
    EXPECT_TRUE(app->window_of(id));
    // And a frame without the call closes it.
    show = false;
    app->step(true);
    EXPECT_FALSE(app->window_of(id));
    // Only the owner's window is left.
    EXPECT_EQ(app->window_count(), 1u);
}

// The bare harness opens no native windows, so show_viewport has to run the body within the frame
// itself and still return true.
TEST(UiToolkitViewports, WithoutWindowsTheBodyDrawsIntoAnArea) {
    testing::Harness h;
    bool drawn = false;
    auto out = h.frame([&](Ui& ui) {
        EXPECT_TRUE(ui.show_viewport(Id::from("embedded"), {.title = "embedded", .size = {120, 80}, .position = Vec2{30, 40}}, [&](Ui& t) {
            drawn = true;
            t.painter().rect(t.available(), 0, Color::rgb(1, 2, 3));
        }));
    });
    EXPECT_TRUE(drawn);
    // The area is found under the viewport's own id, and its rectangle is position plus size: 30 +
    // 120 = 150 and 40 + 80 = 120.
    EXPECT_EQ(h.window.layers.last_rect(Id::from("embedded")), (Rect{{30, 40}, {150, 120}}));
}

// A main window gets the same treatment as a shown one: its frame sees the close request and may
// cancel it. The second part follows a paste from the request to its event.
TEST(UiToolkitViewports, CloseRequestIsCancellableAndTheClipboardIsReadOnRequest) {
    auto app = make_app();
    bool cancel = true;
    std::vector<std::string> pasted;
    int close_seen = 0;
    bool ask_paste = false;
    WindowHandle w = app->open_window({.title = "main", .size = {200, 100}}, [&](Ui& ui) {
        if (ui.viewport().close_requested) {
            ++close_seen;
            if (cancel) ui.send(command::CancelClose{});
        }
        // exchange resets the flag while reading it, so one request is sent however many frames
        // follow.
        if (std::exchange(ask_paste, false)) ui.send(command::RequestPaste{});
        for (const Event& e : ui.input().events())
            if (auto* p = std::get_if<PasteEvent>(&e)) pasted.push_back(p->text);
    });
    app->step(true);
    native(*app, w)->close();
    app->step();
    EXPECT_EQ(close_seen, 1);
    EXPECT_TRUE(app->is_open(w));
    // Runs one more frame to show that the cancelled request was cleared and does not come back.
    app->step(true);
    EXPECT_EQ(close_seen, 1) << "seen for one frame";

    // A menu's "Paste": the clipboard's text arrives in the next frame.
    QGuiApplication::clipboard()->setText("붙여넣기 text");
    ask_paste = true;
    app->step(true);
    // The frame that sends the request has already received its events, so the text cannot be
    // among them.
    EXPECT_TRUE(pasted.empty());
    // Not forced: the arriving text must itself cause the frame that delivers it.
    app->step();
    // Exactly one event is expected, and the Korean letters show that text outside ASCII survives
    // the way from the clipboard.
    EXPECT_EQ(pasted, std::vector<std::string>{"붙여넣기 text"});

    cancel = false;
    native(*app, w)->close();
    // With no CancelClose sent in the frame that sees the request, the window closes within this
    // step.
    app->step();
    EXPECT_EQ(close_seen, 2);
    EXPECT_FALSE(app->is_open(w));
}

// Compares the limit held by the native window with the one the frame reads from its viewport, for
// a set minimum, no minimum and a window of fixed size.
TEST(UiToolkitViewports, AMinimumInnerSizeBindsTheNativeWindowOnlyWhileResizable) {
    auto app = make_app();
    struct Case {
        std::optional<Vec2> min_size;
        bool resizable;
        QSize native_min;
    };
    // Without a minimum the limit is zero. A window that can't be resized is held at its own size,
    // so the third case expects 900 by 700 and not the 760 by 300 it asks for.
    for (const Case& c : {Case{Vec2{760, 300}, true, QSize(760, 300)}, Case{std::nullopt, true, QSize(0, 0)},
                          Case{Vec2{760, 300}, false, QSize(900, 700)}}) {
        ViewportInfo seen;
        WindowHandle w =
            app->open_window({.title = "limits", .size = {900, 700}, .resizable = c.resizable, .min_size = c.min_size},
                             [&](Ui& ui) { seen = ui.viewport(); });
        app->step(true);
        EXPECT_EQ(native(*app, w)->minimumSize(), c.native_min) << c.resizable;
        EXPECT_EQ(seen.min_inner_size,
                  (Vec2{static_cast<float>(c.native_min.width()), static_cast<float>(c.native_min.height())}))
            << "the frame sees the limit it set";
        // Closes this case's window before the next opens. Its body writes to a variable that ends
        // with this round of the loop.
        app->close_window(w);
    }
}

TEST(UiToolkitViewports, TheApplicationNameReachesTheWindowSystem) {
    // Created directly because the name has to be among the options given to create.
    auto app = Application::create({.headless = true, .application_name = "VORLINTH synthetic check"});
    ASSERT_TRUE(app);
    // Qt keeps this name for the whole process, so it is read from QCoreApplication and not from a
    // window.
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "VORLINTH synthetic check");
}

// Counts the runs of a callback that paints a magenta rectangle, to show when the toolkit calls
// it: on the first paint, not for an unchanged drawing, again for a new callback object, and for
// each screenshot.
TEST(UiToolkitFrames, PaintCallbacksRunWherePaintingReachesThem) {
    auto app = make_app();
    int runs = 0;
    PaintCallbackInfo last;
    auto probe = std::make_shared<const PaintCallback>([&](const PaintCallbackInfo& info) {
        ++runs;
        last = info;
        // The painter arrives untyped and is a QPainter here. The callback draws in points, and
        // the same coordinates serve at 2x because the painter is already scaled.
        static_cast<QPainter*>(info.painter)->fillRect(QRectF(info.rect.min.x, info.rect.min.y, info.rect.width(),
                                                              info.rect.height()),
                                                       Qt::magenta);
    });
    auto current = probe;
    WindowHandle w = app->open_window({.title = "probe", .size = {200, 100}}, [&](Ui& ui) {
        ui.painter().rect(ui.screen_rect(), 0, Color::rgb(255, 255, 255));
        ui.painter().callback({{20, 20}, {60, 40}}, current);
    });
    app->step(true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(last.rect, (Rect{{20, 20}, {60, 40}}));
    EXPECT_EQ(last.surface_width, 200);
    app->step(true);  // the same callback in the same place: nothing repainted
    EXPECT_EQ(runs, 1);
    // A copy does the same work but is a different object. The callback is told apart by its
    // pointer, not by what it draws, so a new one must be run.
    current = std::make_shared<const PaintCallback>(*probe);
    app->step(true);
    EXPECT_EQ(runs, 2);
    // The limit is 5000 pixels, while the callback's rectangle covers 40 * 20 = 800, so repainting
    // the whole window of 20000 would fail.
    EXPECT_LT(app->paint_stats(w).painted_pixels, 200u * 100u / 4);

    auto shot = app->screenshot(w, 2);
    ASSERT_TRUE(shot);
    // A screenshot paints afresh and so runs the callback again, with its own scale and a surface
    // of 200 * 2 = 400 pixels.
    EXPECT_EQ(runs, 3);
    EXPECT_FLOAT_EQ(last.pixels_per_point, 2);
    EXPECT_EQ(last.surface_width, 400);
    // At 2x the rectangle covers x from 40 to 120 and y from 40 to 80. (80, 60) is its centre, and
    // x = 130 on the next line lies just past its right edge.
    EXPECT_EQ(shot->pixel(80, 60), Color::rgb(255, 0, 255));
    EXPECT_EQ(shot->pixel(130, 60), Color::rgb(255, 255, 255));
}

}  // namespace
}  // namespace ui_toolkit
