#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "kestrune_ui_kit/settings/settings_card.hpp"
#include "ui_toolkit/context.hpp"
#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/id.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_ssh/extras/connection_test.hpp"

// Small pieces of UI state that screens hand to each other, or keep from one
// frame to the next, in the GUI context's memory: published each frame,
// handed over once (taken by the reader), or remembered by one widget.
// Nothing here is saved.
namespace vorlinth_app_widgets {

// "terminal-focus-key", by session: the id of the terminal widget that last
// drew the session, to give that terminal the keyboard focus.
void set_terminal_focus_key(ui_toolkit::Context& ctx, const vorlinth_domain::Uuid& session, ui_toolkit::Id widget);
std::optional<ui_toolkit::Id> terminal_focus_key(ui_toolkit::Context& ctx, const vorlinth_domain::Uuid& session);
// The session of the list that a terminal widget draws; none when no
// session's terminal has that id.
std::optional<std::size_t> session_of_terminal_focus_key(ui_toolkit::Context& ctx,
                                                         std::span<const vorlinth_domain::Uuid> sessions,
                                                         ui_toolkit::Id widget);

// "host-connection-test", by the edited host (none for a new host): the
// connection test the host editor started, shared with the task that fills
// it in; null when none runs or ran. Each editor keeps its own.
void set_host_connection_test(ui_toolkit::Context& ctx, const std::optional<vorlinth_domain::Uuid>& host,
                              std::shared_ptr<vorlinth_ssh::HostConnectionTestSlot> test);
std::shared_ptr<vorlinth_ssh::HostConnectionTestSlot> get_host_connection_test(
    ui_toolkit::Context& ctx, const std::optional<vorlinth_domain::Uuid>& host);
void clear_host_connection_test(ui_toolkit::Context& ctx, const std::optional<vorlinth_domain::Uuid>& host);

// "catalog-drag-outline": the card a host-list drag carries, drawn as its
// ghost until the pointer is released.
struct CatalogDragOutline {
    std::string title;
    std::array<std::uint8_t, 16> item{};
    ui_toolkit::Rect card{};
    ui_toolkit::Vec2 grab_offset{};
    AppIcon icon = AppIcon::Back;
};
// Stores the outline unless one for the same item is there already (a
// drag that starts again keeps its first outline).
void set_catalog_drag_outline(ui_toolkit::Context& ctx, CatalogDragOutline outline);
std::optional<CatalogDragOutline> get_catalog_drag_outline(ui_toolkit::Context& ctx);
void clear_catalog_drag_outline(ui_toolkit::Context& ctx);

// "rail-tabs-icon-only", under the session rail's region: its tabs show
// icons only (false when never set).
void set_rail_tabs_icon_only(ui_toolkit::Context& ctx, ui_toolkit::Id region, bool icon_only);
bool get_rail_tabs_icon_only(ui_toolkit::Context& ctx, ui_toolkit::Id region);

// "kestrune_ui_kit::settings::card_btns": the kit's settings card keeps
// it; screens here read and write the same entry through the kit.
using kestrune_ui_kit::settings::get_card_buttons_width;
using kestrune_ui_kit::settings::set_card_buttons_width;

// "kestrune-open-account": the settings window shows its account page on
// the next frame.
void request_open_account(ui_toolkit::Context& ctx);
std::optional<bool> take_open_account_request(ui_toolkit::Context& ctx);

// "hosts-group-armed-focus-cancel" and "vault-armed-focus-cancel": the
// armed delete row's cancel button takes the keyboard focus once.
void set_hosts_group_armed_focus_cancel(ui_toolkit::Context& ctx);
std::optional<bool> take_hosts_group_armed_focus_cancel(ui_toolkit::Context& ctx);
void set_vault_armed_focus_cancel(ui_toolkit::Context& ctx);
std::optional<bool> take_vault_armed_focus_cancel(ui_toolkit::Context& ctx);

// "sftp-filter-open", by pane side: the pane's name filter is open.
void set_sftp_filter_open(ui_toolkit::Context& ctx, std::uint8_t side, bool open);
std::optional<bool> sftp_filter_open(ui_toolkit::Context& ctx, std::uint8_t side);

// "kestrune-builtin-theme-picked": a built-in colour theme picked in the
// settings, saved in place of the selection by the kit's theme upkeep on
// the next frame (which takes it with `take_builtin_theme_picked`).
void set_builtin_theme_picked(ui_toolkit::Context& ctx, std::uint8_t theme);

}  // namespace vorlinth_app_widgets
