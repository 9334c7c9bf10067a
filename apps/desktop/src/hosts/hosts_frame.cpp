#include "vorlinth_desktop/hosts/hosts_frame.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/catalog_pieces.hpp"
#include "vorlinth_desktop/hosts/host_move_copy.hpp"
#include "vorlinth_desktop/hosts/host_catalog.hpp"
#include "vorlinth_desktop/hosts/hosts_header.hpp"
#include "vorlinth_desktop/hosts/hosts_page.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/hosts/hosts_toolbar.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/record_removal.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kHostsHeaderHeight = 40;
// The least room between the title block and the toolbar.
constexpr float kHostsTitleGap = 16;
constexpr float kQuickActionsHeight = 28;

const ui_toolkit::Id kDragCancelled = ui_toolkit::Id::from("catalog-drag-cancelled");
const ui_toolkit::Id kArmedFocusCancel = ui_toolkit::Id::from("hosts-group-armed-focus-cancel");

const std::pair<Uuid, ui_toolkit::Rect>* card_under(const std::vector<std::pair<Uuid, ui_toolkit::Rect>>& cards,
                                                    const Uuid& dragged, ui_toolkit::Vec2 point) {
    for (const auto& card : cards)
        if (card.first != dragged && card.second.contains(point)) return &card;
    return nullptr;
}

// The inner rectangle of the page's frame: 16 points at the sides, 14 at
// the top and 16 at the bottom.
ui_toolkit::Rect hosts_inner(ui_toolkit::Rect area) {
    return {{area.min.x + 16, area.min.y + 14}, {area.max.x - 16, area.max.y - 16}};
}

void delete_group_moving_hosts(DesktopApp& app, const Uuid& group) {
    app.hosts_frame.armed_group.reset();
    if (!app.store) return;
    // Its proxy password goes first, as a host's passwords do: a credential
    // store that refuses keeps the group.
    const auto secrets = session_runtime_context(app).secrets;
    if (auto forgotten = vorlinth_sessions::delete_record_secrets(*secrets, vorlinth_sessions::group_secret_accounts(group),
                                                                  vorlinth_sessions::UnreachableStore::HoldsNothing);
        !forgotten) {
        app.set_status(vorlinth_i18n::user_error_text(forgotten.error()), true);
        return;
    }
    const auto removed = app.store->delete_group_moving_hosts_out(group.hyphenated());
    if (!removed) {
        app.set_status(vorlinth_i18n::user_error_text(removed.error()), true);
        return;
    }
    if (app.selected_group == group) app.selected_group.reset();
    app.set_status(vorlinth_i18n::translate_current("그룹을 삭제했습니다"), false);
    app.refresh_vault_view();
}

void hosts_keyboard(ui_toolkit::Ui& ui, DesktopApp& app) {
    if (ui.focused() || app.any_modal_open()) return;
    if (ui.consume_key({}, ui_toolkit::Key::ArrowDown))
        move_host_selection(app, HostsArrow::Down, ui.screen_rect().width());
    else if (ui.consume_key({}, ui_toolkit::Key::ArrowUp))
        move_host_selection(app, HostsArrow::Up, ui.screen_rect().width());
    if (app.selected_host && ui.consume_key({}, ui_toolkit::Key::Enter)) app.open_selected_host_requested = true;
    if (app.hosts_frame.armed_group && ui.consume_key({}, ui_toolkit::Key::Escape)) app.hosts_frame.armed_group.reset();
}

// A drag of the hosts screen that ended this frame over a card of the kind.
void take_catalog_drop(std::optional<Uuid>& dragging, const std::vector<std::pair<Uuid, ui_toolkit::Rect>>& cards,
                       std::optional<CatalogDrop>& drop, std::optional<ui_toolkit::Vec2> pointer, bool released) {
    if (!dragging || !released || drop || !pointer) return;
    if (std::any_of(cards.begin(), cards.end(), [&](const auto& card) { return card.second.contains(*pointer); }))
        drop = CatalogDrop{*dragging, *pointer};
}

// Every host of the data in the order the page sorts them: while a search
// hides some, they are read again, so that a reorder of the shown ones
// keeps the hidden ones where the sort had them.
vorlinth_vault_service::VaultResult<std::vector<HostOrderEntry>> hosts_frame_full_order(DesktopApp& app) {
    const auto& page = app.vault_view.hosts_page;
    std::vector<HostOrderEntry> entries;
    const auto add = [&](std::span<const vorlinth_domain::Host> hosts, std::span<const std::size_t> order) {
        entries.reserve(order.size());
        for (const std::size_t i : order)
            entries.push_back({hosts[i].id, hosts[i].group_id});
    };
    if (!hosts_search_active(app) || !app.store) {
        add(app.vault_view.hosts, hosts_listing(app).order);
        return entries;
    }
    auto all = app.store->search_hosts(std::nullopt);
    if (!all) return std::unexpected(all.error());
    add(*all, host_display_order(*all, page.sort, page.hosts_order));
    return entries;
}

}  // namespace

void hosts_drop_end(ui_toolkit::Ui& ui, DesktopApp& app) {
    HostsFrameState& state = app.hosts_frame;
    const bool modal_or_popup = app.any_modal_open() || !ui.open_popups().empty();
    const bool down = catalog_primary_down(ui);
    const bool cancelled = catalog_drag_cancelled(ui, modal_or_popup);
    if (cancelled) end_catalog_drag(ui, state, down);
    const bool released = !down;
    if (!cancelled && ui.enabled() && ui.layer_accepts_input()) {
        if (!app.vault_view.hosts_page.list_view) {
            take_catalog_drop(state.dragging_host, state.host_card_rects, state.host_drop, ui.input().pointer(),
                              released);
            // A press and release within this frame, which no card saw as
            // a drag.
            if (!state.host_drop && state.card_area)
                state.host_drop = find_card_drag_release(ui.input().events(), state.host_card_rects,
                                                         *state.card_area, kCardClickTolerance);
        }
        take_catalog_drop(state.dragging_group, state.group_card_rects, state.group_drop, ui.input().pointer(),
                          released);
    }
    if (auto drop = std::exchange(state.group_drop, std::nullopt)) apply_group_drop(app, *drop);
    draw_catalog_drag_ghost(ui);
    if (auto drop = std::exchange(state.host_drop, std::nullopt)) apply_host_drop(app, *drop);
    if (released) {
        state.dragging_host.reset();
        state.dragging_group.reset();
        ui.memory().insert(kDragCancelled, false);
        vorlinth_app_widgets::clear_catalog_drag_outline(ui.ctx());
    }
}

void move_host_selection(DesktopApp& app, HostsArrow arrow, float window_width) {
    const HostsListing& listing = hosts_listing(app);
    const auto& listed = listing.listed;
    if (listed.empty()) return;
    const auto& hosts = app.vault_view.hosts;
    const auto at = app.selected_host ? std::find_if(listed.begin(), listed.end(),
                                                     [&](std::size_t i) { return hosts[i].id == *app.selected_host; })
                                      : listed.end();
    std::size_t index = 0;
    if (at == listed.end())
        index = arrow == HostsArrow::Down ? 0 : listed.size() - 1;
    else if (arrow == HostsArrow::Down)
        index = std::min<std::size_t>(static_cast<std::size_t>(at - listed.begin()) + 1, listed.size() - 1);
    else
        index = static_cast<std::size_t>(at - listed.begin()) - (at == listed.begin() ? 0 : 1);
    app.selected_host = hosts[listed[index]].id;
    if (selection_opens_drawer(window_width, app.current_tab.is<DesktopTab::Vaults>())) app.aux_overlay_open = true;
}

void apply_hosts_page_requests(DesktopApp& app, ui_toolkit::Context& ctx, const HostsPageRequests& requests) {
    if (requests.select_group) {
        app.selected_group = *requests.select_group;
        app.hosts_frame.armed_group.reset();
    }
    if (requests.arm_group) {
        if (*requests.arm_group) ctx.memory().insert(kArmedFocusCancel, true);
        app.hosts_frame.armed_group = *requests.arm_group;
    }
    if (requests.delete_group) delete_group_moving_hosts(app, *requests.delete_group);
    if (requests.edit_group) (void)edit_group_name(app, *requests.edit_group);
}

void apply_group_drop(DesktopApp& app, const CatalogDrop& drop) {
    const auto* target = card_under(app.hosts_frame.group_card_rects, drop.item, drop.point);
    if (!target) return;
    auto order = reorder_group_ids(app.vault_view.groups, drop.item, target->first,
                                   drop_after_target(target->second, drop.point, false));
    if (!order) return;
    app.vault_view.hosts_page.groups_order = std::move(*order);
    app.save_prefs();
}

void apply_host_drop(DesktopApp& app, const CatalogDrop& drop) {
    auto& page = app.vault_view.hosts_page;
    if (const auto* target = card_under(app.hosts_frame.host_card_rects, drop.item, drop.point)) {
        const auto sorted = hosts_frame_full_order(app);
        if (!sorted) {
            app.set_status(vorlinth_i18n::user_error_text(sorted.error()), true);
            return;
        }
        auto order = reorder_host_ids(*sorted, drop.item, target->first,
                                      drop_after_target(target->second, drop.point, page.list_view));
        if (!order) return;
        page.hosts_order = std::move(*order);
        page.sort = HostSort::Manual;
        app.save_prefs();
        return;
    }
    const auto* group = card_under(app.hosts_frame.group_card_rects, drop.item, drop.point);
    if (!group || !app.store) return;
    const auto& hosts = app.vault_view.hosts;
    const auto host = std::find_if(hosts.begin(), hosts.end(), [&](const auto& h) { return h.id == drop.item; });
    if (host == hosts.end() || host->group_id == group->first) return;
    move_host_to_group(app, host->id, group->first);
}

bool catalog_drag_cancelled(ui_toolkit::Ui& ui, bool modal_or_popup) {
    if (ui.memory().get_or<bool>(kDragCancelled, false) || modal_or_popup) return true;
    for (const auto& event : ui.input().events()) {
        if (const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
            key && key->pressed && key->key == ui_toolkit::Key::Escape)
            return true;
        if (const auto* focus = std::get_if<ui_toolkit::WindowFocusEvent>(&event); focus && !focus->focused)
            return true;
        if (std::holds_alternative<ui_toolkit::PointerLeft>(event)) return true;
    }
    return false;
}

void end_catalog_drag(ui_toolkit::Ui& ui, HostsFrameState& state, bool button_down) {
    if (button_down) ui.memory().insert(kDragCancelled, true);
    state.host_drop.reset();
    state.group_drop.reset();
    state.dragging_host.reset();
    state.dragging_group.reset();
    vorlinth_app_widgets::clear_catalog_drag_outline(ui.ctx());
}

void hosts_page_frame(ui_toolkit::Ui& ui, DesktopApp& app) {
    HostsFrameState& state = app.hosts_frame;
    state.host_card_rects.clear();
    state.group_card_rects.clear();
    state.card_area.reset();
    hosts_keyboard(ui, app);
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());

    ui.set_spacing(0);
    ui.add_space(14);
    // The title block at the left, the toolbar at the right. The toolbar
    // comes first: it gives way before the title, and the title's second
    // line is cut where the toolbar begins.
    const ui_toolkit::Rect header = ui.allocate({ui.available().width(), kHostsHeaderHeight});
    const float title_left = header.min.x + 16;
    const float floor = title_left + hosts_title_heading(ui, palette)->size.x + kHostsTitleGap;
    float toolbar_left = header.max.x;
    ui.child(header, ui.make_id("hosts-toolbar"),
             [&](ui_toolkit::Ui& row) { toolbar_left = hosts_toolbar(row, app, floor); });
    const float title_right = std::max(title_left, std::min(header.max.x - 12, toolbar_left - kHostsTitleGap));
    ui.child({{title_left, header.min.y}, {title_right, header.max.y}}, ui.make_id("hosts-header-row"),
             [&](ui_toolkit::Ui& title) { hosts_title_block(title, palette); });
    ui.add_space(12);
    const ui_toolkit::Rect actions = ui.allocate({ui.available().width(), kQuickActionsHeight});
    ui.child(actions, ui.make_id("hosts-quick-actions"), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(6);
        hosts_quick_actions(row, app);
    });

    const auto& groups = app.vault_view.groups;
    if (app.selected_group &&
        std::none_of(groups.begin(), groups.end(), [&](const auto& g) { return g.id == *app.selected_group; }))
        app.selected_group.reset();

    const ui_toolkit::Rect rest{{ui.max_rect().min.x, ui.available().min.y}, ui.max_rect().max};
    const bool searching = hosts_search_active(app);
    if (!searching && app.vault_view.hosts.empty() && groups.empty()) {
        ui.child(hosts_inner(rest), ui.make_id("hosts-empty"),
                 [&](ui_toolkit::Ui& inner) { hosts_empty_state(inner, app); });
        ui.mark_used(rest);
        hosts_drop_end(ui, app);
        return;
    }
    HostsPageRequests requests;
    const HostsPageInput input{
        .search_active = searching, .listing = &hosts_listing(app), .palette = palette, .requests = &requests};
    // The content's height as the last frame measured it: a change shows
    // from the next frame, which is asked for, so no input is taken twice.
    const ui_toolkit::Id scroll = ui_toolkit::Id::from("hosts-sections");
    const ui_toolkit::Id height_key = scroll.with("content-height");
    const float last = ui.memory().get_or<float>(height_key, rest.height());
    float measured = last;
    ui.scroll_area(scroll, rest, {rest.width(), last}, 16, [&](ui_toolkit::Ui& body) {
        const ui_toolkit::Rect area = body.available();
        const ui_toolkit::Rect inner = hosts_inner({area.min, {area.max.x, area.min.y + rest.height()}});
        const ui_toolkit::Rect used = body.scope(body.make_id("hosts-sections-body"),
                                                 {inner.min, {inner.max.x, inner.min.y + 1e7f}}, body.clip_rect(),
                                                 [&](ui_toolkit::Ui& page) { hosts_page(page, app, input); });
        measured = used.max.y - area.min.y + 16;
    });
    if (std::abs(measured - last) > 0.5f) {
        ui.memory().insert(height_key, measured);
        ui.request_repaint();
    }
    ui.mark_used(rest);
    apply_hosts_page_requests(app, ui.ctx(), requests);
    hosts_drop_end(ui, app);
}

}  // namespace vorlinth_desktop
