#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal_view {

using vorlinth_terminal::LinePosition;

inline constexpr std::size_t kMaxCommandMarks = 512;

// Where the user typed each command line, recorded from the user's own
// input: the cursor's position when typing of a line began.
struct CommandMarks {
    struct Copied {
        LinePosition mark;
        double time = 0.0;  // GUI time in seconds

        friend bool operator==(const Copied&, const Copied&) = default;
    };

    // Where typing of the current line began.
    std::optional<LinePosition> pending;
    // The mark whose command was copied last.
    std::optional<Copied> copied;
    // Oldest first, at most kMaxCommandMarks.
    std::deque<LinePosition> marks;

    friend bool operator==(const CommandMarks&, const CommandMarks&) = default;
};

// Takes one frame's input bytes (not empty) typed with the cursor at
// `cursor` on the normal screen: Ctrl+C forgets the pending start, the first
// line end turns the pending start (or the cursor) into a mark, anything
// else starts a pending line.
void record_command_input(CommandMarks& marks, std::string_view bytes, LinePosition cursor);

// Whether a character takes two columns: the East Asian wide and full-width
// ranges (Hangul, CJK, full-width forms) and the emoji.
bool is_wide_char(char32_t c);

// Columns a command's text takes: two for each East Asian wide or emoji
// character, one for any other.
std::size_t command_columns(std::string_view text);

struct MarkedCommand {
    std::string text;
    // The cell of the command's last character.
    LinePosition end;

    friend bool operator==(const MarkedCommand&, const MarkedCommand&) = default;
};

// The command typed at `mark`: up to eight lines of text following soft
// wraps, cut at the first line end and trimmed. None when the mark lies off
// the grid, its lines are gone, or the command is empty.
std::optional<MarkedCommand> command_text_at_mark(const vorlinth_terminal::TerminalScreen& screen, LinePosition mark);

// The command Ctrl+Shift+L copies: the newest one spanning the pointer's
// line, else the newest one that has a command.
struct CommandToCopy {
    LinePosition mark;
    MarkedCommand command;
};
std::optional<CommandToCopy> command_to_copy(const CommandMarks& marks, const vorlinth_terminal::TerminalScreen& screen,
                                             std::optional<std::uint64_t> pointer_line);

// Where the text grid lies in the widget, in points.
struct TextGridPlacement {
    ui_toolkit::Rect text;
    float cell_width = 0;
    float cell_height = 0;
};

struct CommandBadge {
    ui_toolkit::Rect rect;
    LinePosition mark;
    std::string command;
};

// The copy badges of the marks whose commands end in view, oldest first:
// a square after each command's last character, kept inside the text area.
std::vector<CommandBadge> command_badges(const CommandMarks& marks, const vorlinth_terminal::TerminalScreen& screen,
                                         const TextGridPlacement& grid);

inline constexpr double kBadgeFlashSeconds = 1.2;

// How a badge is drawn this frame.
struct BadgeLook {
    bool flashing = false;                        // copied less than 1.2 s ago: shows the check icon
    ui_toolkit::Color icon_color;                 // the foreground when hovered or flashing, else at 38 %
    std::optional<ui_toolkit::Color> hover_fill;  // the foreground at 12 % behind a hovered badge
};
BadgeLook command_badge_look(const CommandMarks& marks, const CommandBadge& badge, bool hovered, double now,
                             ui_toolkit::Color foreground);

// The first badge whose rectangle, grown by 2 points, holds the pointer.
const CommandBadge* hovered_command_badge(const std::vector<CommandBadge>& badges, ui_toolkit::Vec2 pointer);

}  // namespace vorlinth_terminal_view
