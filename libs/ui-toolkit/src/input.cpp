#include "ui_toolkit/input.hpp"

#include <cmath>
#include <iterator>

namespace ui_toolkit {

std::optional<ClipboardAction> clipboard_action(Key key, Modifiers m) {
    if (m.alt || m.meta) return std::nullopt;
    // Shift may be added to every chord; what counts is Ctrl and the key.
    if (m.ctrl) {
        switch (key) {
            case Key::C:
            case Key::Insert:
                return ClipboardAction::Copy;
            case Key::X:
                return ClipboardAction::Cut;
            case Key::V:
                return ClipboardAction::Paste;
            default:
                return std::nullopt;
        }
    }
    if (m.shift && key == Key::Insert) return ClipboardAction::Paste;
    if (m.shift && key == Key::Delete) return ClipboardAction::Cut;
    return std::nullopt;
}

bool key_types_text(Modifiers m) {
    if (m.meta) return false;
    return m.ctrl == m.alt;
}

WheelEvent wheel_notches(Vec2 notches, int lines_per_notch, Modifiers modifiers) {
    if (lines_per_notch <= 0) return {notches, WheelUnit::Page, modifiers};
    return {notches * static_cast<float>(lines_per_notch), WheelUnit::Line, modifiers};
}

int ClickCounter::press(Vec2 pos, PointerButton button, double time) {
    Vec2 d = pos - last_pos_;
    bool near = std::hypot(d.x, d.y) <= distance_;
    if (last_button_ == button && near && time - last_time_ <= interval_ && count_ < 3) {
        ++count_;
    } else {
        count_ = 1;
    }
    last_button_ = button;
    last_pos_ = pos;
    last_time_ = time;
    return count_;
}

namespace {

bool is_press(const Event& e) {
    auto* b = std::get_if<PointerButtonEvent>(&e);
    return b && b->pressed;
}

// Keys and text: what the focused widget takes when it is drawn.
bool is_typing(const Event& e) {
    return std::holds_alternative<KeyEvent>(e) || std::holds_alternative<TextEvent>(e) ||
           std::holds_alternative<ImePreedit>(e) || std::holds_alternative<ImeCommit>(e) ||
           std::holds_alternative<CopyEvent>(e) || std::holds_alternative<CutEvent>(e) ||
           std::holds_alternative<PasteEvent>(e);
}

// A key pressed without text of its own (Escape, Enter, Tab, an arrow, a
// chord) acts rather than types: it closes a dialog or a menu, submits a
// form, moves the focus or chooses a row. A key that types comes with its
// text right behind it. A key of no name here acts on nothing: a modifier
// (Qt reports Shift's own press before the capital it types) or one no
// widget knows.
bool acts(const std::vector<Event>& events, std::size_t i) {
    auto* k = std::get_if<KeyEvent>(&events[i]);
    if (!k || !k->pressed || k->key == Key::Unknown) return false;
    return i + 1 == events.size() || !std::holds_alternative<TextEvent>(events[i + 1]);
}

}  // namespace

void InputQueue::push(Event event) {
    if (holding_ && is_typing(event)) {
        held_.push_back(std::move(event));
        return;
    }
    events_.push_back(std::move(event));
}

void InputQueue::hold_typing(Clock::time_point now) {
    if (holding_) return;
    holding_ = true;
    held_until_ = now + kHeldClickWait;
}

void InputQueue::release_held() {
    holding_ = false;
    events_.insert(events_.end(), std::make_move_iterator(held_.begin()), std::make_move_iterator(held_.end()));
    held_.clear();
}

void InputQueue::release_overdue(Clock::time_point now) {
    if (holding_ && now >= held_until_) release_held();
}

std::optional<InputQueue::Clock::time_point> InputQueue::held_until() const {
    return holding_ ? std::optional(held_until_) : std::nullopt;
}

std::vector<Event> InputQueue::take_frame() {
    if (waiting_ && waited_ < kMostWaitingFrames) {
        ++waited_;
        // What is no typing and came before it goes on.
        std::size_t end = 0;
        while (end < events_.size() && !is_typing(events_[end]))
            ++end;
        return take_first(end);
    }
    waiting_ = false;
    std::size_t end = 0;
    bool clicked = false;
    bool typed = false;
    bool acted = false;
    for (; end < events_.size(); ++end) {
        const Event& e = events_[end];
        const auto* k = std::get_if<KeyEvent>(&e);
        const bool typing = is_typing(e) && (!k || k->pressed);
        // What follows a click must see where the click left the focus and
        // what it opened; a click that follows keys must see what they
        // changed: a button laid out before the field that takes the keys
        // would still be disabled in their frame, and the click lost.
        if (clicked && (is_press(e) || is_typing(e))) break;
        if (typed && is_press(e)) break;
        // Keys after a key that acts go where it leaves the keyboard: to the
        // field a Tab moves the focus to, to what had the keyboard before
        // the dialog or menu an Escape or Enter closes, to the field of the
        // one a chord opens.
        if (acted && typing) break;
        // And a key that acts after keys sees what they typed (a password
        // and its Enter typed faster than frames): a dialog that reads Enter
        // before its field would find its button still disabled and drop
        // the Enter.
        if (typed && acts(events_, end)) break;
        if (std::holds_alternative<PointerButtonEvent>(e)) clicked = true;
        if (typing) typed = true;
        if (acts(events_, end)) acted = true;
    }
    acted_ = acted;
    return take_first(end);
}

void InputQueue::frame_done(KeyboardSettling settling) {
    const bool moved = settling.focus_moved || settling.layers_changed;
    if (acted_) {
        // A dialog closed by the key is found gone in the frame after it,
        // and the focus given back only at that frame's end: what is typed
        // after the key, with it or while that frame runs, waits for the
        // frame after that. On a bare page that kept its focus the keys go
        // on at once.
        acted_ = false;
        waiting_ = moved || settling.covered;
        waited_ = 0;
    } else if (waiting_) {
        waiting_ = moved;
    }
}

std::vector<Event> InputQueue::take_first(std::size_t count) {
    if (count == events_.size()) return take();
    std::vector<Event> out(std::make_move_iterator(events_.begin()),
                           std::make_move_iterator(events_.begin() + static_cast<std::ptrdiff_t>(count)));
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count));
    return out;
}

void InputQueue::pointer_button(Vec2 pos, PointerButton button, bool pressed, double time, Modifiers modifiers) {
    if (pressed) last_click_count_ = clicks_.press(pos, button, time);
    events_.push_back(PointerButtonEvent{pos, button, pressed, last_click_count_, modifiers});
}

FrameInput::FrameInput(std::vector<Event> events, double time, std::uint64_t frame)
    : events_(std::move(events)), consumed_(events_.size(), false), time_(time), frame_(frame) {}

void FrameInput::set_pointer_state(std::optional<Vec2> before, Modifiers modifiers) {
    pointer_before_ = before;
    pointer_ = before;
    modifiers_ = modifiers;
    for (const Event& e : events_) {
        if (auto* m = std::get_if<PointerMoved>(&e)) pointer_ = m->pos;
        if (auto* b = std::get_if<PointerButtonEvent>(&e)) {
            pointer_ = b->pos;
            modifiers_ = b->modifiers;
        }
        if (std::holds_alternative<PointerLeft>(e)) pointer_.reset();
        if (auto* k = std::get_if<KeyEvent>(&e)) modifiers_ = k->modifiers;
        // A clipboard chord stands in for its key event; a copy or paste a
        // menu asked for (no key) says nothing of the keyboard.
        if (auto* c = std::get_if<CopyEvent>(&e); c && c->key != Key::Unknown) modifiers_ = c->modifiers;
        if (auto* c = std::get_if<CutEvent>(&e); c && c->key != Key::Unknown) modifiers_ = c->modifiers;
        if (auto* p = std::get_if<PasteEvent>(&e); p && p->key != Key::Unknown) modifiers_ = p->modifiers;
    }
}

bool FrameInput::consume_key(Modifiers modifiers, Key key) {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        auto* k = std::get_if<KeyEvent>(&events_[i]);
        if (k && !consumed_[i] && k->pressed && k->key == key && k->modifiers == modifiers) {
            consumed_[i] = true;
            return true;
        }
    }
    return false;
}

std::string FrameInput::consume_text() {
    std::string out;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (consumed_[i]) continue;
        const std::string* text = nullptr;
        if (auto* t = std::get_if<TextEvent>(&events_[i])) text = &t->text;
        if (auto* c = std::get_if<ImeCommit>(&events_[i])) text = &c->text;
        if (auto* p = std::get_if<PasteEvent>(&events_[i])) text = &p->text;
        if (text) {
            out += *text;
            consumed_[i] = true;
        }
    }
    return out;
}

Vec2 FrameInput::consume_wheel(float line_height, float page_height) {
    Vec2 sum;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        auto* w = std::get_if<WheelEvent>(&events_[i]);
        if (!w || consumed_[i]) continue;
        float unit = w->unit == WheelUnit::Point ? 1.0f : w->unit == WheelUnit::Line ? line_height : page_height;
        sum += w->delta * unit;
        consumed_[i] = true;
    }
    return sum;
}

void FrameInput::set_hovered_files(std::vector<std::string> before) {
    hovered_files_ = std::move(before);
    for (const Event& e : events_) {
        if (auto* h = std::get_if<FilesHovered>(&e)) hovered_files_ = h->paths;
        if (std::holds_alternative<FilesHoverEnded>(e)) hovered_files_.clear();
    }
}

std::vector<std::string> FrameInput::take_dropped_files() {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        auto* d = std::get_if<FilesDropped>(&events_[i]);
        if (!d || consumed_[i]) continue;
        consumed_[i] = true;
        paths.insert(paths.end(), d->paths.begin(), d->paths.end());
    }
    return paths;
}

FrameInput FrameInput::settled() const {
    FrameInput out({}, time_, frame_);
    out.delta_time_ = delta_time_;
    out.pointer_before_ = pointer_;
    out.pointer_ = pointer_;
    out.modifiers_ = modifiers_;
    out.hovered_files_ = hovered_files_;
    return out;
}

}  // namespace ui_toolkit
