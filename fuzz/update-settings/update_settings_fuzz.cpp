// Feeds arbitrary bytes to the "update.json" reader. Settings that read must
// write, and what was written must read back as the same settings and write
// the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_desktop_prefs/nested_records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = vorlinth_desktop_prefs::read_update_settings(text);
    if (!read) return 0;
    const auto written = vorlinth_desktop_prefs::write_update_settings(*read);
    if (!written) __builtin_trap();
    const auto again = vorlinth_desktop_prefs::read_update_settings(*written);
    if (!again || !(*again == *read)) __builtin_trap();
    const auto rewritten = vorlinth_desktop_prefs::write_update_settings(*again);
    if (!rewritten || *rewritten != *written) __builtin_trap();
    return 0;
}
