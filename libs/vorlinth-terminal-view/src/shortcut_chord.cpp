#include "vorlinth_terminal_view/shortcut_chord.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Key;

std::string chord_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Sets the modifier a name stands for; false when it names none.
bool apply_modifier(const std::string& name, ui_toolkit::Modifiers& modifiers) {
    if (name == "ctrl" || name == "control" || name == "cmd" || name == "command") {
        modifiers.ctrl = true;
    } else if (name == "alt" || name == "option") {
        modifiers.alt = true;
    } else if (name == "shift") {
        modifiers.shift = true;
    } else if (name == "win" || name == "meta" || name == "super") {
        modifiers.meta = true;
    } else {
        return false;
    }
    return true;
}

std::optional<Key> named_key(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
        static constexpr std::array<std::pair<char, Key>, 11> punctuation{{{'-', Key::Minus},
                                                                           {'=', Key::Equals},
                                                                           {',', Key::Comma},
                                                                           {'.', Key::Period},
                                                                           {'/', Key::Slash},
                                                                           {'\\', Key::Backslash},
                                                                           {';', Key::Semicolon},
                                                                           {'\'', Key::Quote},
                                                                           {'`', Key::Backtick},
                                                                           {'[', Key::OpenBracket},
                                                                           {']', Key::CloseBracket}}};
        for (const auto& [ch, key] : punctuation)
            if (ch == c) return key;
        return std::nullopt;
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return std::nullopt;
            n = n * 10 + (name[i] - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + (n - 1));
        if (n >= 13 && n <= 24) return static_cast<Key>(static_cast<int>(Key::F13) + (n - 13));
        return std::nullopt;
    }
    static constexpr std::array<std::pair<std::string_view, Key>, 27> names{{
        {"enter", Key::Enter},         {"return", Key::Enter},       {"esc", Key::Escape},
        {"escape", Key::Escape},       {"tab", Key::Tab},            {"backspace", Key::Backspace},
        {"delete", Key::Delete},       {"del", Key::Delete},         {"insert", Key::Insert},
        {"ins", Key::Insert},          {"home", Key::Home},          {"end", Key::End},
        {"pageup", Key::PageUp},       {"pgup", Key::PageUp},        {"pagedown", Key::PageDown},
        {"pgdn", Key::PageDown},       {"left", Key::ArrowLeft},     {"right", Key::ArrowRight},
        {"up", Key::ArrowUp},          {"down", Key::ArrowDown},     {"arrowleft", Key::ArrowLeft},
        {"arrowright", Key::ArrowRight}, {"arrowup", Key::ArrowUp},  {"arrowdown", Key::ArrowDown},
        {"space", Key::Space},         {"plus", Key::Plus},          {"minus", Key::Minus},
    }};
    for (const auto& [n, key] : names)
        if (n == name) return key;
    return std::nullopt;
}

}  // namespace

std::optional<ShortcutChord> parse_shortcut_chord(std::string_view text) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t plus = text.find('+', start);
        pieces.push_back(chord_lower(text.substr(start, plus == std::string_view::npos ? plus : plus - start)));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    // "Ctrl++": the last two pieces are empty, and together the plus key.
    if (pieces.size() >= 3 && pieces.back().empty() && pieces[pieces.size() - 2].empty()) {
        pieces.pop_back();
        pieces.back() = "plus";
    }
    ShortcutChord chord;
    std::optional<Key> key;
    for (const std::string& piece : pieces) {
        if (piece.empty()) return std::nullopt;
        if (apply_modifier(piece, chord.modifiers)) continue;
        const auto k = named_key(piece);
        if (!k || key) return std::nullopt;
        key = k;
    }
    if (!key) return std::nullopt;
    chord.key = *key;
    return chord;
}

}  // namespace vorlinth_terminal_view
