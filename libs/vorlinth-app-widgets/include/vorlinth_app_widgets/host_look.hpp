#pragma once

#include <array>
#include <cstdint>

#include "ui_toolkit/geometry.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_domain/records/enums.hpp"

// The look a host's tile takes from its stored appearance, wherever a host
// is drawn: the cards and rows, the drawer, the session rail, the SFTP host
// picker and the badge row of the host editor.
namespace vorlinth_app_widgets {

// The tile glyphs, in `HostIcon` order: server, terminal, cloud, database,
// router.
inline constexpr std::array<AppIcon, 5> host_glyphs = {AppIcon::Server, AppIcon::Terminal, AppIcon::Cloud,
                                                       AppIcon::Database, AppIcon::Router};
// The tile fills (opaque RGB), in `HostColor` order: green, blue, violet,
// amber, rose, slate.
inline constexpr std::array<std::uint32_t, 6> host_colours = {0x16A34A, 0x2563EB, 0x7C3AED,
                                                              0xD97706, 0xE11D48, 0x64748B};

// A value past the tables, which no stored host decodes to, gets the look
// of a host stored without one: the server glyph on green.
AppIcon host_glyph(vorlinth_domain::HostIcon icon);
ui_toolkit::Color host_colour(vorlinth_domain::HostColor colour);

}  // namespace vorlinth_app_widgets
