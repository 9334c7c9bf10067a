#include "vorlinth_desktop/shell/sidebar.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/panels.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/sidebar_items.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Palette;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

ui_toolkit::TextFormat sidebar_format(float size, ui_toolkit::Color color) {
    ui_toolkit::TextFormat format;
    format.size = size;
    format.color = color;
    return format;
}

// A label in one font, placed at the region's cursor.
void sidebar_label(Ui& ui, ui_toolkit::TextFormat format, std::string text) {
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::move(text), std::move(format)));
    const Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
}

void sidebar_header(Ui& ui, const Palette& palette) {
    ui.add_space(10);
    const float spacing = ui.spacing();
    ui.set_spacing(2);
    auto title = sidebar_format(17, palette.text);
    title.weight = ui_toolkit::FontWeight::Bold;
    sidebar_label(ui, title, vorlinth_i18n::translate_current("개인 볼트"));
    sidebar_label(ui, sidebar_format(12, palette.text_faint), vorlinth_i18n::translate_current("이 기기에 저장됨"));
    ui.set_spacing(spacing);
}

void sidebar_sections(Ui& ui, const Palette& palette, const SidebarView& view, SidebarActions& actions) {
    sidebar_header(ui, palette);
    ui.add_space(12);
    ui.set_spacing(1);
    for (const VaultSectionRow& row : kVaultSectionRows)
        if (vorlinth_app_widgets::sidebar_nav_row(ui, row.icon, vorlinth_i18n::translate_current(row.label),
                                                  row.section == view.section)
                .clicked)
            actions.section = row.section;
    if (vorlinth_app_widgets::sidebar_nav_row(ui, vorlinth_app_widgets::AppIcon::Settings,
                                              vorlinth_i18n::translate_current("설정"), false)
            .clicked)
        actions.open_settings = true;
}

// The count in the monospace text style.
ui_toolkit::TextFormat stat_count_format(Ui& ui, ui_toolkit::Color color) {
    ui_toolkit::TextFormat format = sidebar_format(13, color);
    format.family = ui_toolkit::monospace_family;
    const auto& styles = ui_toolkit::style(ui.ctx()).text_styles;
    if (auto it = styles.find(ui_toolkit::TextStyle::Monospace); it != styles.end()) {
        format.size = it->second.size;
        format.family = it->second.family;
    }
    return format;
}

void sidebar_stat_row(Ui& ui, const Palette& palette, std::string_view label, std::size_t count) {
    auto name = ui.layout(
        ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current(label), sidebar_format(13, palette.text_muted)));
    auto number = ui.layout(ui_toolkit::TextJob::simple(std::to_string(count), stat_count_format(ui, palette.text)));
    const float height = std::max(name->size.y, number->size.y);
    const Rect row = ui.allocate({ui.available().width(), height});
    auto painter = ui.painter();
    painter.text({row.min.x, row.center().y - name->size.y / 2}, name);
    painter.text({row.max.x - number->size.x, row.center().y - number->size.y / 2}, number);
}

void sidebar_foot_card(Ui& ui, const Palette& palette, const SidebarView& view) {
    const Rect card = ui.available();
    auto painter = ui.painter();
    const std::size_t fill_slot = painter.reserve();
    const Rect inner{{card.min.x + 10, card.min.y + 10}, {card.max.x - 10, card.max.y - 10}};
    const Rect used = ui.scope(ui.make_id("sidebar-stats"), inner, ui.clip_rect(), [&](Ui& rows) {
        sidebar_stat_row(rows, palette, "호스트", view.hosts);
        sidebar_stat_row(rows, palette, "자격 증명", view.identities);
    });
    const Rect frame{card.min, {card.max.x, used.max.y + 10}};
    painter.replace(
        fill_slot,
        ui_toolkit::RectShape{
            .rect = frame, .radius = 8, .fill = palette.bg_surface, .stroke = {.width = 1, .color = palette.border}});
    ui.allocate(frame.size());
}

}  // namespace

SidebarView sidebar_view(const DesktopApp& app) {
    return {.section = app.vault_section,
            .hosts = app.vault_view.hosts.size(),
            .identities = app.vault_view.identities.size()};
}

SidebarActions sidebar_body(Ui& ui, Rect area, const SidebarView& view) {
    const Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    SidebarActions actions;
    ui_toolkit::PanelLayout layout(area);
    layout.side(ui, {.id = ui_toolkit::Id::from("sidebar-foot"), .side = ui_toolkit::PanelSide::Bottom},
                [&](Ui& foot) { sidebar_foot_card(foot, palette, view); });

    const ui_toolkit::Id scroll = ui_toolkit::Id::from("sidebar-sections");
    const Rect room = layout.remaining();
    // The scroll area needs the sections' height before they are drawn: last
    // frame's, laid out again when it changed.
    const ui_toolkit::Id height_key = scroll.with("content-height");
    const float last = ui.memory().get_or<float>(height_key, room.height());
    float measured = last;
    ui.scroll_area(scroll, room, {room.width(), last}, 16, [&](Ui& inner) {
        const float top = inner.available().min.y;
        sidebar_sections(inner, palette, view, actions);
        measured = inner.available().min.y - inner.spacing() - top;
    });
    if (std::abs(measured - last) > 0.5f) {
        ui.memory().insert(height_key, measured);
        ui.request_discard();
    }
    return actions;
}

SidebarActions sidebar_overlay_body(Ui& ui, Rect overlay, const SidebarView& view) {
    const ui_toolkit::Vec2 size{std::max(overlay.width() - 8, 0.0f), std::max(overlay.height() - 26, 0.0f)};
    return sidebar_body(ui, Rect::from_min_size(overlay.min, size), view);
}

SidebarActions section_rail(Ui& ui, const SidebarView& view) {
    const Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    SidebarActions actions;
    ui.set_spacing(2);
    actions.expand =
        vorlinth_app_widgets::sidebar_icon_button(ui, vorlinth_app_widgets::AppIcon::PanelLeft,
                                                  vorlinth_i18n::translate_current("사이드바 펼치기 (Ctrl+B)"), false)
            .clicked;

    const Rect line = ui.allocate({24, 7});
    const float ppp = std::max(ui.pixels_per_point(), 1.1920929e-7f);
    const float y = (std::round(line.center().y * ppp - 0.5f) + 0.5f) / ppp;
    ui.painter().line({line.min.x, y}, {line.max.x, y}, {.width = 1 / ppp, .color = palette.separator});

    for (const VaultSectionRow& row : kVaultSectionRows)
        if (vorlinth_app_widgets::sidebar_icon_button(ui, row.icon, vorlinth_i18n::translate_current(row.label),
                                                      row.section == view.section)
                .clicked)
            actions.section = row.section;
    if (vorlinth_app_widgets::sidebar_icon_button(ui, vorlinth_app_widgets::AppIcon::Settings,
                                                  vorlinth_i18n::translate_current("설정"), false)
            .clicked)
        actions.open_settings = true;
    return actions;
}

void apply_sidebar_actions(const SidebarActions& actions, WidthClass width, SidebarTargets targets) {
    if (actions.section) {
        targets.section = *actions.section;
        if (*actions.section == VaultSection::Monitoring) targets.tab = DesktopTab{};
    }
    if (actions.open_settings) targets.settings_open = true;
    if (actions.expand) {
        if (width == WidthClass::Wide) {
            targets.sidebar_collapsed = !targets.sidebar_collapsed;
            targets.sidebar_overlay_open = false;
        } else {
            targets.sidebar_overlay_open = !targets.sidebar_overlay_open;
        }
    }
}

}  // namespace vorlinth_desktop
