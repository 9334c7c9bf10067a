#include "vorlinth_desktop/hosts/host_rows.hpp"

#include <algorithm>
#include <string>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_domain/endpoint_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Palette;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

void host_row(Ui& ui, DesktopApp& app, Rect row, std::size_t index, const vorlinth_domain::Host& host,
              const HostListColumns& columns, const HostListRows& in) {
    const Palette& palette = in.palette;
    HostsFrameState& frame = app.hosts_frame;
    const ui_toolkit::Id id = dialogs::salted_id("host-row", host.id);
    const bool selected = app.selected_host == host.id;
    const bool dragged = frame.dragging_host == host.id;
    const auto pointer = ui.input().pointer();
    const bool hovered = pointer && row.contains(*pointer) && ui.clip_rect().contains(*pointer) &&
                         (!frame.dragging_host || dragged);
    frame.host_card_rects.emplace_back(host.id, row);

    ui.scope(id.with("cell"), row, ui.clip_rect(), [&](Ui& cell) {
        const ui_toolkit::Color background = selected  ? palette.accent_soft
                                             : hovered ? palette.bg_hover
                                             : index % 2 == 1 ? palette.bg_inset
                                                              : palette.bg_surface;
        auto back = cell.painter();
        kestrune_ui_kit::fill_snapped_rect(back, {{row.min.x + 4, row.min.y}, {row.max.x - 4, row.max.y}}, 6,
                                           background);
        // Everything but the background fades while the row is dragged.
        if (dragged) cell.set_opacity(0.5f);
        const auto strip = host_action_strip(cell, row, host.id, true);
        ui_toolkit::Response r = cell.interact(row, id, ui_toolkit::Sense{.click = true, .drag = true, .focus = true});
        kestrune_ui_kit::focus::remember_radius(cell.ctx(), id, 6);
        cell.describe_selectable(id, ui_toolkit::AccessRole::ListItem, host.name, selected, row);

        if (in.dragged) paint_host_drop_target(cell, row, {host.id, host.group_id}, in.dragged, DropBar::Horizontal);
        const HostSessionSummary summary = host_session_summary(app.session_registry.sessions, host.id);
        host_status_badge(cell, {{row.max.x - 64 - columns.status, row.min.y}, {row.max.x - 64, row.max.y}},
                          summary.count, summary.status);

        auto painter = cell.painter();
        const float middle = row.center().y;
        const Rect tile{{row.min.x + 12, middle - 10}, {row.min.x + 32, middle + 10}};
        kestrune_ui_kit::fill_snapped_rect(painter, tile, 5,
                                           vorlinth_app_widgets::host_colour(host.appearance.color));
        vorlinth_app_widgets::paint_app_icon(cell.ctx(), painter,
                                             {{tile.center().x - 7, middle - 7}, {tile.center().x + 7, middle + 7}},
                                             vorlinth_app_widgets::host_glyph(host.appearance.icon), palette.on_accent);
        paint_os_badge(cell.ctx(), painter, tile, host_os_kind(app, host.id), palette.bg_surface);

        const float name_x = row.min.x + 42;
        paint_elided_text(cell, middle, painter, name_x, columns.name, host.name, hosts_strong_font(cell, 13),
                          palette.text);
        const float address_x = name_x + columns.name + 10;
        paint_elided_text(cell, middle, painter, address_x, columns.address,
                          vorlinth_domain::ssh_target_text(host.username, host.address, host.port),
                          {.family = ui_toolkit::monospace_family, .size = 12}, palette.text_muted);
        const float tags_x = address_x + columns.address + 10;
        paint_elided_text(cell, middle, painter, tags_x, columns.tags, host_row_tags(host), {.size = 12},
                          palette.text_muted);
        if (host.favorite) {
            const float star_x = tags_x + columns.tags + 10;
            vorlinth_app_widgets::paint_app_icon(cell.ctx(), painter, {{star_x, middle - 8}, {star_x + 16, middle + 8}},
                                                 vorlinth_app_widgets::AppIcon::Star, palette.accent);
        }

        take_host_cell_input(cell, app, r, row, host, strip, {.click = in.click, .action = in.action});
    });
}

}  // namespace

std::string host_row_tags(const vorlinth_domain::Host& host) {
    std::string text;
    const auto add = [&](std::string_view part) {
        if (!text.empty()) text += " · ";
        text += part;
    };
    if (host.cloud_origin && host.cloud_origin->missing) add(vorlinth_i18n::translate_current("클라우드에서 사라짐"));
    for (const std::string& tag : host.tags)
        add(tag);
    return text;
}

void host_list_rows(Ui& ui, DesktopApp& app, const HostListRows& in) {
    const float height = host_row_height(vorlinth_app_widgets::current_density(ui.ctx()));
    const std::size_t count = in.hosts.size();
    const Rect list = ui.allocate({ui.available().width(), static_cast<float>(count) * height + 8});
    ui.interact(list, ui.make_id("host-list"), ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, list, 8, in.palette.bg_surface,
                                        {.width = 1, .color = in.palette.border});
    const HostListColumns columns = host_list_columns(list.width());
    const float top = list.min.y + 4;
    const RowSpan span = rows_in_view(top, height, count, ui.clip_rect().min.y, ui.clip_rect().max.y);
    const auto& hosts = app.vault_view.hosts;
    const auto draw_row = [&](std::size_t i) {
        const float y = top + static_cast<float>(i) * height;
        host_row(ui, app, {{list.min.x, y}, {list.max.x, y + height}}, i, hosts[in.hosts[i]], columns, in);
    };
    for (std::size_t i = span.first; i < span.last; ++i)
        draw_row(i);
    if (const auto& dragging = app.hosts_frame.dragging_host) {
        for (std::size_t i = 0; i < count; ++i) {
            if (hosts[in.hosts[i]].id != *dragging) continue;
            if (i < span.first || i >= span.last) draw_row(i);
            break;
        }
    }
}

}  // namespace vorlinth_desktop
