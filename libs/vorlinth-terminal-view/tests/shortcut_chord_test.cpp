// The chord texts users bind: what reads, what is refused and why, and how
// a press is written back.
#include "vorlinth_terminal_view/shortcut_chord.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vorlinth_terminal_view {
namespace shortcut_chord_test {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;

// A Cmd chord sets both command flags, while a Ctrl chord leaves both clear. The comparisons below
// cover every flag set here, so a parser that filled in only one of the two would fail.
KeyChord chord_of(Key key, bool ctrl, bool alt, bool shift = false, bool command = false) {
    return {.alt = alt, .ctrl = ctrl, .shift = shift, .mac_command = command, .command = command, .key = key};
}

// Each text is compared with the whole chord, flags and key. A repeated modifier counts once, so
// "Alt+Alt+w" equals "Alt+W". Several names lead to one key: "Digit3" reads as Num3 and "Numpad7"
// as Num7, so a chord does not remember which part of the keyboard was named. A bare "W" reads
// too, because the demand for a modifier belongs to shortcut_error and not to the parser.
TEST(ShortcutChord, ReadsModifierWordsInAnyCaseAndOrderWithOneKey) {
    const struct {
        std::string_view text;
        KeyChord chord;
    } cases[] = {
        {"Ctrl+Alt+W", chord_of(Key::W, true, true)},
        {"ctrl + alt + w", chord_of(Key::W, true, true)},
        {"  CTRL+ aLt +W ", chord_of(Key::W, true, true)},
        {"Alt+Ctrl+w", chord_of(Key::W, true, true)},
        {"Alt+Alt+w", chord_of(Key::W, false, true)},
        {"shift+alt+k", chord_of(Key::K, false, true, true)},
        {"Cmd+Alt+W", chord_of(Key::W, false, true, false, true)},
        {"COMMAND+q", chord_of(Key::Q, false, false, false, true)},
        {"Ctrl+Plus", chord_of(Key::Plus, true, false)},
        {"Alt+F35", chord_of(Key::F35, false, true)},
        {"Alt+F24", chord_of(Key::F24, false, true)},
        {"Alt+9", chord_of(Key::Num9, false, true)},
        {"Alt+Esc", chord_of(Key::Escape, false, true)},
        {"Alt+Return", chord_of(Key::Enter, false, true)},
        {"Alt+Help", chord_of(Key::Insert, false, true)},
        {"Alt+Grave", chord_of(Key::Backtick, false, true)},
        {"Alt+{", chord_of(Key::OpenCurlyBracket, false, true)},
        {"Alt+KeyQ", chord_of(Key::Q, false, true)},
        {"Alt+Digit3", chord_of(Key::Num3, false, true)},
        {"Alt+Numpad7", chord_of(Key::Num7, false, true)},
        {"Alt+NumpadAdd", chord_of(Key::Plus, false, true)},
        {"Alt+ShiftLeft", chord_of(Key::ShiftLeft, false, true)},
        {"W", chord_of(Key::W, false, false)},
    };
    // The trace puts the text into the failure message, since one loop covers the whole table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto chord = parse_shortcut_chord(c.text);
        // Has to stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(chord);
        EXPECT_EQ(*chord, c.chord);
    }
}

// Refusal means an empty optional. The text is split at each plus sign and no part may be blank,
// so "+W" fails on its first part and "Ctrl++W" on its middle one. Single letters read in either
// case, but longer key names must match exactly: "Alt+w" would read while "Alt+keyA" does not.
// Function keys run from F1 to F35 without leading zeros, which leaves out F0, F36 and F01.
TEST(ShortcutChord, RefusesTextsThatAreNotOneChord) {
    for (std::string_view text : {
             "",
             "Ctrl+Alt",   // no key
             "Ctrl+Alt+",  // nothing after the last separator
             "Ctrl++",     // an empty part: "Plus" names that key
             "Ctrl++W",
             "+W",
             "Ctrl+ +W",       // a part of white space only
             "Ctrl+Alt+W+X",   // two keys
             "Control+Alt+W",  // spelled-out words are no modifiers
             "Option+W",
             "Meta+W",
             "Win+W",
             "Super+W",
             "Ctrl+Alt+enter",  // multi-letter names are case-exact
             "Alt+ESCAPE",
             "Alt+f5",
             "Alt+keyA",
             "Alt+F0",
             "Alt+F36",
             "Alt+F01",
             "Alt+Numpad10",
             "Alt+KeyAA",
             "Alt+é",
             "Alt+Menu",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_shortcut_chord(text));
    }
}

// Every name a stored chord may hold reads, letter for letter.
TEST(ShortcutChord, ReadsEveryListedKeyName) {
    // The plus sign is missing from the punctuation because it separates the parts of a chord, so
    // that key is reached as "Plus" or "NumpadAdd". Keep the commas when adding names: two
    // neighbouring string literals without one are joined into a single name.
    std::vector<std::string> names = {"!",
                                      "'",
                                      ",",
                                      "-",
                                      ".",
                                      "/",
                                      ":",
                                      ";",
                                      "=",
                                      "?",
                                      "[",
                                      "\\",
                                      "]",
                                      "`",
                                      "{",
                                      "|",
                                      "}",
                                      "ArrowDown",
                                      "ArrowLeft",
                                      "ArrowRight",
                                      "ArrowUp",
                                      "Down",
                                      "Left",
                                      "Right",
                                      "Up",
                                      "Escape",
                                      "Esc",
                                      "Tab",
                                      "Backspace",
                                      "Enter",
                                      "Return",
                                      "Space",
                                      "Insert",
                                      "Help",
                                      "Delete",
                                      "Home",
                                      "End",
                                      "PageUp",
                                      "PageDown",
                                      "Copy",
                                      "Cut",
                                      "Paste",
                                      "Colon",
                                      "Comma",
                                      "Backslash",
                                      "Slash",
                                      "Pipe",
                                      "Questionmark",
                                      "Exclamationmark",
                                      "OpenBracket",
                                      "BracketLeft",
                                      "CloseBracket",
                                      "BracketRight",
                                      "OpenCurlyBracket",
                                      "CloseCurlyBracket",
                                      "Backtick",
                                      "Backquote",
                                      "Grave",
                                      "Minus",
                                      "Period",
                                      "Plus",
                                      "Equals",
                                      "Equal",
                                      "Semicolon",
                                      "Quote",
                                      "BrowserBack",
                                      "NumpadAdd",
                                      "NumpadSubtract",
                                      "NumpadDivide",
                                      "NumpadDecimal",
                                      "NumpadEnter",
                                      "NumpadComma",
                                      "NumpadEqual",
                                      "IntlBackslash",
                                      "ShiftLeft",
                                      "ShiftRight",
                                      "ControlLeft",
                                      "ControlRight",
                                      "AltLeft",
                                      "AltRight",
                                      "MetaLeft",
                                      "SuperLeft",
                                      "SuperRight"};
    // Letters and digits are generated rather than listed. Each letter gives three names, for
    // example "Q", "q" and "KeyQ".
    for (char c = 'A'; c <= 'Z'; ++c) {
        // Builds a string of one character from a count and a character.
        names.emplace_back(1, c);
        names.emplace_back(1, static_cast<char>(c - 'A' + 'a'));
        // The prefix has to be a std::string here, since adding a char to a string literal would
        // move a pointer instead of joining text.
        names.push_back(std::string("Key") + c);
    }
    // Each digit also gives three names, such as "7", "Digit7" and "Numpad7".
    for (char d = '0'; d <= '9'; ++d) {
        names.emplace_back(1, d);
        names.push_back(std::string("Digit") + d);
        names.push_back(std::string("Numpad") + d);
    }
    // The upper bound matches the highest function key the parser takes; "Alt+F36" is refused in
    // the test above.
    for (int n = 1; n <= 35; ++n)
        names.push_back("F" + std::to_string(n));
    // Each name is looked up alone and then inside a chord, so a name that the table knows but the
    // splitting or trimming would spoil is caught as well.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(key_from_name(name));
        EXPECT_TRUE(parse_shortcut_chord("Alt+" + name));
    }
}

// The checks build on the parser. A text that does not read gets the format error, a chord with
// Shift alone or no modifier gets the modifier error, and one that clashes with a combination
// already in use gets the conflict error. The clash depends on the exact flags: "Alt+B" is
// accepted while "Ctrl+Alt+B" is not, and "Ctrl+Alt+W" is accepted while "Ctrl+W" is not.
TEST(ShortcutError, RefusesChordsByTheFirstRuleThatApplies) {
    struct Case {
        std::string_view chord;
        // Empty when the chord may be bound.
        std::optional<std::string_view> error;
    };
    // Writing Case before each entry lets the loop deduce the list's element type, which bare
    // braces would not allow.
    for (const Case& c : {
             Case{"Ctrl+Alt+W", std::nullopt},
             Case{"ctrl + alt + w", std::nullopt},
             Case{"Alt+W", std::nullopt},
             Case{"Alt+B", std::nullopt},
             Case{"Ctrl+Alt+Shift+F5", std::nullopt},
             Case{"Ctrl+W", kShortcutConflictError},
             Case{"Ctrl+Alt+B", kShortcutConflictError},
             Case{"Alt+Tab", kShortcutConflictError},
             Case{"Alt+F4", kShortcutConflictError},
             Case{"Ctrl+Alt+F4", kShortcutConflictError},
             Case{"Ctrl+Alt+Tab", kShortcutConflictError},
             Case{"Ctrl+Alt+Escape", kShortcutConflictError},
             Case{"Alt+Escape", kShortcutConflictError},
             Case{"Alt+F1", kShortcutConflictError},
             Case{"Alt+F11", kShortcutConflictError},
             Case{"Cmd+Alt+W", kShortcutConflictError},
             Case{"Cmd+W", kShortcutConflictError},
             Case{"Shift+W", kShortcutModifierError},
             Case{"W", kShortcutModifierError},
             Case{"Shift+Escape", kShortcutModifierError},
             Case{"Control+Alt+W", kShortcutFormatError},
             Case{"Ctrl+Alt+", kShortcutFormatError},
             Case{"Ctrl++", kShortcutFormatError},
             Case{"Ctrl++W", kShortcutFormatError},
             Case{"Ctrl+Alt", kShortcutFormatError},
             Case{"Ctrl+Alt+W+X", kShortcutFormatError},
             Case{"Ctrl+Alt+enter", kShortcutFormatError},
         }) {
        SCOPED_TRACE(c.chord);
        EXPECT_EQ(shortcut_error(c.chord), c.error);
    }
}

// Bound chords are compared after parsing, so order, case and spaces make no difference.
TEST(ShortcutError, ATakenChordIsTheSameFlagsAndKeyHoweverWritten) {
    // The first entry does not read as a chord. It must be passed over without ending the search,
    // since the entries that match come after it.
    const std::array<std::string_view, 3> bound{"not a chord", "shift+alt+k", "Ctrl+Alt+Q"};
    EXPECT_EQ(shortcut_error("Alt+Shift+K", bound), kShortcutTakenError);
    // Matches the third entry, "Ctrl+Alt+Q": the flags are the same although they are written in
    // the other order.
    EXPECT_EQ(shortcut_error("ALT + CTRL + q", bound), kShortcutTakenError);
    const std::array<std::string_view, 1> plain{"Alt+K"};
    EXPECT_EQ(shortcut_error("Alt+Shift+K", plain), std::nullopt) << "Shift differs";
    // A structural refusal comes before the list.
    const std::array<std::string_view, 1> refused{"Ctrl+W"};
    // The same chord is in the list, so the taken error would apply too; the conflict error has to
    // win.
    EXPECT_EQ(shortcut_error("Ctrl+W", refused), kShortcutConflictError);
}

// Writing and reading must be inverse to each other, so that a chord recorded from a key press
// still means that press when its text is parsed later.
TEST(ShortcutChordText, WritesModifiersInOrderAndEveryNamedKeyReadsBack) {
    EXPECT_EQ(shortcut_chord_text(Key::L, {.ctrl = true, .alt = true}), "Ctrl+Alt+L");
    EXPECT_EQ(shortcut_chord_text(Key::F5, {.shift = true}), "Shift+F5");
    // The order written is Ctrl, Alt, Shift, Cmd, whichever flags are held, and the meta flag is
    // written as "Cmd", the word the parser knows.
    EXPECT_EQ(shortcut_chord_text(Key::F4, {.shift = true, .ctrl = true, .alt = true, .meta = true}),
              "Ctrl+Alt+Shift+Cmd+F4");
    // The name is written and not the sign, because "Alt++" would not read back.
    EXPECT_EQ(shortcut_chord_text(Key::Plus, {.alt = true}), "Alt+Plus");
    // A key without a chord name gives no text at all, rather than a text that could not be read.
    EXPECT_EQ(shortcut_chord_text(Key::Unknown, {.alt = true}), std::nullopt);
    EXPECT_EQ(shortcut_chord_text(Key::Menu, {.alt = true}), std::nullopt);
    // Three modifiers are held for all keys, so each text carries the full prefix
    // "Ctrl+Alt+Shift+".
    const Modifiers held{.shift = true, .ctrl = true, .alt = true};
    int named = 0;
    // Walks the key enumeration by number from A to SuperRight. A key added between these two is
    // covered without a change here and needs a name; one added outside them is not reached.
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::SuperRight); ++k) {
        const auto key = static_cast<Key>(k);
        // Menu lies within the walked range but has no name, as checked above.
        if (key == Key::Menu) continue;
        const auto text = shortcut_chord_text(key, held);
        ASSERT_TRUE(text) << k;
        const auto read = parse_shortcut_chord(*text);
        ASSERT_TRUE(read) << *text;
        // Comparing the key as well as the flags catches two keys that are written with the same
        // name.
        EXPECT_EQ(*read, chord_of(key, true, true, true)) << *text;
        ++named;
    }
    // Guards the loop itself: if the two end points moved close together, it would pass while
    // checking next to nothing.
    EXPECT_GT(named, 100);
}

}  // namespace shortcut_chord_test
}  // namespace vorlinth_terminal_view
