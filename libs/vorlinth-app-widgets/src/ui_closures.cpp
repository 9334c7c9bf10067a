#include "vorlinth_app_widgets/ui_closures.hpp"

#include <algorithm>

namespace vorlinth_app_widgets {

kestrune_ui_kit::IconCallback paint_search_icon(ui_toolkit::Context& ctx) {
    return kestrune_ui_kit::icon_callback(ctx, kestrune_ui_kit::Icon::Search);
}

kestrune_ui_kit::IconCallback paint_menu_icon(ui_toolkit::Context& ctx, MenuIcon icon) {
    if (const auto* app_icon = std::get_if<AppIcon>(&icon)) {
        return [&ctx, glyph = *app_icon](ui_toolkit::Painter& p, ui_toolkit::Rect rect, ui_toolkit::Color color) {
            paint_app_icon(ctx, p, rect, glyph, color);
        };
    }
    if (const auto* dot = std::get_if<MenuDot>(&icon)) {
        const ui_toolkit::Color colour = dot->color;
        return [colour](ui_toolkit::Painter& p, ui_toolkit::Rect rect, ui_toolkit::Color) {
            if (p.opacity() <= 0) return;
            p.circle(rect.center(), 4, colour);
        };
    }
    return [](ui_toolkit::Painter&, ui_toolkit::Rect, ui_toolkit::Color) {};
}

void menu_text_label(ui_toolkit::Ui& ui, std::string_view text, float menu_width) {
    // The toolkit's labels are never selectable, so only the width and the
    // text remain to do.
    const ui_toolkit::Rect avail = ui.available();
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), {.size = 13}));
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.mark_used(ui_toolkit::Rect::from_min_size(avail.min, {std::max(menu_width, galley->size.x), galley->size.y}));
    ui.painter().text(rect.min, galley);
}

void row_height_spacer(ui_toolkit::Ui& ui, float height) {
    // The toolkit lays rows out by hand, so the 6 points between a row's
    // items are its callers'; only the minimum height is the spacer's.
    if (height <= 0) return;
    const ui_toolkit::Rect avail = ui.available();
    ui.mark_used(ui_toolkit::Rect::from_min_size(avail.min, {0, height}));
}

}  // namespace vorlinth_app_widgets
