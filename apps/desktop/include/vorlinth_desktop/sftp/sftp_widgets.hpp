#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/icons/lucide.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"

// The small widgets that give the SFTP screen its look: the toolbar button
// of the header, the action bar and the transfer list, the bold caption of
// a pane head, the connected host's chip and the overlay shown while files
// are dragged over a connected pane.
namespace vorlinth_desktop {

// An icon at one end of a toolbar button: none, one of the app's, one of
// the icon package's, or a glyph of the screen's own.
using ToolbarIcon = std::variant<std::monostate, vorlinth_app_widgets::AppIcon, kestrune_ui_kit::Icon,
                                 const kestrune_ui_kit::GlyphRecord*>;

struct ToolbarButtonSpec {
    bool custom_icon_size = false;
    float icon_size = 0;  // the trailing icon's, when `custom_icon_size`
    ToolbarIcon leading{};
    ToolbarIcon trailing{};
    float height = 28;
    bool selected = false;
    // Filled, outlined, plain or tinted, as the kit's button colours read it.
    kestrune_ui_kit::ButtonKind kind = kestrune_ui_kit::ButtonKind::Secondary;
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
