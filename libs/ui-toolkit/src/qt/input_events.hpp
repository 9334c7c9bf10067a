#pragma once

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWheelEvent>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui_toolkit/input.hpp"

namespace ui_toolkit::qt {

Key key_from_qt(int qt_key);

// A pointer button Qt hands over: its name here and the X server's number.
struct PointerButtonNames {
    Qt::MouseButton qt;
    PointerButton ours;
    std::uint32_t x;
};
// None for a button the toolkit takes no presses of.
const PointerButtonNames* pointer_button_names(Qt::MouseButton button);
const PointerButtonNames* pointer_button_names(std::uint32_t x_button);
Modifiers modifiers_from_qt(Qt::KeyboardModifiers m);

// Appends what a key press or release means: a clipboard event for the
// chords of the shortcut table (asking `clipboard_text` only for a paste),
// otherwise the key event and, for a press that types, its text.
void push_key(InputQueue& queue, const QKeyEvent& event, const std::function<std::string()>& clipboard_text);

// Appends a wheel event: pixel deltas in points, else notches (see
// `wheel_notches`).
void push_wheel(InputQueue& queue, const QWheelEvent& event, float zoom, int lines_per_notch);

// Appends the commit, then the pre-edit (empty when the composition ended).
void push_input_method(InputQueue& queue, const QInputMethodEvent& event);

// The local files of a drag's URI list, in its order: "file" URLs of this
// machine, percent-decoded as QUrl does; any other entry is skipped.
std::vector<std::string> local_file_paths(const QMimeData* mime);

}  // namespace ui_toolkit::qt
