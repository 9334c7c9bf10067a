// The fleet table's cells: what each column of a row shows and the one
// control that acts on the row.
#include "vorlinth_desktop/monitoring/fleet/table/table_cells.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_cells.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

using vorlinth_desktop_prefs::Column;
using vorlinth_desktop_prefs::Status;
using vorlinth_monitoring::AttentionReason;
using vorlinth_monitoring::RowAction;

// Draws a 16 by 16 check box and toggles `value` in place. Input is handled before painting, so
// the frame that takes the click already shows the new state. `indeterminate` affects only the
// drawing, so a click on a partly marked box simply flips `value`; clearing the partial state is
// up to the caller.
ui_toolkit::Response fleet_check_box(ui_toolkit::Ui& ui, bool& value, bool indeterminate, std::string_view label) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect rect = ui.allocate({16, 16});
    // The label is part of the id, so boxes made under the same parent need different labels to
    // keep separate ids.
    const auto id = ui.make_id("fleet-check").with(label);
    auto response = ui.interact(rect, id, ui_toolkit::Sense::focusable());
    // A mouse click and an activation through the focus helper take the same path, and `changed`
    // is set for both, so the caller needs to test only one flag.
    if (response.clicked || kestrune_ui_kit::focus::take_activation(ui, response)) {
        value = !value;
        response.changed = true;
    }
    ui.describe_selectable(id, ui_toolkit::AccessRole::CheckBox, std::string(label), value, rect);
    kestrune_ui_kit::focus::remember_radius(ui.ctx(), id, 4);
    auto painter = ui.painter();
    const bool marked = value || indeterminate;
    // A marked box keeps the accent outline even while hovered; the hover colour shows only on an
    // empty box.
    const ui_toolkit::Color outline = marked             ? palette.accent
                                      : response.hovered ? palette.text_muted
                                                         : palette.border_strong;
    kestrune_ui_kit::paint_snapped_rect(painter, rect, 3, marked ? palette.accent : ui_toolkit::Color{},
                                        {1, outline, ui_toolkit::StrokeKind::Inside});
    const ui_toolkit::Stroke mark{1.6f, palette.on_accent};
    // A set `value` wins over `indeterminate`, so the tick and the dash are never drawn together.
    // The tick's points are offsets within the 16 point box, and the dash leaves 4 points free on
    // each side, which makes it 8 long.
    if (value)
        painter.path({rect.min + ui_toolkit::Vec2{3.5f, 8.5f}, rect.min + ui_toolkit::Vec2{6.8f, 11.8f},
                      rect.min + ui_toolkit::Vec2{12.5f, 4.8f}},
                     false, ui_toolkit::Color{}, mark);
    else if (indeterminate)
        painter.line({rect.min.x + 4, rect.center().y}, {rect.max.x - 4, rect.center().y}, mark);
    return response;
}

// One line of text cut to `width`.
static std::shared_ptr<const ui_toolkit::Galley> table_cells_line(ui_toolkit::Ui& ui, const std::string& text,
                                                                  ui_toolkit::TextFormat font, float width) {
    // Wrapping is off and the row count is one, so long text is cut instead of making the table
    // row taller. The width is raised to at least 1, because a squeezed column can leave zero or
    // less.
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(text, std::move(font));
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(width, 1.0f);
    return ui.layout(job);
}

// Reads the body text size from the current style and falls back to 13 when the style map has no
// Body entry, since dereferencing the end iterator would be undefined.
static float table_cells_body_size(ui_toolkit::Ui& ui) {
    const auto& styles = ui_toolkit::style(ui.ctx()).text_styles;
    const auto body = styles.find(ui_toolkit::TextStyle::Body);
    return body == styles.end() ? 13.0f : body->second.size;
}

// Lays out the primary text first and gives the secondary text whatever width remains. The cell
// takes the full available width, but only the primary text's rectangle reacts to the pointer. The
// response is returned to the caller; nothing is selected or opened here.
ui_toolkit::Response fleet_host_cell(ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetRow& row) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const auto texts = vorlinth_monitoring::host_cell_texts(row);
    const float width = std::max(ui.available().width(), 1.0f);
    ui_toolkit::TextFormat strong{.size = table_cells_body_size(ui)};
    strong.color = ui_toolkit::style(ui.ctx()).visuals.active.fg_stroke.color;
    const auto primary = table_cells_line(ui, texts.primary, strong, width);
    std::shared_ptr<const ui_toolkit::Galley> secondary;
    const float left = width - primary->size.x;
    // The secondary text needs more than 24 points left over, 6 of which become the gap. With a
    // width of 200 and a primary text of 150, 50 are left and the secondary gets 44, starting at
    // 156. With a primary text of 180 only 20 are left, so it is dropped.
    if (texts.secondary && left > 24) {
        ui_toolkit::TextFormat muted{.size = 12};
        muted.color = palette.text_faint;
        secondary = table_cells_line(ui, *texts.secondary, muted, left - 6);
    }
    // The taller of the two texts sets the height, and both are then centred on the cell's middle,
    // so the different font sizes still line up.
    const float height = std::max(primary->size.y, secondary ? secondary->size.y : 0.0f);
    const ui_toolkit::Rect cell = ui.allocate({width, height});
    const ui_toolkit::Rect name = ui_toolkit::Rect::from_min_size(
        {cell.min.x, cell.center().y - primary->size.y / 2}, primary->size);
    auto painter = ui.painter();
    painter.text(name.min, primary);
    if (secondary)
        painter.text({name.max.x + 6, cell.center().y - secondary->size.y / 2}, secondary);
    const auto id = ui.make_id("fleet-host-cell").with(row.host_id.simple());
    // The table's rows are stepped through by Up and Down from the host
    // clicked: its name takes the keyboard.
    auto response = ui.interact(name, id, ui_toolkit::Sense::takes_keys());
    // Activation through the focus helper is folded into `clicked`, so the caller handles keyboard
    // and mouse alike.
    if (kestrune_ui_kit::focus::take_activation(ui, response)) response.clicked = true;
    // Name and address are both in the tooltip, so they can still be read when the cell cuts the
    // primary text or drops the secondary.
    kestrune_ui_kit::hover_tooltip(ui, response, theme, row.name + "\n" + row.address);
    ui.describe(id, ui_toolkit::AccessRole::Button, texts.primary, name);
    return response;
}

// Secondary text on one line, the full text as hover text.
static void table_cells_text(ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetRow& row, Column column,
                             const std::string& text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    ui_toolkit::TextFormat font{.size = table_cells_body_size(ui)};
    font.color = palette.text_muted;
    const auto galley = table_cells_line(ui, text, font, ui.available().width());
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    // Host id and column together make the id, which keeps the text cells of one row apart from
    // each other and from those of other rows.
    const auto id = ui.make_id("fleet-cell").with(row.host_id.simple()).with(static_cast<std::uint64_t>(column));
    const auto hover = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    kestrune_ui_kit::hover_tooltip(ui, hover, theme, text);
    ui.describe(id, ui_toolkit::AccessRole::Label, text, rect);
}

// The warning look follows the row's attention list; no percentage is compared with a limit here,
// so the bars agree with whatever filled that list.
static bool table_cells_warns(const vorlinth_monitoring::FleetRow& row, AttentionReason reason) {
    return std::ranges::find(row.attention, reason) != row.attention.end();
}

void fleet_cell(ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetRow& row, Column column) {
    switch (column) {
        // The host column is left empty here because fleet_host_cell draws it and returns a
        // response, which this void function could not pass on.
        case Column::Host: return;
        case Column::Group: return table_cells_text(ui, row, column, row.group_name);
        case Column::Status: return fleet_status_cell(ui, row);
        case Column::Cpu: return percent_bar_cell(ui, row.cpu_percent, table_cells_warns(row, AttentionReason::Cpu));
        case Column::Memory:
            return percent_bar_cell(ui, row.memory_percent, table_cells_warns(row, AttentionReason::Memory));
        case Column::Disk:
            return percent_bar_cell(ui, row.disk_percent, table_cells_warns(row, AttentionReason::Disk));
        case Column::Network:
            return table_cells_text(ui, row, column, vorlinth_monitoring::network_cell_text(row));
        case Column::Updated:
            return table_cells_text(ui, row, column, vorlinth_monitoring::updated_cell_text(row));
    }
}

// Returns the row's action only in the frame its button is clicked, and nullopt otherwise. The
// action is not carried out here; the caller does that. The row's status alone decides which
// button appears.
std::optional<RowAction> row_action_button(ui_toolkit::Ui& ui, const vorlinth_monitoring::FleetRow& row) {
    const RowAction action = vorlinth_monitoring::row_action_for(row.status);
    bool clicked = false;
    switch (action) {
        case RowAction::Connect:
            clicked = vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Secondary,
                                                             vorlinth_app_widgets::AppIcon::None,
                                                             vorlinth_i18n::translate_current("연결"), true, 28)
                          .clicked;
            break;
        case RowAction::Pause:
            clicked =
                vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Pause,
                                                      vorlinth_i18n::translate_current("일시정지"), true, 28, false)
                    .clicked;
            break;
        case RowAction::Continue:
            clicked = vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Play,
                                                            vorlinth_i18n::translate_current("계속"), true, 28, false)
                          .clicked;
            break;
        // Start and Continue show the same Play icon, so the text passed with each is what tells
        // them apart.
        case RowAction::Start:
            clicked =
                vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Play,
                                                      vorlinth_i18n::translate_current("수집 시작"), true, 28, false)
                    .clicked;
            break;
    }
    if (!clicked) return std::nullopt;
    return action;
}

// The hint is not held to one line as the table cells are, so its height comes from the finished
// layout and the space is allocated only after that. The caller picks the colour.
void connect_hint(ui_toolkit::Ui& ui, ui_toolkit::Color colour) {
    ui_toolkit::TextFormat font{.size = 12};
    font.color = colour;
    const std::string text = vorlinth_i18n::translate_current("호스트에 연결하면 수집을 시작할 수 있습니다.");
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(text, font);
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    const auto galley = ui.layout(job);
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id("fleet-connect-hint"), ui_toolkit::AccessRole::Label, text, rect);
}

}  // namespace vorlinth_desktop
