// The title bar as the "toolbar" panel's content, and what it does with the
// requests of its controls.
#include <algorithm>
#include <string>
#include <vector>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/menus/menu_position.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_desktop/update/notices_frame.hpp"
#include "vorlinth_desktop/app/assets.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kTitleRowHeight = 34;

// What the UI kit keeps of the header menu's room for the controls right of
// it (its menu bar's header placement).
constexpr float kHeaderMenuReserve = 560;

// Whether every title of the header menu fits between `left` and the
// controls.
bool title_menu_fits(ui_toolkit::Ui& ui, ui_toolkit::Rect row, float left) {
    const auto titles = top_menu_titles();
    return kestrune_ui_kit::menu::titles_width(ui, titles) <= std::max(72.0f, row.max.x - left - kHeaderMenuReserve);
}

// The menu in the header, in the room between the brand and the controls.
float title_inline_menu(DesktopApp& app, ui_toolkit::Ui& ui, ui_toolkit::Rect room) {
    float right = room.min.x;
    ui.scope(ui.make_id("title-menu-scope"), room, ui.clip_rect(),
             [&](ui_toolkit::Ui& inner) { right = show_menu_bar(app, inner, true); });
    return right;
}

void carry_out_title_requests(DesktopApp& app, const TitleBarRequests& requests) {
    if (requests.open_settings) {
        app.settings_open = true;
        app.settings_page = 0;
    }
    // Notices open only while announcements are on.
    if (requests.open_notices) open_announcements_window(app);
    if (requests.refresh_vault) app.refresh_vault_view();
}

}  // namespace

void show_title_bar(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect avail = ui.available();
    const ui_toolkit::Rect row = ui.allocate({avail.width(), kTitleRowHeight});
    // The whole panel around the row: its margins belong to the bar too.
    const ui_toolkit::Rect drag{{row.min.x - kTitleBarMarginX, row.min.y - kTitleBarMarginY},
                                {row.max.x + kTitleBarMarginX, row.max.y + kTitleBarMarginY}};
    kestrune_ui_kit::remember_header_menu_center(ui, drag);

    // The bell shows while announcements are on (the setting of update.json).
    const kestrune_ui_kit::UnreadNotices unread = title_bar_unread(app);
    TitleBarRequests requests{.announcements_enabled = app.update_settings.announcements,
                              .unread_notices = unread.count,
                              .any_unread = unread.urgent};
    if (!app.logo_texture) app.logo_texture = load_logo_texture(ui.ctx(), assets::app_logo);
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const bool inline_menu = kestrune_ui_kit::menu_position(ui.ctx(), "ssh", true);
    float content_width = ui.screen_rect().width();
    // The wordmark gives way before a menu title would go behind "…" (longer
    // titles than Korean's at the window's default width).
    if (inline_menu && !title_menu_fits(ui, row, title_bar_brand_end(ui, theme, row, content_width)))
        content_width = std::min(content_width, kWordmarkMinWidth - 1);
    float left = title_bar_brand(ui, theme, row, *app.logo_texture, content_width);
    if (inline_menu) left = title_inline_menu(app, ui, {{left, row.min.y}, row.max}) + 8;
    title_bar_controls(ui, app, requests, row, left);
    // A press goes to the first widget that asks for it: the move handle
    // comes after the bar's buttons so that it only gets the empty parts.
    title_bar_drag_area(ui, row);
    carry_out_title_requests(app, requests);
}

}  // namespace vorlinth_desktop
