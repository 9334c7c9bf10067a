// Feeds arbitrary bytes to the reader of "triggers.json". A refusal must name
// its place; a store that reads must write, read back equal and write the
// same bytes again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_triggers/rule_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = vorlinth_triggers::read_store(text);
    if (!read) {
        if (read.error().line == 0 || read.error().column == 0) __builtin_trap();
        return 0;
    }
    const auto written = vorlinth_triggers::write_store(*read);
    if (!written) __builtin_trap();  // the reader checked every text
    const auto again = vorlinth_triggers::read_store(*written);
    if (!again || !(*again == *read)) __builtin_trap();
    const auto rewritten = vorlinth_triggers::write_store(*again);
    if (!rewritten || *rewritten != *written) __builtin_trap();
    return 0;
}
