// Stand-ins for the sidebar, its rail and the right-hand panel: the frame
// calls these, and they will call the real widgets once those exist.
#include "vorlinth_desktop/side_panel_slot.hpp"

#include <string>

#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/content_route.hpp"
#include "vorlinth_desktop/desktop_app.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kSlotRowHeight = 32;

// Draws one full-width sidebar line by hand and reports whether it was clicked. Changing the
// section is left to the caller.
bool slot_section_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, const VaultSectionRow& row,
                      bool selected) {
    const ui_toolkit::Rect avail = ui.available();
    const ui_toolkit::Rect rect = ui.allocate({avail.width(), kSlotRowHeight});
    // The section's value keeps the ids of the rows apart, since all of them share the same name.
    const ui_toolkit::Id id = ui.make_id("side-slot-row").with(static_cast<std::uint64_t>(row.section));
    const ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense::clickable());
    auto painter = ui.painter();
    // Selection wins over hovering: a selected row under the pointer keeps accent_soft.
    if (selected || r.hovered) painter.rect(rect, 6, selected ? palette.accent_soft : palette.bg_hover);
    const ui_toolkit::Color ink = selected ? palette.accent : palette.text_muted;
    // Icon and text are both centred on this line. For a row from y 100 to 132 it is 116, so the
    // 16-pixel icon spans 108 to 124.
    const float cy = rect.center().y;
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, {{rect.min.x + 10, cy - 8}, {rect.min.x + 26, cy + 8}},
                                         row.icon, ink);
    const std::string label = std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), row.label));
    auto galley = ui.layout(ui_toolkit::TextJob::simple(label, {.size = 13, .color = selected ? palette.text : ink}));
    painter.text({rect.min.x + 36, cy - galley->size.y / 2}, galley);
    // The row is only painted shapes, so its role, name and selection have to be stated for
    // assistive tools.
    ui.describe_selectable(id, ui_toolkit::AccessRole::ListItem, label, selected, rect);
    return r.clicked;
}

bool slot_rail_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, const VaultSectionRow& row,
                      bool selected) {
    const ui_toolkit::Rect avail = ui.available();
    // The button is a square of at most 34 that shrinks with a narrow rail. A width of 48 gives a
    // side of 34 with 7 free on either side; a width of 28 gives 28.
    const float side = std::min(avail.width(), 34.0f);
    const ui_toolkit::Rect slot = ui.allocate({avail.width(), side});
    const ui_toolkit::Rect rect =
        ui_toolkit::Rect::from_min_size({slot.center().x - side / 2, slot.min.y}, {side, side});
    const ui_toolkit::Id id = ui.make_id("side-slot-rail").with(static_cast<std::uint64_t>(row.section));
    const ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense::clickable());
    auto painter = ui.painter();
    if (selected || r.hovered) painter.rect(rect, 6, selected ? palette.accent_soft : palette.bg_hover);
    const ui_toolkit::Vec2 c = rect.center();
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, {{c.x - 9, c.y - 9}, {c.x + 9, c.y + 9}}, row.icon,
                                         selected ? palette.accent : palette.text_muted);
    const std::string label = std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), row.label));
    ui.describe_selectable(id, ui_toolkit::AccessRole::ListItem, label, selected, rect);
    // The rail paints the icon alone, so the tooltip is where the label can be read.
    kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), label);
    return r.clicked;
}

}  // namespace

// Draws the same section rows for each slot, as icon buttons in the rail and as labelled lines
// otherwise. The width class is not used.
void side_panel_slot(ui_toolkit::Ui& ui, DesktopApp& app, SidePanelSlot slot, WidthClass) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_spacing(2);
    for (const VaultSectionRow& row : kVaultSectionRows) {
        // Read before the row handles its click, so a picked row is drawn as selected from the
        // next frame on. Rows after it already compare with the new section: picking the second
        // while the fourth was selected shows neither as selected for that frame.
        const bool selected = app.vault_section == row.section;
        const bool picked = slot == SidePanelSlot::SidebarRail ? slot_rail_button(ui, palette, row, selected)
                                                               : slot_section_row(ui, palette, row, selected);
        if (!picked) continue;
        app.vault_section = row.section;
        // Picking the section that is already selected closes the overlay too.
        if (slot == SidePanelSlot::SidebarOverlay) app.sidebar_overlay_open = false;
    }
}

void aux_panel_slot(ui_toolkit::Ui& ui, DesktopApp&, AuxKind kind) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::string_view id = kind == AuxKind::HostDrawer ? "drawer" : "session-rail";
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(id), {.size = 12, .color = palette.text_faint}));
    // The text is laid out first because its size decides the room to allocate.
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
}

}  // namespace vorlinth_desktop
