// Feeds arbitrary bytes to the local-terminal spec reader (the start request
// an elevated helper receives). Every refusal must name its place, and
// whatever reads must write, read back equal and rewrite to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_local/local_terminal_spec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = vorlinth_local::read_local_terminal_spec(text);
    if (!read) {
        if (read.error().line == 0 || read.error().column == 0) __builtin_trap();
        return 0;
    }
    auto written = vorlinth_local::write_local_terminal_spec(*read);
    if (!written) return 0;  // a working directory that is not UTF-8
    auto again = vorlinth_local::read_local_terminal_spec(*written);
    if (!again || !(*again == *read)) __builtin_trap();
    auto rewritten = vorlinth_local::write_local_terminal_spec(*again);
    if (!rewritten || *rewritten != *written) __builtin_trap();
    return 0;
}
