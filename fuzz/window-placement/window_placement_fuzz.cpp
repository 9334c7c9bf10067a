// Feeds arbitrary bytes to the reader of a window's placement text (kept in
// the preference file) and of a coordinate pair. What reads must write a
// text that reads back to the same placement once its scale was rounded.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/windows/window_state.hpp"

using namespace kestrune_ui_kit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pair = window_state::parse_pair(text);
    if (pair && (pair->first > 999'999 || pair->first < -999'999 || pair->second > 999'999 || pair->second < -999'999))
        __builtin_trap();
    const WindowPlacement read = WindowPlacement::parse(text);
    if (read.scale != 0 && !(read.scale >= 0.25f && read.scale <= 8.0f)) __builtin_trap();
    const WindowPlacement once = WindowPlacement::parse(read.to_text());
    const WindowPlacement twice = WindowPlacement::parse(once.to_text());
    if (!placement_equal(once, twice) || once.position != read.position || once.centre != read.centre ||
        once.monitor != read.monitor)
        __builtin_trap();
    return 0;
}
