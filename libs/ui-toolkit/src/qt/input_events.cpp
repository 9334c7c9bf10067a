/*
 * Translates Qt's key, wheel, input method and drag data into the toolkit's own events and values.
 * The push functions append to the caller's queue, and the order in which they push is the order
 * of the events there. Key and wheel input share the modifier translation, and nothing here keeps
 * state between calls. A button or key without a counterpart gives null or Key::Unknown, so
 * callers must expect both.
 */
#include "qt/input_events.hpp"

#include <QFile>
#include <QUrl>

namespace ui_toolkit::qt {
namespace {

// Steps through consecutive enumerators: from Key::A an offset of 2 gives Key::C. Key must
// therefore list its letters, its digits and each range of function keys without gaps and in Qt's
// order.
Key offset_key(Key first, int offset) {
    return static_cast<Key>(static_cast<int>(first) + offset);
}

// The X server's wheel buttons (4 to 7) are Qt's wheel events.
constexpr PointerButtonNames kPointerButtons[] = {
    {Qt::LeftButton, PointerButton::Primary, 1},    {Qt::MiddleButton, PointerButton::Middle, 2},
    {Qt::RightButton, PointerButton::Secondary, 3}, {Qt::BackButton, PointerButton::Back, 8},
    {Qt::ForwardButton, PointerButton::Forward, 9},
};

}  // namespace

// The result points into a static table, so it stays valid and the caller does not own it.
const PointerButtonNames* pointer_button_names(Qt::MouseButton button) {
    for (const PointerButtonNames& names : kPointerButtons)
        if (names.qt == button) return &names;
    return nullptr;
}

const PointerButtonNames* pointer_button_names(std::uint32_t x_button) {
    for (const PointerButtonNames& names : kPointerButtons)
        if (names.x == x_button) return &names;
    return nullptr;
}

Key key_from_qt(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return offset_key(Key::A, k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return offset_key(Key::Num0, k - Qt::Key_0);
    // Each of the three ranges of function keys starts from its own enumerator, so Key need not
    // place F13 right after F12, nor F25 right after F24.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return offset_key(Key::F1, k - Qt::Key_F1);
    if (k >= Qt::Key_F13 && k <= Qt::Key_F24) return offset_key(Key::F13, k - Qt::Key_F13);
    if (k >= Qt::Key_F25 && k <= Qt::Key_F35) return offset_key(Key::F25, k - Qt::Key_F25);
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::Enter;
        case Qt::Key_Escape:
            return Key::Escape;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab. Both become Tab here, and the Shift modifier alone
        // tells them apart.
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
        case Qt::Key_Menu:
            return Key::Menu;
        case Qt::Key_Colon:
            return Key::Colon;
        case Qt::Key_Bar:
            return Key::Pipe;
        case Qt::Key_Question:
            return Key::Questionmark;
        case Qt::Key_Exclam:
            return Key::Exclamationmark;
        case Qt::Key_BraceLeft:
            return Key::OpenCurlyBracket;
        case Qt::Key_BraceRight:
            return Key::CloseCurlyBracket;
        case Qt::Key_Copy:
            return Key::Copy;
        case Qt::Key_Cut:
            return Key::Cut;
        case Qt::Key_Paste:
            return Key::Paste;
        case Qt::Key_Back:
            return Key::BrowserBack;
        default:
            return Key::Unknown;
    }
}

Modifiers modifiers_from_qt(Qt::KeyboardModifiers m) {
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier),
            m.testFlag(Qt::MetaModifier)};
}

void push_key(InputQueue& queue, const QKeyEvent& e, const std::function<std::string()>& clipboard_text) {
    const bool press = e.type() == QEvent::KeyPress;
    const Key key = key_from_qt(e.key());
    const Modifiers mods = modifiers_from_qt(e.modifiers());
    // This comes before the ordinary key event, so a chord from the shortcut table yields neither
    // a KeyEvent nor a TextEvent.
    if (auto action = clipboard_action(key, mods)) {
        // Its release is dropped too: no key event of the chord reaches a
        // widget.
        if (!press) return;
        switch (*action) {
            case ClipboardAction::Copy:
                queue.push(CopyEvent{mods, key});
                break;
            case ClipboardAction::Cut:
                queue.push(CutEvent{mods, key});
                break;
            case ClipboardAction::Paste:
                queue.push(PasteEvent{clipboard_text(), mods, key});
                break;
        }
        return;
    }
    // The keypad flag travels separately because key_from_qt gives the same Key for a digit on the
    // keypad and one in the top row. The key event is queued before the text it types.
    queue.push(KeyEvent{key, mods, press, e.isAutoRepeat(), e.modifiers().testFlag(Qt::KeypadModifier)});
    // Converted to whole code points, so that a first character outside the basic plane is tested
    // as one and not as half a surrogate pair.
    const QList<uint> text = e.text().toUcs4();
    // Enter and Backspace can carry control characters as their text; isPrint keeps those out.
    // Repeated presses pass as well, so a held key goes on typing.
    if (press && !text.isEmpty() && QChar::isPrint(text.front()) && key_types_text(mods)) {
        queue.push(TextEvent{e.text().toStdString()});
    }
}

void push_wheel(InputQueue& queue, const QWheelEvent& w, float zoom, int lines_per_notch) {
    const Modifiers mods = modifiers_from_qt(w.modifiers());
    // Pixel deltas are preferred when present, and the return keeps the angle of the same event
    // from scrolling a second time. At a zoom of 1.5, a delta of 30 pixels becomes 20 points; zoom
    // must not be 0.
    if (!w.pixelDelta().isNull()) {
        const QPointF d = w.pixelDelta().toPointF() / zoom;
        queue.push(WheelEvent{{static_cast<float>(d.x()), static_cast<float>(d.y())}, WheelUnit::Point, mods});
        return;
    }
    // angleDelta counts eighths of a degree; a notch is 15 degrees.
    const QPointF notches = w.angleDelta().toPointF() / 120.0;
    queue.push(
        wheel_notches({static_cast<float>(notches.x()), static_cast<float>(notches.y())}, lines_per_notch, mods));
}

void push_input_method(InputQueue& queue, const QInputMethodEvent& im) {
    if (!im.commitString().isEmpty()) queue.push(ImeCommit{im.commitString().toStdString()});
    // Without a cursor attribute the cursor goes to the end of the pre-edit. It counts UTF-16
    // units, as Qt does, not bytes of the UTF-8 text sent with it.
    int cursor = static_cast<int>(im.preeditString().size());
    for (const auto& a : im.attributes()) {
        if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
    }
    // Pushed even when the text is empty, since that is how the end of a composition shows.
    queue.push(ImePreedit{im.preeditString().toStdString(), cursor});
}

std::vector<std::string> local_file_paths(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        // A file URL naming another machine would become a network path,
        // which here reads as a different local one.
        const QString host = url.host();
        const bool here = host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
        if (!here) continue;
        // For a URL that names localhost, toLocalFile() would keep the host and give
        // //localhost/tmp/a; the decoded path alone gives /tmp/a.
        const QString path = host.isEmpty() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
        if (path.isEmpty()) continue;
        // encodeName gives the bytes the file system uses for the name, which need not be UTF-8.
        const QByteArray bytes = QFile::encodeName(path);
        paths.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return paths;
}

}  // namespace ui_toolkit::qt
