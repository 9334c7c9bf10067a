#include "vorlinth_triggers/output_lines.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_triggers {

namespace {

using CollectorState = OutputLineCollector::State;

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

void end_output_line(OutputLineCollector& collector) {
    // In a flood the lines outrun their taker by far, and the oldest goes for
    // every new one: its room takes the next line, instead of one allocation
    // and one release per line.
    std::string spare;
    if (collector.lines.size() >= kOutputLineLimit) {
        spare = std::move(collector.lines.front());
        collector.lines.pop_front();
    }
    collector.lines.push_back(std::move(collector.line));
    spare.clear();
    collector.line = std::move(spare);
    collector.line_chars = 0;
}

bool is_output_printable(char32_t c) {
    return c >= 32 && !(c >= 127 && c <= 159);
}

// Control-sequence finals that move the cursor to another line: what was
// printed before them reads as a line of its own.
bool is_line_moving_final(char32_t c) {
    return c == 'E' || c == 'F' || c == 'H' || c == 'd' || c == 'f';
}

void collect_text_char(OutputLineCollector& collector, char32_t c, std::string_view encoded) {
    if (c == '\n') {
        end_output_line(collector);
    } else if (c == 0x1b) {
        collector.state = CollectorState::AfterEscape;
    } else if (is_output_printable(c) && collector.line_chars < kOutputLineChars) {
        collector.line.append(encoded);
        ++collector.line_chars;
    }
}

void collect_output_char(OutputLineCollector& collector, char32_t c, std::string_view encoded) {
    switch (collector.state) {
        case CollectorState::Text:
            collect_text_char(collector, c, encoded);
            break;
        case CollectorState::AfterEscape:
            collector.state = c == '['   ? CollectorState::ControlSequence
                              : c == ']' ? CollectorState::OsCommand
                                         : CollectorState::Text;
            break;
        case CollectorState::ControlSequence:
            if (c >= 0x40 && c <= 0x7e) {
                if (is_line_moving_final(c) && !collector.line.empty()) end_output_line(collector);
                collector.state = CollectorState::Text;
            }
            break;
        case CollectorState::OsCommand:
            if (c == 0x07) {
                collector.state = CollectorState::Text;
            } else if (c == 0x1b) {
                collector.state = CollectorState::OsCommandEscape;
            }
            break;
        case CollectorState::OsCommandEscape:
            collector.state = CollectorState::Text;
            break;
    }
}

}  // namespace

void feed_output_lines(OutputLineCollector& collector, std::span<const std::byte> chunk) {
    // Read in place: each ill-formed part reads as one replacement
    // character, as a lossy decoding of the chunk would give.
    const std::string_view view(reinterpret_cast<const char*>(chunk.data()), chunk.size());
    for (std::size_t pos = 0; pos < view.size();) {
        // Most output is printable ASCII: taken as a run, up to the line's
        // limit, without decoding.
        if (collector.state == CollectorState::Text) {
            std::size_t end = pos;
            while (end < view.size() && static_cast<unsigned char>(view[end]) >= 0x20 &&
                   static_cast<unsigned char>(view[end]) < 0x7f)
                ++end;
            if (end > pos) {
                const std::size_t room = kOutputLineChars - collector.line_chars;
                const std::size_t kept = std::min(room, end - pos);
                collector.line.append(view.substr(pos, kept));
                collector.line_chars += kept;
                pos = end;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(view[pos]);
        if (byte < 0x80) {
            collect_output_char(collector, byte, view.substr(pos, 1));
            ++pos;
            continue;
        }
        const auto step = vorlinth_domain::next_utf8(view, pos);
        if (step.valid)
            collect_output_char(collector, step.scalar, view.substr(pos, step.length));
        else
            collect_output_char(collector, U'\uFFFD', kReplacementChar);
        pos += step.length;
    }
}

std::vector<std::string> take_output_lines(OutputLineCollector& collector) {
    std::vector<std::string> taken(std::make_move_iterator(collector.lines.begin()),
                                   std::make_move_iterator(collector.lines.end()));
    collector.lines.clear();
    return taken;
}

}  // namespace vorlinth_triggers
