/*
 * Turns stored host icon and colour values into drawable ones through lookup tables, with entry 0
 * standing in for values outside a table.
 */
#include "vorlinth_app_widgets/host_look.hpp"

namespace vorlinth_app_widgets {

AppIcon host_glyph(vorlinth_domain::HostIcon icon) {
    const auto index = static_cast<std::size_t>(icon);
    return index < host_glyphs.size() ? host_glyphs[index] : host_glyphs[0];
}

ui_toolkit::Color host_colour(vorlinth_domain::HostColor colour) {
    const auto index = static_cast<std::size_t>(colour);
    // The entry is packed as 0xRRGGBB: 0x3366CC splits into 0x33, 0x66 and 0xCC.
    const std::uint32_t rgb = host_colours[index < host_colours.size() ? index : 0];
    return ui_toolkit::Color::rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                  static_cast<std::uint8_t>(rgb));
}

}  // namespace vorlinth_app_widgets
