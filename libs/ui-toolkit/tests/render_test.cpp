// The Qt side: windows, text and painting, rendered headless.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <atomic>
#include <thread>

#include "gallery_scene.hpp"
#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace {

using testing::make_app;

// The limit is an average channel value of 128. Alpha is ignored, so a transparent black pixel
// counts as dark too.
bool dark(Color c) {
    return c.r + c.g + c.b < 3 * 128;
}

// Dark pixels inside a rectangle given in points.
int ink_pixels(const Image& img, Rect r, float scale) {
    // Points become pixels by scaling and cutting off the fraction. The far edges are held to the
    // image, but the near ones are not, so the rectangle must not start at negative coordinates.
    int n = 0;
    for (int y = static_cast<int>(r.min.y * scale); y < static_cast<int>(r.max.y * scale) && y < img.height; ++y) {
        for (int x = static_cast<int>(r.min.x * scale); x < static_cast<int>(r.max.x * scale) && x < img.width; ++x) {
            n += dark(img.pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The members are built in the order written: the window needs the application, and its callback
// uses the scene. That callback holds this object's address, so a Gallery must stay where it was
// made.
struct Gallery {
    std::unique_ptr<Application> app = make_app();
    gallery::GalleryScene scene{{.list_rows = 10000, .grid_cols = 120, .grid_rows = 40, .grid_rows_changed = 0}};
    WindowHandle window =
        app->open_window({.title = "gallery", .size = {1220, 780}}, [this](Ui& ui) { scene.update(ui); });
    QWindow* native() { return static_cast<QWindow*>(app->native_window(window)); }
};

TEST(UiToolkitRender, SampleTextDrawsWithoutReplacementGlyphsAtOneAndTwoTimes) {
    Gallery g;
    g.app->step(true);
    // The samples are filled by the first drawn frame, and the count is asserted because fixed
    // indices follow.
    ASSERT_EQ(g.scene.samples.size(), 5u);
    for (const auto& galley : g.scene.samples) {
        EXPECT_FALSE(galley->has_missing_glyphs()) << galley->shown_text();
        EXPECT_EQ(galley->shown_text(), gallery::sample_text);
    }
    // 20 / 13 is about 1.54, so a bound of 1.3 leaves room for font metrics that do not grow
    // evenly.
    EXPECT_GT(g.scene.samples[2]->size.y, g.scene.samples[0]->size.y * 1.3f);  // 20 pt against 13 pt
    // The check itself sees a character no font has.
    Context& ctx = g.app->context();
    // A check that never reports a missing glyph would pass the loop above, so it is tried on a
    // character that must fail.
    EXPECT_TRUE(ctx.text().layout(TextJob::simple("a\U0010FFFD", {}))->has_missing_glyphs());

    // The first sample's row holds ink at 1x, and about four times as many
    // dark pixels at 2x: the text is drawn at the device's resolution, not
    // scaled up.
    const Rect row{{8, 8}, {8 + g.scene.samples[0]->size.x, 8 + g.scene.samples[0]->size.y}};
    auto one = g.app->screenshot(g.window, 1);
    auto two = g.app->screenshot(g.window, 2);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(two->width, one->width * 2);
    // Twice the scale means about four times the pixels, and the bounds of 2.5 and 6 allow for
    // thin strokes and smoothed edges. With 200 dark pixels at 1x, between 500 and 1200 are
    // accepted at 2x.
    int ink1 = ink_pixels(*one, row, 1), ink2 = ink_pixels(*two, row, 2);
    EXPECT_GT(ink1, 150);
    EXPECT_GT(ink2, ink1 * 5 / 2);
    EXPECT_LT(ink2, ink1 * 6);
    // With the variable set, the pictures are kept for a look by eye. A failed save is ignored on
    // purpose, so it cannot fail the test.
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS")) {
        (void)save_png(*one, std::string(dir) + "/gallery-1x.png");
        (void)save_png(*two, std::string(dir) + "/gallery-2x.png");
    }
}

// Each character drawn alone must look unlike the box drawn for a
// character no font has.
TEST(UiToolkitRender, SampleCharactersDifferFromTheMissingGlyphBox) {
    auto app = make_app();
    const std::vector<std::string> chars = {"원", "격", "작", "업", "공", "간", "\u2014", "\u00b7", "\u203a", "\u2026"};
    // Both code points lie in a private use range, where fonts normally have no glyph.
    const std::string missing = "\U0010FFFD";
    const std::string also_missing = "\U0010FFFC";
    const float cell = 40;
    for (float size : {13.0f, 20.0f}) {
        WindowHandle w = app->open_window({.title = "chars", .size = {cell * 12, cell}}, [&](Ui& ui) {
            // The loop runs two steps past the list: cells 0 to 9 hold the characters, cell 10 the
            // first missing one and cell 11 the second, which fills the window's 12 cells.
            for (std::size_t i = 0; i <= chars.size() + 1; ++i) {
                const std::string& text = i < chars.size() ? chars[i] : i == chars.size() ? missing : also_missing;
                ui.painter().text({cell * static_cast<float>(i) + 8, 8},
                                  ui.layout(TextJob::simple(text, {.size = size, .color = Color::rgb(0, 0, 0)})));
            }
        });
        app->step(true);
        for (float scale : {1.0f, 2.0f}) {
            auto img = app->screenshot(w, scale);
            ASSERT_TRUE(img);
            // The cell is a whole number of pixels at both scales, 40 and 80, so glyphs in two
            // cells sit at the same offset and can be compared pixel by pixel.
            const int px = static_cast<int>(cell * scale);
            // Counts the places where one cell is dark and the other is not; comparing darkness
            // instead of colour ignores faint differences in smoothing.
            auto differing = [&](std::size_t a, std::size_t b) {
                int n = 0;
                for (int y = 0; y < px; ++y) {
                    for (int x = 0; x < px; ++x) {
                        n += dark(img->pixel(static_cast<int>(a) * px + x, y)) !=
                             dark(img->pixel(static_cast<int>(b) * px + x, y));
                    }
                }
                return n;
            };
            for (std::size_t i = 0; i < chars.size(); ++i) {
                // Looking unlike the box by a few pixels is enough, since a replaced character
                // would match it exactly.
                EXPECT_GT(differing(i, chars.size()), 3) << chars[i] << " at " << size << " pt, scale " << scale;
            }
            // Two characters without glyphs draw the same box: a character
            // that fell back to nothing would be caught.
            const float box = cell * static_cast<float>(chars.size());
            EXPECT_GT(ink_pixels(*img, {{box, 0}, {box + cell, cell}}, scale), 3);  // the box has ink
            EXPECT_EQ(differing(chars.size(), chars.size() + 1), 0);
        }
        // The callback refers to the loop's size variable, so the window has to go before this
        // round ends; a later frame would read a variable that is gone.
        app->close_window(w);
    }
}

TEST(UiToolkitRender, ElidesWithOverflowCharacterAtWrapWidth) {
    Gallery g;
    g.app->step(true);
    const auto& e = *g.scene.elided;
    EXPECT_TRUE(e.elided);
    // The text must be cut within one row and not wrapped, with the overflow character counted in
    // the width.
    EXPECT_EQ(e.rows, 1u);
    EXPECT_LE(e.size.x, g.scene.elide_width);
    EXPECT_TRUE(e.shown_text().ends_with("\u2026")) << e.shown_text();
    EXPECT_TRUE(e.shown_text().starts_with("A host"));

    TextEngine& text = g.app->context().text();
    TextJob job = TextJob::simple("원격 작업 공간에서 여러 세션을 한꺼번에 관리합니다", {.size = 13});
    job.wrap_width = 120;
    auto all = text.layout(job);
    // More than two rows are needed here, or the limit of two set next would have nothing to cut.
    EXPECT_GT(all->rows, 2u);
    EXPECT_FALSE(all->elided);
    job.max_rows = 2;
    auto two = text.layout(job);
    EXPECT_EQ(two->rows, 2u);
    EXPECT_TRUE(two->elided);
    EXPECT_TRUE(two->shown_text().ends_with("\u2026"));
    // Caret positions grow along a row.
    EXPECT_FLOAT_EQ(all->x_of_char(0), 0);
    EXPECT_GT(all->x_of_char(2), all->x_of_char(1));
    EXPECT_GT(all->x_of_char(1), 0);
    // Short text is left alone.
    job.sections[0].text = "짧은";
    // The job still has its width of 120 and its limit of two rows, so the limits alone must not
    // mark a text as elided.
    EXPECT_FALSE(text.layout(job)->elided);
    EXPECT_EQ(text.layout(job)->shown_text(), "짧은");
}

TEST(UiToolkitRender, PreeditDrawsUnderlinedAtTheCursorAndCommits) {
    Gallery g;
    g.app->step(true);
    // A press and a release at the same spot make a click, which gives the field the focus it
    // needs to receive the input method events below.
    g.app->input(g.window)->pointer_button(g.scene.field_rect.center(), PointerButton::Primary, true, 1.0);
    g.app->input(g.window)->pointer_button(g.scene.field_rect.center(), PointerButton::Primary, false, 1.0);
    g.app->step();
    g.app->step(true);
    // With the 10 added in the check below, the pre-edit must start more than 18 points right of
    // the field's edge, so it cannot lie over the text already there.
    const float cursor_before = g.scene.field_rect.min.x + 8;

    // The cursor attribute puts the caret at position 1, behind the one syllable; a length of 0
    // would hide it.
    QInputMethodEvent preedit("하", {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 1, 1)});
    // sendEvent delivers at once and does not take ownership, so an event on the stack is fine
    // here.
    QCoreApplication::sendEvent(g.native(), &preedit);
    g.app->step();
    const Rect pre = g.scene.preedit_rect;
    ASSERT_TRUE(pre.is_positive());
    EXPECT_GT(pre.min.x, cursor_before + 10);  // after "ssh "
    // Text being composed is shown but not yet part of the field's content; that changes with the
    // commit.
    EXPECT_EQ(g.scene.field_text, "ssh ");

    auto img = g.app->screenshot(g.window, 1);
    ASSERT_TRUE(img);
    // These start values are beyond both ends, so the first match replaces them; without a match
    // the count stays 0 and the checks below fail.
    int min_x = img->width, max_x = -1, marks = 0;
    for (int y = 0; y < img->height; ++y) {
        for (int x = 0; x < img->width; ++x) {
            // The search covers the whole window and goes by exact colour, so nothing else in the
            // scene may use the underline's colour.
            if (img->pixel(x, y) == gallery::GalleryScene::preedit_underline) {
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
                ++marks;
                EXPECT_NEAR(y, pre.max.y + 1, 2);
            }
        }
    }
    EXPECT_GT(marks, 5);
    // The screenshot is at scale 1, so pixel columns can be compared directly with points.
    EXPECT_NEAR(min_x, pre.min.x, 1.5);
    EXPECT_NEAR(max_x, pre.max.x, 1.5);
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)save_png(*img, std::string(dir) + "/preedit.png");
    EXPECT_GT(ink_pixels(*img, pre, 1), 10);  // the syllable itself

    // The input method asks where the caret is: after the pre-edit.
    QInputMethodQueryEvent query(Qt::ImCursorRectangle | Qt::ImEnabled);
    // Qt writes the answers into the query event itself, so they can be read as soon as this call
    // returns.
    QCoreApplication::sendEvent(g.native(), &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
    EXPECT_NEAR(query.value(Qt::ImCursorRectangle).toRectF().x(), pre.max.x, 1);

    QInputMethodEvent commit;
    // A commit event carries an empty pre-edit, so the same event inserts the final syllable and
    // ends the composition.
    commit.setCommitString("한");
    QCoreApplication::sendEvent(g.native(), &commit);
    g.app->step();
    EXPECT_EQ(g.scene.field_text, "ssh 한");
    EXPECT_FALSE(g.scene.preedit_rect.is_positive());
}

TEST(UiToolkitRender, QtEventsBecomeTheEventList) {
    Gallery g;
    g.app->step(true);
    // Empties the queue, so what opening the window put there does not count among the six events
    // below.
    g.app->input(g.window)->take();
    // Qt reports Shift+Tab as a key of its own; the toolkit is to turn it back into Tab with the
    // shift modifier.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "\x03");
    // Qt counts a wheel turn in eighths of a degree, 120 to a notch, and leaves the pixel delta
    // empty for such a wheel. The touchpad event has a pixel delta, which is taken over as points.
    QWheelEvent notch({10, 10}, {10, 10}, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QWheelEvent touchpad({10, 10}, {10, 10}, {0, -14}, {0, -14}, Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
    for (QEvent* e : std::initializer_list<QEvent*>{&tab, &repeat, &copy, &notch, &touchpad}) {
        QCoreApplication::sendEvent(g.native(), e);
    }
    std::vector<Event> events = g.app->input(g.window)->take();
    // Five Qt events become six: Tab, the key A, its text, the copy and the two wheel events.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(std::get<KeyEvent>(events[0]).key, Key::Tab);
    EXPECT_TRUE(std::get<KeyEvent>(events[0]).modifiers.shift);
    EXPECT_TRUE(std::get<KeyEvent>(events[1]).repeat);
    EXPECT_EQ(std::get<TextEvent>(events[2]).text, "a");
    EXPECT_TRUE(std::holds_alternative<CopyEvent>(events[3]));  // and no key event for the C
    bool saw_line = false, saw_point = false;
    // The wheel events are told apart by their unit, so their order does not matter here.
    for (const Event& e : events) {
        if (auto* w = std::get_if<WheelEvent>(&e)) {
            if (w->unit == WheelUnit::Line) {
                saw_line = true;
                EXPECT_FLOAT_EQ(w->delta.y, 3);  // one notch, three lines
            } else {
                saw_point = true;
                EXPECT_FLOAT_EQ(w->delta.y, -14);
            }
        }
    }
    EXPECT_TRUE(saw_line);
    EXPECT_TRUE(saw_point);
}

TEST(UiToolkitRender, TwoWindowsShareOneLoopAndOneCanClose) {
    auto app = make_app();
    // Both windows use the same id, and the memory belongs to the application's context, so they
    // count in one place.
    Id shared = Id::from("shared-counter");
    bool close_b = false;
    WindowHandle a = app->open_window({.title = "a", .size = {200, 100}}, [&](Ui& ui) {
        ++ui.memory().get_or_default<int>(shared);
        ui.painter().rect({{0, 0}, {50, 50}}, 0, Color::rgb(200, 0, 0));
    });
    WindowHandle b = app->open_window({.title = "b", .size = {300, 100}}, [&](Ui& ui) {
        ++ui.memory().get_or_default<int>(shared);
        ui.painter().rect({{0, 0}, {50, 50}}, 0, Color::rgb(0, 0, 200));
        if (close_b) ui.send(command::Close{});
    });
    app->step(true);
    EXPECT_EQ(app->frames(a), 1u);
    EXPECT_EQ(app->frames(b), 1u);
    // One frame from each window adds up to 2; with a memory for each window, the counter would
    // stand at 1.
    EXPECT_EQ(*app->context().memory().get<int>(shared), 2);
    EXPECT_EQ(app->screenshot(a, 1)->pixel(10, 10), Color::rgb(200, 0, 0));
    EXPECT_EQ(app->screenshot(b, 1)->pixel(10, 10), Color::rgb(0, 0, 200));

    // The user closes window a; b goes on.
    static_cast<QWindow*>(app->native_window(a))->close();
    app->step();
    EXPECT_FALSE(app->is_open(a));
    EXPECT_EQ(app->window_count(), 1u);
    // Input gives b a frame (besides the one that may follow its first,
    // whose drawing was new).
    const auto before = app->frames(b);
    app->input(b)->push(PointerMoved{{5, 5}});
    app->step();
    EXPECT_GT(app->frames(b), before);

    // A frame's close command ends the window, and with it the loop.
    close_b = true;
    // The callback sees the flag when a frame is drawn, and this pointer move asks for that frame.
    app->input(b)->push(PointerMoved{{6, 6}});
    // run returns once no window is left, so coming back at all shows that the command ended the
    // loop.
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(app->window_count(), 0u);
}

TEST(UiToolkitRender, RunningAnimationKeepsFramesComing) {
    auto app = make_app();
    std::vector<float> values;
    app->open_window({.title = "fade", .size = {100, 100}}, [&](Ui& ui) {
        // The target is false in the first frame and true from the second on, so the animation has
        // a start value of 0 to leave from.
        values.push_back(ui.animate_bool(Id::from("fade"), ui.frame() > 1, 0.2));
        // Nothing is moving yet in the first frame, so the second must be asked for; after that
        // the animation has to keep frames coming by itself.
        if (ui.frame() == 1) ui.request_repaint();
        // Reaching exactly 1 closes the window, which ends the loop below.
        if (values.back() == 1) ui.send(command::Close{});
    });
    // Should the loop stop asking for frames, this wakes it long after the
    // animation would have ended, with no value seen in between.
    app->context().repaint().request_after(std::chrono::seconds(30));
    app->run();
    // A value strictly between 0 and 1 proves that a frame was drawn during the fade and not just
    // at its ends.
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](float v) { return v > 0 && v < 1; }));
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

TEST(UiToolkitRender, RepaintRequestedFromAnotherThreadWakesTheLoop) {
    auto app = make_app();
    // The flag below is written on this thread and read by the worker, so it has to be atomic; the
    // frame count is checked after the worker has been joined.
    std::atomic<int> frames = 0;
    app->open_window({.title = "worker", .size = {100, 100}}, [&](Ui& ui) {
        if (++frames >= 4) ui.send(command::Close{});
    });
    std::atomic<bool> done = false;
    std::thread worker([&] {
        // Bounded: 10 s at most, far above what the loop needs.
        for (int i = 0; i < 1000 && !done; ++i) {
            // Asking for a repaint is the one call the worker makes, and it has to wake a loop
            // that may be asleep on the main thread.
            app->context().repaint().request();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    app->run();
    done = true;
    // The worker uses the application, so it must have ended before the application is destroyed;
    // the flag spares waiting for the remaining rounds.
    worker.join();
    EXPECT_GE(frames, 4);
}

}  // namespace
}  // namespace ui_toolkit

namespace ui_toolkit {
namespace {

TEST(UiToolkitRender, PaintsShapesTexturesAndPremultipliedColours) {
    auto app = make_app();
    // Two texels, red and blue. Stretched over 40 points each covers 20, so columns 5 and 35 are
    // well inside one colour.
    Image checker{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    TextureId tex = app->context().load_texture(checker);
    WindowHandle w = app->open_window({.title = "shapes", .size = {200, 100}}, [&](Ui& ui) {
        Painter p = ui.painter();
        p.image({{0, 0}, {40, 20}}, tex);
        // An inside stroke of width 4 covers y 0 to 4, so pixel (70, 2) is black; a stroke centred
        // on the edge would end exactly at that depth.
        p.rect({{50, 0}, {90, 40}}, 6, Color::rgb(0, 160, 0), {4, Color::rgb(0, 0, 0), StrokeKind::Inside});
        p.circle({120, 20}, 10, Color::rgb(0, 0, 255));
        // The opacity stays with this painter for whatever it paints next, so it is set back to 1
        // before the line is drawn.
        p.set_opacity(0.5f);
        p.rect({{150, 0}, {190, 40}}, 0, Color::rgb(0, 0, 0));  // half black over white: grey
        p.set_opacity(1);
        p.line({0, 60}, {200, 60}, {2, Color::rgb(255, 0, 255)});
        // This clip is set on a temporary painter and must end with it. If it stuck to the Ui, the
        // orange rectangle below would be cut away.
        ui.painter().set_clip({{0, 0}, {10, 10}});
        Painter clipped = ui.painter();
        clipped.set_clip({{0, 80}, {100, 100}});
        // The clip leaves x 0 to 100 and y 80 to 100 of it: (50, 75) lies above that part and
        // (150, 90) to its right, so both stay white.
        clipped.rect({{0, 70}, {200, 100}}, 0, Color::rgb(255, 128, 0));
        ui.set_cursor(CursorShape::PointingHand);
        ui.describe(Id::from("x"), AccessRole::Button, "OK", {{0, 0}, {1, 1}});
        ui.copy_text("복사 copy");
    });
    app->step(true);
    auto img = app->screenshot(w, 1);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixel(5, 10), Color::rgb(255, 0, 0));   // left texel
    EXPECT_EQ(img->pixel(35, 10), Color::rgb(0, 0, 255));  // right texel
    EXPECT_EQ(img->pixel(70, 20), Color::rgb(0, 160, 0));
    EXPECT_EQ(img->pixel(70, 2), Color::rgb(0, 0, 0));  // the stroke lies inside the edge
    EXPECT_EQ(img->pixel(120, 20), Color::rgb(0, 0, 255));
    Color grey = img->pixel(170, 20);
    // Half of black over white is 127.5. A premultiplied colour faded in alpha alone, or blended
    // twice, would miss this value.
    EXPECT_NEAR(grey.r, 128, 2);
    EXPECT_EQ(grey.r, grey.b);
    EXPECT_EQ(img->pixel(100, 60), Color::rgb(255, 0, 255));
    EXPECT_EQ(img->pixel(50, 75), Color::rgb(255, 255, 255));  // outside the clip
    EXPECT_EQ(img->pixel(50, 90), Color::rgb(255, 128, 0));
    EXPECT_EQ(img->pixel(150, 90), Color::rgb(255, 255, 255));
    // The frame's copy reaches the clipboard; Ctrl+V brings it back as a paste.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    QCoreApplication::sendEvent(static_cast<QWindow*>(app->native_window(w)), &paste);
    auto events = app->input(w)->take();
    // Checked before the index below, as an empty list has no first event.
    ASSERT_FALSE(events.empty());
    ASSERT_TRUE(std::holds_alternative<PasteEvent>(events[0]));
    EXPECT_EQ(std::get<PasteEvent>(events[0]).text, "복사 copy");
    const FrameOutput* out = app->last_output(w);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->cursor, CursorShape::PointingHand);
    // One widget was described in the frame, so exactly one entry is expected.
    ASSERT_EQ(out->access.size(), 1u);
    EXPECT_EQ(out->access[0].label, "OK");
}

TEST(UiToolkitRender, ZoomScalesPointsAndViewportCommandsReachTheWindow) {
    auto app = make_app();
    // Set before the window is opened, so the 100 points asked for become 200 pixels from the
    // start.
    app->context().set_zoom(2);
    ViewportInfo seen;
    std::vector<ViewportCommand> to_send;
    WindowHandle w = app->open_window({.title = "zoomed", .size = {100, 50}}, [&](Ui& ui) {
        seen = ui.viewport();
        ui.painter().rect({{0, 0}, {10, 10}}, 0, Color::rgb(0, 0, 0));
        for (auto& c : to_send)
            ui.send(c);
        // Without this the commands would go out again with each frame and undo any later change
        // of size.
        to_send.clear();
    });
    app->step(true);
    auto* native = static_cast<QWindow*>(app->native_window(w));
    EXPECT_EQ(native->width(), 200);
    EXPECT_EQ(seen.inner_size, (Vec2{100, 50}));
    // The frame sees its size in points, so the zoom changes the native width and leaves
    // inner_size as it was asked for.
    EXPECT_EQ(seen.zoom, 2);
    ASSERT_FALSE(seen.monitors.empty());
    EXPECT_GT(seen.monitors[0].geometry.width(), 0);
    auto img = app->screenshot(w, 1);
    // 10 points at zoom 2 reach to pixel 20, so 19 is still black and 21 is background.
    EXPECT_EQ(img->pixel(19, 19), Color::rgb(0, 0, 0));
    EXPECT_EQ(img->pixel(21, 21), Color::rgb(255, 255, 255));

    // Pointer positions arrive in points.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 20), QPointF(40, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(native, &move);
    auto events = app->input(w)->take();
    ASSERT_FALSE(events.empty());
    // Qt's position (40, 20) is halved by the zoom.
    EXPECT_EQ(std::get<PointerMoved>(events.back()).pos, (Vec2{20, 10}));

    to_send = {command::Title{"renamed"}, command::InnerSize{{150, 80}}, command::MinInnerSize{{120, 60}}};
    // The first frame sends the commands, and the second sees the window as they left it.
    app->step(true);
    app->step(true);
    EXPECT_EQ(native->title(), "renamed");
    // Sizes in commands are in points too: 150 x 80 becomes 300 x 160, and the minimum 120 x 60
    // becomes 240 x 120.
    EXPECT_EQ(native->size(), QSize(300, 160));
    EXPECT_EQ(native->minimumSize(), QSize(240, 120));
    EXPECT_EQ(seen.inner_size, (Vec2{150, 80}));
    EXPECT_EQ(seen.min_inner_size, (Vec2{120, 60}));
}

}  // namespace
}  // namespace ui_toolkit
