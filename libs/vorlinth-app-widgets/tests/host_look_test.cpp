/*
 * Checks the two lookups that turn a host's stored icon and colour into what is drawn, host_glyph
 * and host_colour. Each one is run over a table that pairs a stored value with the expected
 * result. The tables end with numbers cast to the enum that lie past the named values, and these
 * must give the Server glyph and the green fill instead of failing. The lookups take just the
 * value and share no state here, so the two loops are independent.
 */
#include "vorlinth_app_widgets/host_look.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace vorlinth_app_widgets {
namespace {

using vorlinth_domain::HostColor;
using vorlinth_domain::HostIcon;

TEST(HostLook, EachStoredLookHasItsOwnGlyphAndFillAndAnUnknownOneTheDefaultHostLook) {
    struct GlyphCase {
        HostIcon icon;
        AppIcon glyph;
    };
    // Only the first entry names GlyphCase; the type of the whole list is deduced from it, and the
    // plain braces after it depend on that.
    for (const GlyphCase c : {GlyphCase{HostIcon::Server, AppIcon::Server},
                              {HostIcon::Terminal, AppIcon::Terminal},
                              {HostIcon::Cloud, AppIcon::Cloud},
                              {HostIcon::Database, AppIcon::Database},
                              {HostIcon::Router, AppIcon::Router},
                              // No stored host decodes to this: it takes the look of a host saved without one.
                              {static_cast<HostIcon>(5), AppIcon::Server},
                              {static_cast<HostIcon>(255), AppIcon::Server}})
        EXPECT_EQ(host_glyph(c.icon), c.glyph) << static_cast<int>(c.icon);

    struct FillCase {
        HostColor colour;
        ui_toolkit::Color fill;
    };
    // Six named colours, each with its own fill; 6 is the first number past them and gets the same
    // fill as Green.
    for (const FillCase c : {FillCase{HostColor::Green, ui_toolkit::Color::rgb(0x16, 0xA3, 0x4A)},
                             {HostColor::Blue, ui_toolkit::Color::rgb(0x25, 0x63, 0xEB)},
                             {HostColor::Violet, ui_toolkit::Color::rgb(0x7C, 0x3A, 0xED)},
                             {HostColor::Amber, ui_toolkit::Color::rgb(0xD9, 0x77, 0x06)},
                             {HostColor::Rose, ui_toolkit::Color::rgb(0xE1, 0x1D, 0x48)},
                             {HostColor::Slate, ui_toolkit::Color::rgb(0x64, 0x74, 0x8B)},
                             {static_cast<HostColor>(6), ui_toolkit::Color::rgb(0x16, 0xA3, 0x4A)},
                             {static_cast<HostColor>(255), ui_toolkit::Color::rgb(0x16, 0xA3, 0x4A)}})
        EXPECT_EQ(host_colour(c.colour), c.fill) << static_cast<int>(c.colour);
}

}  // namespace
}  // namespace vorlinth_app_widgets
