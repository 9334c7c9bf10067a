/*
 * Builds a button label's text format from the style's Button entry and the caller's colour,
 * keeping TextFormat's default size and family when there is no such entry.
 */
#include "vorlinth_app_widgets/button_font.hpp"

#include "ui_toolkit/style.hpp"

namespace vorlinth_app_widgets {

ui_toolkit::TextFormat app_button_font(ui_toolkit::Ui& ui, ui_toolkit::Color color) {
    ui_toolkit::TextFormat format;
    const auto& styles = ui_toolkit::style(ui.ctx()).text_styles;
    if (auto it = styles.find(ui_toolkit::TextStyle::Button); it != styles.end()) {
        format.size = it->second.size;
        format.family = it->second.family;
    }
    format.color = color;
    return format;
}

}  // namespace vorlinth_app_widgets
