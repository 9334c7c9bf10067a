// Frames on the window, headless: what is repainted, how often, windows shown
// from frames, close requests, clipboard reads and paint callbacks.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

#include "fake_text.hpp"
#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace {

using testing::make_app;

QWindow* native(Application& app, WindowHandle w) {
    return static_cast<QWindow*>(app.native_window(w));
}

// Pixels that differ between two images of one size.
int differing(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return n;
}

TEST(UiToolkitFrames, OnlyWhatChangedIsPaintedAndTheWindowMatchesAFullPaint) {
    auto app = make_app();
    int tick = 0;
    const MeshShape gradient{{{300, 200}, {380, 200}, {380, 260}, {300, 260}},
                             {Color::rgb(255, 0, 0), Color::rgb(0, 0, 255), Color::rgb(0, 0, 255), Color::rgb(255, 0, 0)},
                             {},
                             {0, 1, 2, 0, 2, 3}};
    WindowHandle w = app->open_window({.title = "damage", .size = {400, 300}}, [&](Ui& ui) {
        Painter p = ui.painter();
        p.rect(ui.screen_rect(), 0, Color::rgb(250, 250, 250));
        p.shadow({{220, 30}, {360, 120}}, 8, 16, Color{0, 0, 0, 60});
        p.rect({{220, 30}, {360, 120}}, 8, Color::rgb(255, 255, 255), {1, Color::rgb(200, 200, 210)});
        for (int row = 0; row < 12; ++row) {
            const std::string text = "row " + std::to_string(row) + (row == 5 ? " tick " + std::to_string(tick) : "");
            p.text({10, 10 + 18.0f * static_cast<float>(row)}, ui.layout(TextJob::simple(text, {.size = 13})));
        }
        p.mesh(gradient);
        p.line({10, 280}, {390, 280}, {1, Color::rgb(0, 0, 0)});
    });
    app->step(true);
    const auto whole = static_cast<std::uint64_t>(400 * 300);
    EXPECT_EQ(app->paint_stats(w).presents, 1u);
    EXPECT_EQ(app->paint_stats(w).painted_pixels, whole);

    app->step(true);  // the same drawing: nothing painted
    EXPECT_EQ(app->paint_stats(w).presents, 2u);
    EXPECT_EQ(app->paint_stats(w).painted_pixels, 0u);

    ++tick;
    app->step(true);
    const auto painted = app->paint_stats(w).painted_pixels;
    EXPECT_GT(painted, 0u);
    EXPECT_LT(painted, whole / 10) << "one row, not the window";
    auto shown = app->presented(w);
    auto full = app->screenshot(w, 1);
    ASSERT_TRUE(shown && full);
    EXPECT_EQ(differing(*shown, *full), 0);

    native(*app, w)->resize(420, 300);  // a resize paints everything
    app->step();
    EXPECT_EQ(app->paint_stats(w).painted_pixels, static_cast<std::uint64_t>(420 * 300));
}

// A rectangle whose colour runs from one side to the other is painted as a
// gradient fill; the same triangles listed otherwise take the per-pixel
// rasteriser. Both must give one picture.
TEST(UiToolkitFrames, ARectangularGradientMeshPaintsLikeTheRasteriser) {
    auto app = make_app();
    const Color top{13, 18, 36, 255}, bottom{4, 6, 12, 255}, left{200, 40, 90, 255}, right{20, 180, 60, 255};
    const auto mesh = [](Vec2 at, std::array<Color, 4> colors, std::vector<std::uint32_t> indices) {
        return MeshShape{{at, {at.x + 150, at.y}, {at.x + 150, at.y + 120}, {at.x, at.y + 120}},
                         {colors.begin(), colors.end()},
                         {},
                         std::move(indices)};
    };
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
        for (int y = 0; y < static_cast<int>(120 * scale); ++y) {
            for (int x = 0; x < static_cast<int>(150 * scale); ++x) {
                for (const int row : {10, 150}) {
                    const Color a = shot->pixel(static_cast<int>(10 * scale) + x, static_cast<int>(row * scale) + y);
                    const Color b = shot->pixel(static_cast<int>(180 * scale) + x, static_cast<int>(row * scale) + y);
                    worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                }
            }
        }
        EXPECT_LE(worst, 2) << scale;
        EXPECT_EQ(shot->pixel(static_cast<int>(85 * scale), static_cast<int>(11 * scale)).b, 36) << scale;
        EXPECT_NEAR(shot->pixel(static_cast<int>(11 * scale), static_cast<int>(200 * scale)).r, 200, 3) << scale;
        // Nothing past the rectangle.
        EXPECT_EQ(shot->pixel(static_cast<int>(165 * scale), static_cast<int>(60 * scale)), Color::rgb(255, 255, 255));
    }
}

TEST(UiToolkitFrames, RepaintRequestsArePacedToTheRefreshButInputIsNot) {
    auto app = make_app();
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> starts;
    app->open_window({.title = "spinner", .size = {100, 100}}, [&](Ui& ui) {
        starts.push_back(Clock::now());
        ui.painter().spinner({50, 50}, 20, ui.time(), {3, Color::rgb(0, 0, 0)});
        ui.request_repaint();
        if (starts.size() == 8) ui.send(command::Close{});
    });
    app->run();
    ASSERT_EQ(starts.size(), 8u);
    const double rate = QGuiApplication::primaryScreen()->refreshRate();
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
    WindowHandle w = app->open_window({.title = "typing", .size = {100, 100}}, [&](Ui&) { ++frames; });
    app->step();
    for (int i = 0; i < 5; ++i) {
        app->input(w)->push(TextEvent{"a"});
        app->step();
    }
    EXPECT_EQ(frames, 6);
}

TEST(UiToolkitViewports, ShownWindowLivesWhileItsOwnerShowsItAndHonoursCloseRequests) {
    auto app = make_app();
    const Id id = Id::from("detached");
    bool show = true, cancel = true;
    std::optional<bool> shown;
    ViewportInfo seen;
    int child_frames = 0, close_seen = 0;
    WindowHandle root = app->open_window({.title = "owner", .size = {300, 200}}, [&](Ui& ui) {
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
        ui.show_viewport(id, {.title = "detached", .size = {150, 100}}, [&](Ui&) { ADD_FAILURE() << "shown twice"; });
    });
    app->step(true);
    const auto child = app->window_of(id);
    ASSERT_TRUE(child);
    EXPECT_EQ(shown, true);
    EXPECT_EQ(seen.id, id);
    EXPECT_EQ(seen.parent, app->viewport_id(root));
    EXPECT_EQ(seen.inner_size, (Vec2{150, 100}));
    EXPECT_EQ(native(*app, *child)->title(), "detached");
    EXPECT_EQ(app->screenshot(*child, 1)->pixel(75, 50), Color::rgb(0, 120, 60));

    // Input to the shown window runs its owner's frame, which runs its body.
    app->input(*child)->push(PointerMoved{{10, 10}});
    app->step();
    EXPECT_EQ(child_frames, 2);

    // The user closes it: the body sees it once; cancelled, it stays.
    native(*app, *child)->close();
    app->step();
    EXPECT_EQ(close_seen, 1);
    EXPECT_TRUE(app->window_of(id));
    // Not cancelled, it goes and stays gone while the owner asks for it.
    cancel = false;
    native(*app, *child)->close();
    app->step();
    EXPECT_EQ(close_seen, 2);
    EXPECT_FALSE(app->window_of(id));
    app->step(true);
    EXPECT_EQ(shown, false);
    EXPECT_FALSE(app->window_of(id));
    // A frame without the call lets it open again on the next.
    show = false;
    app->step(true);
    show = true;
    app->step(true);
    EXPECT_TRUE(app->window_of(id));
    // And a frame without the call closes it.
    show = false;
    app->step(true);
    EXPECT_FALSE(app->window_of(id));
    EXPECT_EQ(app->window_count(), 1u);
}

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
    EXPECT_EQ(h.window.layers.last_rect(Id::from("embedded")), (Rect{{30, 40}, {150, 120}}));
}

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
        if (std::exchange(ask_paste, false)) ui.send(command::RequestPaste{});
        for (const Event& e : ui.input().events())
            if (auto* p = std::get_if<PasteEvent>(&e)) pasted.push_back(p->text);
    });
    app->step(true);
    native(*app, w)->close();
    app->step();
    EXPECT_EQ(close_seen, 1);
    EXPECT_TRUE(app->is_open(w));
    app->step(true);
    EXPECT_EQ(close_seen, 1) << "seen for one frame";

    // A menu's "Paste": the clipboard's text arrives in the next frame.
    QGuiApplication::clipboard()->setText("붙여넣기 text");
    ask_paste = true;
    app->step(true);
    EXPECT_TRUE(pasted.empty());
    app->step();
    EXPECT_EQ(pasted, std::vector<std::string>{"붙여넣기 text"});

    cancel = false;
    native(*app, w)->close();
    app->step();
    EXPECT_EQ(close_seen, 2);
    EXPECT_FALSE(app->is_open(w));
}

TEST(UiToolkitViewports, AMinimumInnerSizeBindsTheNativeWindowOnlyWhileResizable) {
    auto app = make_app();
    struct Case {
        std::optional<Vec2> min_size;
        bool resizable;
        QSize native_min;
    };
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
        app->close_window(w);
    }
}

TEST(UiToolkitViewports, TheApplicationNameReachesTheWindowSystem) {
    auto app = Application::create({.headless = true, .application_name = "VORLINTH synthetic check"});
    ASSERT_TRUE(app);
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "VORLINTH synthetic check");
}

TEST(UiToolkitFrames, PaintCallbacksRunWherePaintingReachesThem) {
    auto app = make_app();
    int runs = 0;
    PaintCallbackInfo last;
    auto probe = std::make_shared<const PaintCallback>([&](const PaintCallbackInfo& info) {
        ++runs;
        last = info;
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
    current = std::make_shared<const PaintCallback>(*probe);
    app->step(true);
    EXPECT_EQ(runs, 2);
    EXPECT_LT(app->paint_stats(w).painted_pixels, 200u * 100u / 4);

    auto shot = app->screenshot(w, 2);
    ASSERT_TRUE(shot);
    EXPECT_EQ(runs, 3);
    EXPECT_FLOAT_EQ(last.pixels_per_point, 2);
    EXPECT_EQ(last.surface_width, 400);
    EXPECT_EQ(shot->pixel(80, 60), Color::rgb(255, 0, 255));
    EXPECT_EQ(shot->pixel(130, 60), Color::rgb(255, 255, 255));
}

}  // namespace
}  // namespace ui_toolkit
