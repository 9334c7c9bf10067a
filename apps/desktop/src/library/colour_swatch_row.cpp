/*
 * Draws a row of selectable colour circles and writes the clicked position back through the
 * caller's index, returning true only when that value changes.
 */
#include "vorlinth_desktop/library/colour_swatch_row.hpp"

#include <string>

#include "kestrune_ui_kit/palette.hpp"
#include "vorlinth_desktop/sessions/tab_items.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

bool colour_swatch_row(ui_toolkit::Ui& ui, std::uint8_t& index) {
    constexpr std::uint8_t count = vorlinth_desktop_prefs::workspace::kColorCount;
    constexpr float side = kColourSwatchSide;
    constexpr float gap = 6;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto language = vorlinth_i18n::current_language();
    // Gaps lie only between swatches, so five would need 5 sides and 4 gaps.
    const ui_toolkit::Rect row = ui.allocate({count * side + (count - 1) * gap, side});
    bool changed = false;
    for (std::uint8_t i = 0; i < count; ++i) {
        const ui_toolkit::Rect swatch =
            ui_toolkit::Rect::from_min_size({row.min.x + i * (side + gap), row.min.y}, {side, side});
        const ui_toolkit::Id id = ui.make_id("tab-colour").with(static_cast<std::uint64_t>(i));
        const auto r = ui.interact(swatch, id, ui_toolkit::Sense{.click = true, .focus = true});
        // The modulo wraps an index beyond the palette: count + 2 highlights swatch 2.
        const bool chosen = index % count == i;
        ui.describe_selectable(id, ui_toolkit::AccessRole::Button,
                               vorlinth_i18n::translate_fmt(language, "탭 색 {0}", std::to_string(i + 1)), chosen, swatch);
        auto painter = ui.painter();
        painter.circle(swatch.center(), side / 2 - 2, tab_group_colour(palette, i));
        // The ring marks both the chosen and the hovered swatch.
        if (chosen || r.hovered) painter.circle(swatch.center(), side / 2 - 0.75f, {}, {1.5f, palette.role(9)});
        // Compares the unwrapped index, so clicking the highlighted swatch of a wrapped value
        // still stores the smaller number and reports a change.
        if (r.clicked && index != i) {
            index = i;
            changed = true;
        }
    }
    return changed;
}

}  // namespace vorlinth_desktop
