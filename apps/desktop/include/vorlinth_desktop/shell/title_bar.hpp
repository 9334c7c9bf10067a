#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/quick_target.hpp"

namespace vorlinth_desktop {

// The title bar's margins in its top panel.
inline constexpr float kTitleBarMarginX = 14;
inline constexpr float kTitleBarMarginY = 8;
// Below this content width the wordmark gives way to the controls (and it
// gives way to the header menu's titles too, where they would not fit).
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
// Where `title_bar_brand` would end, without drawing.
float title_bar_brand_end(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Rect row,
                          float content_width);

class DesktopApp;

// The connect button's click: a new host whose form holds the typed
// target's address, user and port (the form's own port when none was
// typed), on the hosts page. The header's text is taken: the search is
// emptied, and the host list is no longer filtered by it.
void open_new_host_from_target(DesktopApp& app, const vorlinth_app_widgets::QuickTarget& target);

// What the title bar's right-hand controls ask of the app in one frame, and
// the notices summary they are given.
struct TitleBarRequests {
    bool open_settings = false;
    bool open_notices = false;
    bool refresh_vault = false;
    bool announcements_enabled = false;
    std::size_t unread_notices = 0;
    bool any_unread = false;
};

// The contents of the "toolbar" panel: the move and maximise handle, logo,
// wordmark, the menu when it sits in the header, the right-hand controls;
// then the requests those raised.
void show_title_bar(DesktopApp& app, ui_toolkit::Ui& ui);

// The right part of the title bar inside `row`, laid out from its right
// edge towards `left` (where the brand and the menu end): caption buttons,
// settings, theme, the drawer and sidebar toggles, connect and the host
// search.
void title_bar_controls(ui_toolkit::Ui& ui, DesktopApp& app, TitleBarRequests& requests, ui_toolkit::Rect row,
                        float left);
// Whether the header's host search holds the keyboard focus.
bool header_search_focused(ui_toolkit::Ui& ui);

// Close, maximise or restore and minimise, from the right edge of `row`
// leftwards; each sends its window command, the close once the quit's
// question (`request_quit`) lets it. Returns the left edge of the three.
float caption_buttons(ui_toolkit::Ui& ui, DesktopApp& app, const kestrune_ui_kit::WidgetTheme& theme,
                      ui_toolkit::Rect row, float right);

}  // namespace vorlinth_desktop
