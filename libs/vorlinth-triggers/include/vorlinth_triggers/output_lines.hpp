#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace vorlinth_triggers {

inline constexpr std::size_t kOutputLineLimit = 400;
inline constexpr std::size_t kOutputLineChars = 1024;

// The plain text of one terminal's output, line by line, for the rules that
// match on what a program printed. Escape sequences are dropped; the
// skipper's state carries over between chunks, so a sequence split across
// two chunks is still skipped whole.
struct OutputLineCollector {
    enum class State : std::uint8_t { Text, AfterEscape, ControlSequence, OsCommand, OsCommandEscape };

    std::string line;               // the line being assembled, UTF-8
    std::size_t line_chars = 0;     // code points in `line`
    std::deque<std::string> lines;  // completed, oldest first, at most kOutputLineLimit
    State state = State::Text;
};

// Takes one chunk of a session's output, after the terminal screen had it.
// Bytes are read as UTF-8, invalid or split sequences as U+FFFD. A line feed
// ends a line, and so does a cursor move to another line (CSI E, F, H, d, f)
// after some text; carriage returns and other controls are dropped. Lines
// keep their first kOutputLineChars characters; past kOutputLineLimit
// completed lines the oldest goes.
void feed_output_lines(OutputLineCollector& collector, std::span<const std::byte> chunk);

// The completed lines, oldest first; the collector keeps the line still
// being assembled.
std::vector<std::string> take_output_lines(OutputLineCollector& collector);

}  // namespace vorlinth_triggers
