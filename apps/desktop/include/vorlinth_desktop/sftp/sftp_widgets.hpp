#pragma once

#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/icons/lucide.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

// The small widgets that give the SFTP screen its look: the toolbar button
// of the header, the action bar and the transfer list, the bold caption of
// a pane head, the connected host's chip and the overlay shown while files
// are dragged over a connected pane.
namespace vorlinth_desktop {

// An icon at one end of a toolbar button.
struct ToolbarIcon {
    enum class Kind : std::uint8_t { App = 0, Package = 1, Glyph = 2, None = 255 };
    Kind kind = Kind::None;
    std::uint8_t id = 0;                                   // App and Package
    const kestrune_ui_kit::GlyphRecord* glyph = nullptr;  // Glyph
};

struct ToolbarButtonSpec {
    bool custom_icon_size = false;
    float icon_size = 0;  // the trailing icon's, when `custom_icon_size`
    ToolbarIcon leading{};
    ToolbarIcon trailing{};
    float height = 28;
    bool selected = false;
    // As the kit's button colours read it: 0 filled, 1 outlined, 2 plain, 3 tinted.
    std::uint8_t kind = 1;
};

// The sizes a toolbar button of this height uses: under 34 points it is compact.
struct ToolbarMetrics {
    float padding = 10;
    float bare_side = 14;  // the side without an icon
    float icon = 18;
    bool compact = false;
};
ToolbarMetrics toolbar_metrics(float height);
// The width a toolbar button takes for a label of `label_width`.
float toolbar_button_width(const ToolbarButtonSpec& spec, float label_width);

// Allocated in the region; a disabled button only senses hovering.
ui_toolkit::Response toolbar_button(ui_toolkit::Ui& ui, const ToolbarButtonSpec& spec, std::string_view label,
                                    bool enabled);

// The emphasis font at `size`: the "bold" family when the fonts hold one.
ui_toolkit::TextFormat sftp_strong_font(ui_toolkit::Context& ctx, float size);

// A pane head's caption, 12.5 points.
void pane_caption(ui_toolkit::Ui& ui, std::string_view text);

// The most of a host name a chip shows before cutting it.
inline constexpr float kHostChipNameWidth = 180;
// A chip naming the connected host; the whole name is its tooltip.
ui_toolkit::Response host_chip(ui_toolkit::Ui& ui, std::string_view name);

// Outlines the pane's list and invites a drop, above everything else.
void drop_overlay(ui_toolkit::Ui& ui, ui_toolkit::Rect list, const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
