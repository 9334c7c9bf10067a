// The saved hosts in the remote pane: a group row narrows the list to its
// own hosts (not those of its sub-groups, so the count matches what the
// narrowed list shows), the search looks at names and summary lines.
#include "vorlinth_desktop/sftp/sftp_host_picker.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/text/text_case.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_desktop/sftp/sftp_widgets.hpp"
#include "vorlinth_domain/endpoint_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Turns saved groups and hosts into a clickable list and reports which host was clicked. A
// filtering step first reduces both spans to indices and counts, then the drawing step uses those
// indices to look the same spans up again, so the data must not change in between. A group click
// is written into the caller's filter, while a host click comes back as the return value. Nothing
// is remembered here between frames: filter and query belong to the caller.
std::string sftp_host_address_line(const vorlinth_domain::Host& host) {
    return vorlinth_domain::ssh_target_text(host.username, host.address, host.port);
}

// Tags "prod" and "db" make the address line end in " · prod · db". The search reads this longer
// line while the rows draw the address line alone, so a host can match through a tag that its row
// does not show.
std::string sftp_host_summary_line(const vorlinth_domain::Host& host) {
    std::string line = sftp_host_address_line(host);
    for (const auto& tag : host.tags) line += " · " + tag;
    return line;
}

// The result holds positions in the two spans, not copies, so it has meaning only beside the spans
// it was built from. Names and summary lines are lowered before the comparison but the query is
// used as given, so the caller has to pass it in lowercase.
SftpPickerView sftp_picker_view(std::span<const vorlinth_domain::Group> groups,
                                std::span<const vorlinth_domain::Host> hosts,
                                const std::optional<vorlinth_domain::Uuid>& group_filter, std::string_view query) {
    SftpPickerView view;
    // Group rows belong to the unfiltered top level. Once a group is chosen or something is typed,
    // the list holds hosts alone.
    if (!group_filter && query.empty()) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const auto count = std::ranges::count_if(
                hosts, [&](const vorlinth_domain::Host& host) { return host.group_id == groups[g].id; });
            view.groups.push_back({g, static_cast<std::size_t>(count)});
        }
    }
    for (std::size_t h = 0; h < hosts.size(); ++h) {
        const auto& host = hosts[h];
        // With no filter set, each host goes on to the search test; with one set, a host must pass
        // both.
        if (group_filter && host.group_id != group_filter) continue;
        if (!query.empty() && !kestrune_ui_kit::lower_text(host.name).contains(query) &&
            !kestrune_ui_kit::lower_text(sftp_host_summary_line(host)).contains(query))
            continue;
        view.hosts.push_back(h);
    }
    // Separates having no saved hosts from having none that match, since the first needs a
    // different next step. Choosing a group without hosts of its own gives the second text. The
    // Korean text is also the translation key, looked up when it is drawn.
    if (view.hosts.empty())
        view.empty_text = hosts.empty() ? "저장된 호스트가 없습니다. [새 호스트]로 먼저 추가하세요."
                                        : "일치하는 호스트가 없습니다.";
    return view;
}

// Draws one 44-point row for a group or a host and returns its response. Painting runs from back
// to front: hover fill, icon tile, icon, chevron, then text, so a later step covers an earlier
// one.
ui_toolkit::Response picker_row(ui_toolkit::Ui& ui, vorlinth_app_widgets::AppIcon icon, std::string_view title,
                                const PickerSecondLine& second, bool chevron) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect rect = ui.allocate({ui.available().width(), 44});
    const ui_toolkit::Id id = ui.next_auto_id();
    const ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense::clickable());
    auto painter = ui.painter();
    // The fill reaches 4 points past the row on both sides, but the clickable area stays the
    // allocated rect.
    if (r.hovered) painter.rect({{rect.min.x - 4, rect.min.y}, {rect.max.x + 4, rect.max.y}}, 6, palette.bg_hover);
    const float cy = rect.center().y;
    const ui_toolkit::Rect tile = ui_toolkit::Rect::from_min_size({rect.min.x + 4, cy - 14}, {28, 28});
    painter.rect(tile, 6, palette.bg_inset);
    vorlinth_app_widgets::paint_app_icon(
        ui.ctx(), painter, ui_toolkit::Rect::from_min_size(tile.center() - ui_toolkit::Vec2{8, 8}, {16, 16}), icon,
        palette.text_muted);
    // The text's right limit depends on the chevron. For a row ending at x = 300 it is 296 without
    // one and 270 with one, where the chevron itself takes 284 to 300.
    float text_right = rect.max.x - 4;
    if (chevron) {
        text_right -= 26;
        kestrune_ui_kit::paint_icon(ui.ctx(), painter,
                                    ui_toolkit::Rect::from_min_size({rect.max.x - 16, cy - 8}, {16, 16}),
                                    kestrune_ui_kit::Icon::ChevronRight, palette.text_faint);
    }
    auto title_galley =
        ui.layout(ui_toolkit::TextJob::simple(std::string(title), {.size = 12.5f, .color = palette.text}));
    ui_toolkit::TextJob line;
    const ui_toolkit::Color muted = palette.text_muted;
    // A host line sets its prefix in the normal face and the address in monospace, which takes two
    // sections; a group's count needs one.
    if (second.host_line) {
        line.sections.push_back({"SSH · ", {.size = 12, .color = muted}});
        line.sections.push_back({second.text, {.family = ui_toolkit::monospace_family, .size = 12, .color = muted}});
    } else {
        line.sections.push_back({second.text, {.size = 12, .color = muted}});
    }
    // Without wrapping, a long address stays on one line and is cut by the clip below instead of
    // making the text block taller than the row.
    line.wrap = false;
    auto line_galley = ui.layout(line);
    // Both lines are centred as one block. With heights 15 and 13 the block is 30, so the title
    // starts 15 points above the row's middle.
    const float block = title_galley->size.y + 2 + line_galley->size.y;
    const float top = cy - block / 2;
    auto clipped = ui.painter();
    // Intersecting with the Ui's own clip keeps a row that is partly scrolled out from painting
    // text outside the list.
    clipped.set_clip(ui_toolkit::Rect{{rect.min.x + 42, rect.min.y}, {text_right, rect.max.y}}.intersect(ui.clip_rect()));
    clipped.text({rect.min.x + 42, top}, title_galley);
    clipped.text({rect.min.x + 42, top + title_galley->size.y + 2}, line_galley);
    // The accessible name is the title alone; the second line is painted but not announced here.
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(title), rect);
    return r;
}

void picker_section_label(ui_toolkit::Ui& ui, std::string_view caption) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect rect = ui.allocate({ui.available().width(), 24});
    ui_toolkit::TextFormat format = sftp_strong_font(ui.ctx(), 11);
    format.color = palette.text_faint;
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(caption), format));
    auto painter = ui.painter();
    const float cy = rect.center().y;
    painter.text({rect.min.x, cy - galley->size.y / 2}, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::string(caption), rect);
    // The rule starts 8 points after the caption. When the caption leaves no room, the rule is
    // skipped, as its end would lie left of its start.
    if (rect.width() > galley->size.x + 8) {
        const float ppp = ui.pixels_per_point();
        // Puts the line's centre in the middle of a device pixel so that it stays one sharp pixel
        // wide. At 1.5 pixels per point, y = 21 becomes 31.5, is floored to 31, and 31.5 / 1.5
        // gives 21 again.
        const float y = (std::floor(cy * ppp) + 0.5f) / ppp;
        painter.line({rect.min.x + galley->size.x + 8, y}, {rect.max.x, y}, {1.0f / ppp, palette.separator});
    }
}

// Draws the whole picker for one frame. The return value is set just in the frame where a host row
// is clicked, so the caller must act on it then.
std::optional<vorlinth_domain::Uuid> sftp_host_picker(ui_toolkit::Ui& ui, std::optional<vorlinth_domain::Uuid>& group_filter,
                                                      std::string_view query,
                                                      std::span<const vorlinth_domain::Group> groups,
                                                      std::span<const vorlinth_domain::Host> hosts) {
    const auto language = vorlinth_i18n::current_language();
    ui.set_spacing(0);
    std::optional<vorlinth_domain::Uuid> chosen;
    SftpPickerView view = sftp_picker_view(groups, hosts, group_filter, query);
    if (!view.groups.empty()) {
        picker_section_label(ui, vorlinth_i18n::translate_current("그룹"));
        for (const auto& row : view.groups) {
            const auto& group = groups[row.group];
            const PickerSecondLine count{vorlinth_i18n::translate_fmt(language, "호스트 {0}개", row.hosts), false};
            // The click changes the filter while the loop still walks the old view. The view is
            // rebuilt after the loop, because replacing it here would pull the rows from under the
            // iteration.
            if (picker_row(ui, vorlinth_app_widgets::AppIcon::Folder, group.name, count, true).clicked)
                group_filter = group.id;
        }
        ui.add_space(8);
        // The hosts below already follow a group chosen in this frame.
        view = sftp_picker_view(groups, hosts, group_filter, query);
        view.groups.clear();
    }
    picker_section_label(ui, vorlinth_i18n::translate_current("호스트"));
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    for (const std::size_t index : view.hosts) {
        const auto& host = hosts[index];
        const auto r = picker_row(ui, vorlinth_app_widgets::host_glyph(host.appearance.icon), host.name,
                                  {sftp_host_address_line(host), true}, false);
        if (r.hovered) kestrune_ui_kit::hover_tooltip(ui, r, theme, vorlinth_i18n::translate_current("연결"));
        if (r.clicked) chosen = host.id;
    }
    if (view.empty_text) {
        ui.add_space(8);
        const std::string text = vorlinth_i18n::translate_current(*view.empty_text);
        auto galley = ui.layout(
            kestrune_ui_kit::wrapped_text_job(text, {.size = 12}, palette.text_muted, 0, ui.available().width()));
        const ui_toolkit::Rect rect = ui.allocate(galley->size);
        ui.painter().text(rect.min, galley);
        ui.describe(ui.make_id("sftp-picker-empty"), ui_toolkit::AccessRole::Label, text, rect);
    }
    return chosen;
}

}  // namespace vorlinth_desktop
