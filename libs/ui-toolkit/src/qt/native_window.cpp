#include "qt/native_window.hpp"

#include <QClipboard>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include "qt/input_events.hpp"

namespace ui_toolkit::qt {
namespace {

// The local files a drag or drop brings. Only one that brings some is
// taken (as a copy where the source offers one), so the desktop shows a
// copy cursor for those and a refusal for the rest.
std::vector<std::string> native_window_take_files(QDropEvent& d) {
    std::vector<std::string> paths = local_file_paths(d.mimeData());
    if (paths.empty()) {
        d.ignore();
    } else if (d.possibleActions().testFlag(Qt::CopyAction)) {
        d.setDropAction(Qt::CopyAction);
        d.accept();
    } else {
        d.acceptProposedAction();
    }
    return paths;
}

}  // namespace

NativeWindow::NativeWindow() : backing_store_(this) {
    setSurfaceType(QSurface::RasterSurface);
}

void NativeWindow::set_ime_rect(std::optional<QRectF> rect) {
    if (rect == ime_rect_) return;
    if (rect.has_value() != ime_rect_.has_value()) {
        // Widgets hear when text input starts and stops, to drop a pre-edit.
        if (rect) {
            queue_.push(ImeEnabled{});
        } else {
            queue_.push(ImeDisabled{});
        }
    }
    ime_rect_ = rect;
    if (QGuiApplication::focusWindow() == this) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
    }
}

// No motion event comes when the window moves or grows under a pointer that
// rests (maximized by its own button, say): the pointer would stay where it
// was over the window before, and so would the hover and tooltip of what lay
// under it then. Where it is over the window now is asked instead.
void NativeWindow::pointer_after_geometry_change() {
    if (!pointer_over_ || !isVisible()) return;
    const QPointF local = mapFromGlobal(QPointF(QCursor::pos(screen())));
    if (QRectF(QPointF(0, 0), QSizeF(size())).contains(local)) {
        queue_.push(PointerMoved{to_points(local)});
        needs_frame = true;
    } else {
        queue_.push(PointerLeft{});
        pointer_over_ = false;
        needs_frame = true;
    }
}

bool NativeWindow::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            queue_.push(PointerMoved{to_points(m->position())});
            pointer_over_ = true;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            const bool pressed = e->type() == QEvent::MouseButtonPress;
            const PointerButtonNames* names = pointer_button_names(m->button());
            if (!names) break;
            queue_.pointer_button(to_points(m->position()), names->ours, pressed,
                                  static_cast<double>(m->timestamp()) / 1000.0, modifiers_from_qt(m->modifiers()));
            // The keys that overtook the click come after it.
            if (held_clicks_.ends_wait({static_cast<std::uint32_t>(m->timestamp()), names->x, pressed}))
                queue_.release_held();
            break;
        }
        case QEvent::MouseButtonDblClick:
            break;  // the press before it was counted already
        case QEvent::Wheel:
            push_wheel(queue_, *static_cast<QWheelEvent*>(e), zoom_, QGuiApplication::styleHints()->wheelScrollLines());
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            // Typed after a click the server still holds: it and what is
            // typed after it wait for the click.
            if (held_clicks_.overtook(
                    {static_cast<std::uint32_t>(k->timestamp()), k->nativeScanCode(), e->type() == QEvent::KeyPress}))
                queue_.hold_typing(InputQueue::Clock::now());
            push_key(queue_, *k, [] { return QGuiApplication::clipboard()->text().toStdString(); });
            break;
        }
        case QEvent::InputMethod:
            push_input_method(queue_, *static_cast<QInputMethodEvent*>(e));
            break;
        case QEvent::InputMethodQuery: {
            auto* q = static_cast<QInputMethodQueryEvent*>(e);
            q->setValue(Qt::ImEnabled, ime_rect_.has_value());
            if (ime_rect_) q->setValue(Qt::ImCursorRectangle, *ime_rect_);
            q->setValue(Qt::ImHints, QVariant::fromValue<int>(Qt::ImhNone));
            q->accept();
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (auto paths = native_window_take_files(*static_cast<QDropEvent*>(e)); !paths.empty())
                queue_.push(FilesHovered{std::move(paths)});
            return true;
        case QEvent::DragLeave:
            queue_.push(FilesHoverEnded{});
            e->accept();
            return true;
        case QEvent::Drop: {
            std::vector<std::string> paths = native_window_take_files(*static_cast<QDropEvent*>(e));
            queue_.push(FilesHoverEnded{});
            if (!paths.empty()) queue_.push(FilesDropped{std::move(paths)});
            return true;
        }
        case QEvent::Leave:
            queue_.push(PointerLeft{});
            pointer_over_ = false;
            break;
        case QEvent::Move:
            pointer_after_geometry_change();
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
        case QEvent::Resize:
            pointer_after_geometry_change();
            full_repaint = true;
            needs_frame = true;
            break;
        case QEvent::Expose:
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
