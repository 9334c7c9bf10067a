// The fleet views' shared cells, drawn from the decisions of the monitoring
// library.
#include "vorlinth_desktop/monitoring/fleet/fleet_cells.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/fleet_cells.hpp"
#include "vorlinth_monitoring/fleet_summary.hpp"
#include "vorlinth_monitoring/fleet_view.hpp"

namespace vorlinth_desktop {

using vorlinth_desktop_prefs::Sort;

// Paints a server's status, its percentages and the filter chips. Texts are laid out first,
// because their sizes decide how much room is claimed from the ui; painting and the accessibility
// description follow. Wording, bar shares, palette indices and chip counts come from
// vorlinth_monitoring, and the code here gives them fonts, colours and places. Both chip rows
// share one path: fleet_cells_chips lays out the whole set, then fleet_cells_chip draws each one
// in the rectangle its caller picked. Nothing is stored between calls; a chip click and the search
// field write to the caller's MonitorConsole.
std::string sort_caption(Sort sort) {
    const auto caption = vorlinth_monitoring::sort_source_caption(sort);
    // These two captions are returned as they are, the same in every language; the other sorts go
    // through the current language.
    if (sort == Sort::Cpu || sort == Sort::Memory) return std::string(caption);
    return vorlinth_i18n::translate_current(caption);
}

void fleet_status_cell(ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetRow& row) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const auto cell = vorlinth_monitoring::fleet_status_cell_text(row, vorlinth_i18n::current_language());
    const auto colour = palette.role(cell.palette_index);
    auto font = theme.font(12);
    font.color = colour;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(cell.text, font);
    job.wrap = false;
    job.max_rows = 1;
    // The dot's column takes 13 points, 7 for the dot and 6 for the gap, and the text gets the
    // rest: with 100 points available it is cut at 87. The floor of 1 keeps the wrap width
    // positive in a very narrow cell.
    job.wrap_width = std::max(ui.available().width() - 13, 1.0f);
    const auto text = ui.layout(job);
    // The cell is no wider than its content: a text of 40 points claims 53. The hover area is this
    // same rectangle, so the empty room beside the text shows no tooltip.
    const ui_toolkit::Rect rect = ui.allocate({std::min(ui.available().width(), 13 + text->size.x), 16});
    auto painter = ui.painter();
    const ui_toolkit::Rect dot = ui_toolkit::Rect::from_min_size({rect.min.x, rect.center().y - 7}, {7, 14});
    painter.circle(dot.center(), 3.5f, colour);
    painter.text({rect.min.x + 13, rect.center().y - text->size.y / 2}, text);
    // The host id keeps the ids of several rows drawn in one ui apart.
    const auto id = ui.make_id("fleet-status-cell").with(row.host_id.simple());
    const auto hover = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    if (!cell.hover.empty()) kestrune_ui_kit::hover_tooltip(ui, hover, theme, cell.hover);
    ui.describe(id, ui_toolkit::AccessRole::Label, cell.text, rect);
}

// The caller decides `warning`; no threshold is compared here. It recolours the text and the
// filled part of the bar together.
void percent_bar_cell(ui_toolkit::Ui& ui, std::optional<double> percent, bool warning) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float width = std::min(ui.available().width(), vorlinth_monitoring::kPercentCellMaxWidth);
    ui_toolkit::TextFormat font{.family = ui_toolkit::monospace_family, .size = 12};
    font.color = warning ? palette.warning : palette.text_muted;
    const std::string value = vorlinth_monitoring::percent_cell_text(percent);
    const auto text = ui.layout(ui_toolkit::TextJob::simple(value, font));
    const float line = text->size.y;
    // Without a percentage the cell is just its text line. With one it grows by 6 points, 3 of gap
    // and 3 of bar, which must match the offsets of `bar` below.
    const ui_toolkit::Rect rect = ui.allocate({width, line + (percent ? 6.0f : 0.0f)});
    auto painter = ui.painter();
    painter.text(rect.min, text);
    ui.describe(ui.make_id("fleet-percent").with(value), ui_toolkit::AccessRole::Label, value,
                ui_toolkit::Rect::from_min_size(rect.min, {width, line}));
    // The text is already painted and described at this point, so a missing share leaves out the
    // bar alone.
    const auto share = vorlinth_monitoring::percent_bar_share(percent);
    if (!share) return;
    const ui_toolkit::Rect bar = ui_toolkit::Rect::from_min_size({rect.min.x, rect.min.y + line + 3}, {width, 3});
    painter.rect(bar, 1.5f, palette.bg_hover);
    // The fill goes over the track, so it has to be painted second: a share of 0.25 in a 60-point
    // cell covers 15 points. At 0 the bare track stays visible.
    if (*share > 0)
        painter.rect(ui_toolkit::Rect::from_min_size(bar.min, {width * *share, 3}), 1.5f,
                     warning ? palette.warning : palette.accent);
    ui.describe_progress(ui.make_id("fleet-percent-bar").with(value), *share, bar);
}

// One chip's two texts, laid out before the chip is placed.
struct FleetCellsChip {
    vorlinth_monitoring::FleetChipSpec chip;
    bool selected = false;
    std::string label;
    std::string count;
    std::shared_ptr<const ui_toolkit::Galley> label_text;
    std::shared_ptr<const ui_toolkit::Galley> count_text;
    // The 26 points are 10 before the label, 6 between the texts and 10 after the count, the same
    // offsets fleet_cells_chip paints at. A label of 40 and a count of 14 give 80 by 28. Both
    // galleys must be set before this is called.
    ui_toolkit::Vec2 size() const { return {label_text->size.x + count_text->size.x + 26, 28}; }
};

static std::vector<FleetCellsChip> fleet_cells_chips(ui_toolkit::Ui& ui,
                                                     std::span<const vorlinth_monitoring::FleetRow> rows,
                                                     const vorlinth_desktop_prefs::MonitorConsole& query) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const auto counts = vorlinth_monitoring::fleet_chip_counts(rows);
    const auto current = vorlinth_monitoring::query_of(query);
    std::vector<FleetCellsChip> chips;
    for (const auto& chip : vorlinth_monitoring::fleet_chips()) {
        FleetCellsChip laid;
        laid.chip = chip;
        laid.selected = vorlinth_monitoring::fleet_chip_selected(chip, current);
        auto label_font = laid.selected ? theme.font(13) : ui_toolkit::TextFormat{.size = 13};
        // The weight is part of the layout, so the selection has to be known before the label is
        // measured.
        if (laid.selected) label_font.weight = ui_toolkit::FontWeight::Bold;
        label_font.color = palette.text;
        laid.label = vorlinth_i18n::translate_current(chip.source_label);
        laid.label_text = ui.layout(ui_toolkit::TextJob::simple(laid.label, label_font));
        // Indexed by the chip's enum value and not by its position in the list, so the order of
        // the chips can change without mixing up the counts.
        laid.count = std::to_string(counts[static_cast<std::size_t>(chip.chip)]);
        ui_toolkit::TextFormat count_font{.family = ui_toolkit::monospace_family, .size = 12};
        count_font.color = palette.role(chip.count_palette_index);
        laid.count_text = ui.layout(ui_toolkit::TextJob::simple(laid.count, count_font));
        chips.push_back(std::move(laid));
    }
    return chips;
}

static void fleet_cells_chip(ui_toolkit::Ui& ui, const FleetCellsChip& laid, ui_toolkit::Rect rect,
                             vorlinth_desktop_prefs::MonitorConsole& query) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // Built from the chip alone and not from the ui, so a chip has the same id in the toolbar and
    // in the wrapped rows.
    const auto id = ui_toolkit::Id::from("fleet-chip").with(static_cast<std::uint64_t>(laid.chip.chip));
    auto response = ui.interact(rect, id, ui_toolkit::Sense::focusable());
    // Activation through the focus is turned into a click, so the single check at the end serves
    // both.
    if (kestrune_ui_kit::focus::take_activation(ui, response)) response.clicked = true;
    auto painter = ui.painter();
    if (laid.selected)
        painter.rect(rect, 6, palette.accent_soft);
    else if (response.hovered || ui.has_focus(id))
        painter.rect(rect, 6, palette.bg_hover);
    painter.text({rect.min.x + 10, rect.center().y - laid.label_text->size.y / 2}, laid.label_text);
    painter.text({rect.min.x + 10 + laid.label_text->size.x + 6, rect.center().y - laid.count_text->size.y / 2},
                 laid.count_text);
    ui.describe_selectable(id, ui_toolkit::AccessRole::SelectableLabel, laid.label + " " + laid.count, laid.selected,
                           rect);
    // The query changes only after painting. The chips of this pass keep the selection they were
    // laid out with, and the next pass shows the new one.
    if (response.clicked) vorlinth_monitoring::apply_fleet_chip(laid.chip, query);
}

void fleet_summary_chips(ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::FleetRow> rows,
                         vorlinth_desktop_prefs::MonitorConsole& query) {
    // This spacing stays set after the call; a caller that needs another one sets it again, as
    // fleet_toolbar_row does.
    ui.set_spacing(2);
    for (const auto& laid : fleet_cells_chips(ui, rows, query)) fleet_cells_chip(ui, laid, ui.allocate(laid.size()), query);
}

void fleet_wrapped_summary_chips(ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::FleetRow> rows,
                                 vorlinth_desktop_prefs::MonitorConsole& query) {
    constexpr float gap = 2;
    const ui_toolkit::Rect area = ui.available();
    ui_toolkit::Vec2 at = area.min;
    float bottom = area.min.y;
    for (const auto& laid : fleet_cells_chips(ui, rows, query)) {
        const auto size = laid.size();
        // A chip that would cross the right edge starts a new line, unless it is the first of its
        // line: one wider than the area stays put instead of leaving an empty line above it. With
        // 200 points and chips of 80, the third would span 164 to 244, so it moves to the left
        // edge, 30 points down.
        if (at.x > area.min.x && at.x + size.x > area.max.x) at = {area.min.x, bottom + gap};
        const auto rect = ui_toolkit::Rect::from_min_size(at, size);
        fleet_cells_chip(ui, laid, rect, query);
        at.x = rect.max.x + gap;
        bottom = std::max(bottom, rect.max.y);
    }
    // The chips were placed by hand, so their whole block is claimed once at the end. Without
    // chips its height is 0.
    ui.allocate({area.width(), bottom - area.min.y});
}

void fleet_toolbar_row(ui_toolkit::Ui& ui, vorlinth_desktop_prefs::MonitorConsole& query, float toolbar_width,
                       float row_height, std::span<const vorlinth_monitoring::FleetRow> rows) {
    ui.set_spacing(4);
    const float search_width = vorlinth_monitoring::fleet_search_width(ui.available().width(), row_height);
    vorlinth_app_widgets::search_field(ui, query.search, vorlinth_i18n::translate_current("검색"), search_width,
                                       row_height);
    // The chips depend on the width of the whole toolbar, while the search field is sized from the
    // room left in this ui.
    if (!vorlinth_monitoring::fleet_chips_in_toolbar(toolbar_width)) return;
    ui.add_space(4);
    fleet_summary_chips(ui, rows, query);
    // Undoes the chips' spacing of 2, so both ways out of this function leave 4 for whatever the
    // caller adds next.
    ui.set_spacing(4);
}

}  // namespace vorlinth_desktop
