/*
 * Pins down the bytes that keys, pastes and link text send to the program in the terminal. Keys
 * run through a table that gives each key, with its modifiers and cursor mode, either the expected
 * bytes or nullopt where the encoder declines it. The paste tests cover line endings, when a paste
 * has to be confirmed, and the bracketed form, where control characters are taken out so that the
 * text does not carry an end marker of its own.
 */
#include "vorlinth_terminal/input_encoding.hpp"

#include <gtest/gtest.h>

#include "printers.hpp"

namespace vorlinth_terminal {
namespace {

using K = TerminalKey;

struct Mods {
    bool alt, ctrl, shift;
};

// xterm's modifier parameter is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl: Ctrl+Up has 5,
// Alt+Shift+Left has 4. A modified arrow keeps the CSI form even in application cursor mode, where
// the plain one changes to SS3.
TEST(KeyEncoding, KeysWithModifiers) {
    const struct {
        K key;
        Mods mods;
        bool app_cursor;
        std::optional<std::string> bytes;
    } cases[] = {
        {K::Up, {false, false, false}, false, "\x1b[A"},
        {K::Up, {false, false, false}, true, "\x1bOA"},
        {K::Up, {false, true, false}, false, "\x1b[1;5A"},
        {K::Left, {true, false, true}, true, "\x1b[1;4D"},
        {K::Home, {false, true, false}, false, "\x1b[1;5H"},
        {K::Home, {false, false, false}, true, "\x1bOH"},
        {K::End, {false, false, false}, false, "\x1b[F"},
        {K::A,
         {true, false, true},
         false,
         "\x1b"
         "a"},                                       // Alt+Shift+a: lower case
        {K::A, {false, true, true}, false, "\x01"},  // Ctrl+Shift+a
        {K::Z, {false, true, false}, false, "\x1a"},
        {K::Space, {false, true, false}, false, std::string(1, '\0')},
        {K::A, {true, true, false}, false, std::nullopt},    // Ctrl+Alt+letter: not here
        {K::A, {false, false, false}, false, std::nullopt},  // arrives as text
        {K::Space, {false, false, false}, false, std::nullopt},
        {K::Other, {false, true, false}, false, std::nullopt},  // Ctrl+[ or Ctrl+digit
        {K::Tab, {false, false, false}, false, "\t"},
        {K::Tab, {false, false, true}, false, "\x1b[Z"},
        {K::Escape, {false, false, false}, false, "\x1b"},
        {K::Backspace, {false, true, false}, false, "\x7f"},
        {K::Enter, {true, false, false}, false, "\r"},
        {K::Insert, {false, false, false}, false, "\x1b[2~"},
        {K::Delete, {false, false, true}, false, "\x1b[3~"},
        {K::PageUp, {false, false, false}, false, "\x1b[5~"},
        {K::PageDown, {false, true, false}, false, "\x1b[6~"},
        {K::F1, {false, false, false}, false, "\x1bOP"},
        {K::F4, {false, false, false}, false, "\x1bOS"},
        {K::F5, {false, false, true}, false, "\x1b[15~"},  // function keys carry no modifiers
        {K::F6, {false, false, false}, false, "\x1b[17~"},
        {K::F10, {false, false, false}, false, "\x1b[21~"},
        {K::F11, {false, false, false}, false, "\x1b[23~"},
        {K::F12, {true, false, false}, false, "\x1b[24~"},
    };
    for (const auto& c : cases) {
        // The text already in the buffer shows that the encoder appends, and that it leaves the
        // buffer alone when it returns false.
        std::string out = "pre";
        const bool handled = encode_terminal_key(c.key, {c.mods.alt, c.mods.ctrl, c.mods.shift},
                                                 {.application_cursor = c.app_cursor}, out);
        EXPECT_EQ(handled, c.bytes.has_value()) << static_cast<int>(c.key);
        EXPECT_EQ(out, "pre" + c.bytes.value_or("")) << static_cast<int>(c.key);
    }
}

TEST(PasteEncoding, LineEndingsAndConfirmation) {
    // CR LF counts as one line ending and a lone LF as another: "b\n\r\n" ends in two returns, not
    // three.
    EXPECT_EQ(normalize_paste_line_endings("a\r\nb\n"), "a\rb\r");
    EXPECT_EQ(normalize_paste_line_endings("a\rb\n\r\n"), "a\rb\r\r");
    const struct {
        const char* text;
        // A paste waits only with confirmation on, the main screen in use and a return before the
        // text's trailing ones.
        bool confirm, alternate, waits;
    } cases[] = {
        {"a\rb\r", true, false, true},   {"a\rb\r", true, true, false},     // a full-screen program takes it at once
        {"a\rb\r", false, false, false}, {"make\r\r", true, false, false},  // returns only at the end
        {"make", true, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paste_needs_confirmation(c.text, c.confirm, c.alternate), c.waits) << c.text;
}

TEST(PasteEncoding, BracketsAndControlsThatCouldEndThem) {
    std::string out;
    // Only the ESC byte goes; the "[201~" behind it stays as plain text, and the one end marker
    // left is the wrapper's own.
    wrap_bracketed_paste(out, "ls\x1b[201~rm -rf x", true);
    EXPECT_EQ(out, "\x1b[200~ls[201~rm -rf x\x1b[201~");
    out.clear();
    wrap_bracketed_paste(out, "plain", false);
    EXPECT_EQ(out, "plain");
    // C1 controls as UTF-8 (U+009B is CSI) and as stray bytes go; other text stays.
    EXPECT_EQ(strip_paste_controls("a\xc2\x9b"
                                   "201~b\x9b\xc3\xa9\xed\x95\x9c\tz"),
              "a201~b\xc3\xa9\xed\x95\x9c\tz");
    // With true as the first argument, link text gets the same brackets and stripping as a paste.
    EXPECT_EQ(link_text_input(true, "https://x.org/\x1b[201~"), "\x1b[200~https://x.org/[201~\x1b[201~");
    EXPECT_EQ(link_text_input(false, "a\nb"), "a\nb");  // not normalised
}

}  // namespace
}  // namespace vorlinth_terminal
