// Feeds arbitrary session output, split in two chunks at a point the input
// chooses, into a session's output line collector. The bounds hold whatever
// the bytes, and the split never changes the result when the output is
// ASCII (a UTF-8 sequence split between chunks becomes U+FFFD).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_triggers/output_lines.hpp"

namespace {

void check_output_line_bounds(const vorlinth_triggers::OutputLineCollector& collector) {
    if (collector.lines.size() > vorlinth_triggers::kOutputLineLimit) std::abort();
    if (vorlinth_domain::char_count(collector.line) != collector.line_chars) std::abort();
    for (const auto& line : collector.lines) {
        if (vorlinth_domain::char_count(line) > vorlinth_triggers::kOutputLineChars) std::abort();
        if (!vorlinth_domain::is_valid_utf8(line)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto bytes = std::as_bytes(std::span(data + 1, size - 1));
    const std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

    vorlinth_triggers::OutputLineCollector whole;
    vorlinth_triggers::feed_output_lines(whole, bytes);
    check_output_line_bounds(whole);

    vorlinth_triggers::OutputLineCollector parts;
    vorlinth_triggers::feed_output_lines(parts, bytes.first(split));
    vorlinth_triggers::feed_output_lines(parts, bytes.subspan(split));
    check_output_line_bounds(parts);
    const bool ascii = std::ranges::all_of(bytes, [](std::byte b) { return std::to_integer<unsigned>(b) < 0x80; });
    if (ascii && (parts.lines != whole.lines || parts.line != whole.line)) std::abort();
    return 0;
}
