// Feeds arbitrary bytes to the reader of the shared preferences store: it
// must refuse them with a message or return the "products" entries.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/prefs/prefs_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto entries = kestrune_ui_kit::color_theme_store::parse_bytes(bytes);
    if (!entries && entries.error().message().empty()) __builtin_trap();
    return 0;
}
