/*
 * Draws the hosts page for one frame and turns input on its cells into requests. hosts_page puts
 * the header first, then the group cards at the top level, then the hosts as rows or cards, all
 * from the positions in a listing the caller supplies. Cells write clicks and actions into local
 * slots, which are acted on only after the host cells are drawn; group requests come last.
 * Selecting or arming a group goes back to the caller through input.requests, while host selection
 * and drag state are written straight into DesktopApp. The small functions between work out sizes,
 * visible rows and empty texts from plain values, without touching the app.
 */
#include "vorlinth_desktop/hosts/hosts_page.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/hosts/group_cards.hpp"
#include "vorlinth_desktop/hosts/host_cards.hpp"
#include "vorlinth_desktop/hosts/host_context_menu.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/hosts/host_rows.hpp"
#include "vorlinth_desktop/hosts/hosts_header.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// The least width of a column together with its gap: 240 for the card and 8 for kGridGap. A change
// to the gap alone shifts the smallest card width in card_grid.
constexpr float kCardColumnPitch = 248;
constexpr float kGridGap = 8;

// Null when no group is open and also when the selected id has no record, in which case the header
// falls back to its plain heading. The pointer leads into vault_view.groups and must not be kept
// across a change to that vector.
const vorlinth_domain::Group* open_group_record(const DesktopApp& app) {
    if (!app.selected_group) return nullptr;
    const auto& groups = app.vault_view.groups;
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == *app.selected_group; });
    return found == groups.end() ? nullptr : &*found;
}

void header_label(Ui& ui, std::string_view key, const kestrune_ui_kit::Palette& palette) {
    ui_toolkit::TextFormat font = hosts_strong_font(ui, 13);
    font.color = palette.text;
    const std::string text(vorlinth_i18n::translate_current(key));
    auto galley = ui.layout(ui_toolkit::TextJob::simple(text, font));
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, text, rect);
}

// The dragged host as the drop targets see it, while the page shows it.
std::optional<HostOrderEntry> shown_dragged_host(const DesktopApp& app, std::span<const std::size_t> listed) {
    // The hosts are searched only during a drag, and only among the listed positions: a dragged
    // host that the search or the open group leaves out gives no entry.
    const auto& dragging = app.hosts_frame.dragging_host;
    if (!dragging) return std::nullopt;
    const auto& hosts = app.vault_view.hosts;
    for (const std::size_t i : listed)
        if (hosts[i].id == *dragging) return HostOrderEntry{hosts[i].id, hosts[i].group_id};
    return std::nullopt;
}

// Select and Open both move the selection, and both may bring up the overlay; Open also leaves a
// flag that asks for the selected host to be opened, so selected_host has to be set along with it.
void carry_out_click(Ui& ui, DesktopApp& app, const HostClickRequest& click) {
    if (click.kind == HostClickKind::None) return;
    app.selected_host = click.host;
    if (selection_opens_drawer(ui.screen_rect().width(), app.current_tab.is<DesktopTab::Vaults>()))
        app.aux_overlay_open = true;
    if (click.kind == HostClickKind::Open) app.open_selected_host_requested = true;
}

}  // namespace

// The order of the tests is the priority: a search that finds nothing inside an open group reports
// the search. The results are translation keys, not display text, and hosts_page translates them.
// With no search, no open group and no groups there is no text.
std::optional<std::string_view> hosts_empty_text(bool search_active, bool group_open, bool has_groups) {
    if (search_active) return "검색과 일치하는 호스트가 없습니다.";
    if (group_open) return "이 그룹에는 아직 호스트가 없습니다.";
    if (has_groups) return "그룹에 속하지 않은 호스트가 없습니다.";
    return std::nullopt;
}

// An empty list still gets its section in card view without a search, because the card grid then
// shows its quick target. An empty list view, or a search without matches, draws none.
bool host_section_shown(bool list_empty, bool search_active, bool card_view) {
    return !list_empty || (!search_active && card_view);
}

// Adding one gap to the width makes up for the last column having none. A width of 752 gives
// floor(760 / 248) = 3 columns and floor((752 - 16) / 3) = 245 per card. Below 488 there is one
// column, as wide as the page, and a negative width gives a card of 0.
CardGrid card_grid(float width) {
    const auto columns = static_cast<std::size_t>(std::max(1.0f, std::floor((width + kGridGap) / kCardColumnPitch)));
    const float card = std::floor((width - kGridGap * static_cast<float>(columns - 1)) / static_cast<float>(columns));
    return {.columns = columns, .card_width = std::max(0.0f, card)};
}

// Name and tags start at 180 and 160, and the address takes what is left. Width 1000: status is
// capped at 180, spare is 740 - 416 = 324, all for the address.
HostListColumns host_list_columns(float width) {
    HostListColumns c{.status = std::clamp(width / 4, 100.0f, 180.0f)};
    const float spare = std::max(0.0f, width - 24 - c.status - 56) - 20 - 16 - 40 - 180 - 160;
    if (spare >= 0) {
        c.name = 180;
        c.address = spare;
        c.tags = 160;
        return c;
    }
    // When space is short the address is dropped first, then tags shrink to 0, then the name
    // shrinks to no less than 120. Width 400: status 100, spare 220 - 416 = -196, so tags lose all
    // 160 and the name loses the other 36, leaving 144.
    const float short_by = -spare;
    const float from_tags = std::min(short_by, 160.0f);
    c.tags = 160 - from_tags;
    c.name = 180 - std::min(short_by - from_tags, 60.0f);
    c.address = 0;
    return c;
}

float host_row_height(std::optional<vorlinth_desktop_prefs::Density> density) {
    if (!density) return 26;
    switch (*density) {
        case vorlinth_desktop_prefs::Density::Comfortable:
            return 30;
        case vorlinth_desktop_prefs::Density::Default:
            return 26;
        case vorlinth_desktop_prefs::Density::Compact:
            return 22;
    }
    return 26;
}

// From 1100 up the answer is no, below 860 it is yes, and between them only the vaults tab says
// yes: at 1000 a selection opens the drawer there and on no other tab.
bool selection_opens_drawer(float window_width, bool vaults_tab_current) {
    return !(window_width >= 1100 || (window_width >= 860 && !vaults_tab_current));
}

// Gives a half-open span of row indices, `last` being one past the final row. With top 100, pitch
// 30, 10 rows and a clip from 160 to 250 it returns {2, 6}. A clip wholly below the rows gives an
// empty span; one wholly above still gives row 0.
RowSpan rows_in_view(float top, float pitch, std::size_t rows, float clip_top, float clip_bottom) {
    if (rows == 0 || pitch <= 0 || clip_bottom <= clip_top) return {};
    const auto at = [&](float y) {
        const float row = std::floor((y - top) / pitch);
        // Clamped while still a float, since converting a negative value to std::size_t is
        // undefined.
        return static_cast<std::size_t>(std::clamp(row, 0.0f, static_cast<float>(rows)));
    };
    const std::size_t first = at(clip_top);
    const std::size_t last = std::max(first, std::min(rows, at(clip_bottom) + 1));
    return {first, last};
}

// Rows are split at their vertical middle and cards at their horizontal one; a point exactly on
// the middle counts as after.
bool drop_after_target(Rect target, ui_toolkit::Vec2 point, bool list_view) {
    return list_view ? point.y >= target.center().y : point.x >= target.center().x;
}

void take_host_cell_input(Ui& cell, DesktopApp& app, const ui_toolkit::Response& response, Rect rect,
                          const vorlinth_domain::Host& host, const std::optional<HostAction>& strip,
                          HostCellRequests requests) {
    // Tested before the single click, so that a response reporting both opens the host. Keyboard
    // activation counts as a plain select.
    if (response.double_clicked)
        *requests.click = {host.id, HostClickKind::Open};
    else if (response.clicked || kestrune_ui_kit::focus::take_activation(cell, response))
        *requests.click = {host.id, HostClickKind::Select};
    // An action from the strip cancels the click on the cell beneath it, so that pressing a strip
    // button does not also select or open the host.
    if (strip) {
        *requests.action = *strip;
        requests.click->kind = HostClickKind::None;
    }
    attach_host_context_menu(cell, response,
                             {.slot = requests.action, .host = &host, .groups = app.vault_view.groups});
    HostsFrameState& frame = app.hosts_frame;
    // Runs on every frame of the drag except the one that ends it; that frame records the drop
    // instead, and only if the pointer position is known.
    if (response.dragged && !response.drag_stopped) {
        frame.dragging_host = host.id;
        begin_catalog_drag(cell, rect, host.id, host.name, vorlinth_app_widgets::host_glyph(host.appearance.icon));
    }
    if (const auto pointer = cell.input().pointer(); response.drag_stopped && pointer)
        frame.host_drop = CatalogDrop{host.id, *pointer};
}

void hosts_page_header(Ui& ui, DesktopApp& app, const HostsPageInput& input) {
    const kestrune_ui_kit::Palette& palette = input.palette;
    // A search hides the open group's header, and its edit and delete buttons with it, though the
    // group stays selected.
    const vorlinth_domain::Group* group = input.search_active ? nullptr : open_group_record(app);
    if (!group) {
        header_label(ui, input.search_active ? "검색 결과" : "모든 호스트", palette);
        return;
    }
    ui.add_space(-8);
    if (vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Ghost,
                                               vorlinth_app_widgets::AppIcon::None,
                                               vorlinth_i18n::translate_current("모든 호스트"), true, 28)
            .clicked)
        input.requests->select_group = std::optional<Uuid>{};
    auto painter = ui.painter();
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, ui.allocate({16, 16}),
                                         vorlinth_app_widgets::AppIcon::ChevronRight, palette.text_faint);
    ui.add_space(2);
    const Rect tile = ui.allocate({20, 20});
    kestrune_ui_kit::fill_snapped_rect(painter, tile, 5, group_tile_color(group->color, palette));
    vorlinth_app_widgets::paint_app_icon(
        ui.ctx(), painter, {{tile.center().x - 7, tile.center().y - 7}, {tile.center().x + 7, tile.center().y + 7}},
        vorlinth_app_widgets::AppIcon::Folder, palette.on_accent);
    ui.add_space(4);
    // Comes last because it claims the rest of the row. The header gets here only without a
    // search, so the listed hosts are those of the open group and their number is its count. An
    // empty armed_group compares unequal to any id.
    group_header_actions(ui, *group, app.hosts_frame.armed_group == group->id, input.listing->listed.size(), palette,
                         *input.requests);
}

void hosts_page(Ui& ui, DesktopApp& app, const HostsPageInput& input) {
    const kestrune_ui_kit::Palette& palette = input.palette;
    const HostsListing& listing = *input.listing;
    const float width = ui.available().width();
    // A rectangle of no height: it claims the full width for the page without moving anything
    // down.
    ui.mark_used({ui.available().min, {ui.available().max.x, ui.available().min.y}});
    ui.set_spacing(8);

    const Rect header = ui.allocate({width, 28});
    ui.child(header, ui.make_id("hosts-page-header"), [&](Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(4);
        hosts_page_header(row, app, input);
    });

    const bool group_open = app.selected_group.has_value();
    const bool top_level = !input.search_active && !group_open;
    const auto empty_text = hosts_empty_text(input.search_active, group_open, !listing.groups.empty());
    GroupCardRequests group_requests;
    std::vector<vorlinth_domain::Group> shown_groups;
    if (top_level && !listing.groups.empty()) {
        ui.add_space(4);
        section_heading(ui, palette, vorlinth_i18n::translate_current("그룹"));
        shown_groups.reserve(listing.groups.size());
        std::vector<std::size_t> shown_counts;
        shown_counts.reserve(listing.groups.size());
        // listing.groups holds positions in display order, while group_hosts is indexed by
        // position in the vault. With groups {2, 0} and group_hosts {5, 1, 7} the counts become
        // {7, 5}, in step with shown_groups. The size check covers a listing whose counts were
        // cleared.
        for (const std::size_t i : listing.groups) {
            shown_groups.push_back(app.vault_view.groups[i]);
            shown_counts.push_back(i < listing.group_hosts.size() ? listing.group_hosts[i] : 0);
        }
        const CardGrid grid = card_grid(width);
        float grid_height = 0;
        ui.scope(ui.make_id("group-card-grid"), ui.available(), ui.clip_rect(), [&](Ui& inner) {
            grid_height = group_card_cells(inner, app,
                                           {.groups = shown_groups,
                                            .host_counts = shown_counts,
                                            .card_width = grid.card_width,
                                            .columns = grid.columns,
                                            .palette = palette,
                                            .requests = &group_requests});
        });
        // Reserves on the page the height the cells reported, so that the next heading starts
        // below the grid.
        ui.allocate({width, grid_height});
        ui.add_space(12);
        section_heading(ui, palette, vorlinth_i18n::translate_current("호스트"));
    }

    HostClickRequest click;
    std::optional<HostAction> action;
    const std::span<const std::size_t> listed = listing.listed;
    const bool list_view = app.vault_view.hosts_page.list_view;
    const std::optional<HostOrderEntry> dragged = shown_dragged_host(app, listed);
    if (host_section_shown(listed.empty(), input.search_active, !list_view)) {
        if (list_view) {
            host_list_rows(ui, app,
                           {.palette = palette, .hosts = listed, .dragged = dragged, .click = &click, .action = &action});
        } else {
            app.hosts_frame.card_area = ui.clip_rect();
            // Must be set before the branch below, which reads the column count from it.
            app.hosts_frame.card_grid = card_grid(width);
            // Before the first key: the cards it shows (every host, in the
            // listing's order) laid out while the search field waits, a
            // row a frame, so that no frame does many at once.
            std::size_t& ahead = app.hosts_frame.cards_ahead;
            if (top_level && header_search_focused(ui)) {
                // The target grows by one row a frame, with three columns 3, 6, 9. As long as the
                // call returns false another frame is requested, since an idle window might not
                // draw one; losing the focus or starting a search resets the target.
                ahead += app.hosts_frame.card_grid->columns;
                if (!lay_out_host_cards_ahead(
                        ui, app, listing.order, [](std::size_t) { return true; }, ahead))
                    ui.request_repaint();
            } else {
                ahead = 0;
            }
            const HostCardCells cells{.show_quick_target = !input.search_active,
                                      .grid = card_grid(width),
                                      .salt = app.selected_group,
                                      .palette = palette,
                                      .hosts = listed,
                                      .dragged = dragged,
                                      .click = &click,
                                      .action = &action};
            // Salted with the open group, so that the grids of two groups do not share an id and
            // the state kept under it.
            const ui_toolkit::Id grid = dialogs::salted_id("host-card-grid", app.selected_group.value_or(Uuid{}));
            const Rect used = ui.scope(grid, ui.available(), ui.clip_rect(),
                                       [&](Ui& inner) { host_card_cells(inner, app, cells); });
            ui.allocate({width, used.height()});
        }
    }
    // The click goes first, so the selection is already up to date when the action runs.
    carry_out_click(ui, app, click);
    if (action) apply_host_action(app, ui, *action);
    if (listed.empty() && empty_text) {
        ui.add_space(8);
        const std::string text(vorlinth_i18n::translate_current(*empty_text));
        auto galley = ui.layout(ui_toolkit::TextJob::simple(text, {.size = 12, .color = palette.text_muted}));
        const Rect rect = ui.allocate(galley->size);
        ui.painter().text(rect.min, galley);
        ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, text, rect);
    }
    // The group cards' requests wait for the host list: a copy or a colour
    // reloads the data the list's positions point into.
    apply_group_requests(app, ui, group_requests);
    // Copied only where set, so that a request the header made earlier in the same frame is not
    // overwritten with nothing.
    if (group_requests.open) input.requests->select_group = group_requests.open;
    if (group_requests.arm) input.requests->arm_group = group_requests.arm;
}

}  // namespace vorlinth_desktop
