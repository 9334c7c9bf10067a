/*
 * Checks how typed bytes become remembered command starts, and how those positions are later
 * turned back into command text, copy targets and clickable badges. Recording needs only the bytes
 * and a cursor position, so those tests run without a screen. The screen tests feed text into a
 * small terminal and set the marks by hand, which ties each mark's line and column to the exact
 * strings fed. Lines count from the first one fed, scrollback included, so a mark stays valid
 * after the screen scrolls.
 */
#include "vorlinth_terminal_view/command_marks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::TerminalScreen;

TEST(CommandMarksTest, RecordingFollowsTheTypedBytes) {
    const LinePosition prompt{4, 2};
    const LinePosition later{4, 9};
    struct Step {
        std::string bytes;
        LinePosition cursor;
    };
    // `pending` is what remains after the last step: the start of a line typed but not yet ended.
    // The steps of a case share one `CommandMarks`, so a start noted in one step is used by a
    // later one.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<LinePosition> pending;
        std::vector<LinePosition> marks;
    };
    const std::vector<Case> cases{
        {"typing then Enter marks where typing began", {{"ls", prompt}, {" -l", later}, {"\r", later}}, {}, {prompt}},
        {"Enter alone marks the cursor", {{"\r", later}}, {}, {later}},
        {"a line feed ends a line too", {{"x", prompt}, {"\n", later}}, {}, {prompt}},
        {"Ctrl+C forgets the pending start", {{"ls", prompt}, {"\x03", later}, {"\r", later}}, {}, {later}},
        {"Ctrl+C with a line end records nothing", {{"ls\x03\r", prompt}}, {}, {}},
        {"bytes after the first line end are not looked at", {{"a\rb", prompt}}, {}, {prompt}},
        {"typing without a line end stays pending", {{"git", prompt}}, prompt, {}},
        {"the same position twice is kept once", {{"\r", prompt}, {"\r", prompt}}, {}, {prompt}},
    };
    for (const Case& c : cases) {
        CommandMarks marks;
        for (const Step& step : c.steps)
            record_command_input(marks, step.bytes, step.cursor);
        EXPECT_EQ(marks.pending, c.pending) << c.name;
        EXPECT_EQ(std::vector<LinePosition>(marks.marks.begin(), marks.marks.end()), c.marks) << c.name;
    }
}

TEST(CommandMarksTest, KeepsTheNewestFiveHundredTwelve) {
    CommandMarks marks;
    for (std::uint64_t line = 0; line < kMaxCommandMarks + 1; ++line)
        record_command_input(marks, "\r", {line, 0});
    // Must stop the test on failure, since `front()` and `back()` on an empty container are
    // undefined.
    ASSERT_EQ(marks.marks.size(), kMaxCommandMarks);
    EXPECT_EQ(marks.marks.front(), (LinePosition{1, 0}));
    EXPECT_EQ(marks.marks.back(), (LinePosition{kMaxCommandMarks, 0}));
}

TEST(CommandMarksTest, CommandColumnsCountWideCharactersTwice) {
    EXPECT_EQ(command_columns(""), 0u);
    EXPECT_EQ(command_columns("ls -l"), 5u);
    EXPECT_EQ(command_columns("echo 한글"), 9u);
    EXPECT_EQ(command_columns("ｆ\xF0\x9F\x9A\x80é"), 5u);  // fullwidth f, rocket, e acute
}

// A 20-column shell: prompts "$ " at the left, commands typed after them.
class CommandMarksScreenTest : public ::testing::Test {
protected:
    TerminalScreen screen{6, 20, 100};
    // 200 by 120 units at 10 by 20 per cell: exactly the 20 columns and 6 rows of the screen.
    TextGridPlacement grid{ui_toolkit::Rect{{10, 20}, {210, 140}}, 10, 20};
};

TEST_F(CommandMarksScreenTest, CommandTextEndsAtItsLastCharacter) {
    screen.feed("$   ls -la   \r\nout\r\n$ echo aaaaaaaaaaaaaaaaaaaa\r\nmore\r\n$ \r\n$ 한글\r\n");
    struct Case {
        LinePosition mark;
        std::optional<MarkedCommand> want;
    };
    const std::vector<Case> cases{
        {{0, 2}, MarkedCommand{"ls -la", {0, 9}}},
        {{2, 2}, MarkedCommand{"echo aaaaaaaaaaaaaaaaaaaa", {3, 6}}},  // wrapped onto the next row
        {{6, 2}, MarkedCommand{"한글", {6, 5}}},
        {{5, 2}, std::nullopt},   // Enter on an empty prompt
        {{0, 20}, std::nullopt},  // off the grid
        {{8, 0}, std::nullopt},   // past the last line
    };
    for (const Case& c : cases)
        EXPECT_EQ(command_text_at_mark(screen, c.mark), c.want) << c.mark.line;
}

TEST_F(CommandMarksScreenTest, CopyTakesTheCommandUnderThePointerElseTheNewest) {
    screen.feed("$ ls\r\n$ echo aaaaaaaaaaaaaaaaaaaa\r\nmore\r\n$ \r\n");
    CommandMarks marks;
    marks.marks = {{0, 2}, {1, 2}, {4, 2}};  // the last one has no command
    struct Case {
        std::optional<std::uint64_t> pointer_line;
        std::string want;
    };
    const std::vector<Case> cases{
        {0, "ls"},
        {1, "echo aaaaaaaaaaaaaaaaaaaa"},
        {2, "echo aaaaaaaaaaaaaaaaaaaa"},  // the wrapped row
        {3, "echo aaaaaaaaaaaaaaaaaaaa"},  // no command there: the newest with one
        {std::nullopt, "echo aaaaaaaaaaaaaaaaaaaa"},
    };
    for (const Case& c : cases) {
        const auto copy = command_to_copy(marks, screen, c.pointer_line);
        ASSERT_TRUE(copy) << c.pointer_line.value_or(99);
        EXPECT_EQ(copy->command.text, c.want) << c.pointer_line.value_or(99);
    }
    EXPECT_FALSE(command_to_copy(CommandMarks{}, screen, 0));
}

TEST_F(CommandMarksScreenTest, BadgesSitAfterCommandsInViewAndStayInside) {
    screen.feed("$ ls\r\n$ echo aaaaaaaaaaaaaaaaaaaa\r\n$ bbbbbbbbbbbbbbbbbb\r\n");
    CommandMarks marks;
    marks.marks = {{0, 2}, {1, 2}, {3, 2}};
    const auto badges = command_badges(marks, screen, grid);
    ASSERT_EQ(badges.size(), 3u);
    const float size = 16;  // 20 × 0.9 clamped
    // One column stays free after the command: "ls" ends in column 3, so the badge starts at
    // column 5. The 2 added to the row's top centres 16 in a height of 20.
    EXPECT_EQ(badges[0].rect, ui_toolkit::Rect::from_min_size({10 + 5 * 10, 20 + 2}, {size, size}));
    EXPECT_EQ(badges[1].rect, ui_toolkit::Rect::from_min_size({10 + 8 * 10, 20 + 2 * 20 + 2}, {size, size}));
    // Ends in the last column: pulled left to the text area's right edge.
    EXPECT_EQ(badges[2].rect, ui_toolkit::Rect::from_min_size({210 - size, 20 + 3 * 20 + 2}, {size, size}));
    EXPECT_EQ(badges[1].command, "echo aaaaaaaaaaaaaaaaaaaa");

    // The pointer counts as over a badge slightly outside its rectangle: 1.5 to the left hits, 2.5
    // misses. The result points into `badges`, so that vector must outlive it.
    EXPECT_EQ(hovered_command_badge(badges, {10 + 5 * 10 - 1.5f, 23}), &badges[0]);
    EXPECT_EQ(hovered_command_badge(badges, {10 + 5 * 10 - 2.5f, 23}), nullptr);

    // Scrolled so that the first command's line is out of view.
    screen.feed(std::string(6, '\n'));
    screen.set_scroll_offset(screen.scrollback_len() - 1);
    const auto scrolled = command_badges(marks, screen, grid);
    ASSERT_FALSE(scrolled.empty());
    EXPECT_EQ(scrolled.front().mark, (LinePosition{1, 2}));
}

TEST(CommandMarksTest, BadgeFlashesForOnePointTwoSecondsAfterItsCopy) {
    CommandMarks marks;
    marks.copied = CommandMarks::Copied{{3, 2}, 100.0};
    const CommandBadge copied{{}, {3, 2}, "ls"};
    const CommandBadge other{{}, {5, 2}, "pwd"};
    const ui_toolkit::Color fg{200, 200, 200, 255};
    struct Case {
        const CommandBadge* badge;
        bool hovered;
        double now;
        bool flashing;
        ui_toolkit::Color icon;
    };
    // The copy was made at 100.0, so 101.1 is within the flash and 101.2 is past it. The badge at
    // {5, 2} doesn't flash even at 100.5, because its mark isn't the copied one. Flashing or
    // hovering gives the icon its full colour.
    const std::vector<Case> cases{
        {&copied, false, 101.1, true, fg},
        {&copied, false, 101.2, false, fg.faded(0.38f)},
        {&other, false, 100.5, false, fg.faded(0.38f)},
        {&other, true, 100.5, false, fg},
    };
    for (const Case& c : cases) {
        const BadgeLook look = command_badge_look(marks, *c.badge, c.hovered, c.now, fg);
        EXPECT_EQ(look.flashing, c.flashing) << c.now;
        EXPECT_EQ(look.icon_color, c.icon) << c.now;
        EXPECT_EQ(look.hover_fill.has_value(), c.hovered) << c.now;
    }
}

}  // namespace
}  // namespace vorlinth_terminal_view
