/*
 * Remembers where commands were typed and finds their text again on the screen. Input bytes set a
 * pending mark at the cursor, and a line end turns it into a lasting one. The text is not stored:
 * it is read back from the marked line whenever it is needed, for copying or for placing a badge,
 * so a mark whose line is gone or blank yields nothing. Marks lie oldest first, and badges keep
 * that order.
 */
#include "vorlinth_terminal_view/command_marks.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_terminal_view {
namespace {

constexpr std::array<std::pair<char32_t, char32_t>, 8> kWideRanges{{
    {0x1100, 0x115F},
    {0x2E80, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1FAFF},
}};

constexpr std::string_view kCommandSpace = " \t\r\n\v\f";

std::string_view trim_end(std::string_view text) {
    const auto last = text.find_last_not_of(kCommandSpace);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view trim_start(std::string_view text) {
    const auto first = text.find_first_not_of(kCommandSpace);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// How many lines below its mark a command can end: it is read from at most
// kCommandLines lines, and each of their cells counts for at most two
// columns per code point.
constexpr std::uint64_t kCommandLines = 8;
constexpr std::uint64_t kCommandReachLines = kCommandLines * 2 * vorlinth_terminal::kMaxCellChars;

}  // namespace

bool is_wide_char(char32_t c) {
    return std::ranges::any_of(kWideRanges, [c](const auto& r) { return c >= r.first && c <= r.second; });
}

// The first bytes of a line fix the pending position and later ones leave it alone, so the mark
// stays at the command's start while the cursor moves on.
void record_command_input(CommandMarks& marks, std::string_view bytes, LinePosition cursor) {
    // Ctrl+C abandons the line; it wins even when the same bytes hold a line end.
    if (bytes.find('\x03') != std::string_view::npos) {
        marks.pending.reset();
        return;
    }
    if (bytes.find_first_of("\r\n") == std::string_view::npos) {
        if (!marks.pending) marks.pending = cursor;
        return;
    }
    // A line end with nothing pending, as when a whole command is pasted at once, marks the cursor
    // itself.
    const LinePosition mark = marks.pending.value_or(cursor);
    marks.pending.reset();
    // Only a repeat of the newest mark is dropped.
    if (!marks.marks.empty() && marks.marks.back() == mark) return;
    marks.marks.push_back(mark);
    while (marks.marks.size() > kMaxCommandMarks)
        marks.marks.pop_front();
}

std::size_t command_columns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, i);
        // An invalid sequence counts as one column.
        columns += step.valid && is_wide_char(step.scalar) ? 2 : 1;
        i += step.length;
    }
    return columns;
}

std::optional<MarkedCommand> command_text_at_mark(const vorlinth_terminal::TerminalScreen& screen, LinePosition mark) {
    const std::uint16_t cols = screen.cols();
    // A zero width would divide by zero below, and a mark made on a wider grid can lie outside the
    // present one.
    if (cols == 0 || mark.col >= cols) return std::nullopt;
    const std::uint64_t last_line = screen.end_line() - 1;
    if (mark.line > last_line) return std::nullopt;
    const auto text = screen.text_between(mark, LinePosition{std::min(last_line, mark.line + kCommandLines - 1), cols});
    if (!text) return std::nullopt;
    std::string_view measured = *text;
    // Only the text up to the first line break is the command; without one, `find` gives npos and
    // the whole text is kept.
    measured = measured.substr(0, measured.find('\n'));
    measured = trim_end(measured);
    // Leading blanks leave the copied text but stay in `measured`, since they take up columns
    // between the mark and the command's end.
    const std::string_view command = trim_start(measured);
    if (command.empty()) return std::nullopt;
    // The last column is counted on from the mark's line start and then folded by the width. On 80
    // columns, a mark at column 70 with 20 columns of text gives 89: one line down, column 9.
    const std::uint64_t end = mark.col + std::max<std::size_t>(command_columns(measured), 1) - 1;
    return MarkedCommand{std::string(command),
                         LinePosition{mark.line + end / cols, static_cast<std::uint16_t>(end % cols)}};
}

// Walks from the newest mark back. A command whose lines include the pointer's wins; otherwise the
// newest one that can still be read is returned, or none.
std::optional<CommandToCopy> command_to_copy(const CommandMarks& marks, const vorlinth_terminal::TerminalScreen& screen,
                                             std::optional<std::uint64_t> pointer_line) {
    std::optional<CommandToCopy> newest;
    for (auto it = marks.marks.rbegin(); it != marks.marks.rend(); ++it) {
        auto command = command_text_at_mark(screen, *it);
        if (!command) continue;
        const bool spans = pointer_line && it->line <= *pointer_line && *pointer_line <= command->end.line;
        if (spans) return CommandToCopy{*it, std::move(*command)};
        if (!newest) newest = CommandToCopy{*it, std::move(*command)};
        // Without a pointer line no older command could be preferred, so the rest are not read.
        if (!pointer_line) break;
    }
    return newest;
}

std::vector<CommandBadge> command_badges(const CommandMarks& marks, const vorlinth_terminal::TerminalScreen& screen,
                                         const TextGridPlacement& grid) {
    std::vector<CommandBadge> badges;
    const float size = std::clamp(grid.cell_height * 0.9f, 10.0f, 16.0f);
    const std::uint64_t top = screen.top_visible_line();
    for (const LinePosition& mark : marks.marks) {
        // Reading a command's lines costs a decode of each from the
        // scrollback, every frame; a mark whose command cannot reach the
        // view is passed over unread (while output floods in, all of them).
        if (mark.line >= top + screen.rows() || mark.line + kCommandReachLines < top) continue;
        auto command = command_text_at_mark(screen, mark);
        // The badge belongs to the command's last line, so a command that starts above the view
        // still gets one if its end shows.
        if (!command || command->end.line < top || command->end.line >= top + screen.rows()) continue;
        // Adding two to the last column leaves one cell free after the text; near the right edge
        // the badge is pulled back inside and may cover the text.
        const float left = std::min(grid.text.min.x + static_cast<float>(command->end.col + 2) * grid.cell_width,
                                    grid.text.max.x - size);
        const float row_top = grid.text.min.y + static_cast<float>(command->end.line - top) * grid.cell_height;
        badges.push_back(
            CommandBadge{ui_toolkit::Rect::from_min_size({left, row_top + (grid.cell_height - size) / 2}, {size, size}),
                         mark, std::move(command->text)});
    }
    return badges;
}

BadgeLook command_badge_look(const CommandMarks& marks, const CommandBadge& badge, bool hovered, double now,
                             ui_toolkit::Color foreground) {
    BadgeLook look;
    // A flash belongs to the mark, not the badge object, because badges are built anew on each
    // call.
    look.flashing = marks.copied && marks.copied->mark == badge.mark && now - marks.copied->time < kBadgeFlashSeconds;
    look.icon_color = hovered || look.flashing ? foreground : foreground.faded(0.38f);
    if (hovered) look.hover_fill = foreground.faded(0.12f);
    return look;
}

// The target reaches two points beyond the icon on each side; where targets overlap, the older
// mark's badge wins. The pointer returned is into `badges` and lasts only as long as its elements
// stay in place.
const CommandBadge* hovered_command_badge(const std::vector<CommandBadge>& badges, ui_toolkit::Vec2 pointer) {
    for (const CommandBadge& badge : badges)
        if (badge.rect.expand(2).contains(pointer)) return &badge;
    return nullptr;
}

}  // namespace vorlinth_terminal_view
