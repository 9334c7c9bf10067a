/*
 * Translates between shortcut text such as "Ctrl+Alt+K" and key chords, and decides whether a
 * chord may be bound. Parsing splits the text at plus signs and offers each part to apply_modifier
 * first and key_from_name second. shortcut_error builds on that: it parses, applies the fixed
 * rules of structural_error, then compares with the chords already bound. shortcut_chord_text goes
 * the other way, from a pressed key to text. Both directions read kKeyNames, so the order of its
 * entries matters.
 */
#include "vorlinth_terminal_view/shortcut_chord.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Key;

// Valid only within a run of consecutive enumerators, such as A to Z or Num0 to Num9, so callers
// check the range of the offset before they call.
Key key_after(Key first, int offset) {
    return static_cast<Key>(static_cast<int>(first) + offset);
}

// Each key's own name first; the aliases that read as it follow.
constexpr std::pair<std::string_view, Key> kKeyNames[] = {
    {"ArrowDown", Key::ArrowDown},
    {"ArrowLeft", Key::ArrowLeft},
    {"ArrowRight", Key::ArrowRight},
    {"ArrowUp", Key::ArrowUp},
    {"Escape", Key::Escape},
    {"Tab", Key::Tab},
    {"Backspace", Key::Backspace},
    {"Enter", Key::Enter},
    {"Space", Key::Space},
    {"Insert", Key::Insert},
    {"Delete", Key::Delete},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"Copy", Key::Copy},
    {"Cut", Key::Cut},
    {"Paste", Key::Paste},
    {"Colon", Key::Colon},
    {"Comma", Key::Comma},
    {"Backslash", Key::Backslash},
    {"Slash", Key::Slash},
    {"Pipe", Key::Pipe},
    {"Questionmark", Key::Questionmark},
    {"Exclamationmark", Key::Exclamationmark},
    {"OpenBracket", Key::OpenBracket},
    {"CloseBracket", Key::CloseBracket},
    {"OpenCurlyBracket", Key::OpenCurlyBracket},
    {"CloseCurlyBracket", Key::CloseCurlyBracket},
    {"Backtick", Key::Backtick},
    {"Minus", Key::Minus},
    {"Period", Key::Period},
    {"Plus", Key::Plus},
    {"Equals", Key::Equals},
    {"Semicolon", Key::Semicolon},
    {"Quote", Key::Quote},
    {"BrowserBack", Key::BrowserBack},
    {"ShiftLeft", Key::ShiftLeft},
    {"ShiftRight", Key::ShiftRight},
    {"ControlLeft", Key::ControlLeft},
    {"ControlRight", Key::ControlRight},
    {"AltLeft", Key::AltLeft},
    {"AltRight", Key::AltRight},
    {"MetaLeft", Key::MetaLeft},
    {"SuperLeft", Key::SuperLeft},
    {"SuperRight", Key::SuperRight},
    // Aliases.
    {"Down", Key::ArrowDown},
    {"Left", Key::ArrowLeft},
    {"Right", Key::ArrowRight},
    {"Up", Key::ArrowUp},
    {"Esc", Key::Escape},
    {"Return", Key::Enter},
    {"Help", Key::Insert},
    {"BracketLeft", Key::OpenBracket},
    {"BracketRight", Key::CloseBracket},
    {"Backquote", Key::Backtick},
    {"Grave", Key::Backtick},
    {"Equal", Key::Equals},
    // The keypad and the keys of other layouts read as the keys they type.
    {"NumpadAdd", Key::Plus},
    {"NumpadSubtract", Key::Minus},
    {"NumpadDivide", Key::Slash},
    {"NumpadDecimal", Key::Period},
    {"NumpadEnter", Key::Enter},
    {"NumpadComma", Key::Comma},
    {"NumpadEqual", Key::Equals},
    {"IntlBackslash", Key::Backslash},
    // Written as single characters.
    {"!", Key::Exclamationmark},
    {"'", Key::Quote},
    {",", Key::Comma},
    {"-", Key::Minus},
    {".", Key::Period},
    {"/", Key::Slash},
    {":", Key::Colon},
    {";", Key::Semicolon},
    {"=", Key::Equals},
    {"?", Key::Questionmark},
    {"[", Key::OpenBracket},
    {"\\", Key::Backslash},
    {"]", Key::CloseBracket},
    {"`", Key::Backtick},
    {"{", Key::OpenCurlyBracket},
    {"|", Key::Pipe},
    {"}", Key::CloseCurlyBracket},
};

// "F1" to "F35": the number without a leading zero.
std::optional<Key> function_key(std::string_view name) {
    // The check for a zero refuses "F0" and "F01". The length limit also keeps n to two digits, so
    // it cannot overflow.
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F' || name[1] == '0') return std::nullopt;
    int n = 0;
    for (const char c : name.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // Each block counts from its own first key, so nothing here depends on F12 and F13 being
    // neighbors in the enum: "F14" becomes F13 plus 1.
    if (n >= 1 && n <= 12) return key_after(Key::F1, n - 1);
    if (n >= 13 && n <= 24) return key_after(Key::F13, n - 13);
    if (n >= 25 && n <= 35) return key_after(Key::F25, n - 25);
    // Reached by numbers from 36 to 99.
    return std::nullopt;
}

// "KeyA", "Digit0", "Numpad0": the physical keys of letters and digits.
std::optional<Key> physical_key(std::string_view name) {
    // The letter must be a capital: "KeyC" is A plus 2, while "Keyc" is refused.
    if (name.size() == 4 && name.starts_with("Key") && name[3] >= 'A' && name[3] <= 'Z')
        return key_after(Key::A, name[3] - 'A');
    // The exact length leaves names such as "NumpadAdd" to the table. "Digit7" and "Numpad7" both
    // become Num7, so a chord cannot tell the keypad from the digit row.
    for (const std::string_view prefix : {std::string_view("Digit"), std::string_view("Numpad")})
        if (name.size() == prefix.size() + 1 && name.starts_with(prefix) && name.back() >= '0' && name.back() <= '9')
            return key_after(Key::Num0, name.back() - '0');
    return std::nullopt;
}

// Folds only the ASCII letters and compares other bytes as they are. It serves the modifiers;
// longer key names are matched with their exact case.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Sets the modifier a part names; false when it names none.
bool apply_modifier(std::string_view part, KeyChord& chord) {
    const auto is = [&](std::string_view word) { return ascii_equal_ignoring_case(part, word); };
    // Setting a flag twice changes nothing, so "Ctrl+Ctrl+Alt+K" reads the same as "Ctrl+Alt+K".
    if (is("alt")) {
        chord.alt = true;
    } else if (is("ctrl")) {
        chord.ctrl = true;
    } else if (is("shift")) {
        chord.shift = true;
    } else if (is("cmd") || is("command")) {
        // Both flags are set together; structural_error looks at command alone.
        chord.mac_command = true;
        chord.command = true;
    } else {
        return false;
    }
    return true;
}

bool is_any_of(Key key, std::initializer_list<Key> keys) {
    return std::ranges::find(keys, key) != keys.end();
}

// Why the chord alone may not be bound; none when it may.
std::optional<std::string_view> structural_error(const KeyChord& chord) {
    // Ctrl needs Alt beside it: "Ctrl+K" is a conflict and "Ctrl+Alt+K" passes, but "Ctrl+Alt+Tab"
    // is refused for its key. Shift plays no part in the decision.
    if (chord.ctrl) {
        if (!chord.alt || is_any_of(chord.key, {Key::Escape, Key::F1, Key::F11, Key::B, Key::Tab, Key::F4}))
            return kShortcutConflictError;
    } else {
        // A bare key, or one with Shift alone, gets the error about the missing modifier, so
        // "Shift+K" is refused here while "Alt+K" goes on.
        if (!chord.alt && !chord.command) return kShortcutModifierError;
        if (is_any_of(chord.key, {Key::Escape, Key::F1, Key::F11})) return kShortcutConflictError;
        if (chord.alt && is_any_of(chord.key, {Key::Tab, Key::F4})) return kShortcutConflictError;
    }
    // Refuses each command chord that got this far. "Cmd+K" passes the modifier test above and
    // therefore reports a conflict, not a missing modifier.
    if (chord.command) return kShortcutConflictError;
    return std::nullopt;
}

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Letters are accepted in either case and give the same key; a single punctuation mark falls
    // through to the table.
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return key_after(Key::A, c - 'a');
        if (c >= 'A' && c <= 'Z') return key_after(Key::A, c - 'A');
        if (c >= '0' && c <= '9') return key_after(Key::Num0, c - '0');
    }
    if (const auto key = function_key(name)) return key;
    if (const auto key = physical_key(name)) return key;
    // The match is exact, so "Enter" is found and "enter" is not.
    const auto* found = std::ranges::find_if(kKeyNames, [&](const auto& entry) { return entry.first == name; });
    // find_if returns the end of the array when nothing matches, and that must not be
    // dereferenced.
    if (found == std::end(kKeyNames)) return std::nullopt;
    return found->second;
}

// The returned views point into string literals, so they stay valid after the call.
std::optional<std::string_view> key_name(Key key) {
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view digits = "0123456789";
    static constexpr std::array<std::string_view, 35> functions{
        "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
        "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
        "F25", "F26", "F27", "F28", "F29", "F30", "F31", "F32", "F33", "F34", "F35"};
    const int k = static_cast<int>(key);
    // Would wrap around for a key below first, so each use comes after a check that the key lies
    // in the range.
    const auto offset = [&](Key first) { return static_cast<std::size_t>(k - static_cast<int>(first)); };
    if (key >= Key::A && key <= Key::Z) return letters.substr(offset(Key::A), 1);
    if (key >= Key::Num0 && key <= Key::Num9) return digits.substr(offset(Key::Num0), 1);
    if (key >= Key::F1 && key <= Key::F12) return functions[offset(Key::F1)];
    // The 12 skips the names of the first block: F14 has offset 1 and lands on index 13, which
    // holds "F14".
    if (key >= Key::F13 && key <= Key::F24) return functions[12 + offset(Key::F13)];
    if (key >= Key::F25 && key <= Key::F35) return functions[24 + offset(Key::F25)];
    if (key == Key::Unknown || key == Key::Menu) return std::nullopt;
    // The first entry of a key is its own name.
    const auto* found = std::ranges::find_if(kKeyNames, [&](const auto& entry) { return entry.second == key; });
    // The table is searched from the top, so an alias placed above a key's own name would change
    // the text written for that key.
    if (found == std::end(kKeyNames)) return std::nullopt;
    return found->first;
}

std::optional<KeyChord> parse_shortcut_chord(std::string_view text) {
    KeyChord chord;
    bool keyed = false;
    // The loop has no condition of its own: it ends after the part with no plus sign behind it, or
    // by a refusal.
    for (std::size_t start = 0;;) {
        const std::size_t plus = text.find('+', start);
        const std::string_view part = vorlinth_domain::trim_ws(
            text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
        // Refuses an empty text, "Ctrl+" and "Ctrl++K". A plus sign always separates, so the plus
        // key has to be written as "Plus".
        if (part.empty()) return std::nullopt;
        // The parts may come in any order: "K+Alt+Ctrl" gives the same chord as "Ctrl+Alt+K".
        if (!apply_modifier(part, chord)) {
            // A chord has a single key, so "Ctrl+A+B" is refused.
            if (keyed) return std::nullopt;
            const auto key = key_from_name(part);
            if (!key) return std::nullopt;
            chord.key = *key;
            keyed = true;
        }
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    // Modifiers alone, such as "Ctrl+Alt", are no chord.
    if (!keyed) return std::nullopt;
    return chord;
}

// Returns the first reason against the chord, in the order format, fixed rules, already taken;
// none means it may be bound.
std::optional<std::string_view> shortcut_error(std::string_view chord, std::span<const std::string_view> bound) {
    const auto parsed = parse_shortcut_chord(chord);
    if (!parsed) return kShortcutFormatError;
    if (const auto refused = structural_error(*parsed)) return refused;
    for (const std::string_view other : bound) {
        const auto existing = parse_shortcut_chord(other);
        // Comparing parsed chords catches different spellings, such as "alt+ctrl+k" and
        // "Ctrl+Alt+KeyK". A bound text that does not parse, or that uses command, blocks nothing.
        if (existing && !existing->command && *existing == *parsed) return kShortcutTakenError;
    }
    return std::nullopt;
}

std::optional<std::string> shortcut_chord_text(Key key, ui_toolkit::Modifiers modifiers) {
    const auto name = key_name(key);
    if (!name) return std::nullopt;
    std::string text;
    // The modifiers have a fixed order, so the same press always gives the same text: Ctrl, Alt
    // and Shift with K give "Ctrl+Alt+Shift+K".
    if (modifiers.ctrl) text += "Ctrl+";
    if (modifiers.alt) text += "Alt+";
    if (modifiers.shift) text += "Shift+";
    // "Cmd" is read back by apply_modifier as command, so shortcut_error refuses a text that
    // contains it.
    if (modifiers.meta) text += "Cmd+";
    text += *name;
    return text;
}

}  // namespace vorlinth_terminal_view
