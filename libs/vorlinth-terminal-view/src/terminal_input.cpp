/*
 * Turns one UI event at a time into changes on a TerminalInputFrame: bytes for the shell, requests
 * for the view, a paste waiting for confirmation and the text being composed by an input method.
 * handle_terminal_input_event picks the branch by event type, and its result tells the caller
 * whether the event was taken. Bytes are appended as events come in, so events must be passed in
 * the order they arrived.
 */
#include "vorlinth_terminal_view/terminal_input.hpp"

#include <type_traits>

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::EventUse;
using ui_toolkit::Key;
using vorlinth_terminal::TerminalKey;

void on_copy(const TerminalInputFlags& flags, TerminalInputFrame& frame) {
    // An explicit copy requests the copy even with nothing selected, so it does not turn into an
    // interrupt.
    if (flags.explicit_copy || (flags.has_selection && !flags.copy_on_select)) {
        frame.requests.copy_selection = true;
        return;
    }
    // Without a selection, or with one already copied when it was made,
    // the chord is the shell's interrupt.
    frame.input.push_back('\x03');
    frame.requests.clear_selection = true;
}

void on_paste(std::string_view text, const TerminalInputFlags& flags, TerminalInputFrame& frame) {
    std::string normalized = vorlinth_terminal::normalize_paste_line_endings(text);
    // The check runs on the normalized text, and that text is what waits for confirmation, still
    // without the bracketed-paste wrapping. On this path nothing is added to frame.input.
    if (vorlinth_terminal::paste_needs_confirmation(normalized, flags.confirm_multiline_paste,
                                                    flags.alternate_screen)) {
        frame.paste_to_confirm = std::move(normalized);
        return;
    }
    vorlinth_terminal::wrap_bracketed_paste(frame.input, normalized, flags.bracketed_paste);
}

EventUse on_key(const ui_toolkit::KeyEvent& key, const TerminalInputFlags& flags, TerminalInputFrame& frame) {
    if (!key.pressed) return EventUse::Keep;
    const ui_toolkit::Modifiers m = key.modifiers;
    // The chords handled here must be tested before the encoder, which would otherwise be offered
    // them as ordinary terminal keys.
    if (m.ctrl && m.shift && !m.alt && key.key == Key::F) {
        frame.requests.open_search = true;
        return EventUse::Consume;
    }
    if (m.ctrl && m.shift && !m.alt && key.key == Key::L && flags.command_copy) {
        frame.requests.copy_command = true;
        return EventUse::Consume;
    }
    if (flags.broadcasting && !flags.alternate_screen &&
        (key.key == Key::Tab || (key.key == Key::I && m.ctrl && !m.shift && !m.alt))) {
        frame.requests.tab_blocked = true;
        return EventUse::Consume;
    }
    // Shift+F10 opens the context menu from the keyboard.
    if (key.key == Key::F10 && m.shift && !m.ctrl && !m.alt) return EventUse::Consume;
    const bool encoded = vorlinth_terminal::encode_terminal_key(
        terminal_key_of(key.key), {.alt = m.alt, .ctrl = m.ctrl, .shift = m.shift},
        {.application_cursor = flags.application_cursor, .new_line = flags.new_line}, frame.input);
    // A key the encoder does not take stays in the event list for other handlers.
    return encoded ? EventUse::Consume : EventUse::Keep;
}

}  // namespace

bool is_explicit_copy(ui_toolkit::Modifiers held, bool insert_down) {
    return held.shift || held.meta || insert_down;
}

TerminalKey terminal_key_of(Key key) {
    // The arithmetic holds only while both enums list A to Z, and below F1 to F12, without gaps
    // and in the same order: Key::C lies 2 past Key::A and becomes the value 2 past
    // TerminalKey::A.
    if (key >= Key::A && key <= Key::Z)
        return static_cast<TerminalKey>(static_cast<int>(TerminalKey::A) +
                                        (static_cast<int>(key) - static_cast<int>(Key::A)));
    if (key >= Key::F1 && key <= Key::F12)
        return static_cast<TerminalKey>(static_cast<int>(TerminalKey::F1) +
                                        (static_cast<int>(key) - static_cast<int>(Key::F1)));
    switch (key) {
        case Key::ArrowUp:
            return TerminalKey::Up;
        case Key::ArrowDown:
            return TerminalKey::Down;
        case Key::ArrowRight:
            return TerminalKey::Right;
        case Key::ArrowLeft:
            return TerminalKey::Left;
        case Key::Home:
            return TerminalKey::Home;
        case Key::End:
            return TerminalKey::End;
        case Key::Escape:
            return TerminalKey::Escape;
        case Key::Tab:
            return TerminalKey::Tab;
        case Key::Backspace:
            return TerminalKey::Backspace;
        case Key::Enter:
            return TerminalKey::Enter;
        case Key::Insert:
            return TerminalKey::Insert;
        case Key::Delete:
            return TerminalKey::Delete;
        case Key::PageUp:
            return TerminalKey::PageUp;
        case Key::PageDown:
            return TerminalKey::PageDown;
        case Key::Space:
            return TerminalKey::Space;
        default:
            // Such keys still go to the encoder, which decides whether the event is taken.
            return TerminalKey::Other;
    }
}

EventUse handle_terminal_input_event(const ui_toolkit::Event& event, const TerminalInputFlags& flags,
                                     TerminalInputFrame& frame) {
    return std::visit(
        [&](const auto& e) -> EventUse {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ui_toolkit::CopyEvent>) {
                on_copy(flags, frame);
            } else if constexpr (std::is_same_v<E, ui_toolkit::CutEvent>) {
                // 0x18 is the control byte of Ctrl+X, X being the 24th letter. The event is
                // consumed whether or not the byte is sent.
                if (!flags.explicit_copy) frame.input.push_back('\x18');
            } else if constexpr (std::is_same_v<E, ui_toolkit::PasteEvent>) {
                on_paste(e.text, flags, frame);
            } else if constexpr (std::is_same_v<E, ui_toolkit::TextEvent>) {
                frame.input += e.text;
            } else if constexpr (std::is_same_v<E, ui_toolkit::KeyEvent>) {
                return on_key(e, flags, frame);
            } else if constexpr (std::is_same_v<E, ui_toolkit::ImePreedit>) {
                // The new composition replaces the old one and stays out of frame.input until it
                // is committed.
                frame.preedit = e.text;
            } else if constexpr (std::is_same_v<E, ui_toolkit::ImeCommit>) {
                // Cleared so that the committed text is not also shown as still being composed.
                frame.preedit.clear();
                frame.input += e.text;
            } else if constexpr (std::is_same_v<E, ui_toolkit::ImeEnabled> ||
                                 std::is_same_v<E, ui_toolkit::ImeDisabled>) {
                // Switching an input method on or off drops a leftover composition without sending
                // it.
                frame.preedit.clear();
            } else {
                return EventUse::Keep;
            }
            return EventUse::Consume;
        },
        event);
}

}  // namespace vorlinth_terminal_view
