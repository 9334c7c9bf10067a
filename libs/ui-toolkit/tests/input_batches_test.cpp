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
#include "qt/held_clicks.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/text_edit.hpp"

namespace ui_toolkit {
namespace input_batches_test {

using testing::make_app;

// Enough frames for every batch pushed before; the loop takes one frame's
// worth of a batch each time.
void settle_batches(Application& app) {
    for (int i = 0; i < 8; ++i)
        app.step(true);
}

// One letter per event, to compare batches as text.
char letter(const Event& e) {
    if (std::holds_alternative<PointerMoved>(e)) return 'm';
    if (auto* b = std::get_if<PointerButtonEvent>(&e)) return b->pressed ? 'p' : 'r';
    if (auto* k = std::get_if<KeyEvent>(&e); k && k->pressed && k->key == Key::Enter) return 'n';
    if (auto* k = std::get_if<KeyEvent>(&e); k && k->pressed && k->key == Key::Tab) return 'b';
    if (auto* k = std::get_if<KeyEvent>(&e); k && k->pressed && k->key == Key::Escape) return 'e';
    if (auto* k = std::get_if<KeyEvent>(&e); k && k->pressed && k->key == Key::Unknown) return 's';
    if (auto* k = std::get_if<KeyEvent>(&e)) return k->pressed ? 'k' : 'u';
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
        case 'u':
            q.push(KeyEvent{.key = Key::A, .pressed = false});
            break;
        case 'n':
            q.push(KeyEvent{Key::Enter});
            break;
        case 'b':
            q.push(KeyEvent{Key::Tab});
            break;
        case 'e':
            q.push(KeyEvent{Key::Escape});
            break;
        case 's':
            q.push(KeyEvent{Key::Unknown});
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

// The frames the queue's events make, as text, each frame doing `settling`
// (by default: a dialog over the page, which a key may close).
std::vector<std::string> frames_of(InputQueue& q, KeyboardSettling settling = {.covered = true}) {
    std::vector<std::string> frames;
    while (!q.empty()) {
        std::string frame;
        for (const Event& e : q.take_frame())
            frame += letter(e);
        frames.push_back(frame);
        q.frame_done(settling);
    }
    return frames;
}

TEST(UiToolkitInputBatches, AFrameEndsBeforeWhatMustFollowAClick) {
    struct Case {
        const char* arrived;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"mpr", {"mpr"}},                    // a click with its move stays one frame
        {"mprmpr", {"mprm", "pr"}},          // a second click waits for the frame after the first
        {"mprkt", {"mpr", "kt"}},            // keys typed after a click reach where it left the focus
        {"mprv", {"mpr", "v"}},              // so does a paste
        {"ktmpr", {"ktm", "pr"}},            // a click after keys sees what they changed
        {"pmmrw", {"pmmrw"}},                // a drag, and a wheel turn after it
        {"rk", {"r", "k"}},                  // a release whose press came earlier
        {"mprfm", {"mprfm"}},                // the window's focus and moves do not wait
        {"umpr", {"umpr"}},                  // a key's release is no typing a click waits for
        {"ktuktun", {"ktuktu", "n"}},        // Enter after keys sees what they typed
        {"ktnukt", {"kt", "nu", "", "kt"}},  // and keys after it wait to see what it did
        {"ktbkt", {"kt", "b", "", "kt"}},    // keys after Tab go where it took the focus
        {"nn", {"n", "", "n"}},              // each Enter acts on what the one before left
        {"ektu", {"e", "", "ktu"}},          // keys after Escape go where it left the keyboard
        {"eumkt", {"eum", "", "kt"}},        // its release and a move do not wait
        {"ktekt", {"kt", "e", "", "kt"}},    // Escape after keys sees what they typed
        {"kktu", {"k", "", "ktu"}},          // so does any key without text of its own
        {"ktsktu", {"ktsktu"}},              // but Shift's own press before a capital
        {"", {}},
    };
    for (const Case& c : cases) {
        InputQueue q;
        for (const char* e = c.arrived; *e; ++e)
            push(q, *e);
        EXPECT_EQ(frames_of(q), c.frames) << "arrived: " << c.arrived;
    }
}

// With nothing over the page and the focus where it was, the keys after a
// key that acts wait for no frame: a terminal's Backspace or arrow typed
// among letters costs no frame more. Each frame that moves the focus or a
// layer holds them one frame more, four at most.
TEST(UiToolkitInputBatches, KeysAfterAKeyThatActsWaitOnlyWhileTheKeyboardMoves) {
    struct Case {
        const char* arrived;
        KeyboardSettling settling;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"ektu", {}, {"e", "ktu"}},
        {"ktkktu", {}, {"kt", "k", "ktu"}},
        {"ektu", {.focus_moved = true}, {"e", "", "", "", "", "ktu"}},
        {"ektu", {.layers_changed = true}, {"e", "", "", "", "", "ktu"}},
        {"ektu", {.covered = true}, {"e", "", "ktu"}},
    };
    for (const Case& c : cases) {
        InputQueue q;
        for (const char* e = c.arrived; *e; ++e)
            push(q, *e);
        EXPECT_EQ(frames_of(q, c.settling), c.frames) << "arrived: " << c.arrived;
    }
}

// Typing held behind a click the window system holds back ('H'), handed
// over after it ('L') or once it waited too long ('~').
TEST(UiToolkitInputBatches, TypingHeldBehindAClickFollowsIt) {
    struct Case {
        const char* arrived;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"mHktprL", {"mpr", "kt"}},  // the keys that overtook the click come after it
        {"mHkt", {"m"}},             // and wait while it is held
        {"mHkwtL", {"mwkt"}},        // what is not typing does not wait
        {"mHkt~", {"mkt"}},          // a click the window manager kept holds them no longer
    };
    const auto start = InputQueue::Clock::now();
    for (const Case& c : cases) {
        InputQueue q;
        for (const char* e = c.arrived; *e; ++e) {
            if (*e == 'H') {
                q.hold_typing(start);
            } else if (*e == 'L') {
                q.release_held();
            } else if (*e == '~') {
                q.release_overdue(start + InputQueue::kHeldClickWait);
            } else {
                push(q, *e);
            }
        }
        EXPECT_EQ(frames_of(q), c.frames) << "arrived: " << c.arrived;
    }
}

// Which keys overtook a click a window manager held: told what the X server
// sent in its order (the device's own report of a button 'd', the pointer's
// 'b', keys 'k'), then asked of the same events as Qt hands them over.
TEST(UiToolkitHeldClicks, KeysThatOvertookAHeldClickFollowIt) {
    struct Sent {
        char kind;
        std::uint32_t time;
        std::uint32_t detail = 1;
        bool pressed = true;
    };
    struct Case {
        const char* what;
        std::vector<Sent> server;
        std::vector<Sent> handed;
        std::vector<bool> wait;
    };
    const Case cases[] = {
        {"a window manager holds the click",
         {{'d', 100}, {'d', 100, 1, false}, {'k', 150, 38}, {'k', 160, 38, false}, {'b', 100}, {'b', 100, 1, false}},
         {{'k', 150, 38}, {'k', 160, 38, false}, {'b', 100}, {'b', 100, 1, false}},
         {true, true, false, true}},
        {"no window manager",
         {{'d', 100}, {'b', 100}, {'d', 120, 1, false}, {'b', 120, 1, false}, {'k', 150, 38}},
         {{'b', 100}, {'b', 120, 1, false}, {'k', 150, 38}},
         {false, false, false}},
        {"keys typed before the click stay before it",
         {{'k', 90, 38}, {'d', 100}, {'d', 100, 1, false}, {'k', 150, 39}, {'b', 100}, {'b', 100, 1, false}},
         {{'k', 90, 38}, {'k', 150, 39}, {'b', 100}, {'b', 100, 1, false}},
         {false, true, false, true}},
        {"the window manager kept the click",
         {{'d', 100}, {'d', 100, 1, false}, {'k', 150, 38}, {'k', 1200, 39}},
         {{'k', 150, 38}, {'k', 1200, 39}},
         {true, false}},
        {"the same key in the same millisecond before and after the click",
         {{'k', 100, 38},
          {'k', 100, 38, false},
          {'d', 100},
          {'d', 100, 1, false},
          {'k', 100, 38},
          {'k', 100, 38, false},
          {'b', 100},
          {'b', 100, 1, false}},
         {{'k', 100, 38},
          {'k', 100, 38, false},
          {'k', 100, 38},
          {'k', 100, 38, false},
          {'b', 100},
          {'b', 100, 1, false}},
         {false, false, true, true, false, true}},
        {"a key Qt composed away is not waited for",
         {{'d', 100}, {'d', 100, 1, false}, {'k', 150, 30}, {'k', 160, 31}, {'b', 100}, {'b', 100, 1, false}},
         {{'k', 160, 31}, {'b', 100}, {'b', 100, 1, false}},
         {true, false, true}},
        {"a click after a kept one is waited for",
         {{'d', 100}, {'d', 2000}, {'d', 2000, 1, false}, {'k', 2050, 38}, {'b', 2000}, {'b', 2000, 1, false}},
         {{'k', 2050, 38}, {'b', 2000}, {'b', 2000, 1, false}},
         {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qt::HeldClicks clicks;
        for (const Sent& s : c.server) {
            if (s.kind == 'd') clicks.device_button(s.time);
            if (s.kind == 'b') clicks.pointer_button({s.time, s.detail, s.pressed});
            if (s.kind == 'k') clicks.key({s.time, s.detail, s.pressed});
        }
        std::vector<bool> wait;
        for (const Sent& s : c.handed)
            wait.push_back(s.kind == 'k' ? clicks.overtook({s.time, s.detail, s.pressed})
                                         : clicks.ends_wait({s.time, s.detail, s.pressed}));
        EXPECT_EQ(wait, c.wait);
    }
}

// A dialog lays its buttons out before the form that takes the keys: its
// save button is enabled once the name field holds text. Typing a name and
// clicking save in one batch (a slow frame) saves: the click is judged by
// the frame after the keys.
TEST(UiToolkitInputBatches, AClickAfterKeysSeesWhatTheKeysChanged) {
    auto app = make_app();
    ASSERT_TRUE(app);
    const Rect save{{10, 10}, {110, 40}};
    std::string name;
    int saved = 0;
    const WindowHandle w = app->open_window({.title = "keys then click", .size = {400, 300}}, [&](Ui& ui) {
        const Response r = ui.interact(save, Id::from("save"), Sense::clickable());
        if (r.clicked && !name.empty()) ++saved;
        ui.child({{10, 60}, {210, 90}}, Id::from("name-box"), [&](Ui& c) { text_edit(c, Id::from("name"), name, {}); });
    });
    InputQueue& q = *app->input(w);
    const auto settle = [&] { settle_batches(*app); };
    settle();
    q.push(PointerMoved{{20, 75}});
    q.pointer_button({20, 75}, PointerButton::Primary, true, 1);
    q.pointer_button({20, 75}, PointerButton::Primary, false, 1);
    settle();
    q.push(TextEvent{"ops"});
    q.push(PointerMoved{save.center()});
    q.pointer_button(save.center(), PointerButton::Primary, true, 5);
    q.pointer_button(save.center(), PointerButton::Primary, false, 5);
    settle();
    EXPECT_EQ(name, "ops");
    EXPECT_EQ(saved, 1) << "the click on save came after the name was typed";
}

// A dialog reads Enter before the field that takes the keys: Enter submits
// only once the field holds text. A password and its Enter typed faster than
// frames submit it; a name, Tab and a second field's text in one batch (a
// password manager's typing) fill both fields.
TEST(UiToolkitInputBatches, EnterAndTabAfterKeysSeeWhatTheKeysChanged) {
    auto app = make_app();
    ASSERT_TRUE(app);
    std::string first_text, second_text;
    std::vector<std::string> submitted;
    const WindowHandle w = app->open_window({.title = "keys then enter", .size = {400, 300}}, [&](Ui& ui) {
        if (!first_text.empty() && ui.input().consume_key({}, Key::Enter)) submitted.push_back(first_text + "/" + second_text);
        ui.child({{10, 10}, {210, 40}}, Id::from("first-box"), [&](Ui& c) { text_edit(c, Id::from("first"), first_text, {}); });
        ui.child({{10, 50}, {210, 80}}, Id::from("second-box"), [&](Ui& c) { text_edit(c, Id::from("second"), second_text, {}); });
    });
    InputQueue& q = *app->input(w);
    const auto settle = [&] { settle_batches(*app); };
    const auto type = [&](std::string_view text) {
        for (const char ch : text) {
            q.push(KeyEvent{Key::A});
            q.push(TextEvent{std::string(1, ch)});
            q.push(KeyEvent{.key = Key::A, .pressed = false});
        }
    };
    settle();
    q.push(PointerMoved{{20, 25}});
    q.pointer_button({20, 25}, PointerButton::Primary, true, 1);
    q.pointer_button({20, 25}, PointerButton::Primary, false, 1);
    settle();
    type("any");
    q.push(KeyEvent{Key::Enter});
    settle();
    EXPECT_EQ(submitted, std::vector<std::string>{"any/"}) << "the Enter typed with the text submits it";

    type("-one");
    q.push(KeyEvent{Key::Tab});
    type("two");
    q.push(KeyEvent{Key::Enter});
    settle();
    EXPECT_EQ(first_text, "any-one");
    EXPECT_EQ(second_text, "two") << "the keys after Tab are the second field's";
    EXPECT_EQ(submitted, (std::vector<std::string>{"any/", "any-one/two"}));
}

// A layer over a page field holds the keyboard on its button; Escape closes
// it, and the frame that finds it gone gives the field the keyboard back at
// its end, as a dialog does. Every key typed after the Escape reaches the
// field: in one batch with it (a busy frame, a burst of typing), and
// arriving after the Escape's frame, before the next one; none goes to the
// layer's last frame or to the frame before the field has the keyboard.
TEST(UiToolkitInputBatches, KeysTypedAfterTheEscapeThatClosesALayerReachWhereTheKeyboardGoesBack) {
    auto app = make_app();
    ASSERT_TRUE(app);
    const Id field = Id::from("page-field"), button = Id::from("layer-button");
    std::string text;
    bool open = true, shown = false;
    const WindowHandle w = app->open_window({.title = "closed by a key", .size = {400, 300}}, [&](Ui& ui) {
        ui.child({{10, 10}, {210, 40}}, Id::from("page-box"), [&](Ui& c) { text_edit(c, field, text, {}); });
        if (open) {
            ui.area({.id = Id::from("layer"), .order = Order::Foreground, .fixed_pos = Vec2{100, 100}, .modal = true},
                    [&](Ui& a) {
                        a.interact(a.allocate({80, 30}), button, Sense{.click = true, .focus = true});
                        if (!shown) a.request_focus(button);
                        if (a.consume_key({}, Key::Escape)) open = false;
                    });
            shown = true;
        } else if (shown) {
            ui.request_focus(field);
            shown = false;
        }
    });
    InputQueue& q = *app->input(w);
    const auto type = [&](std::string_view typed) {
        for (const char ch : typed) {
            q.push(KeyEvent{Key::A});
            q.push(TextEvent{std::string(1, ch)});
            q.push(KeyEvent{.key = Key::A, .pressed = false});
        }
    };
    for (const bool together : {true, false}) {
        open = true;
        text.clear();
        settle_batches(*app);
        q.push(KeyEvent{Key::Escape});
        q.push(KeyEvent{.key = Key::Escape, .pressed = false});
        if (!together) app->step(true);
        type("ls -l");
        settle_batches(*app);
        EXPECT_FALSE(open) << (together ? "in one batch" : "after its frame");
        EXPECT_EQ(text, "ls -l") << (together ? "in one batch" : "after its frame");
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
    const auto settle = [&] { settle_batches(*app); };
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
