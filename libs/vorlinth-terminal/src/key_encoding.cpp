#include <fmt/format.h>

#include "vorlinth_terminal/input_encoding.hpp"

namespace vorlinth_terminal {

char terminal_key_letter(TerminalKey key) {
    const auto value = static_cast<int>(key);
    const auto first = static_cast<int>(TerminalKey::A);
    if (value < first || value > static_cast<int>(TerminalKey::Z)) return 0;
    return static_cast<char>('a' + (value - first));
}

void encode_cursor_key(char final_letter, KeyModifiers modifiers, bool application_cursor, std::string& out) {
    const int m = (modifiers.shift ? 1 : 0) + (modifiers.alt ? 2 : 0) + (modifiers.ctrl ? 4 : 0);
    if (m != 0) {
        out += fmt::format("\x1b[1;{}{}", m + 1, final_letter);
        return;
    }
    out.push_back('\x1b');
    out.push_back(application_cursor ? 'O' : '[');
    out.push_back(final_letter);
}

bool encode_terminal_key(TerminalKey key, KeyModifiers modifiers, TerminalKeyModes modes, std::string& out) {
    const bool application_cursor = modes.application_cursor;
    const char letter = terminal_key_letter(key);
    if (modifiers.ctrl && !modifiers.alt) {
        if (letter != 0) {
            out.push_back(static_cast<char>(letter - 'a' + 1));
            return true;
        }
        if (key == TerminalKey::Space) {
            out.push_back('\0');
            return true;
        }
    }
    if (modifiers.alt && !modifiers.ctrl && letter != 0) {
        out.push_back('\x1b');
        out.push_back(letter);
        return true;
    }
    switch (key) {
        case TerminalKey::Up:
            encode_cursor_key('A', modifiers, application_cursor, out);
            return true;
        case TerminalKey::Down:
            encode_cursor_key('B', modifiers, application_cursor, out);
            return true;
        case TerminalKey::Right:
            encode_cursor_key('C', modifiers, application_cursor, out);
            return true;
        case TerminalKey::Left:
            encode_cursor_key('D', modifiers, application_cursor, out);
            return true;
        case TerminalKey::Home:
            encode_cursor_key('H', modifiers, application_cursor, out);
            return true;
        case TerminalKey::End:
            encode_cursor_key('F', modifiers, application_cursor, out);
            return true;
        case TerminalKey::Escape:
            out += "\x1b";
            return true;
        case TerminalKey::Tab:
            out += modifiers.shift ? "\x1b[Z" : "\t";
            return true;
        case TerminalKey::Backspace:
            out += "\x7f";
            return true;
        case TerminalKey::Enter:
            out += modes.new_line ? "\r\n" : "\r";
            return true;
        case TerminalKey::Insert:
            out += "\x1b[2~";
            return true;
        case TerminalKey::Delete:
            out += "\x1b[3~";
            return true;
        case TerminalKey::PageUp:
            out += "\x1b[5~";
            return true;
        case TerminalKey::PageDown:
            out += "\x1b[6~";
            return true;
        case TerminalKey::F1:
            out += "\x1bOP";
            return true;
        case TerminalKey::F2:
            out += "\x1bOQ";
            return true;
        case TerminalKey::F3:
            out += "\x1bOR";
            return true;
        case TerminalKey::F4:
            out += "\x1bOS";
            return true;
        case TerminalKey::F5:
            out += "\x1b[15~";
            return true;
        case TerminalKey::F6:
            out += "\x1b[17~";
            return true;
        case TerminalKey::F7:
            out += "\x1b[18~";
            return true;
        case TerminalKey::F8:
            out += "\x1b[19~";
            return true;
        case TerminalKey::F9:
            out += "\x1b[20~";
            return true;
        case TerminalKey::F10:
            out += "\x1b[21~";
            return true;
        case TerminalKey::F11:
            out += "\x1b[23~";
            return true;
        case TerminalKey::F12:
            out += "\x1b[24~";
            return true;
        default:
            return false;
    }
}

}  // namespace vorlinth_terminal
