// Feeds arbitrary bytes to the readers of the error-report records: the
// report itself, the telemetry settings, the queue record and the service's
// answer (the first byte picks one). Besides crashes it checks that whatever
// reads and is written again reads back equal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_diagnostics/privacy_scan.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_diagnostics/report.hpp"

using namespace vorlinth_diagnostics;

namespace {

void report(std::string_view text) {
    auto read = read_report(text);
    if (!read) return;
    for (const auto& frame : read->stack_frames)
        (void)is_sensitive_text(frame);
    auto encoded = validate_report(*read);
    if (!encoded) return;
    auto again = read_report(*encoded);
    if (!again || !(*again == *read)) __builtin_trap();
}

void settings(std::string_view text) {
    auto read = read_settings(text);
    if (!read) return;
    auto encoded = encode_settings(*read);
    if (!encoded) __builtin_trap();
    auto again = read_settings(*encoded);
    if (!again || !(*again == *read)) __builtin_trap();
}

void queue_record(std::string_view text) {
    auto read = read_queue_record(text);
    if (!read) return;
    auto encoded = encode_queue_record(*read);
    if (!encoded) __builtin_trap();
    auto again = read_queue_record(*encoded);
    if (!again || !(*again == *read)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            report(text);
            break;
        case 1:
            settings(text);
            break;
        case 2:
            queue_record(text);
            break;
        case 3:
            (void)read_accepted(text);
            break;
        default:
            (void)is_sensitive_text(text);
            break;
    }
    return 0;
}
