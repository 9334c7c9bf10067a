/*
 * Sends the screen sequences that libvterm cannot take and checks that they are dropped without
 * disturbing the text around them. Cases with several feeds cut a sequence or string in the middle
 * and give the pieces to one screen in order, so the filtering must remember its state between
 * feeds. Titles are read from the screen itself, apart from the visible rows.
 */
#include <gtest/gtest.h>

#include "printers.hpp"
#include "screen_helpers.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

// What the screen keeps from libvterm: it is not safe on hostile output.
namespace vorlinth_terminal {
namespace {

using testing_helpers::visible_text;

// libvterm holds 16 parameters and writes past them when ":" separates them.
TEST(ScreenGuard, ASequenceWithTooManyParametersIsDropped) {
    const std::string colons(20, ':');
    const struct {
        const char* name;
        std::vector<std::string> feeds;
        std::string row0;
    } cases[] = {
        {"in one feed", {"ab\x1b[" + colons + "1;2Hcd"}, "abcd"},
        {"over three feeds", {"ab\x1b[" + colons.substr(0, 10), colons.substr(10) + "1;", "2Hcd"}, "abcd"},
        {"ended by ESC", {"ab\x1b[" + colons + "\x1b[31mcd"}, "abcd"},
        {"after a C1 byte in the escape", {"ab\x1b\x98[" + colons + "1;2Hcd"}, "abcd"},  // libvterm skips it
        {"16 parameters are fine", {"\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;4mab"}, "ab"},
    };
    for (const auto& c : cases) {
        TerminalScreen screen(3, 20, 10);
        for (const auto& bytes : c.feeds)
            screen.feed(bytes);
        // The text alone would not show a cursor moved after "cd", so its column is checked too.
        // The expected strings are plain ASCII, which makes their size the column.
        EXPECT_EQ(testing_helpers::visible_text(screen, 0), c.row0) << c.name;
        EXPECT_EQ(screen.cursor().col, c.row0.size()) << c.name;
    }
    TerminalScreen screen(3, 20, 10);
    screen.feed("\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;4mab");
    // The sixteenth parameter is the 4 that underlines, so this fails if the last permitted
    // parameter is cut off.
    EXPECT_TRUE(screen.cell(0, 0).underline);
}

// libvterm would loop for ever repeating a character it never had.
TEST(ScreenGuard, RepeatWithoutAPrecedingCharacterIsDropped) {
    TerminalScreen screen(3, 20, 10);
    screen.feed("\xe2\x80\x8b\x1b[5b\x1b[bab");  // a lone zero-width space: a glyph of no width
    EXPECT_EQ(testing_helpers::visible_text(screen, 0), "ab");
    // The last character is "b", so three repeats turn "ab" into "abbbb".
    screen.feed("\x1b[3b");
    EXPECT_EQ(testing_helpers::visible_text(screen, 0), "abbbb");
    // The reset clears the row and leaves nothing to repeat, so the row stays empty.
    screen.feed(
        "\x1b"
        "c\x1b[2b");  // REP repeats only right after a character
    EXPECT_EQ(testing_helpers::visible_text(screen, 0), "");
}

TEST(ScreenGuard, StringsNeverReachTheScreenAndOscSetsTheTitle) {
    const struct {
        const char* name;
        // One case splits the closing ST between its ESC and the backslash, so an ESC at the end
        // of a feed cannot yet be taken as abandoning the string.
        std::vector<std::string> feeds;
        std::string row0;
        std::string title;
    } cases[] = {
        {"OSC 2 ended by BEL",
         {"a\x1b]2;build \xe2\x9c\x93\x07"
          "b"},
         "ab",
         "build \xe2\x9c\x93"},
        {"OSC 0 ended by ST", {"a\x1b]0;t1\x1b\\b"}, "ab", "t1"},
        {"OSC 1 names the icon only",
         {"a\x1b]1;icon\x07"
          "b"},
         "ab",
         ""},
        {"over three feeds", {"a\x1b", "]2;par", "t\x1b", "\\b"}, "ab", "part"},
        {"DCS, SOS, PM and APC",
         {"a\x1bPq#0;2;0;0;0\x1b\\\x1bXs\x1b\\\x1b^p\x1b\\\x1b_a\x07"
          "b"},
         "ab",
         ""},
        {"an ESC abandons the string and starts a sequence", {"a\x1b]2;lost\x1b[31mb"}, "ab", ""},
        {"CAN abandons the string",
         {"a\x1b]2;lost\x18"
          "b"},
         "ab",
         ""},
        {"after intermediates",
         {"a\x1b ]2;t\x07"
          "b"},
         "ab",
         "t"},
        {"controls in a title are left out",
         {"a\x1b]2;x\x08y\x07"
          "b"},
         "ab",
         "xy"},
    };
    for (const auto& c : cases) {
        TerminalScreen screen(3, 20, 10);
        for (const auto& bytes : c.feeds)
            screen.feed(bytes);
        EXPECT_EQ(visible_text(screen, 0), c.row0) << c.name;
        EXPECT_EQ(screen.title(), c.title) << c.name;
    }
    TerminalScreen screen(3, 20, 10);
    screen.feed("a\x1b]2;lost\x1b[31mb");
    // The sequence that cut the title short must itself be obeyed: "b" in column 1 is red.
    EXPECT_EQ(screen.cell(0, 1).fg, CellColor::indexed(1));
    screen.feed("\x1b]2;" + std::string(5000, 'x') + "\x07");
    // A title is cut at 4096 bytes, so the 5000 sent do not all stay.
    EXPECT_EQ(screen.title().size(), 4096u);
}

}  // namespace
}  // namespace vorlinth_terminal
