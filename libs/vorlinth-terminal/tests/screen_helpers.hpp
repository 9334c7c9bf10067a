#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_terminal/row_text.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal::testing_helpers {

// The visible row's text as a copy would take it.
inline std::string visible_text(const TerminalScreen& screen, std::uint16_t row) {
    std::vector<Cell> cells;
    screen.read_row(row, cells);
    return row_text(cells, 0, cells.size());
}

// Every visible row's text, top first.
inline std::vector<std::string> visible_rows(const TerminalScreen& screen) {
    std::vector<std::string> rows;
    for (std::uint16_t r = 0; r < screen.rows(); ++r)
        rows.push_back(visible_text(screen, r));
    return rows;
}

// A line's text by absolute number (empty when not held).
inline std::string line_text(const TerminalScreen& screen, std::uint64_t line) {
    std::vector<Cell> cells;
    if (!screen.read_line(line, cells)) return "<none>";
    return row_text(cells, 0, cells.size());
}

// "L0\r\nL1\r\n...Ln-1": n lines, the cursor left at the end of the last.
inline std::string numbered_lines(int n, const std::string& prefix = "L") {
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i > 0) out += "\r\n";
        out += prefix + std::to_string(i);
    }
    return out;
}

// Bytes as C escapes where they are not printable ASCII, for a failure's
// message.
inline std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += ch;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out;
}

}  // namespace vorlinth_terminal::testing_helpers
