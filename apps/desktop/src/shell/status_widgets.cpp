// The status strip's text cell and separator.
#include "vorlinth_desktop/shell/status_widgets.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"

namespace vorlinth_desktop {

ui_toolkit::Response status_text_cell(ui_toolkit::Ui& ui, std::string_view text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), {.size = 12, .color = palette.text_muted}));
    const ui_toolkit::Rect cell = ui.allocate({std::max(galley->size.x + 24, 96.0f), ui.available().height()});
    const ui_toolkit::Id id = ui.make_id("status-text-cell").with(text);
    const auto r = ui.interact(cell, id, ui_toolkit::Sense::clickable());
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(text), cell);
    ui.painter().text(cell.center() - galley->size * 0.5f, galley);
    return r;
}

void status_separator(ui_toolkit::Ui& ui) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect strip = ui.allocate({1, ui.available().height()});
    const float ppp = ui.pixels_per_point();
    const float x = (std::round(strip.center().x * ppp - 0.5f) + 0.5f) / ppp;
    ui.painter().line({x, strip.min.y}, {x, strip.max.y}, {1 / ppp, palette.separator});
}

}  // namespace vorlinth_desktop
