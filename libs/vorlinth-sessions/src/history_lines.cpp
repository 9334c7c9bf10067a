#include "vorlinth_sessions/history_lines.hpp"

#include <string_view>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_sessions {

namespace {

using Scan = HistoryLines::Scan;

void end_history_line(HistoryLines& history) {
    if (history.lines.size() >= history_line_limit) {
        history.lines.pop_front();
    }
    history.lines.push_back(std::move(history.current));
    history.current.clear();
    history.current_chars = 0;
}

bool is_history_printable(char32_t c) {
    return c >= 32 && !(c >= 127 && c <= 159);
}

// CSI finals that move the cursor to another line: what was printed before
// them reads as a line of its own.
bool is_line_moving_final(char32_t c) {
    return c == 'E' || c == 'F' || c == 'H' || c == 'd' || c == 'f';
}

void scan_text_char(HistoryLines& history, char32_t c, std::string_view encoded) {
    if (c == '\n') {
        end_history_line(history);
    } else if (c == 0x1b) {
        history.scan = Scan::Escape;
    } else if (is_history_printable(c) && history.current_chars < history_line_chars) {
        history.current.append(encoded);
        ++history.current_chars;
    }
}

void scan_history_char(HistoryLines& history, char32_t c, std::string_view encoded) {
    switch (history.scan) {
        case Scan::Text:
            scan_text_char(history, c, encoded);
            break;
        case Scan::Escape:
            history.scan = c == '[' ? Scan::Csi : c == ']' ? Scan::Osc : Scan::Text;
            break;
        case Scan::Csi:
            if (c >= 64 && c <= 126) {
                if (is_line_moving_final(c) && !history.current.empty()) {
                    end_history_line(history);
                }
                history.scan = Scan::Text;
            }
            break;
        case Scan::Osc:
            if (c == 0x07) {
                history.scan = Scan::Text;
            } else if (c == 0x1b) {
                history.scan = Scan::OscEscape;
            }
            break;
        case Scan::OscEscape:
            history.scan = Scan::Text;
            break;
    }
}

}  // namespace

void collect_history_lines(HistoryLines& history, std::span<const std::byte> bytes) {
    const std::string text = vorlinth_domain::lossy_utf8(bytes);
    for (std::size_t pos = 0; pos < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, pos);
        scan_history_char(history, step.scalar, std::string_view(text).substr(pos, step.length));
        pos += step.length;
    }
}

}  // namespace vorlinth_sessions
