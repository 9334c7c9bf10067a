#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlinth_terminal {

// The keys the encoder tells apart; a view maps its toolkit's keys onto
// these (anything else is Other).
enum class TerminalKey : std::uint8_t {
    Other,
    Up,
    Down,
    Right,
    Left,
    Home,
    End,
    Escape,
    Tab,
    Backspace,
    Enter,
    Insert,
    Delete,
    PageUp,
    PageDown,
    Space,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
};

// The letter a key stands for ('a' to 'z'), or 0 for any other key.
char terminal_key_letter(TerminalKey key);

struct KeyModifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

// The screen's modes that change what keys send.
struct TerminalKeyModes {
    bool application_cursor = false;  // DECCKM: arrows, Home and End as ESC O
    bool new_line = false;            // LNM: Return sends CR LF
};

// Appends the bytes of one pressed key; false (nothing appended) when the key
// has no encoding here: printable characters arrive as text instead.
bool encode_terminal_key(TerminalKey key, KeyModifiers modifiers, TerminalKeyModes modes, std::string& out);

// Arrow, Home and End keys: `final_letter` is 'A', 'B', 'C', 'D', 'H' or 'F'.
void encode_cursor_key(char final_letter, KeyModifiers modifiers, bool application_cursor, std::string& out);

// "\r\n" and then every remaining "\n" become "\r"; a lone "\r" stays.
std::string normalize_paste_line_endings(std::string_view text);

// Removes ESC and the C1 controls (U+0080 to U+009F, and stray bytes 0x80 to
// 0x9F that are not part of a UTF-8 sequence): pasted text could otherwise end
// the bracketed paste early, or carry sequences that run as typed commands.
std::string strip_paste_controls(std::string_view text);

// Appends the pasted text (stripped of controls first), between
// "\x1b[200~" and "\x1b[201~" when bracketed paste is on.
void wrap_bracketed_paste(std::string& out, std::string_view text, bool bracketed);

// The bytes that type a link's text: as a paste, but without line-ending
// normalisation.
std::string link_text_input(bool bracketed, std::string_view text);

// What a paste (already normalised) does when it arrives: with confirmation
// on and the normal screen shown, text holding a carriage return before its
// trailing ones waits for the user's confirmation instead of being sent.
bool paste_needs_confirmation(std::string_view normalized, bool confirm_multiline, bool alternate_screen);

}  // namespace vorlinth_terminal
