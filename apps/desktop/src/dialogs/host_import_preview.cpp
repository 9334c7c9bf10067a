/*
 * Draws the preview of a host import, where the user picks the vault and ticks the hosts to bring
 * in. The choices are written straight into the caller's preview and its list of flags, where flag
 * i belongs to host i. From top to bottom come the count, the vault picker, the select-all box,
 * the host list and the notes. The two lists draw just the rows in view, at fixed row heights.
 * Nothing is imported here.
 */
#include "vorlinth_desktop/dialogs/host_import_preview.hpp"

#include <algorithm>
#include <string>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/check_box.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_domain/endpoint_text.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

constexpr float kImportNoteLine = 18;
constexpr float kImportVaultBoxWidth = 200;
constexpr float kImportVaultRowHeight = 34;

void import_preview_label(Ui& ui, const std::string& text, ui_toolkit::Color color, std::string_view id) {
    auto galley = ui.layout(ui_toolkit::TextJob::simple(text, {.size = 13, .color = color}));
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id(id), ui_toolkit::AccessRole::Label, text, rect);
}

// Needs at least one host, which host_import_preview checks before the call, since the current
// target is read from the first one.
void import_target_vault(Ui& ui, vorlinth_exchange::ImportPreview& preview,
                         std::span<const vorlinth_domain::Vault> vaults) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    vorlinth_domain::Uuid target = preview.hosts.front().vault_id;
    const Rect row = ui.allocate({ui.available().width(), kImportVaultRowHeight});
    const std::string caption = dialog_text("볼트");
    auto caption_g = ui.layout(ui_toolkit::TextJob::simple(caption, {.size = 12.5f, .color = palette.text_muted}));
    // Centres the caption on the row by its measured height; the drop-down then starts 10 points
    // after the caption's right edge.
    const Rect caption_rect =
        Rect::from_min_size({row.min.x, row.center().y - caption_g->size.y / 2}, caption_g->size);
    ui.painter().text(caption_rect.min, caption_g);
    ui.describe(ui.make_id("import-vault-caption"), ui_toolkit::AccessRole::Label, caption, caption_rect);
    const float box_left = caption_rect.max.x + 10;
    const bool enabled = ui.enabled();
    ui.scope(ui.make_id("import-vault-scope"), {{box_left, row.min.y}, row.max}, ui.clip_rect(), [&](Ui& box) {
        // The state is handed on explicitly, so a disabled preview also disables the drop-down
        // inside the scope.
        box.set_enabled(enabled);
        import_vault_choices(box, vaults, target);
    });
    // The first host's vault decides for every host and group, every frame.
    for (auto& host : preview.hosts)
        host.vault_id = target;
    for (auto& group : preview.groups)
        group.vault_id = target;
}

// Edits the flags in place and does not add or remove hosts.
void import_host_list(Ui& ui, vorlinth_exchange::ImportPreview& preview, std::vector<bool>& selected) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // The shorter of the two lengths bounds the rows, so neither list is read past its end if they
    // differ.
    const std::size_t rows = std::min(preview.hosts.size(), selected.size());
    const float content = kImportRowHeight * static_cast<float>(rows);
    // An empty list still gets the height of one row, and a long one stops at the limit and
    // scrolls. The extra 2 points are the 1-point border on each side, taken off again by
    // expand(-1) below.
    const Rect frame =
        ui.allocate({ui.available().width(), std::clamp(content, kImportRowHeight, kImportListMostHeight) + 2});
    ui.painter().rect(frame, 6, palette.bg_inset, {.width = 1, .color = palette.border});
    ui.scroll_rows(ui_toolkit::Id::from("host-import-list"), frame.expand(-1), kImportRowHeight, rows,
                   [&](Ui& list, std::size_t first, std::size_t last) {
                       // The scroll maths counts on each row being exactly kImportRowHeight, so
                       // spacing between rows would shift them.
                       list.set_spacing(0);
                       for (std::size_t i = first; i < last; ++i) {
                           // A std::vector<bool> element is a proxy and cannot bind to bool&, so
                           // the flag goes through a local variable and is stored back.
                           bool flag = selected[i];
                           import_host_row(list, preview.hosts[i], flag);
                           selected[i] = flag;
                       }
                   });
}

void import_notes(Ui& ui, const vorlinth_exchange::ImportPreview& preview) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // The height follows the number of notes: one note or none gives 18 points, three give 54 if
    // the limit allows it.
    const float content = kImportNoteLine * static_cast<float>(preview.notes.size());
    const Rect area =
        ui.allocate({ui.available().width(), std::clamp(content, kImportNoteLine, kImportNotesMostHeight)});
    ui.scroll_rows(ui_toolkit::Id::from("host-import-warnings"), area, kImportNoteLine, preview.notes.size(),
                   [&](Ui& lines, std::size_t first, std::size_t last) {
                       lines.set_spacing(0);
                       for (std::size_t i = first; i < last; ++i) {
                           const std::string& text = preview.notes[i].message;
                           const Rect line = lines.allocate({lines.available().width(), kImportNoteLine});
                           ui_toolkit::TextJob job =
                               ui_toolkit::TextJob::simple(text, {.size = 12, .color = palette.text_muted});
                           // One row without wrapping keeps each note at the fixed height; a
                           // longer text is elided at the line's width, which is held to at least
                           // 1.
                           job.wrap = false;
                           job.max_rows = 1;
                           job.wrap_width = std::max(line.width(), 1.0f);
                           auto g = lines.layout(job);
                           lines.painter().text({line.min.x, line.center().y - g->size.y / 2}, g);
                           // Salted with the index, so two notes with the same message still get
                           // different ids.
                           const ui_toolkit::Id id = lines.make_id("note").with(static_cast<std::uint64_t>(i));
                           lines.describe(id, ui_toolkit::AccessRole::Label, text, line);
                           // A note cut at the dialog's width shows whole while pointed at.
                           vorlinth_app_widgets::whole_text_on_hover(lines, id.with("whole"), line, g->elided, text);
                       }
                   });
}

}  // namespace

// With 5 hosts and 3 ticked, the Korean text is "호스트 5개 · 3/5".
std::string import_count_line(std::size_t hosts, std::size_t ticked) {
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "호스트 {0}개", hosts) + " · " +
           std::to_string(ticked) + "/" + std::to_string(hosts);
}

// Changes target only when an entry is picked. If no vault has the target's id, the box shows the
// general word for a vault instead of a name.
void import_vault_choices(Ui& ui, std::span<const vorlinth_domain::Vault> vaults, vorlinth_domain::Uuid& target) {
    std::vector<std::string> names;
    std::string shown = dialog_text("볼트");
    for (const auto& vault : vaults) {
        names.push_back(vault.name);
        if (vault.id == target) shown = names.back();
    }
    if (const auto pick = vorlinth_app_widgets::form_dropdown(ui, ui_toolkit::Id::from("import-target-vault"), shown,
                                                              names, kImportVaultBoxWidth);
        pick && *pick < vaults.size())
        target = vaults[*pick].id;
}

// flag is both input and output: the checkbox shows it and flips it on a click.
void import_host_row(Ui& ui, const vorlinth_domain::Host& host, bool& flag) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const Rect row = ui.allocate({ui.available().width(), kImportRowHeight});
    // Named by the host, so a row keeps its identity while the list scrolls.
    const ui_toolkit::Id row_id = salted_id("host-import-row", host.id);
    const bool enabled = ui.enabled();
    // The checkbox takes 20 points from 8 in, so it ends at 28, and the text starts at 36 after
    // another 8.
    ui.scope(row_id, Rect::from_min_size({row.min.x + 8, row.min.y}, {20, row.height()}), ui.clip_rect(),
             [&](Ui& cell) {
                 cell.set_enabled(enabled);
                 (void)kestrune_ui_kit::choice::bare_checkbox(cell, theme, flag, host.name, row.height(), enabled);
             });
    const std::string text = host.name + " — " + vorlinth_domain::address_with_port(host.address, host.port);
    const float text_left = row.min.x + 36;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(text, {.size = 13, .color = palette.text});
    job.wrap = false;
    job.max_rows = 1;
    // The text ends 8 points before the row's right edge, and the width stays at least 1 in a very
    // narrow row.
    job.wrap_width = std::max(row.max.x - 8 - text_left, 1.0f);
    auto galley = ui.layout(job);
    const Rect text_rect = Rect::from_min_size({text_left, row.center().y - galley->size.y / 2}, galley->size);
    auto p = ui.painter();
    // Intersected with the current clip, so a row half scrolled out of view does not paint outside
    // the list.
    p.set_clip(row.intersect(p.clip()));
    p.text(text_rect.min, galley);
    ui.describe(row_id.with("text"), ui_toolkit::AccessRole::Label, text, text_rect);
    const auto hover = ui.interact(text_rect, row_id.with("hover"), ui_toolkit::Sense::hover_only());
    // The tooltip repeats the full text, so a long name or address can be read even when the row
    // cuts it.
    if (hover.hovered) kestrune_ui_kit::hover_tooltip(ui, hover, theme, text);
}

// Draws nothing without a preview. The enabled argument can only restrict: controls stay off if
// the region was already disabled.
void host_import_preview(Ui& ui, bool enabled, std::optional<vorlinth_exchange::ImportPreview>& preview,
                         std::vector<bool>& selected, std::span<const vorlinth_domain::Vault> vaults) {
    if (!preview) return;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const bool was_enabled = ui.enabled();
    ui.set_enabled(was_enabled && enabled);
    // Counted before the controls run, so a tick made in this frame shows up in the count on the
    // next one.
    const auto ticked = static_cast<std::size_t>(std::ranges::count(selected, true));
    import_preview_label(ui, import_count_line(preview->hosts.size(), ticked), palette.text, "import-count");
    if (!preview->hosts.empty()) import_target_vault(ui, *preview, vaults);
    // Ticked when every flag is, and when there are none.
    bool all = ticked == selected.size();
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    // The flags are overwritten only when the box itself changes; otherwise single choices would
    // be lost in each frame.
    if (kestrune_ui_kit::choice::checkbox(ui, theme, all, dialog_text("모두 선택")).changed)
        selected.assign(selected.size(), all);
    import_host_list(ui, *preview, selected);
    import_notes(ui, *preview);
    // Puts back the state found at entry, so what the caller draws next is not affected.
    ui.set_enabled(was_enabled);
}

}  // namespace vorlinth_desktop::dialogs
