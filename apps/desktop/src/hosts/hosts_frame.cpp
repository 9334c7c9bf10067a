#include "vorlinth_desktop/hosts/hosts_frame.hpp"

#include <algorithm>

#include "kestrune_ui_kit/palette.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/hosts/catalog_pieces.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_catalog.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kHostsWideWindow = 1100;

const ui_toolkit::Id kDragCancelled = ui_toolkit::Id::from("catalog-drag-cancelled");
const ui_toolkit::Id kArmedFocusCancel = ui_toolkit::Id::from("hosts-group-armed-focus-cancel");

std::vector<Uuid> navigable_hosts(const DesktopApp& app) {
    const auto& page = app.vault_view.hosts_page;
    std::vector<HostCardEntry> cards;
    for (const auto& host : app.vault_view.hosts)
        cards.push_back(host_card_entry(host));
    sort_host_cards(cards, page.sort, page.hosts_order);
    const bool searching = !vorlinth_domain::trim_ws(app.vault_view.search).empty();
    return navigable_host_ids(cards, searching, app.selected_group);
}

const std::pair<Uuid, ui_toolkit::Rect>* card_under(const std::vector<std::pair<Uuid, ui_toolkit::Rect>>& cards,
                                                    const Uuid& dragged, ui_toolkit::Vec2 point) {
    for (const auto& card : cards)
        if (card.first != dragged && card.second.contains(point)) return &card;
    return nullptr;
}

bool after_centre(const ui_toolkit::Rect& card, ui_toolkit::Vec2 point) {
    return point.x > card.center().x;
}

// The placeholder of a part of the hosts screen that is not built yet: its
// id, faint, in the given height.
void hosts_placeholder(ui_toolkit::Ui& ui, std::string_view id, float height) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect rect = ui.allocate({ui.available().width(), height});
    auto galley = ui.layout(ui_toolkit::TextJob::simple(
        std::string(id), {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text_faint}));
    ui.painter().text({rect.center().x - galley->size.x / 2, rect.center().y - galley->size.y / 2}, galley);
}

void hosts_margins(ui_toolkit::Ui& ui, ui_toolkit::Rect area, std::string_view id,
                   const std::function<void(ui_toolkit::Ui&)>& body) {
    const ui_toolkit::Rect inner{{area.min.x + 16, area.min.y + 14}, {area.max.x - 16, area.max.y - 16}};
    ui.child(inner, ui.make_id(id), body);
}

void delete_group_moving_hosts(DesktopApp& app, const Uuid& group) {
    app.hosts_frame.armed_group.reset();
    if (!app.store) return;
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

}  // namespace

void hosts_drop_end(ui_toolkit::Ui& ui, DesktopApp& app) {
    HostsFrameState& state = app.hosts_frame;
    const bool modal_or_popup = app.any_modal_open() || !ui.open_popups().empty();
    const bool down = catalog_primary_down(ui);
    const bool cancelled = catalog_drag_cancelled(ui, modal_or_popup);
    if (cancelled) end_catalog_drag(ui, state, down);
    const bool released = !down;
    if (!cancelled && ui.enabled() && ui.layer_accepts_input()) {
        if (!app.vault_view.hosts_page.list_view)
            take_catalog_drop(state.dragging_host, state.host_card_rects, state.host_drop, ui.input().pointer(),
                              released);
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
    const std::vector<Uuid> hosts = navigable_hosts(app);
    if (hosts.empty()) return;
    const auto at = app.selected_host ? std::find(hosts.begin(), hosts.end(), *app.selected_host) : hosts.end();
    std::size_t index = 0;
    if (at == hosts.end())
        index = arrow == HostsArrow::Down ? 0 : hosts.size() - 1;
    else if (arrow == HostsArrow::Down)
        index = std::min<std::size_t>(static_cast<std::size_t>(at - hosts.begin()) + 1, hosts.size() - 1);
    else
        index = static_cast<std::size_t>(at - hosts.begin()) - (at == hosts.begin() ? 0 : 1);
    app.selected_host = hosts[index];
    if (window_width < kHostsWideWindow) app.aux_overlay_open = true;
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
    if (requests.rename_group) app.hosts_frame.renaming_group = *requests.rename_group;
}

void apply_group_drop(DesktopApp& app, const CatalogDrop& drop) {
    const auto* target = card_under(app.hosts_frame.group_card_rects, drop.item, drop.point);
    if (!target) return;
    auto order =
        reorder_group_ids(app.vault_view.groups, drop.item, target->first, after_centre(target->second, drop.point));
    if (!order) return;
    app.vault_view.hosts_page.groups_order = std::move(*order);
    app.save_prefs();
}

void apply_host_drop(DesktopApp& app, const CatalogDrop& drop) {
    auto& page = app.vault_view.hosts_page;
    if (const auto* target = card_under(app.hosts_frame.host_card_rects, drop.item, drop.point)) {
        const auto sorted = sort_hosts(app.vault_view.hosts, page.sort, page.hosts_order);
        auto order = reorder_host_ids(sorted, drop.item, target->first, after_centre(target->second, drop.point));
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
    const vorlinth_vault_service::HostInheritance own{.username = host->inherit_username,
                                                      .port = host->inherit_port,
                                                      .tags = host->inherit_tags,
                                                      .identity = host->inherit_identity,
                                                      .jump_chain = host->inherit_jump_chain,
                                                      .proxy = host->inherit_proxy};
    const auto moved = app.store->move_host(host->id.hyphenated(), group->first, host->tags, own);
    if (!moved) {
        app.set_status(vorlinth_i18n::user_error_text(moved.error()), true);
        return;
    }
    app.refresh_vault_view();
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
    app.hosts_frame.host_card_rects.clear();
    app.hosts_frame.group_card_rects.clear();
    hosts_keyboard(ui, app);

    ui.set_spacing(0);
    ui.add_space(14);
    hosts_placeholder(ui, "hosts_header_row", 40);
    ui.add_space(12);
    hosts_placeholder(ui, "hosts_second_row", 32);

    const auto& groups = app.vault_view.groups;
    if (app.selected_group &&
        std::none_of(groups.begin(), groups.end(), [&](const auto& g) { return g.id == *app.selected_group; }))
        app.selected_group.reset();

    const ui_toolkit::Rect rest{{ui.max_rect().min.x, ui.available().min.y}, ui.max_rect().max};
    const bool searching = !vorlinth_domain::trim_ws(app.vault_view.search).empty();
    if (!searching && app.vault_view.hosts.empty() && groups.empty()) {
        hosts_margins(ui, rest, "hosts-empty", [](ui_toolkit::Ui& inner) {
            hosts_placeholder(inner, "hosts_empty_state", inner.available().height());
        });
        ui.mark_used(rest);
        return;
    }
    HostsPageRequests requests;
    ui.scroll_area(ui_toolkit::Id::from("hosts-sections"), rest, rest.size(), 16, [&](ui_toolkit::Ui& body) {
        hosts_margins(body, body.available(), "hosts-sections-body", [](ui_toolkit::Ui& inner) {
            // The hosts screen (its cards, group sections and the requests
            // it hands back) takes this place.
            hosts_placeholder(inner, "hosts_page", inner.available().height());
        });
    });
    ui.mark_used(rest);
    apply_hosts_page_requests(app, ui.ctx(), requests);
    hosts_drop_end(ui, app);
}

}  // namespace vorlinth_desktop
