// The hosts screen's toolbar and the bodies of its two menus.
#include "vorlinth_desktop/hosts/hosts_toolbar.hpp"

#include <array>
#include <cmath>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/button_font.hpp"
#include "vorlinth_app_widgets/toolbar_run.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/hosts/host_exchange.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_desktop/library/known_hosts_import.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_desktop_prefs::HostSort;

constexpr float kToolbarButtonSide = 34;
constexpr float kToolbarSpacing = 4;
constexpr float kSplitArrowWidth = 22;
constexpr float kSplitIconSlot = 24;
constexpr float kViewSwitchWidth = 70;
constexpr float kViewSegmentWidth = 32;
constexpr float kToolbarMenuRowHeight = 26;
const ui_toolkit::Id kNewHostSplit = ui_toolkit::Id::from("new-host-split");
const ui_toolkit::Id kHostsSortMenu = ui_toolkit::Id::from("hosts-sort-menu");
const ui_toolkit::Id kIconSeg = ui_toolkit::Id::from("icon-seg");

// The popup under `anchor_rect`, its rows on the menu's own frame.
void toolbar_popup(ui_toolkit::Ui& ui, ui_toolkit::Id popup, Vec2 at, float min_width,
                   const std::function<void(ui_toolkit::Ui&)>& rows) {
    ui.popup(popup, at, [&](ui_toolkit::Ui& inner) {
        const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(inner.ctx()));
        if (auto last = inner.last_area_rect(popup)) inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(inner, popup, [&](ui_toolkit::Ui& body) {
            body.set_spacing(0);
            kestrune_ui_kit::menu::record_fit(body.ctx(), body.layer(), body.allocate({min_width, 0}));
            rows(body);
        });
    });
}

// A popup's right edge on its button's, from the width it took last frame.
Vec2 toolbar_popup_origin(ui_toolkit::Ui& ui, ui_toolkit::Id popup, Rect button) {
    const auto last = ui.last_area_rect(popup);
    return {last ? button.max.x - last->width() : button.min.x, button.max.y + 4};
}

void toggle_toolbar_popup(ui_toolkit::Ui& ui, ui_toolkit::Id popup) {
    if (ui.is_popup_open(popup))
        ui.close_popup(popup);
    else
        ui.open_popup(popup);
}

ui_toolkit::Response toolbar_menu_row(ui_toolkit::Ui& ui, kestrune_ui_kit::Icon icon, std::string_view label) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    return kestrune_ui_kit::menu::item(ui, theme,
                                       {.icon = kestrune_ui_kit::icon_callback(ui.ctx(), icon),
                                        .label = std::string(vorlinth_i18n::translate_current(label)),
                                        .height = kToolbarMenuRowHeight});
}

bool toolbar_part_clicked(ui_toolkit::Ui& ui, const ui_toolkit::Response& r) {
    return r.clicked || kestrune_ui_kit::focus::take_activation(ui, r);
}

// Fills `rect` rounded by 4 on the one side only: the other side's corners
// are squared by a plain fill over them.
void fill_split_part(ui_toolkit::Painter& painter, Rect rect, bool round_left, ui_toolkit::Color color) {
    kestrune_ui_kit::fill_snapped_rect(painter, rect, 4, color);
    const Rect square = round_left ? Rect{{rect.max.x - 4, rect.min.y}, rect.max}
                                   : Rect{rect.min, {rect.min.x + 4, rect.max.y}};
    kestrune_ui_kit::fill_snapped_rect(painter, square, 0, color);
}

// The card and list switch: written once both segments are drawn.
void hosts_view_switch(ui_toolkit::Ui& ui, DesktopApp& app, Rect rect, const kestrune_ui_kit::Palette& palette) {
    ui.interact(rect, kIconSeg, ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, rect, 7, palette.bg_inset, {1, palette.border_strong});
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    bool& list_view = app.vault_view.hosts_page.list_view;
    const std::size_t current = list_view ? 1 : 0;
    std::optional<bool> chosen;
    struct Segment {
        kestrune_ui_kit::Icon icon;
        std::string_view label;
    };
    const std::array<Segment, 2> segments{{{kestrune_ui_kit::Icon::GridView, "카드 보기"},
                                           {kestrune_ui_kit::Icon::ListView, "목록 보기"}}};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const float left = rect.min.x + 3 + kViewSegmentWidth * static_cast<float>(i);
        const Rect segment{{left, rect.min.y + 3}, {left + kViewSegmentWidth, rect.max.y - 3}};
        const ui_toolkit::Response r =
            ui.interact(segment, kIconSeg.with(static_cast<std::uint64_t>(i)), ui_toolkit::Sense::focusable());
        const std::string label(vorlinth_i18n::translate_current(segments[i].label));
        ui.describe_selectable(r.id, ui_toolkit::AccessRole::RadioButton, label, i == current, segment);
        kestrune_ui_kit::hover_tooltip(ui, r, theme, label);
        if (i == current)
            kestrune_ui_kit::paint_snapped_rect(painter, segment, 5, palette.bg_surface, {1, palette.text_faint});
        else if (r.hovered)
            kestrune_ui_kit::fill_snapped_rect(painter, segment, 5, palette.bg_hover);
        const ui_toolkit::Color ink = i == current || r.hovered ? palette.text : palette.text_muted;
        const Vec2 c = segment.center();
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, {{c.x - 8, c.y - 8}, {c.x + 8, c.y + 8}}, segments[i].icon, ink);
        if (i != current && toolbar_part_clicked(ui, r)) chosen = i == 1;
    }
    if (chosen) {
        list_view = *chosen;
        app.save_prefs();
    }
}

}  // namespace

Vec2 new_host_split_size(Vec2 label) {
    return {label.x + 48 + kSplitArrowWidth, std::max(label.y + 8, kToolbarButtonSide)};
}

void new_host_split_button(ui_toolkit::Ui& ui, DesktopApp& app, Rect rect) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const std::string label(vorlinth_i18n::translate_current("새 호스트"));
    auto galley =
        ui.layout(ui_toolkit::TextJob::simple(label, vorlinth_app_widgets::app_button_font(ui, palette.on_accent)));
    ui.interact(rect, kNewHostSplit.with("whole"), ui_toolkit::Sense::hover_only());
    const Rect main{rect.min, {rect.max.x - kSplitArrowWidth, rect.max.y}};
    const Rect arrow{{main.max.x, rect.min.y}, rect.max};
    const ui_toolkit::Response main_r = ui.interact(main, kNewHostSplit.with("main"), ui_toolkit::Sense::focusable());
    const ui_toolkit::Response arrow_r = ui.interact(arrow, kNewHostSplit.with("arrow"), ui_toolkit::Sense::focusable());
    const std::string arrow_label(vorlinth_i18n::translate_current("새 그룹 · 가져오기"));
    ui.describe(main_r.id, ui_toolkit::AccessRole::Button, label, main);
    ui.describe(arrow_r.id, ui_toolkit::AccessRole::Button, arrow_label, arrow);
    kestrune_ui_kit::hover_tooltip(ui, arrow_r, theme, arrow_label);
    const bool menu_open = ui.is_popup_open(kNewHostSplit);

    // Each part in the kit's primary colours, as a primary button is.
    const auto fill = [&](bool hovered, bool pressed) {
        return kestrune_ui_kit::button_colors(theme, kestrune_ui_kit::ButtonKind::Primary, true, hovered, pressed).fill;
    };
    auto painter = ui.painter();
    fill_split_part(painter, main, true, fill(main_r.hovered, main_r.pressed));
    fill_split_part(painter, arrow, false, fill(arrow_r.hovered || menu_open, arrow_r.pressed));
    // The divider on the arrow part's left edge, one physical pixel wide.
    const float ppp = painter.pixels_per_point();
    const float column = std::round(arrow.min.x * ppp);
    painter.rect({{column / ppp, rect.min.y + 6}, {(column + 1) / ppp, rect.max.y - 6}}, 0,
                 ui_toolkit::Color{71, 71, 71, 71});
    const ui_toolkit::Color ink = palette.on_accent;
    const float side = kSplitIconSlot - 6;
    const float cy = rect.center().y;
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, {{rect.min.x + 12, cy - side / 2}, {rect.min.x + 12 + side, cy + side / 2}},
                                kestrune_ui_kit::Icon::Plus, ink);
    painter.text({rect.min.x + 12 + kSplitIconSlot, cy - galley->size.y / 2}, galley);
    kestrune_ui_kit::paint_chevron_line(painter, arrow.center(), 8, 4, ink, 2.4f);

    if (toolbar_part_clicked(ui, arrow_r)) toggle_toolbar_popup(ui, kNewHostSplit);
    toolbar_popup(ui, kNewHostSplit, {rect.min.x, rect.max.y + 4}, 240,
                  [&](ui_toolkit::Ui& rows) { new_item_menu(rows, app); });
    if (toolbar_part_clicked(ui, main_r)) open_new_host_in_group(app, app.selected_group);
}

void new_item_menu(ui_toolkit::Ui& ui, DesktopApp& app) {
    using kestrune_ui_kit::Icon;
    if (toolbar_menu_row(ui, Icon::FolderPlus, "새 그룹…").clicked) {
        open_new_group_editor(app);
        ui.close_all_popups();
    }
    if (toolbar_menu_row(ui, Icon::Download, "known_hosts 가져오기…").clicked) {
        open_known_hosts_import(app, "");
        ui.close_all_popups();
    }
    kestrune_ui_kit::menu::separator(ui, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())));
    if (toolbar_menu_row(ui, Icon::Download, "호스트 가져오기…").clicked) {
        ui.close_all_popups();
        import_hosts_action(app, ui);
    }
    if (toolbar_menu_row(ui, Icon::Upload, "호스트 내보내기…").clicked) {
        ui.close_all_popups();
        export_hosts_action(app, ui, std::nullopt);
    }
}

void host_sort_menu(ui_toolkit::Ui& ui, HostSort& sort) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    for (const HostSort value : {HostSort::Newest, HostSort::Oldest, HostSort::Az, HostSort::Za, HostSort::AddressAz,
                                 HostSort::AddressZa, HostSort::Manual}) {
        const auto row = kestrune_ui_kit::menu::item(
            ui, theme,
            {.label = std::string(vorlinth_i18n::translate_current(host_sort_menu_label(value))),
             .height = kToolbarMenuRowHeight,
             .check_state = value == sort});
        if (row.clicked) sort = value;
    }
}

ui_toolkit::Response connect_all_entry(ui_toolkit::Ui& ui, bool has_hosts) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    return kestrune_ui_kit::menu::item(ui, theme,
                                       {.icon = kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Terminal),
                                        .label = std::string(vorlinth_i18n::translate_current("전체 연결")),
                                        .height = kToolbarMenuRowHeight,
                                        .enabled = has_hosts});
}

float hosts_toolbar(ui_toolkit::Ui& row, DesktopApp& app, float floor) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(row.ctx());
    const Rect area = row.max_rect();
    vorlinth_app_widgets::ToolbarRun run{area.max.x - 12, area.center().y, floor};
    float left = area.max.x;
    // The next item's rectangle, leftwards from the last one; none once
    // the items would reach over the title.
    const auto take = [&](Vec2 size) {
        const auto r = run.take(size, kToolbarSpacing);
        if (r) left = r->min.x;
        return r;
    };
    const auto cell = [&](Rect r, std::string_view id, const std::function<void(ui_toolkit::Ui&)>& body) {
        row.child(r, row.make_id(id), body);
    };
    // A menu whose button gave way closes with it.
    const auto drop_menu = [&](ui_toolkit::Id popup) {
        if (row.is_popup_open(popup)) row.close_popup(popup);
    };

    const std::string label(vorlinth_i18n::translate_current("새 호스트"));
    const Vec2 label_size =
        row.layout(ui_toolkit::TextJob::simple(label, vorlinth_app_widgets::app_button_font(row, palette.on_accent)))
            ->size;
    if (const auto split = take(new_host_split_size(label_size)))
        new_host_split_button(row, app, *split);
    else
        drop_menu(kNewHostSplit);

    run.skip(kToolbarSpacing);
    if (const auto refresh = take({kToolbarButtonSide, kToolbarButtonSide}))
        cell(*refresh, "hosts-refresh", [&](ui_toolkit::Ui& inner) {
            if (vorlinth_app_widgets::app_icon_button(inner, vorlinth_app_widgets::AppIcon::Refresh,
                                                      vorlinth_i18n::translate_current("새로 고침"), true,
                                                      kToolbarButtonSide, false)
                    .clicked)
                (void)app.refresh_vault_view();
        });
    run.skip(kToolbarSpacing);
    // The divider separates the refresh from the view switch: it stays only
    // with the switch beside it.
    const float before_divider = left;
    const auto divider = take({1, 20});
    run.skip(kToolbarSpacing);
    const auto view = take({kViewSwitchWidth, kToolbarButtonSide});
    if (view) {
        cell(*divider, "hosts-toolbar-divider", [&](ui_toolkit::Ui& inner) { toolbar_divider(inner, palette); });
        hosts_view_switch(row, app, *view, palette);
    } else {
        left = before_divider;
    }

    HostSort& sort = app.vault_view.hosts_page.sort;
    const auto sort_rect = take({kToolbarButtonSide, kToolbarButtonSide});
    if (sort_rect) {
        bool sort_clicked = false;
        cell(*sort_rect, "hosts-sort", [&](ui_toolkit::Ui& inner) {
            const std::string hover = vorlinth_i18n::translate_fmt(
                vorlinth_i18n::current_language(), "정렬: {0}",
                vorlinth_i18n::translate_current(vorlinth_desktop_prefs::host_sort_label(sort)));
            sort_clicked = vorlinth_app_widgets::app_icon_button(inner, vorlinth_app_widgets::AppIcon::Sort, hover,
                                                                 true, kToolbarButtonSide, false)
                               .clicked;
        });
        if (sort_clicked) toggle_toolbar_popup(row, kHostsSortMenu);
        toolbar_popup(row, kHostsSortMenu, toolbar_popup_origin(row, kHostsSortMenu, *sort_rect), 200,
                      [&](ui_toolkit::Ui& rows) { host_sort_menu(rows, sort); });
    } else {
        drop_menu(kHostsSortMenu);
    }
    row.mark_used(area);
    return left;
}

}  // namespace vorlinth_desktop
