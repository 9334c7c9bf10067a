#pragma once
#include <span>

#include "kestrune_ui_kit/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

// The title bar's margins in its top panel.
inline constexpr float kTitleBarMarginX = 14;
inline constexpr float kTitleBarMarginY = 8;
// Below this content width the wordmark gives way to the controls.
inline constexpr float kWordmarkMinWidth = 760;

// Makes the whole top panel (the title bar's area with its margins) a handle
// that moves the window and maximises or restores it on a double click.
// Returns the handle's rectangle.
ui_toolkit::Rect title_bar_drag_area(ui_toolkit::Ui& ui, ui_toolkit::Rect child);

// The logo image as a texture: the built-in PNG, or one transparent pixel
// when it cannot be decoded, so the bar always has something to draw.
ui_toolkit::TextureId load_logo_texture(ui_toolkit::Context& ctx, std::span<const std::uint8_t> png);

// The logo and, from `kWordmarkMinWidth` of content width, the two-coloured
// wordmark, from the left of `row`; returns where the next item may start.
float title_bar_brand(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Rect row,
                      ui_toolkit::TextureId logo, float content_width);

}  // namespace vorlinth_desktop
