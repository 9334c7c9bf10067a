/*
 * Draws one row of six round colour choices and stores the index of the clicked one in the
 * caller's byte. The colours come from the current palette on each call, so what is kept is a
 * position in the list, not a colour. Drawing, accessibility text and click handling share one
 * loop over that list.
 */
#include "vorlinth_app_widgets/colour_swatch_row.hpp"

#include <algorithm>

#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {

// The order is part of the stored value's meaning: index 2 is the warning colour, and reordering
// would recolour existing choices.
std::array<ui_toolkit::Color, 6> swatch_colours(const kestrune_ui_kit::Palette& palette) {
    return {palette.accent, palette.success, palette.warning, palette.danger, palette.caution, palette.text_muted};
}

void colour_swatch_row(ui_toolkit::Ui& ui, std::uint8_t& value) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto colours = swatch_colours(palette);
    // The standard interaction height, and never less than a swatch: under
    // a style with shorter controls the centred swatches would stick out.
    const float height = std::max(ui_toolkit::style(ui.ctx()).spacing.interact_size.y, 22.0f);
    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), height});
    // Kept apart from value so that a click midway through the loop can't put the ring on two
    // swatches in one frame; the new choice is ringed from the next call.
    const std::uint8_t shown = value;
    ui.child(row, ui.make_id("colour-swatches"), [&](ui_toolkit::Ui& cells) {
        for (std::uint8_t i = 0; i < colours.size(); ++i) {
            // Cells are 22 wide with a gap of 8, so they start every 30: i = 2 begins 60 from the
            // row's left edge.
            const auto cell = ui_toolkit::Rect::from_min_size(
                {row.min.x + static_cast<float>(i) * (22 + 8), row.center().y - 11}, {22, 22});
            const auto response = interact_app_control(cells, cell, true, 11);
            cells.describe_selectable(response.id, ui_toolkit::AccessRole::ListItem,
                                      vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "탭 색 {0}", i + 1),
                                      i == shown, cell);
            auto painter = cells.painter();
            painter.circle(cell.center(), 7, colours[i]);
            if (i == shown)
                painter.circle(cell.center(), 10, ui_toolkit::Color::transparent(), {.width = 2, .color = palette.accent});
            else if (response.hovered || response.has_focus)
                painter.circle(cell.center(), 10, ui_toolkit::Color::transparent(),
                               {.width = 1, .color = palette.border_strong});
            if (response.clicked) value = i;
        }
    });
}

}  // namespace vorlinth_app_widgets
