#include "qt/native_window.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

namespace ui_toolkit::qt {
namespace {

std::optional<PointerButton> button_from_qt(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return PointerButton::Primary;
        case Qt::RightButton:
            return PointerButton::Secondary;
        case Qt::MiddleButton:
            return PointerButton::Middle;
        case Qt::BackButton:
            return PointerButton::Back;
        case Qt::ForwardButton:
            return PointerButton::Forward;
        default:
            return std::nullopt;
    }
}

}  // namespace

Key key_from_qt(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<Key>(static_cast<int>(Key::A) + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - Qt::Key_F1));
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::Enter;
        case Qt::Key_Escape:
            return Key::Escape;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return Key::Tab;
        case Qt::Key_Backspace:
            return Key::Backspace;
        case Qt::Key_Delete:
            return Key::Delete;
        case Qt::Key_Insert:
            return Key::Insert;
        case Qt::Key_Home:
            return Key::Home;
        case Qt::Key_End:
            return Key::End;
        case Qt::Key_PageUp:
            return Key::PageUp;
        case Qt::Key_PageDown:
            return Key::PageDown;
        case Qt::Key_Left:
            return Key::ArrowLeft;
        case Qt::Key_Right:
            return Key::ArrowRight;
        case Qt::Key_Up:
            return Key::ArrowUp;
        case Qt::Key_Down:
            return Key::ArrowDown;
        case Qt::Key_Space:
            return Key::Space;
        case Qt::Key_Minus:
            return Key::Minus;
        case Qt::Key_Plus:
            return Key::Plus;
        case Qt::Key_Equal:
            return Key::Equals;
        case Qt::Key_Comma:
            return Key::Comma;
        case Qt::Key_Period:
            return Key::Period;
        case Qt::Key_Slash:
            return Key::Slash;
        case Qt::Key_Backslash:
            return Key::Backslash;
        case Qt::Key_Semicolon:
            return Key::Semicolon;
        case Qt::Key_Apostrophe:
            return Key::Quote;
        case Qt::Key_QuoteLeft:
            return Key::Backtick;
        case Qt::Key_BracketLeft:
            return Key::OpenBracket;
        case Qt::Key_BracketRight:
            return Key::CloseBracket;
        default:
            return Key::Unknown;
    }
}

Modifiers modifiers_from_qt(Qt::KeyboardModifiers m) {
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier),
            m.testFlag(Qt::MetaModifier)};
}

NativeWindow::NativeWindow() : backing_store_(this) {
    setSurfaceType(QSurface::RasterSurface);
}

void NativeWindow::set_ime_rect(std::optional<QRectF> rect) {
    if (rect == ime_rect_) return;
    ime_rect_ = rect;
    if (QGuiApplication::focusWindow() == this) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
    }
}

bool NativeWindow::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            queue_.push(PointerMoved{to_points(m->position())});
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (auto b = button_from_qt(m->button())) {
                queue_.pointer_button(to_points(m->position()), *b, e->type() == QEvent::MouseButtonPress,
                                      static_cast<double>(m->timestamp()) / 1000.0, modifiers_from_qt(m->modifiers()));
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            break;  // the press before it was counted already
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(e);
            Modifiers mods = modifiers_from_qt(w->modifiers());
            if (!w->pixelDelta().isNull()) {
                QPointF d = w->pixelDelta().toPointF() / zoom_;
                queue_.push(WheelEvent{{static_cast<float>(d.x()), static_cast<float>(d.y())}, WheelUnit::Point, mods});
            } else {
                // angleDelta counts eighths of a degree; a notch is 15 degrees.
                float lines = static_cast<float>(QGuiApplication::styleHints()->wheelScrollLines());
                QPointF notches = w->angleDelta().toPointF() / 120.0;
                queue_.push(
                    WheelEvent{{static_cast<float>(notches.x()) * lines, static_cast<float>(notches.y()) * lines},
                               WheelUnit::Line,
                               mods});
            }
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool press = e->type() == QEvent::KeyPress;
            Modifiers mods = modifiers_from_qt(k->modifiers());
            if (press && k->matches(QKeySequence::Copy)) {
                queue_.push(CopyEvent{});
            } else if (press && k->matches(QKeySequence::Cut)) {
                queue_.push(CutEvent{});
            } else if (press && k->matches(QKeySequence::Paste)) {
                queue_.push(PasteEvent{QGuiApplication::clipboard()->text().toStdString()});
            }
            queue_.push(KeyEvent{key_from_qt(k->key()), mods, press, k->isAutoRepeat()});
            QString text = k->text();
            if (press && !text.isEmpty() && text.at(0).isPrint() && !mods.ctrl && !mods.meta) {
                queue_.push(TextEvent{text.toStdString()});
            }
            break;
        }
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(e);
            if (!im->commitString().isEmpty()) queue_.push(ImeCommit{im->commitString().toStdString()});
            int cursor = static_cast<int>(im->preeditString().size());
            for (const auto& a : im->attributes()) {
                if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
            }
            queue_.push(ImePreedit{im->preeditString().toStdString(), cursor});
            break;
        }
        case QEvent::InputMethodQuery: {
            auto* q = static_cast<QInputMethodQueryEvent*>(e);
            q->setValue(Qt::ImEnabled, ime_rect_.has_value());
            if (ime_rect_) q->setValue(Qt::ImCursorRectangle, *ime_rect_);
            q->setValue(Qt::ImHints, QVariant::fromValue<int>(Qt::ImhNone));
            q->accept();
            return true;
        }
        case QEvent::Leave:
            queue_.push(PointerLeft{});
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            queue_.push(WindowFocusEvent{e->type() == QEvent::FocusIn});
            break;
        case QEvent::Close:
            close_requested = true;
            needs_frame = true;
            e->ignore();  // the application closes the window after a frame that lets it
            return true;
        case QEvent::Expose:
        case QEvent::Resize:
            full_repaint = true;
            needs_frame = true;
            break;
        case QEvent::UpdateRequest:
            needs_frame = true;
            break;
        default:
            break;
    }
    return QWindow::event(e);
}

}  // namespace ui_toolkit::qt
