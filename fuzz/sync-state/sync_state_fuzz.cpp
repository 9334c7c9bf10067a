// Feeds arbitrary bytes to the sync state file reader. Whatever reads must
// also write, and read back equal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_exchange/sync_state.hpp"

using namespace vorlinth_exchange;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto state = parse_sync_state(text);
    if (!state) return 0;
    const auto written = serialize_sync_state(*state);
    if (!written) return 0;  // text that is not UTF-8 cannot be written
    const auto again = parse_sync_state(*written);
    if (!again || !(*again == *state)) __builtin_trap();
    return 0;
}
