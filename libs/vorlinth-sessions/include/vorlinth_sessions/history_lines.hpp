#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>

namespace vorlinth_sessions {

inline constexpr std::size_t history_line_limit = 400;
inline constexpr std::size_t history_line_chars = 1024;

// The plain text of a session's recent output, line by line, for readers
// that match on what the shell printed. Escape sequences are dropped; the
// scanner state carries over between chunks.
struct HistoryLines {
    enum class Scan : std::uint8_t { Text, Escape, Csi, Osc, OscEscape };

    std::deque<std::string> lines;  // oldest first, at most history_line_limit
    std::string current;            // the line being built, UTF-8
    std::size_t current_chars = 0;  // code points in `current`
    Scan scan = Scan::Text;
};

// Bytes are read as UTF-8, invalid sequences as U+FFFD. Lines longer than
// history_line_chars are cut there.
void collect_history_lines(HistoryLines& history, std::span<const std::byte> bytes);

}  // namespace vorlinth_sessions
