#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui_toolkit/geometry.hpp"

namespace ui_toolkit {

// clang-format off
enum class Key : std::uint16_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Space,
    Minus, Plus, Equals, Comma, Period, Slash, Backslash, Semicolon, Quote, Backtick, OpenBracket, CloseBracket,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Menu,  // the context-menu key
    F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
    // Keys that few keyboards have or that Qt reports only on some systems;
    // a chord stored with one of them still reads back.
    F25, F26, F27, F28, F29, F30, F31, F32, F33, F34, F35,
    Copy, Cut, Paste, BrowserBack,
    Colon, Pipe, Questionmark, Exclamationmark, OpenCurlyBracket, CloseCurlyBracket,
    // The modifier keys as keys of their own; Qt reports them as modifiers,
    // so they are never pressed.
    ShiftLeft, ShiftRight, ControlLeft, ControlRight, AltLeft, AltRight, MetaLeft, SuperLeft, SuperRight,
};
// clang-format on

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;

    static constexpr Modifiers none() { return {}; }
    static constexpr Modifiers with_ctrl() { return {.ctrl = true}; }
    static constexpr Modifiers with_shift() { return {.shift = true}; }
    friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

enum class PointerButton : std::uint8_t { Primary, Secondary, Middle, Back, Forward };
enum class WheelUnit : std::uint8_t { Point, Line, Page };

struct KeyEvent {
    Key key = Key::Unknown;
    Modifiers modifiers{};
    bool pressed = true;
    bool repeat = false;
    // The key sits on the numeric keypad (its digits, operators and Enter).
    bool keypad = false;
};
struct TextEvent {
    std::string text;
};
struct PointerMoved {
    Vec2 pos{};
};
struct PointerLeft {};
struct PointerButtonEvent {
    Vec2 pos{};
    PointerButton button = PointerButton::Primary;
    bool pressed = true;
    // 1 for a single click, 2 for a double click, 3 for a triple click.
    int click_count = 1;
    Modifiers modifiers{};
};
struct WheelEvent {
    // Positive y scrolls the content down (towards its start), as a wheel
    // turned away from the user does.
    Vec2 delta{};
    WheelUnit unit = WheelUnit::Point;
    Modifiers modifiers{};
};
// The input method's uncommitted text; empty text ends the pre-edit.
struct ImePreedit {
    std::string text;
    int cursor = 0;  // in characters within the pre-edit
};
struct ImeCommit {
    std::string text;
};
// The clipboard shortcuts arrive as these events instead of key events;
// `key` and `modifiers` tell which chord it was (a terminal copies rather
// than sends Ctrl+C when Shift is held or the chord used Insert).
struct CopyEvent {
    Modifiers modifiers{};
    Key key = Key::Unknown;
};
struct CutEvent {
    Modifiers modifiers{};
    Key key = Key::Unknown;
};
struct PasteEvent {
    std::string text;
    Modifiers modifiers{};
    Key key = Key::Unknown;
};
// The input method was switched on (a text widget asked for text input) or
// off; a widget drops its pre-edit on either.
struct ImeEnabled {};
struct ImeDisabled {};
struct WindowFocusEvent {
    bool focused = false;
};
// Files of the desktop dragged over the window, by their local paths: the
// drag entered or moved, or it left or ended; and files dropped on it.
struct FilesHovered {
    std::vector<std::string> paths;
};
struct FilesHoverEnded {};
struct FilesDropped {
    std::vector<std::string> paths;
};

using Event = std::variant<KeyEvent, TextEvent, PointerMoved, PointerLeft, PointerButtonEvent, WheelEvent, ImePreedit,
                           ImeCommit, CopyEvent, CutEvent, PasteEvent, WindowFocusEvent, ImeEnabled, ImeDisabled,
                           FilesHovered, FilesHoverEnded, FilesDropped>;

enum class ClipboardAction : std::uint8_t { Copy, Cut, Paste };

// The one table of clipboard shortcuts: Ctrl+C and Ctrl+Insert copy, Ctrl+X
// and Shift+Delete cut, Ctrl+V and Shift+Insert paste, each also with Shift
// added. A chord in it becomes a copy, cut or paste event and never a key
// event, so a terminal cannot both copy and send Ctrl+C.
std::optional<ClipboardAction> clipboard_action(Key key, Modifiers modifiers);

// Whether a key press with these modifiers may also type its text: not with
// Ctrl, Alt or the command key alone (shortcuts), but with Ctrl and Alt
// together, which is how AltGr arrives on some systems.
bool key_types_text(Modifiers modifiers);

// A wheel turned by whole notches: `lines_per_notch` lines each, or a page
// each when the system scrolls a screen per notch (no lines per notch).
WheelEvent wheel_notches(Vec2 notches, int lines_per_notch, Modifiers modifiers = {});

// What a walk over a frame's events does with each one.
enum class EventUse : std::uint8_t { Keep, Consume };

// Counts clicks into double and triple clicks: a press of the same button
// close in time and place to the previous one raises the count.
class ClickCounter {
public:
    explicit ClickCounter(double interval_seconds = 0.4, float distance = 6)
        : interval_(interval_seconds), distance_(distance) {}
    int press(Vec2 pos, PointerButton button, double time);

private:
    double interval_;
    float distance_;
    std::optional<PointerButton> last_button_{};
    Vec2 last_pos_{};
    double last_time_ = 0;
    int count_ = 0;
};

// What a frame did to where the keys go, for the typing that waits behind a
// key that acts.
struct KeyboardSettling {
    // The keyboard focus is on another widget than before the frame (or on
    // none).
    bool focus_moved = false;
    // A dialog or popup over the page came or went.
    bool layers_changed = false;
    // A dialog or popup lies over the page.
    bool covered = false;
};

// Collects one window's input between two frames, in arrival order. Every
// platform event and every synthetic test event goes through here.
class InputQueue {
public:
    using Clock = std::chrono::steady_clock;
    // The longest typing waits behind a held click (`hold_typing`): past it
    // the click is taken as kept by the window manager.
    static constexpr Clock::duration kHeldClickWait = std::chrono::seconds(1);
    // The most frames the keys after a key that acts wait for the keyboard
    // to settle where it sent it.
    static constexpr int kMostWaitingFrames = 4;

    void push(Event event);
    // A pointer press or release with the click count filled in; `time` is
    // the window system's, in seconds.
    void pointer_button(Vec2 pos, PointerButton button, bool pressed, double time, Modifiers modifiers = {});
    // The keys and text pushed from now on were typed after a click the
    // window system holds back (a window manager that raises a window on a
    // click holds the pointer until it has, and lets the keys typed after
    // the click through first): they wait until `release_held`, when the
    // click has been pushed, so they reach the widget it gives the focus
    // to; at most `kHeldClickWait` after the first of them.
    void hold_typing(Clock::time_point now);
    void release_held();
    // Hands over typing that waited for longer than it may.
    void release_overdue(Clock::time_point now);
    // While typing waits, the moment `release_overdue` hands it over.
    std::optional<Clock::time_point> held_until() const;
    std::vector<Event> take() { return std::exchange(events_, {}); }
    // The events one frame should see, the rest left for the frames after
    // it: a frame ends before a press or a key that follows a pointer press
    // or release in it, before a press or a key that acts (one without text
    // of its own: Escape, Enter, Tab, an arrow, a chord) that follows keys,
    // and before keys that follow a key that acts. Input that arrives faster
    // than frames (a tap, a remote desktop, a password manager typing, a
    // busy frame) would otherwise judge a second click against what the
    // frame before the first one drew, send keys typed after a click, a Tab
    // or the Escape that closes a dialog to the widget the focus left, and
    // drop an Enter that a form's button, still disabled before the keys,
    // did not take. Where a dialog or popup lay over the page, or the frame
    // moved the focus, keys after a key that acts (there or arriving later)
    // also wait out the frame after its own, as the frame that finds a
    // closed dialog gone gives the focus back only at its end, and each
    // frame after it that moved the focus or a layer, up to
    // `kMostWaitingFrames` in all.
    std::vector<Event> take_frame();
    // After each frame: what it did to where the keys go.
    void frame_done(KeyboardSettling settling);
    bool empty() const { return events_.empty(); }

private:
    std::vector<Event> take_first(std::size_t count);

    std::vector<Event> events_{};
    ClickCounter clicks_;
    int last_click_count_ = 1;
    // Typing that waits behind a held click, and until when at most.
    bool holding_ = false;
    std::vector<Event> held_{};
    Clock::time_point held_until_{};
    // The last batch held a key that acts; typing waits after it, and for
    // how many frames it has.
    bool acted_ = false;
    bool waiting_ = false;
    int waited_ = 0;
};

// One frame's input of one window, with the events widgets have consumed.
class FrameInput {
public:
    FrameInput() = default;
    FrameInput(std::vector<Event> events, double time, std::uint64_t frame);

    const std::vector<Event>& events() const { return events_; }
    double time() const { return time_; }
    std::uint64_t frame() const { return frame_; }
    // Seconds since the previous frame.
    double delta_time() const { return delta_time_; }
    void set_delta_time(double dt) { delta_time_ = dt; }

    // Pointer position at the start and at the end of the frame's events.
    std::optional<Vec2> pointer_before() const { return pointer_before_; }
    std::optional<Vec2> pointer() const { return pointer_; }
    Modifiers modifiers() const { return modifiers_; }
    void set_pointer_state(std::optional<Vec2> before, Modifiers modifiers);
    // The local files dragged over the window where these events left the
    // drag (empty: none), from those of the frame before.
    const std::vector<std::string>& hovered_files() const { return hovered_files_; }
    void set_hovered_files(std::vector<std::string> before);
    // The paths of the files dropped in this frame, in order; their events
    // are consumed, so one taker acts on a drop.
    std::vector<std::string> take_dropped_files();

    bool is_consumed(std::size_t index) const { return consumed_[index]; }
    void consume(std::size_t index) { consumed_[index] = true; }
    // Takes the first unconsumed press of `key` with exactly `modifiers`.
    bool consume_key(Modifiers modifiers, Key key);
    // Takes all unconsumed text, input-method commits and pastes, in order.
    std::string consume_text();
    // Sum of unconsumed wheel deltas converted to points, and consumes them.
    Vec2 consume_wheel(float line_height, float page_height);
    // Visits the unconsumed events in arrival order; those the visitor
    // answers `Consume` for are consumed. A text editor takes keys, text and
    // pastes this way, so typing and editing keys keep their order.
    template <class Visitor>
    void walk(Visitor&& visitor) {
        for (std::size_t i = 0; i < events_.size(); ++i) {
            if (!consumed_[i] && visitor(std::as_const(events_[i])) == EventUse::Consume) consumed_[i] = true;
        }
    }
    // The same moment with no events, the pointer and modifiers where these
    // events left them: what a pass that is laid out again sees.
    FrameInput settled() const;

private:
    std::vector<Event> events_{};
    std::vector<bool> consumed_{};
    double time_ = 0;
    double delta_time_ = 0;
    std::uint64_t frame_ = 0;
    std::optional<Vec2> pointer_before_{};
    std::optional<Vec2> pointer_{};
    Modifiers modifiers_{};
    std::vector<std::string> hovered_files_{};
};

}  // namespace ui_toolkit
