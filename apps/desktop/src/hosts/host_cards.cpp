#include "vorlinth_desktop/hosts/host_cards.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_app_widgets/quick_target.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_domain/endpoint_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Palette;
using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

constexpr float kCardHeight = 96;
constexpr float kCardGap = 8;
constexpr float kCardRadius = 8;
constexpr float kCardTopBand = 64;

struct CardLook {
    Color fill{};
    Color outline{};
    Color band{};
};

// The frame every card shares: the rounded card with its outline, the
// bottom band under the 64-point top band (its lower corners rounded), and
// the one-pixel separator between them.
void paint_card_frame(Ui& ui, Rect card, const CardLook& look, const Palette& palette) {
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, card, kCardRadius, look.fill,
                                        {.width = 1, .color = look.outline});
    const Rect band{{card.min.x + 1, card.min.y + kCardTopBand}, {card.max.x - 1, card.max.y - 1}};
    painter.rect(band, kCardRadius - 1, look.band);
    // Square top corners: the band's upper part again without rounding.
    painter.rect({band.min, {band.max.x, std::min(band.min.y + kCardRadius, band.max.y)}}, 0, look.band);
    vorlinth_app_widgets::paint_hairline(painter, true, {{band.min.x, band.min.y - 0.5f}, {band.max.x, band.min.y + 0.5f}},
                                         palette.border);
}

Rect card_tile(Rect card) {
    return {{card.min.x + 12, card.min.y + 16}, {card.min.x + 44, card.min.y + 48}};
}

ui_toolkit::Id quick_target_field_id(const std::optional<Uuid>& salt) {
    return dialogs::salted_id("quick-target", salt.value_or(Uuid{}));
}

void quick_target_card(Ui& ui, DesktopApp& app, Rect card, const HostCardCells& in) {
    const Palette& palette = in.palette;
    const auto language = vorlinth_i18n::current_language();
    const ui_toolkit::Id field_id = quick_target_field_id(in.salt);
    ui.interact(card, field_id.with("cell"), ui_toolkit::Sense::hover_only());
    const bool focused = ui.has_focus(field_id);
    auto painter = ui.painter();
    if (focused) painter.rect(card.expand(3), 11, palette.accent.faded(0.15f));
    paint_card_frame(ui, card, {palette.bg_surface, focused ? palette.accent : palette.border_strong, palette.bg_inset},
                     palette);
    const Rect tile = card_tile(card);
    kestrune_ui_kit::fill_snapped_rect(painter, tile, 6, palette.bg_inset);
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, centred_square(tile.center(), 18),
                                         vorlinth_app_widgets::AppIcon::Terminal, palette.text_muted);

    const Rect field{{card.min.x + 54, card.min.y + 14}, {card.max.x - 12, card.min.y + 33}};
    std::string& text = app.hosts_frame.quick_target_text;
    ui.scope(field_id.with("scope"), field, ui.clip_rect(), [&](Ui& inner) {
        kestrune_ui_kit::field::text_edit(
            inner,
            {.text = text,
             .id = field_id,
             .hint = std::string(vorlinth_i18n::translate(language, "IP 또는 호스트 이름 입력…")),
             .width_mode = kestrune_ui_kit::WidthMode::Exact,
             .width = field.width(),
             .height = field.height(),
             .frameless = true},
            kestrune_ui_kit::widget_theme(palette));
    });
    // Enter ends the edit; a target that reads opens the new host.
    if (ui.has_focus(field_id) && ui.consume_key({}, ui_toolkit::Key::Enter)) {
        ui.surrender_focus(field_id);
        submit_quick_target(app);
    }

    paint_elided_text(ui, card.min.y + 42, painter, card.min.x + 54, field.width(), "user@host:22",
                      {.family = ui_toolkit::monospace_family, .size = 12}, palette.text_muted);
    const float middle = (card.min.y + kCardTopBand + card.max.y) / 2;
    paint_elided_text(ui, middle, painter, card.min.x + 12, 40, "SSH", {.size = 12}, palette.text_muted);
    const Rect cap{{card.max.x - 56, middle - 10}, {card.max.x - 12, middle + 10}};
    kestrune_ui_kit::paint_snapped_rect(painter, cap, 6, palette.bg_surface, {.width = 1, .color = palette.border});
    auto enter = ui.layout(ui_toolkit::TextJob::simple("Enter", {.size = 12, .color = palette.text_muted}));
    painter.text(cap.center() - enter->size / 2, enter);
    auto details = ui_toolkit::TextJob::simple(std::string(vorlinth_i18n::translate(language, "연결 정보")),
                                               {.size = 12, .color = palette.text_muted});
    details.wrap_width = std::max(cap.min.x - card.min.x - 60, 0.0f);
    details.max_rows = 1;
    details.wrap = false;
    auto details_galley = ui.layout(details);
    if (details.wrap_width > 0)
        painter.text({cap.min.x - 8 - details_galley->size.x, middle - details_galley->size.y / 2}, details_galley);
}

// Where a host card's two lines go: its top band, cut before the strip of
// buttons on its right.
struct HostCardText {
    Rect band;
    float right_limit = 0;
};
HostCardText host_card_text_place(Rect card) {
    return {{card.min, {card.max.x, card.min.y + kCardTopBand}}, card.max.x - 56};
}

// "ssh, " and "user@address:port", then " · " and each tag, then the
// cloud's "gone" note: all muted, the address in the monospace face.
ui_toolkit::TextJob host_card_subtitle(const vorlinth_domain::Host& host, const Palette& palette) {
    const ui_toolkit::TextFormat plain{.size = 12, .color = palette.text_muted};
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple("ssh, ", plain);
    job.sections.push_back({vorlinth_domain::ssh_target_text(host.username, host.address, host.port),
                            {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text_muted}});
    for (const std::string& tag : host.tags)
        job.sections.push_back({" · " + tag, plain});
    if (host.cloud_origin && host.cloud_origin->missing)
        job.sections.push_back(
            {" · " + std::string(vorlinth_i18n::translate_current("클라우드에서 사라짐")), plain});
    return job;
}

void host_card(Ui& ui, DesktopApp& app, Rect card, const vorlinth_domain::Host& host, const HostCardCells& in) {
    const Palette& palette = in.palette;
    HostsFrameState& frame = app.hosts_frame;
    const ui_toolkit::Id id = dialogs::salted_id("host-card", host.id);
    const bool selected = app.selected_host == host.id;
    const bool dragged = frame.dragging_host == host.id;
    const auto pointer = ui.input().pointer();
    const bool pointer_in = pointer && card.contains(*pointer) && ui.clip_rect().contains(*pointer);
    const bool hovered = pointer_in && (!frame.dragging_host || dragged);
    frame.host_card_rects.emplace_back(host.id, card);

    ui.scope(id.with("cell"), card, ui.clip_rect(), [&](Ui& cell) {
        if (dragged) cell.set_opacity(0.5f);
        CardLook look{palette.bg_surface, palette.border_strong, palette.bg_inset};
        if (selected)
            look = {palette.accent_soft, palette.accent, palette.accent_soft};
        else if (hovered)
            look = {palette.bg_hover, palette.border_strong, palette.bg_hover};
        paint_card_frame(cell, card, look, palette);

        // The strip's buttons take their presses before the card does.
        const bool strip_visible = selected || pointer_in || cell.has_focus(id);
        const auto strip = host_action_strip(cell, card, host.id, strip_visible);
        ui_toolkit::Response r = cell.interact(card, id, ui_toolkit::Sense{.click = true, .drag = true, .focus = true});
        kestrune_ui_kit::focus::remember_radius(cell.ctx(), id, kCardRadius);
        cell.describe_selectable(id, ui_toolkit::AccessRole::ListItem, host.name, selected, card);

        if (in.dragged) paint_host_drop_target(cell, card, {host.id, host.group_id}, in.dragged, DropBar::Vertical);
        auto painter = cell.painter();
        const Rect tile = card_tile(card);
        kestrune_ui_kit::fill_snapped_rect(painter, tile, 6, vorlinth_app_widgets::host_colour(host.appearance.color));
        vorlinth_app_widgets::paint_app_icon(cell.ctx(), painter, centred_square(tile.center(), 18), vorlinth_app_widgets::host_glyph(host.appearance.icon),
                                             palette.on_accent);
        paint_os_badge(cell.ctx(), painter, tile, host_os_kind(app, host.id), palette.bg_surface);
        float status_right = card.max.x - 12;
        if (host.favorite) {
            vorlinth_app_widgets::paint_app_icon(
                cell.ctx(), painter, {{card.max.x - 28, card.max.y - 22}, {card.max.x - 12, card.max.y - 6}},
                vorlinth_app_widgets::AppIcon::Star, palette.accent);
            status_right = card.max.x - 28 - 10;
        }
        const HostCardText text = host_card_text_place(card);
        paint_card_text_block(cell, text.band, text.right_limit, host.name, hosts_strong_font(cell, 14),
                              host_card_subtitle(host, palette));
        const HostSessionSummary summary = host_session_summary(app.session_registry.sessions, host.id);
        host_status_badge(cell, {{card.min.x + 12, card.min.y + 68}, {status_right, card.max.y - 5}}, summary.count,
                          summary.status);

        take_host_cell_input(cell, app, r, card, host, strip, {.click = in.click, .action = in.action});
    });
}

}  // namespace

float host_card_grid_height(std::size_t cells, std::size_t columns) {
    if (cells == 0) return 0;
    const std::size_t rows = (cells + columns - 1) / columns;
    return static_cast<float>(rows) * (kCardHeight + kCardGap) - kCardGap;
}

Rect host_card_cell(Vec2 origin, const CardGrid& grid, std::size_t index) {
    const std::size_t columns = std::max<std::size_t>(grid.columns, 1);
    const float x = origin.x + static_cast<float>(index % columns) * (grid.card_width + kCardGap);
    const float y = origin.y + static_cast<float>(index / columns) * (kCardHeight + kCardGap);
    return {{x, y}, {x + grid.card_width, y + kCardHeight}};
}

bool lay_out_host_cards_ahead(Ui& ui, const DesktopApp& app, std::span<const std::size_t> order,
                              const std::function<bool(std::size_t)>& listed, std::size_t most) {
    const HostsFrameState& frame = app.hosts_frame;
    if (!frame.card_grid || !frame.card_area || app.vault_view.hosts_page.list_view) return true;
    const auto rows = static_cast<std::size_t>(std::ceil(frame.card_area->height() / (kCardHeight + kCardGap))) + 1;
    const std::size_t in_view = rows * std::max<std::size_t>(frame.card_grid->columns, 1);
    std::size_t cards = std::min(in_view, most);
    const Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const HostCardText text = host_card_text_place({{0, 0}, {frame.card_grid->card_width, kCardHeight}});
    const auto& hosts = app.vault_view.hosts;
    for (const std::size_t at : order) {
        if (cards == 0) break;
        if (at >= hosts.size() || !listed(at)) continue;
        (void)lay_out_card_text_block(ui, text.band, text.right_limit, hosts[at].name, hosts_strong_font(ui, 14),
                                      host_card_subtitle(hosts[at], palette));
        --cards;
    }
    return most >= in_view || cards > 0;
}

bool submit_quick_target(DesktopApp& app) {
    std::string& text = app.hosts_frame.quick_target_text;
    const auto target = vorlinth_app_widgets::parse_quick_target(text);
    if (!target) return false;
    text.clear();
    open_new_host_from_target(app, *target);
    return true;
}

void host_card_cells(Ui& ui, DesktopApp& app, const HostCardCells& in) {
    const std::size_t lead = in.show_quick_target ? 1 : 0;
    const std::size_t cells = lead + in.hosts.size();
    const std::size_t columns = std::max<std::size_t>(in.grid.columns, 1);
    const float width = static_cast<float>(columns) * (in.grid.card_width + kCardGap) - kCardGap;
    const Rect grid = ui.allocate({std::max(width, 0.0f), host_card_grid_height(cells, columns)});
    const Rect clip = ui.clip_rect();
    const std::size_t rows = (cells + columns - 1) / columns;
    const RowSpan span = rows_in_view(grid.min.y, kCardHeight + kCardGap, rows, clip.min.y, clip.max.y);
    const auto& hosts = app.vault_view.hosts;
    const auto draw_cell = [&](std::size_t index) {
        const Rect rect = host_card_cell(grid.min, in.grid, index);
        if (index < lead)
            quick_target_card(ui, app, rect, in);
        else
            host_card(ui, app, rect, hosts[in.hosts[index - lead]], in);
    };
    for (std::size_t index = span.first * columns; index < std::min(cells, span.last * columns); ++index)
        draw_cell(index);
    // The dragged card outside the view still hears its release.
    if (const auto& dragging = app.hosts_frame.dragging_host) {
        for (std::size_t i = 0; i < in.hosts.size(); ++i) {
            const std::size_t index = lead + i;
            if (hosts[in.hosts[i]].id != *dragging) continue;
            if (index < span.first * columns || index >= span.last * columns) draw_cell(index);
            break;
        }
    }
}

}  // namespace vorlinth_desktop
