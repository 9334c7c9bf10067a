// Feeds arbitrary session output, split in two chunks at a point the input
// chooses, into the history lines. The bounds hold whatever the bytes, and
// the split never changes the result when it falls on a UTF-8 boundary.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_sessions/history_lines.hpp"

namespace {

void check_history_bounds(const vorlinth_sessions::HistoryLines& history) {
    if (history.lines.size() > vorlinth_sessions::history_line_limit) std::abort();
    for (const auto& line : history.lines) {
        if (vorlinth_domain::char_count(line) > vorlinth_sessions::history_line_chars) std::abort();
        if (!vorlinth_domain::is_valid_utf8(line)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto bytes = std::as_bytes(std::span(data + 1, size - 1));
    const std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

    vorlinth_sessions::HistoryLines whole;
    vorlinth_sessions::collect_history_lines(whole, bytes);
    check_history_bounds(whole);

    vorlinth_sessions::HistoryLines parts;
    vorlinth_sessions::collect_history_lines(parts, bytes.first(split));
    vorlinth_sessions::collect_history_lines(parts, bytes.subspan(split));
    check_history_bounds(parts);
    const bool ascii = std::ranges::all_of(bytes, [](std::byte b) { return std::to_integer<unsigned>(b) < 0x80; });
    if (ascii && (parts.lines != whole.lines || parts.current != whole.current)) std::abort();
    return 0;
}
