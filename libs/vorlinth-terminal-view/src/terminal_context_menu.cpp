/*
 * Draws the rows of the terminal's context menu inside a popup and reports a clicked command
 * through an out parameter, closing the popup at that moment.
 */
#include "vorlinth_terminal_view/terminal_context_menu.hpp"

#include "kestrune_ui_kit/menus/menu.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_terminal_view {

void terminal_context_menu(ui_toolkit::Ui& ui, ui_toolkit::Id popup, bool has_selection, bool scrolled_back,
                           std::optional<TerminalCommand>& chosen, const kestrune_ui_kit::WidgetTheme& theme) {
    // The rows that decide the popup's size come later but must lie above the card, so the card
    // uses the last recorded rectangle. Without one, no card is drawn.
    if (auto last = ui.last_area_rect(popup)) ui.painter().rect(*last, 8, theme.surface, {1, theme.border});
    ui.allocate({260, 0});
    ui.set_spacing(0);
    const auto language = vorlinth_i18n::current_language();
    for (const TerminalMenuEntry& entry : terminal_context_menu_entries(has_selection, scrolled_back)) {
        ui_toolkit::Context& ctx = ui.ctx();
        const TerminalIcon icon = entry.icon;
        const kestrune_ui_kit::menu::MenuItem item{
            .icon = [&ctx, icon](ui_toolkit::Painter& p, ui_toolkit::Rect r,
                                 ui_toolkit::Color c) { paint_terminal_icon(ctx, p, r, icon, c); },
            .label = std::string(vorlinth_i18n::translate(language, entry.label)),
            .shortcut = std::string(entry.shortcut)};
        if (kestrune_ui_kit::menu::item(ui, theme, item).clicked) {
            // Written only on a click, so the caller's value is untouched in a frame without one.
            chosen = entry.command;
            ui.close_popup(popup);
        }
    }
}

}  // namespace vorlinth_terminal_view
