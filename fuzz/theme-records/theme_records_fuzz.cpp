// Feeds arbitrary bytes to the theme colour record reader and the installed-
// theme record reader (the first byte chooses). An installed record that
// reads must write to bytes that read back equal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/themes/theme_records.hpp"

using namespace kestrune_ui_kit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        auto colors = Colors::deserialize(text);
        if (!colors && colors.error().message().empty()) __builtin_trap();
        return 0;
    }
    auto theme = CachedTheme::read(text);
    if (!theme) return 0;
    auto bytes = theme->write();
    if (!bytes) __builtin_trap();
    auto again = CachedTheme::read(*bytes);
    if (!again || again->payload != theme->payload || again->version != theme->version ||
        again->schema_version != theme->schema_version)
        __builtin_trap();
    return 0;
}
