// Feeds arbitrary bytes to the readers of the crash files that come back
// from disk at the next start: the marker check, the crash log as it is read
// back (UTF-8 repair and the cut), and the outbox's merge of a stored summary
// with its log; the first byte picks one. Besides crashes it checks what the
// readers promise: repaired text is UTF-8 within the limit and cutting it
// again changes nothing; a merged body is an object that merges again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kestrune_crash_report/crash_outbox.hpp"
#include "kestrune_crash_report/crash_text.hpp"
#include "utf8.hpp"

namespace crash = kestrune_crash_report;

namespace {

void check(bool promise) {
    if (!promise) __builtin_trap();
}

void marker(std::string_view bytes) {
    if (crash::is_crash_marker(bytes)) check(bytes.size() <= crash::kMaxMarkerBytes);
}

void read_log(std::string_view bytes, std::uint64_t unread) {
    const std::string text = crash::read_back_crash_text(bytes, unread);
    check(text.size() <= crash::kCrashTextLimit);
    check(crash::utf8::is_valid(text));
    check(crash::truncate_crash_text(text) == text);
}

// Summary and log are split at the first zero byte, as a pass reads two files.
void merge(std::string_view bytes) {
    const std::size_t split = bytes.find('\0');
    const std::string_view summary = bytes.substr(0, split);
    const std::string log = crash::read_back_crash_text(split == std::string_view::npos ? "" : bytes.substr(split + 1));
    const auto merged = crash::add_crash_log_field(summary, log);
    if (!merged) return;
    check(merged->front() == '{' && merged->back() == '}');
    check(crash::utf8::is_valid(*merged));
    check(crash::add_crash_log_field(*merged, log).has_value());
    const std::string literal = crash::json_string_literal(log);
    for (char c : literal)
        check(static_cast<unsigned char>(c) >= 0x20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            marker(bytes);
            break;
        case 1:
            read_log(bytes, 0);
            break;
        case 2:
            // The same bytes as the start of a longer file.
            read_log(bytes, data[0] / 4 + 1);
            break;
        default:
            merge(bytes);
            (void)crash::is_crash_report_id(bytes);
            break;
    }
    return 0;
}
