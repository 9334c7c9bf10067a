// Input that arrives faster than frames: a tap, a tablet, a remote desktop
// or a busy frame hands a window the move, press and release of a click, a
// second click and the keys typed after them at once. Each must be judged
// against what the frame before it drew, with the focus where the click
// before it left it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/text_edit.hpp"

namespace ui_toolkit {
namespace input_batches_test {

using testing::make_app;

// One letter per event, to compare batches as text.
char letter(const Event& e) {
    if (std::holds_alternative<PointerMoved>(e)) return 'm';
    if (auto* b = std::get_if<PointerButtonEvent>(&e)) return b->pressed ? 'p' : 'r';
    if (std::holds_alternative<KeyEvent>(e)) return 'k';
    if (std::holds_alternative<TextEvent>(e)) return 't';
    if (std::holds_alternative<WheelEvent>(e)) return 'w';
    if (std::holds_alternative<PasteEvent>(e)) return 'v';
    if (std::holds_alternative<WindowFocusEvent>(e)) return 'f';
    return '?';
}

void push(InputQueue& q, char c) {
    switch (c) {
        case 'm':
            q.push(PointerMoved{{5, 5}});
            break;
        case 'p':
        case 'r':
            q.push(PointerButtonEvent{.pos = {5, 5}, .pressed = c == 'p'});
            break;
        case 'k':
            q.push(KeyEvent{Key::A});
            break;
        case 't':
            q.push(TextEvent{"a"});
            break;
        case 'w':
            q.push(WheelEvent{{0, 1}});
            break;
        case 'v':
            q.push(PasteEvent{"a"});
            break;
        case 'f':
            q.push(WindowFocusEvent{true});
            break;
        default:
            break;
    }
}

TEST(UiToolkitInputBatches, AFrameEndsBeforeWhatMustFollowAClick) {
    struct Case {
        const char* arrived;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"mpr", {"mpr"}},              // a click with its move stays one frame
        {"mprmpr", {"mprm", "pr"}},    // a second click waits for the frame after the first
        {"mprkt", {"mpr", "kt"}},      // keys typed after a click reach where it left the focus
        {"mprv", {"mpr", "v"}},        // so does a paste
        {"ktmpr", {"ktmpr"}},          // keys before a click go with it
        {"pmmrw", {"pmmrw"}},          // a drag, and a wheel turn after it
        {"rk", {"r", "k"}},            // a release whose press came earlier
        {"mprfm", {"mprfm"}},          // the window's focus and moves do not wait
        {"", {}},
    };
    for (const Case& c : cases) {
        InputQueue q;
        for (const char* e = c.arrived; *e; ++e)
            push(q, *e);
        std::vector<std::string> frames;
        while (!q.empty()) {
            std::string frame;
            for (const Event& e : q.take_frame())
                frame += letter(e);
            frames.push_back(frame);
        }
        EXPECT_EQ(frames, c.frames) << "arrived: " << c.arrived;
    }
}

// A field at the top with the focus, a second field under it, a button
// that opens a menu and the menu's row: every press of one batch lands on
// what is drawn where it happened, the focus follows it, and a click counts
// once.
TEST(UiToolkitInputBatches, EachClickOfOneBatchActsOnTheWidgetUnderIt) {
    auto app = make_app();
    ASSERT_TRUE(app);
    const Id first = Id::from("first"), second = Id::from("second"), menu = Id::from("menu");
    const Rect opener{{10, 100}, {110, 130}};
    std::string first_text, second_text;
    int opened = 0, picked = 0, double_clicks = 0;
    bool second_focused = false;
    std::optional<Rect> row;
    const WindowHandle w = app->open_window({.title = "batches", .size = {400, 300}}, [&](Ui& ui) {
        ui.child({{10, 10}, {210, 40}}, Id::from("first-box"), [&](Ui& c) { text_edit(c, first, first_text, {}); });
        ui.child({{10, 50}, {210, 80}}, Id::from("second-box"), [&](Ui& c) { text_edit(c, second, second_text, {}); });
        second_focused = ui.has_focus(second);
        const Response r = ui.interact(opener, Id::from("opener"), Sense::clickable());
        if (r.clicked) {
            ++opened;
            ui.open_popup(menu);
        }
        if (r.double_clicked) ++double_clicks;
        ui.popup(menu, {250, 100}, [&](Ui& p) {
            const Response pick = p.interact(p.allocate({100, 24}), Id::from("pick"), Sense::clickable());
            row = pick.rect;
            if (pick.clicked) {
                ++picked;
                p.close_popup(menu);
            }
        });
    });
    InputQueue& q = *app->input(w);
    double now = 1;
    auto click = [&](Vec2 at) {
        q.push(PointerMoved{at});
        q.pointer_button(at, PointerButton::Primary, true, now);
        q.pointer_button(at, PointerButton::Primary, false, now);
    };
    // Enough frames for every batch pushed before; the loop takes one
    // frame's worth of a batch each time.
    auto settle = [&] {
        for (int i = 0; i < 8; ++i)
            app->step(true);
    };
    settle();
    click({20, 25});
    settle();
    ASSERT_FALSE(second_focused);

    // Into the second field and typing at once: the text is the second's.
    now += 5;
    click({20, 65});
    q.push(TextEvent{"x"});
    settle();
    EXPECT_TRUE(second_focused);
    EXPECT_EQ(second_text, "x");
    EXPECT_EQ(first_text, "");

    // The opener and the menu's row, clicked in one batch: the row is drawn
    // by the frame that opened the menu, and takes the second click.
    now += 5;
    click(opener.center());
    settle();
    ASSERT_EQ(opened, 1);
    ASSERT_TRUE(row);
    const Vec2 on_row = row->center();
    q.push(KeyEvent{Key::Escape});
    settle();
    now += 5;
    click(opener.center());
    click(on_row);
    settle();
    EXPECT_EQ(opened, 2) << "the opener's click counts once";
    EXPECT_EQ(picked, 1) << "the row took the click made after the menu opened";

    // Two clicks of a double click in one batch are two clicks, the second
    // a double one.
    now += 5;
    click(opener.center());
    click(opener.center());
    settle();
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(double_clicks, 1);
}

}  // namespace input_batches_test
}  // namespace ui_toolkit
