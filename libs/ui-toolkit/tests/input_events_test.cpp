// How Qt's key, wheel, input-method and file drag events become the
// toolkit's event list, sent to a real (headless) window.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace {

// Sends hand-built Qt events to the native window of a headless application and checks which
// toolkit events come out, in what number and order. Tests read the result in one of two ways:
// they take the queued events directly, through send() and press() or from the input queue, or
// they install an update callback and step the application so that a frame's Ui sees them. Opening
// the window queues events of its own, so the constructor runs a frame and empties the queue
// before a test sends anything.
struct Window {
    std::unique_ptr<Application> app = std::move(*Application::create({.headless = true}));
    // The empty lambda makes the window callback callable from the first frame; calling an empty
    // std::function would throw. It stands before handle, so it exists by the time open_window
    // gets the callback.
    std::function<void(Ui&)> update = [](Ui&) {};
    // The callback holds this and looks update up on each call, so a test can replace update after
    // the window is open. It also means that a Window must stay at its address once constructed.
    WindowHandle handle = app->open_window({.title = "input", .size = {200, 100}}, [this](Ui& ui) { update(ui); });
    Window() {
        // step(true) is used where no event is waiting and a frame must still run; plain step()
        // follows events that were sent.
        app->step(true);
        app->input(handle)->take();
    }
    QWindow* native() { return static_cast<QWindow*>(app->native_window(handle)); }
    // sendEvent handles each event before it returns and takes no ownership, so callers can pass
    // events that live on the stack. take() also empties the queue, so the result holds only what
    // came since the last take.
    std::vector<Event> send(std::initializer_list<QEvent*> events) {
        for (QEvent* e : events)
            QCoreApplication::sendEvent(native(), e);
        return app->input(handle)->take();
    }
    // Returns what a press and its release produce together: one event for a clipboard chord, two
    // for a plain key, three when the press also types text.
    std::vector<Event> press(Qt::Key key, Qt::KeyboardModifiers mods, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        return send({&down, &up});
    }
};

TEST(UiToolkitInputEvents, ClipboardChordsBecomeClipboardEventsAndNoKeys) {
    Window w;
    // Paste events must carry this text. The copy and cut chords in the table leave the clipboard
    // alone, as the paste cases after them still expect "clip".
    QGuiApplication::clipboard()->setText("clip");
    const Modifiers ctrl = Modifiers::with_ctrl(), shift = Modifiers::with_shift();
    const Modifiers ctrl_shift{.shift = true, .ctrl = true};
    // The action alone does not tell Ctrl+C from Ctrl+Insert, so the event must also name the key
    // and modifiers that caused it.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        ClipboardAction action;
        Key expect_key;
        Modifiers expect_mods;
    };
    const Case cases[] = {
        {Qt::Key_C, Qt::ControlModifier, ClipboardAction::Copy, Key::C, ctrl},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, ClipboardAction::Copy, Key::C, ctrl_shift},
        {Qt::Key_Insert, Qt::ControlModifier, ClipboardAction::Copy, Key::Insert, ctrl},
        {Qt::Key_X, Qt::ControlModifier, ClipboardAction::Cut, Key::X, ctrl},
        {Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier, ClipboardAction::Cut, Key::X, ctrl_shift},
        {Qt::Key_Delete, Qt::ShiftModifier, ClipboardAction::Cut, Key::Delete, shift},
        {Qt::Key_V, Qt::ControlModifier, ClipboardAction::Paste, Key::V, ctrl},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, ClipboardAction::Paste, Key::V, ctrl_shift},
        {Qt::Key_Insert, Qt::ShiftModifier, ClipboardAction::Paste, Key::Insert, shift},
    };
    for (const Case& c : cases) {
        // Ctrl+C comes with the control character as its text.
        auto events = w.press(c.key, c.mods, c.mods.testFlag(Qt::ControlModifier) ? QString(QChar(3)) : QString());
        // A single event for press and release means that the chord gives no KeyEvent on either,
        // and that the control character gives no TextEvent. The assert has to stop the test here
        // because events[0] is read next.
        ASSERT_EQ(events.size(), 1u) << static_cast<int>(c.expect_key);
        switch (c.action) {
            case ClipboardAction::Copy: {
                auto& e = std::get<CopyEvent>(events[0]);
                EXPECT_EQ(e.key, c.expect_key);
                EXPECT_EQ(e.modifiers, c.expect_mods);
                break;
            }
            case ClipboardAction::Cut: {
                auto& e = std::get<CutEvent>(events[0]);
                EXPECT_EQ(e.key, c.expect_key);
                EXPECT_EQ(e.modifiers, c.expect_mods);
                break;
            }
            case ClipboardAction::Paste: {
                auto& e = std::get<PasteEvent>(events[0]);
                EXPECT_EQ(e.text, "clip");
                EXPECT_EQ(e.key, c.expect_key);
                EXPECT_EQ(e.modifiers, c.expect_mods);
                break;
            }
        }
    }
    // Neighbours of the chords stay keys: Alt+C, plain Insert and Delete,
    // Ctrl+Delete.
    for (auto [key, mods] :
         {std::pair{Qt::Key_C, Qt::KeyboardModifiers(Qt::AltModifier)},
          std::pair{Qt::Key_Insert, Qt::KeyboardModifiers()}, std::pair{Qt::Key_Delete, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Delete, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        auto events = w.press(key, mods);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_TRUE(std::get<KeyEvent>(events[0]).pressed);
        EXPECT_FALSE(std::get<KeyEvent>(events[1]).pressed);
    }
    // The frame's modifiers follow the chord although no key event came.
    Modifiers seen;
    w.update = [&](Ui& ui) { seen = ui.input().modifiers(); };
    // Only the chord's press is sent, and step() then runs a frame on it. That frame must report
    // Ctrl and Shift as held.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(w.native(), &copy);
    w.app->step();
    EXPECT_EQ(seen, ctrl_shift);
}

TEST(UiToolkitInputEvents, KeysTextKeypadAndNewKeys) {
    Window w;
    // Top-row 7 and keypad 7 both map to Key::Num7; the keypad flag is what tells them apart.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        Key expect;
        bool keypad;
        std::string typed;  // empty: no text event
    };
    // Text counts as typed with no modifier, with Shift, with the keypad flag, or with Ctrl and
    // Alt together. Ctrl, Alt or Meta without that pairing suppresses it, and so does a control
    // character such as the "\r" of Enter. So Ctrl+Alt+E with "€" gives three events, Alt+A with
    // "a" gives two.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", Key::A, false, "a"},
        {Qt::Key_A, Qt::ShiftModifier, "A", Key::A, false, "A"},
        {Qt::Key_A, Qt::AltModifier, "a", Key::A, false, ""},  // a shortcut, not typing
        {Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier, "A", Key::A, false, ""},
        {Qt::Key_A, Qt::ControlModifier, QString(QChar(1)), Key::A, false, ""},
        {Qt::Key_A, Qt::MetaModifier, "a", Key::A, false, ""},
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, "\u20ac", Key::E, false, "\u20ac"},  // AltGr as Ctrl+Alt
        {Qt::Key_7, Qt::KeypadModifier, "7", Key::Num7, true, "7"},
        {Qt::Key_7, Qt::NoModifier, "7", Key::Num7, false, "7"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", Key::Enter, true, ""},
        {Qt::Key_Home, Qt::KeypadModifier, {}, Key::Home, true, ""},  // Num Lock off
        {Qt::Key_Menu, Qt::NoModifier, {}, Key::Menu, false, ""},
        {Qt::Key_F12, Qt::NoModifier, {}, Key::F12, false, ""},
        {Qt::Key_F13, Qt::NoModifier, {}, Key::F13, false, ""},
        {Qt::Key_F18, Qt::ShiftModifier, {}, Key::F18, false, ""},
        {Qt::Key_F24, Qt::NoModifier, {}, Key::F24, false, ""},
        {Qt::Key_F25, Qt::NoModifier, {}, Key::F25, false, ""},
        {Qt::Key_F35, Qt::AltModifier, {}, Key::F35, false, ""},
        {Qt::Key_Colon, Qt::ShiftModifier, ":", Key::Colon, false, ":"},
        {Qt::Key_Question, Qt::ShiftModifier, "?", Key::Questionmark, false, "?"},
        {Qt::Key_Bar, Qt::AltModifier | Qt::ShiftModifier, "|", Key::Pipe, false, ""},
        {Qt::Key_Back, Qt::NoModifier, {}, Key::BrowserBack, false, ""},
    };
    for (const Case& c : cases) {
        auto events = w.press(c.key, c.mods, c.text);
        const std::string label = c.text.toStdString() + " key " + std::to_string(static_cast<int>(c.expect));
        // The order is key down, then the text if there is one, then key up. "a" gives three
        // events with the text at index 1; F13 gives two, which is why the release is read with
        // back().
        ASSERT_EQ(events.size(), c.typed.empty() ? 2u : 3u) << label;
        const auto& down = std::get<KeyEvent>(events[0]);
        EXPECT_EQ(down.key, c.expect) << label;
        EXPECT_EQ(down.keypad, c.keypad) << label;
        EXPECT_TRUE(down.pressed);
        if (!c.typed.empty()) {
            EXPECT_EQ(std::get<TextEvent>(events[1]).text, c.typed) << label;
        }
        EXPECT_FALSE(std::get<KeyEvent>(events.back()).pressed) << label;
    }
}

TEST(UiToolkitInputEvents, WheelInPointsAndLines) {
    Window w;
    QStyleHints* hints = QGuiApplication::styleHints();
    // The setting belongs to the whole application, so it is saved here and put back before the
    // first assert, which could leave the test early.
    const int lines = hints->wheelScrollLines();
    hints->setWheelScrollLines(4);
    // Qt counts 120 angle units to a wheel notch, so -240 is -2 notches, and at 4 lines each the
    // delta becomes -8 lines. The conversion happens while the event is sent, so the setting must
    // be in place by then.
    QWheelEvent notches({10, 10}, {10, 10}, {}, {0, -240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Both deltas are filled in and the pixel delta must win: -14 passes through as points. Taken
    // as an angle it would be -14 / 120 * 4, about -0.47 lines.
    QWheelEvent touchpad({10, 10}, {10, 10}, {0, -14}, {0, -14}, Qt::NoButton, Qt::ShiftModifier, Qt::ScrollUpdate,
                         false);
    auto events = w.send({&notches, &touchpad});
    hints->setWheelScrollLines(lines);
    ASSERT_EQ(events.size(), 2u);
    const auto& two = std::get<WheelEvent>(events[0]);
    EXPECT_EQ(two.unit, WheelUnit::Line);
    EXPECT_FLOAT_EQ(two.delta.y, -8);
    const auto& points = std::get<WheelEvent>(events[1]);
    EXPECT_EQ(points.unit, WheelUnit::Point);
    EXPECT_FLOAT_EQ(points.delta.y, -14);
    EXPECT_TRUE(points.modifiers.shift);
}

TEST(UiToolkitInputEvents, InputMethodGoesOnAndOffWithTheTextWidget) {
    Window w;
    bool wants_text = false;
    // Grows over the whole test, so the sizes checked below are running totals: 1 after switching
    // on, 4 after the commit, 5 after switching off.
    std::vector<Event> seen;
    w.update = [&](Ui& ui) {
        for (const Event& e : ui.input().events()) {
            if (std::holds_alternative<ImeEnabled>(e) || std::holds_alternative<ImeDisabled>(e) ||
                std::holds_alternative<ImePreedit>(e) || std::holds_alternative<ImeCommit>(e)) {
                seen.push_back(e);
            }
        }
        // Calling set_ime_rect in a frame is what asks for text input; a frame that leaves it out
        // gives it up.
        if (wants_text) ui.set_ime_rect({{10, 10}, {12, 26}});
    };
    wants_text = true;
    w.app->step(true);  // asks for text input: "on" reaches the next frame
    w.app->step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ImeEnabled>(seen[0]));
    QInputMethodEvent preedit("하", {});
    // This event has a commit string and an empty pre-edit string. It becomes two toolkit events,
    // ImeCommit and then an empty ImePreedit, so two Qt events add three entries to seen.
    QInputMethodEvent commit;
    commit.setCommitString("한");
    QCoreApplication::sendEvent(w.native(), &preedit);
    QCoreApplication::sendEvent(w.native(), &commit);
    w.app->step();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(std::get<ImePreedit>(seen[1]).text, "하");
    EXPECT_EQ(std::get<ImeCommit>(seen[2]).text, "한");
    EXPECT_EQ(std::get<ImePreedit>(seen[3]).text, "");  // the commit ends the pre-edit
    wants_text = false;
    // This frame no longer calls set_ime_rect; as with switching on, the change shows up as an
    // event in the frame after it.
    w.app->step(true);
    w.app->step();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<ImeDisabled>(seen[4]));
    // Nothing more while it stays off.
    w.app->step(true);
    EXPECT_EQ(seen.size(), 5u);
}

// A URI list as a file manager offers it, one entry per line.
std::unique_ptr<QMimeData> file_drag_uri_list(std::initializer_list<const char*> uris) {
    auto mime = std::make_unique<QMimeData>();
    QByteArray list;
    for (const char* uri : uris)
        list += QByteArray(uri) + "\r\n";
    // The list is stored as raw bytes, so percent escapes reach the toolkit undecoded. Drag events
    // keep only a pointer to the data, so the returned object must outlive them.
    mime->setData("text/uri-list", list);
    return mime;
}

// Uses EXPECT because the ASSERT macros need a function that returns void. On a bad index or
// another event type it records a failure and returns an empty list, so the caller can go on.
std::vector<std::string> file_drag_hovered(const std::vector<Event>& events, std::size_t index) {
    EXPECT_LT(index, events.size());
    if (index >= events.size()) return {};
    const auto* hovered = std::get_if<FilesHovered>(&events[index]);
    EXPECT_NE(hovered, nullptr) << "event " << index << " is no hover";
    return hovered ? hovered->paths : std::vector<std::string>{};
}

TEST(UiToolkitFileDrag, OnlyLocalFileEntriesBecomePathsAndTheDragIsTakenAsACopy) {
    Window w;
    const auto mime = file_drag_uri_list({
        "file:///tmp/drop/a.txt",
        "http://example.com/b.txt",
        "file:///tmp/drop/with%20space%20%ED%95%9C.txt",
        "file://localhost/tmp/drop/c.txt",
        "file://fileserver/share/d.txt",
        "sftp://host/e.txt",
        "file:///tmp/drop/50%25.txt",
    });
    // Four of the seven entries remain, in their original order. The host "localhost" counts as
    // this machine while "fileserver" does not, and escapes are decoded once, so "50%25" becomes
    // "50%".
    const std::vector<std::string> local = {"/tmp/drop/a.txt", "/tmp/drop/with space 한.txt", "/tmp/drop/c.txt",
                                            "/tmp/drop/50%.txt"};
    const QPointF at(40, 30);
    // Copy and move are both offered and the toolkit must pick copy: a move would tell the drag's
    // source that it may remove its files.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.native(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "the desktop shows a copy cursor";
    QDragMoveEvent move(QPoint(60, 40), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.native(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(60, 40), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.native(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    const std::vector<Event> events = w.app->input(w.handle)->take();
    // Enter and move each give a hover with the full list. The drop gives two events, the end of
    // the hover first and the files after it.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(file_drag_hovered(events, 0), local);
    EXPECT_EQ(file_drag_hovered(events, 1), local);
    EXPECT_TRUE(std::holds_alternative<FilesHoverEnded>(events[2]));
    const auto* dropped = std::get_if<FilesDropped>(&events[3]);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->paths, local);
}

TEST(UiToolkitFileDrag, ADragWithoutLocalFilesIsRefusedAndLeavesNoPaths) {
    Window w;
    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> mime;
    };
    Case cases[] = {
        {"web links only", file_drag_uri_list({"http://example.com/a", "https://example.com/b"})},
        {"another machine's file", file_drag_uri_list({"file://fileserver/share/a.txt"})},
        {"plain text", std::make_unique<QMimeData>()},
    };
    // The text looks like a path but is not offered as a URI list, so it must not count as a file.
    cases[2].mime->setText("/tmp/not-a-uri-list");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, c.mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.native(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        // The drop is sent even though the enter was refused, to check that it yields no
        // FilesDropped either.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, c.mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.native(), &drop);
        EXPECT_FALSE(drop.isAccepted());
        const std::vector<Event> events = w.app->input(w.handle)->take();
        // The queue is emptied in each round, so the one event belongs to this case alone: the
        // refused enter queued no hover.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<FilesHoverEnded>(events[0])) << "a drop always ends the hover";
    }
}

TEST(UiToolkitFileDrag, FramesSeeTheHoverUntilItEndsAndADropOnce) {
    Window w;
    std::vector<std::string> hovered;
    std::vector<std::vector<std::string>> taken_per_pass;
    bool lay_out_twice = false;
    // hovered keeps the value of the latest pass, while taken_per_pass gains one entry per pass,
    // empty when nothing was dropped.
    w.update = [&](Ui& ui) {
        hovered = ui.input().hovered_files();
        taken_per_pass.push_back(ui.input().take_dropped_files());
        // Asking only in pass 0 limits the frame to two passes; the second one is kept.
        if (lay_out_twice && ui.pass() == 0) ui.request_discard();
    };
    const auto mime = file_drag_uri_list({"file:///tmp/drop/a.txt", "file:///tmp/drop/b.txt"});
    const std::vector<std::string> both = {"/tmp/drop/a.txt", "/tmp/drop/b.txt"};
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.native(), &enter);
    w.app->step();
    EXPECT_EQ(hovered, both);
    // A frame without drag events still sees the drag over the window.
    w.app->step(true);
    EXPECT_EQ(hovered, both);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(w.native(), &leave);
    w.app->step();
    EXPECT_TRUE(hovered.empty());

    // The enter is sent again so that the drop below has a hover to end.
    QCoreApplication::sendEvent(w.native(), &enter);
    w.app->step();
    EXPECT_EQ(hovered, both);
    // Earlier frames added entries too; clearing them leaves just the passes of the drop's frame
    // to count.
    taken_per_pass.clear();
    lay_out_twice = true;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.native(), &drop);
    w.app->step();
    EXPECT_TRUE(hovered.empty()) << "a drop ends the hover";
    ASSERT_EQ(taken_per_pass.size(), 2u);
    // The first pass takes the files although its layout is thrown away, so a caller must act on
    // them in the pass that receives them.
    EXPECT_EQ(taken_per_pass[0], both);
    EXPECT_TRUE(taken_per_pass[1].empty()) << "the pass laid out again does not drop the files a second time";
    lay_out_twice = false;
    taken_per_pass.clear();
    // One more frame without events checks that the files do not come back: a single pass, and
    // nothing to take.
    w.app->step(true);
    ASSERT_EQ(taken_per_pass.size(), 1u);
    EXPECT_TRUE(taken_per_pass[0].empty());
}

}  // namespace
}  // namespace ui_toolkit
