// The group cards of the hosts page, their menu and colour row, and the
// page's carrying out of what they asked for.
#include "vorlinth_desktop/hosts/group_cards.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/context_menu.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/hosts/host_card_widgets.hpp"
#include "vorlinth_desktop/hosts/host_move_copy.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/hosts/hosts_toolbar.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_domain::HostColor;

constexpr float kGroupCardHeight = 56;
constexpr float kGroupCardGap = 8;
constexpr float kGroupMenuMinWidth = 232;
constexpr float kGroupMenuRowHeight = 26;
constexpr float kSwatchRowWidth = 198;

struct GroupSwatch {
    std::optional<HostColor> value;
    std::string_view label;
};
constexpr std::array<GroupSwatch, 7> kGroupSwatches{{{std::nullopt, "기본"},
                                                     {HostColor::Green, "초록"},
                                                     {HostColor::Blue, "파랑"},
                                                     {HostColor::Violet, "보라"},
                                                     {HostColor::Amber, "주황"},
                                                     {HostColor::Rose, "빨강"},
                                                     {HostColor::Slate, "회색"}}};

ui_toolkit::Response group_menu_row(ui_toolkit::Ui& ui, kestrune_ui_kit::Icon icon, std::string_view label,
                                    bool danger = false) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    return kestrune_ui_kit::menu::item(ui, theme,
                                       {.icon = kestrune_ui_kit::icon_callback(ui.ctx(), icon),
                                        .label = std::string(vorlinth_i18n::translate_current(label)),
                                        .height = kGroupMenuRowHeight,
                                        .danger = danger});
}

bool group_row_clicked(ui_toolkit::Ui& ui, const ui_toolkit::Response& r) {
    return r.clicked || kestrune_ui_kit::focus::take_activation(ui, r);
}

void group_card(ui_toolkit::Ui& ui, DesktopApp& app, Rect card, const vorlinth_domain::Group& group, std::size_t count,
                const GroupCardCells& in) {
    const kestrune_ui_kit::Palette& palette = in.palette;
    HostsFrameState& frame = app.hosts_frame;
    const ui_toolkit::Id id = dialogs::salted_id("group-card", group.id);
    const ui_toolkit::Response r = ui.interact(card, id, {.click = true, .drag = true, .focus = true});
    frame.group_card_rects.emplace_back(group.id, card);
    ui.describe(id, ui_toolkit::AccessRole::Button, group.name, card);

    const auto pointer = ui.input().pointer();
    const bool pointer_in = pointer && card.contains(*pointer);
    const bool reorder = group_reorder_target(frame.dragging_group, in.groups, group);
    const bool highlighted = pointer_in && (reorder || frame.dragging_host.has_value());
    auto painter = ui.painter();
    if (highlighted)
        kestrune_ui_kit::paint_snapped_rect(painter, card, 8, palette.accent_soft, {2, palette.accent});
    else
        kestrune_ui_kit::paint_snapped_rect(painter, card, 8, r.hovered ? palette.bg_hover : palette.bg_surface,
                                            {1, palette.border});
    if (highlighted && reorder) paint_drop_indicator(ui, card, DropBar::Vertical);

    const float cy = card.center().y;
    const Rect tile{{card.min.x + 12, cy - 16}, {card.min.x + 44, cy + 16}};
    kestrune_ui_kit::fill_snapped_rect(painter, tile, 6, group_tile_color(group.color, palette));
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, {{tile.center().x - 9, cy - 9}, {tile.center().x + 9, cy + 9}},
                                kestrune_ui_kit::Icon::Folder, palette.on_accent);
    paint_card_text_block(
        ui, card, card.max.x - 12, group.name, {.size = 13},
        ui_toolkit::TextJob::simple(group_card_subtitle_text(count, group), {.size = 12, .color = palette.text_muted}));

    if (r.clicked || kestrune_ui_kit::focus::take_activation(ui, r)) in.requests->open = group.id;
    if (r.dragged && !r.drag_stopped) {
        frame.dragging_group = group.id;
        begin_catalog_drag(ui, card, group.id, group.name, vorlinth_app_widgets::AppIcon::Folder);
    }
    if (const auto at = ui.input().pointer(); r.drag_stopped && at) frame.group_drop = CatalogDrop{group.id, *at};
    const ui_toolkit::Id popup = id.with("context_menu");
    kestrune_ui_kit::menu::context_menu(ui, r, [&](ui_toolkit::Ui& menu) {
        const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(menu.ctx()));
        if (auto last = menu.last_area_rect(popup)) menu.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(menu, popup, [&](ui_toolkit::Ui& body) {
            body.set_spacing(0);
            kestrune_ui_kit::menu::record_fit(body.ctx(), body.layer(), body.allocate({kGroupMenuMinWidth, 0}));
            group_card_menu(body, group, count, *in.requests);
        });
    });
}

void duplicate_requested_group(DesktopApp& app, const vorlinth_domain::Uuid& id) {
    if (!app.store) return;
    const auto& groups = app.vault_view.groups;
    const auto found = std::ranges::find(groups, id, &vorlinth_domain::Group::id);
    if (found == groups.end()) return;
    const vorlinth_domain::Group source = *found;
    auto copy = app.store->duplicate_group(source.id.hyphenated(), group_copy_name(source, groups));
    if (!copy) {
        app.set_status(vorlinth_i18n::user_error_text(copy.error()), true);
        return;
    }
    std::vector<vorlinth_domain::Host> members;
    for (const auto& host : app.vault_view.hosts)
        if (host.group_id == source.id) members.push_back(host);
    std::optional<std::string> first_problem;
    for (const auto& host : members) {
        auto copied = duplicate_host(app, host, host.name, copy->id);
        if (!copied) {
            if (!first_problem) first_problem = copied.error();
        } else if (copied->warning && !first_problem) {
            first_problem = copied->warning;
        }
    }
    if (first_problem)
        app.set_status(*first_problem, true);
    else
        app.set_status(vorlinth_i18n::translate_current("그룹을 복제했습니다."), false);
    app.refresh_vault_view();
}

void recolor_requested_group(DesktopApp& app, const vorlinth_domain::Uuid& id, std::optional<HostColor> color) {
    if (!app.store) return;
    if (auto set = app.store->set_group_color(id.hyphenated(), color); !set) {
        app.set_status(vorlinth_i18n::user_error_text(set.error()), true);
        return;
    }
    app.refresh_vault_view();
}

}  // namespace

std::string group_card_subtitle_text(std::size_t host_count, const vorlinth_domain::Group& group) {
    std::string text = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "호스트 {0}개", host_count);
    if (group.username && !group.username->empty()) text += " · " + *group.username;
    if (group.port) text += " · :" + std::to_string(*group.port);
    return text;
}

bool group_reorder_target(std::optional<vorlinth_domain::Uuid> dragged, std::span<const vorlinth_domain::Group> shown,
                          const vorlinth_domain::Group& target) {
    if (!dragged || *dragged == target.id) return false;
    const auto found = std::ranges::find(shown, *dragged, &vorlinth_domain::Group::id);
    return found != shown.end() && found->vault_id == target.vault_id && found->parent_id == target.parent_id;
}

std::string group_copy_name(const vorlinth_domain::Group& source, std::span<const vorlinth_domain::Group> groups) {
    const auto language = vorlinth_i18n::current_language();
    const auto taken = [&](const std::string& name) {
        return std::ranges::any_of(groups, [&](const vorlinth_domain::Group& g) {
            return g.vault_id == source.vault_id && g.parent_id == source.parent_id &&
                   vorlinth_domain::ascii_iequal(g.name, name);
        });
    };
    std::string name = vorlinth_i18n::translate_fmt(language, "{0} 사본", source.name);
    for (std::size_t n = 2; taken(name); ++n)
        name = vorlinth_i18n::translate_fmt(language, "{0} 사본 {1}", source.name, n);
    return name;
}

ui_toolkit::Color group_tile_color(std::optional<HostColor> color, const kestrune_ui_kit::Palette& palette) {
    if (!color) return palette.caution;
    return vorlinth_app_widgets::host_colour(*color);
}

float group_card_cells(ui_toolkit::Ui& ui, DesktopApp& app, const GroupCardCells& cells) {
    const Rect area = ui.available();
    const std::size_t columns = std::max<std::size_t>(cells.columns, 1);
    float bottom = area.min.y;
    for (std::size_t i = 0; i < cells.groups.size(); ++i) {
        const float column = static_cast<float>(i % columns);
        const float row = static_cast<float>(i / columns);
        const Vec2 at{area.min.x + column * (cells.card_width + kGroupCardGap),
                      area.min.y + row * (kGroupCardHeight + kGroupCardGap)};
        const Rect card = Rect::from_min_size(at, {cells.card_width, kGroupCardHeight});
        group_card(ui, app, card, cells.groups[i], i < cells.host_counts.size() ? cells.host_counts[i] : 0, cells);
        bottom = card.max.y;
    }
    return bottom - area.min.y;
}

void group_card_menu(ui_toolkit::Ui& ui, const vorlinth_domain::Group& group, std::size_t host_count,
                     GroupCardRequests& requests) {
    using kestrune_ui_kit::Icon;
    const auto done = [&] { ui.close_all_popups(); };
    if (group_row_clicked(ui, group_menu_row(ui, Icon::FolderOpen, "열기"))) {
        requests.open = group.id;
        done();
    }
    if (connect_all_entry(ui, host_count > 0).clicked) {
        requests.connect_all = group.id;
        done();
    }
    if (group_row_clicked(ui, group_menu_row(ui, Icon::Rename, "편집…"))) {
        requests.edit = group.id;
        done();
    }
    if (group_row_clicked(ui, group_menu_row(ui, Icon::Duplicate, "복제"))) {
        requests.duplicate = group.id;
        done();
    }
    if (const auto picked = group_color_swatches(ui, group.color)) {
        requests.color = {group.id, *picked};
        done();
    }
    kestrune_ui_kit::menu::separator(ui, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())));
    if (group_row_clicked(ui, group_menu_row(ui, Icon::Trash, "삭제…", true))) {
        requests.open = group.id;
        requests.arm = group.id;
        done();
    }
}

std::optional<std::optional<HostColor>> group_color_swatches(ui_toolkit::Ui& ui, std::optional<HostColor> current) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const float width = std::max(ui.available().width(), kSwatchRowWidth);
    const Rect row = ui.allocate({width, 30});
    kestrune_ui_kit::menu::record_fit(ui.ctx(), ui.layer(), Rect::from_min_size(row.min, {kSwatchRowWidth, 30}));
    ui.interact(row, ui.make_id("group-swatch-row"), ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    std::optional<std::optional<HostColor>> picked;
    for (std::size_t i = 0; i < kGroupSwatches.size(); ++i) {
        const GroupSwatch& swatch = kGroupSwatches[i];
        const std::string label = vorlinth_i18n::translate_current(swatch.label);
        const Rect square = Rect::from_min_size({row.min.x + 30 + 24 * static_cast<float>(i), row.center().y - 8}, {16, 16});
        const ui_toolkit::Id id = ui.make_id("group-swatch").with(label);
        const ui_toolkit::Response r = ui.interact(square, id, ui_toolkit::Sense::focusable());
        const bool selected = swatch.value == current;
        ui.describe_selectable(id, ui_toolkit::AccessRole::Button, label, selected, square);
        kestrune_ui_kit::hover_tooltip(ui, r, theme, label);
        const Vec2 c = square.center();
        if (swatch.value)
            painter.circle(c, 8, vorlinth_app_widgets::host_colour(*swatch.value));
        else
            painter.circle(c, 7.25f, ui_toolkit::Color::transparent(), {1.5f, palette.text_faint});
        if (selected) painter.circle(c, 10.75f, ui_toolkit::Color::transparent(), {1.5f, palette.text});
        if (group_row_clicked(ui, r)) picked = swatch.value;
    }
    return picked;
}

void apply_group_requests(DesktopApp& app, ui_toolkit::Ui& ui, GroupCardRequests& requests) {
    if (const auto group = std::exchange(requests.connect_all, std::nullopt)) {
        const auto before = app.selected_host;
        std::vector<vorlinth_domain::Uuid> members;
        for (const auto& host : app.vault_view.hosts)
            if (host.group_id == *group) members.push_back(host.id);
        for (const auto& host : members) {
            app.selected_host = host;
            open_selected_host(app, ui);
        }
        app.selected_host = before;
    }
    if (const auto group = std::exchange(requests.duplicate, std::nullopt)) duplicate_requested_group(app, *group);
    if (const auto color = std::exchange(requests.color, std::nullopt))
        recolor_requested_group(app, color->first, color->second);
    if (const auto group = std::exchange(requests.edit, std::nullopt)) (void)edit_group_name(app, *group);
}

}  // namespace vorlinth_desktop
