// How Qt's key, wheel and input-method events become the toolkit's event
// list, sent to a real (headless) window.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>

#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace {

struct Window {
    std::unique_ptr<Application> app = std::move(*Application::create({.headless = true}));
    std::function<void(Ui&)> update = [](Ui&) {};
    WindowHandle handle = app->open_window({.title = "input", .size = {200, 100}}, [this](Ui& ui) { update(ui); });
    Window() {
        app->step(true);
        app->input(handle)->take();
    }
    QWindow* native() { return static_cast<QWindow*>(app->native_window(handle)); }
    std::vector<Event> send(std::initializer_list<QEvent*> events) {
        for (QEvent* e : events)
            QCoreApplication::sendEvent(native(), e);
        return app->input(handle)->take();
    }
    std::vector<Event> press(Qt::Key key, Qt::KeyboardModifiers mods, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        return send({&down, &up});
    }
};

TEST(UiToolkitInputEvents, ClipboardChordsBecomeClipboardEventsAndNoKeys) {
    Window w;
    QGuiApplication::clipboard()->setText("clip");
    const Modifiers ctrl = Modifiers::with_ctrl(), shift = Modifiers::with_shift();
    const Modifiers ctrl_shift{.shift = true, .ctrl = true};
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
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(w.native(), &copy);
    w.app->step();
    EXPECT_EQ(seen, ctrl_shift);
}

TEST(UiToolkitInputEvents, KeysTextKeypadAndNewKeys) {
    Window w;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        Key expect;
        bool keypad;
        std::string typed;  // empty: no text event
    };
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
    };
    for (const Case& c : cases) {
        auto events = w.press(c.key, c.mods, c.text);
        const std::string label = c.text.toStdString() + " key " + std::to_string(static_cast<int>(c.expect));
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
    const int lines = hints->wheelScrollLines();
    hints->setWheelScrollLines(4);
    QWheelEvent notches({10, 10}, {10, 10}, {}, {0, -240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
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
    std::vector<Event> seen;
    w.update = [&](Ui& ui) {
        for (const Event& e : ui.input().events()) {
            if (std::holds_alternative<ImeEnabled>(e) || std::holds_alternative<ImeDisabled>(e) ||
                std::holds_alternative<ImePreedit>(e) || std::holds_alternative<ImeCommit>(e)) {
                seen.push_back(e);
            }
        }
        if (wants_text) ui.set_ime_rect({{10, 10}, {12, 26}});
    };
    wants_text = true;
    w.app->step(true);  // asks for text input: "on" reaches the next frame
    w.app->step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ImeEnabled>(seen[0]));
    QInputMethodEvent preedit("하", {});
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
    w.app->step(true);
    w.app->step();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<ImeDisabled>(seen[4]));
    // Nothing more while it stays off.
    w.app->step(true);
    EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace ui_toolkit
