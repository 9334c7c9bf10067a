// Turns arbitrary terminal output into the plain text a reconnected screen
// is rebuilt from: never longer than the output, and nothing left in it
// that a terminal would obey (escapes, controls other than line feed and
// tab).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vorlinth_sessions/plain_log_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    const std::string plain = vorlinth_sessions::strip_terminal_controls(output);
    if (plain.size() > output.size()) std::abort();
    for (const char c : plain) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7f) std::abort();
    }
    return 0;
}
