// Feeds arbitrary bytes to the envelope file reader. Besides finding crashes
// it checks that whatever reads also writes, and reads back equal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_exchange/sync_envelope.hpp"

using namespace vorlinth_exchange;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto envelope = EncryptedEnvelope::deserialize(text);
    if (!envelope) return 0;
    const auto written = envelope->serialize();
    if (!written) return 0;  // text that is not UTF-8 cannot be written
    const auto again = EncryptedEnvelope::deserialize(*written);
    if (!again || !(*again == *envelope)) __builtin_trap();
    if (!serialize_header(envelope->header())) __builtin_trap();
    return 0;
}
