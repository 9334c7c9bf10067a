// Feeds arbitrary bytes to the theme package reader as the program reads a
// download or an installed copy, header brands and their pictures included.
// The first byte picks the product key the package is read for. An accepted
// package must hold what the reader promises.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/themes/header_brand.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_records.hpp"

using namespace kestrune_ui_kit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Mostly "ssh", sometimes a sibling's key or one outside the family.
    static constexpr std::string_view products[] = {"ssh", "ssh", "ssh", "rdp", "telnet"};
    const std::string_view product = products[data[0] % 5];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto pack = read_theme_package(text, product);
    if (!pack) {
        const auto* e = std::get_if<Error::Preferences>(&pack.error().error);
        if (!e || (e->text != "Invalid theme package" && e->text != "Invalid header brand")) __builtin_trap();
        return 0;
    }
    if (text.size() > theme_package_max_bytes || pack->product != product || pack->schema_version != 1 ||
        pack->name.size() > 128 || !is_family_product_key(product))
        __builtin_trap();
    for (const Colors* mode : {&pack->light, &pack->dark}) {
        if (!parse_hex_color(mode->accent) || !parse_hex_color(mode->danger)) __builtin_trap();
        if (mode->header_brand && !validate_header_brand(*mode->header_brand)) __builtin_trap();
    }
    return 0;
}
