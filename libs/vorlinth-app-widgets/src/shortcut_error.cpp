/*
 * Turns the shortcut help table into chords and checks a proposed chord against them.
 * app_key_bindings reads the key column of each help row, so a chord listed in the help also
 * counts as taken; shortcut_error then compares a typed chord with such a list, which the caller
 * passes in. shortcut_chord_text goes the other way and spells a pressed key with its modifiers as
 * text. No state is kept between calls.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "vorlinth_app_widgets/shortcut_capture.hpp"
#include "vorlinth_app_widgets/shortcut_help.hpp"

namespace vorlinth_app_widgets {
namespace {

// "Ctrl+1~9": the chord with each digit of the range.
void add_digit_range(std::string_view entry, std::vector<ShortcutChord>& out) {
    const auto tilde = entry.find('~');
    // The character on each side of the tilde is read below, so a tilde at either end is turned
    // away first.
    if (tilde == std::string_view::npos || tilde == 0 || tilde + 1 >= entry.size()) return;
    const char first = entry[tilde - 1];
    const char last = entry[tilde + 1];
    // Both ends must be single digits in rising order, and the second must close the entry;
    // "Ctrl+1~12" or "Ctrl+9~1" adds nothing.
    if (first < '0' || first > '9' || last < first || last > '9' || tilde + 2 != entry.size()) return;
    // For "Ctrl+1~9" the tilde is at index 6, so the head is "Ctrl+" and the loop reads "Ctrl+1"
    // up to "Ctrl+9".
    const std::string head(entry.substr(0, tilde - 1));
    for (char digit = first; digit <= last; ++digit)
        if (const auto chord = vorlinth_terminal_view::parse_shortcut_chord(head + digit)) out.push_back(*chord);
}

}  // namespace

// Works on the untranslated table, so the result does not depend on the interface language.
// Duplicates stay in: a key listed in two sections is added twice, which does not matter to a
// search for a conflict.
std::vector<ShortcutChord> app_key_bindings() {
    std::vector<ShortcutChord> out;
    for (const auto& section : shortcut_sections()) {
        for (const auto& row : section.rows) {
            std::string_view rest = row.keys;
            while (!rest.empty()) {
                // The separator includes its spaces, so a slash that is itself the key, as in
                // "Ctrl+/", does not split an entry. "Ctrl+= / Ctrl+-" gives "Ctrl+=" and
                // "Ctrl+-".
                const auto cut = rest.find(" / ");
                const std::string_view entry = rest.substr(0, cut);
                rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 3);
                if (const auto chord = vorlinth_terminal_view::parse_shortcut_chord(entry)) {
                    out.push_back(*chord);
                } else {
                    // Entries that are neither a chord nor a digit range are dropped without an
                    // error, since the column is also free text for people.
                    add_digit_range(entry, out);
                }
            }
        }
    }
    return out;
}

// Returns the first problem found, or nullopt when the chord can be used. The format test must
// come first because the later ones read the parsed value.
std::optional<std::string_view> shortcut_error(std::string_view chord, std::span<const ShortcutChord> bindings) {
    const auto parsed = vorlinth_terminal_view::parse_shortcut_chord(chord);
    if (!parsed) return kShortcutFormatError;
    // Shift or Super alone is not enough; a chord needs Ctrl or Alt.
    if (!parsed->modifiers.ctrl && !parsed->modifiers.alt) return kShortcutModifierError;
    if (std::ranges::find(bindings, *parsed) != bindings.end()) return kShortcutConflictError;
    return std::nullopt;
}

std::optional<std::string> shortcut_chord_text(ui_toolkit::Key key, ui_toolkit::Modifiers modifiers) {
    using ui_toolkit::Key;
    // The ranges below rely on the toolkit numbering letters, digits and each block of function
    // keys without gaps. F1 plus 4 gives "F5"; F13 to F24 are counted from their own start, so the
    // two blocks need not touch.
    const int k = static_cast<int>(key);
    std::string name;
    if (key >= Key::A && key <= Key::Z) {
        name = std::string(1, static_cast<char>('A' + (k - static_cast<int>(Key::A))));
    } else if (key >= Key::Num0 && key <= Key::Num9) {
        name = std::string(1, static_cast<char>('0' + (k - static_cast<int>(Key::Num0))));
    } else if (key >= Key::F1 && key <= Key::F12) {
        name = "F" + std::to_string(1 + k - static_cast<int>(Key::F1));
    } else if (key >= Key::F13 && key <= Key::F24) {
        name = "F" + std::to_string(13 + k - static_cast<int>(Key::F13));
    } else {
        // Plus is spelled out because "+" joins the parts of a chord. The keys with an empty name
        // cannot be part of a chord and end in nullopt, just like a key that is not listed.
        static constexpr std::array<std::pair<Key, std::string_view>, 29> names{{
            {Key::Enter, "Enter"},    {Key::Escape, "Esc"},
            {Key::Tab, "Tab"},        {Key::Backspace, "Backspace"},
            {Key::Delete, "Delete"},  {Key::Insert, "Insert"},
            {Key::Home, "Home"},      {Key::End, "End"},
            {Key::PageUp, "PageUp"},  {Key::PageDown, "PageDown"},
            {Key::ArrowLeft, "Left"}, {Key::ArrowRight, "Right"},
            {Key::ArrowUp, "Up"},     {Key::ArrowDown, "Down"},
            {Key::Space, "Space"},    {Key::Minus, "-"},
            {Key::Plus, "Plus"},      {Key::Equals, "="},
            {Key::Comma, ","},        {Key::Period, "."},
            {Key::Slash, "/"},        {Key::Backslash, "\\"},
            {Key::Semicolon, ";"},    {Key::Quote, "'"},
            {Key::Backtick, "`"},     {Key::OpenBracket, "["},
            {Key::CloseBracket, "]"}, {Key::Menu, ""},
            {Key::Unknown, ""},
        }};
        const auto* found = std::ranges::find_if(names, [&](const auto& entry) { return entry.first == key; });
        if (found == names.end() || found->second.empty()) return std::nullopt;
        name = found->second;
    }
    // The modifiers come in a fixed order, so the same keys give the same text, such as
    // "Ctrl+Shift+M". A key without modifiers comes back as its bare name.
    std::string text;
    if (modifiers.ctrl) text += "Ctrl+";
    if (modifiers.alt) text += "Alt+";
    if (modifiers.shift) text += "Shift+";
    // The chord reader takes "Cmd" for Ctrl, as the command key is on the
    // other systems; here the fourth modifier is the Super key.
    if (modifiers.meta) text += "Super+";
    return text + name;
}

}  // namespace vorlinth_app_widgets
