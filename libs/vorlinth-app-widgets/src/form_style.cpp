#include "vorlinth_app_widgets/form_style.hpp"

namespace vorlinth_app_widgets {

// Fonts are installed on the GUI thread, which also draws every form: the
// flag needs no lock, and a test thread sees only what it set itself.
thread_local bool form_style_bold_family = false;

ui_toolkit::TextFormat FormStyle::font_for_size(float size) const {
    ui_toolkit::TextFormat format{.size = size};
    if (form_style_bold_family) format.family = "bold";
    return format;
}

FormStyle form_style(const kestrune_ui_kit::Palette& palette) {
    return {.colors = kestrune_ui_kit::widget_theme(palette)};
}

FormStyle form_style(ui_toolkit::Context& ctx) {
    return form_style(kestrune_ui_kit::current_palette(ctx));
}

void refresh_form_bold_family(ui_toolkit::Context& ctx) {
    form_style_bold_family = ctx.text().fonts().families.contains("bold");
}

void set_form_bold_family(bool present) {
    form_style_bold_family = present;
}

bool form_bold_family() {
    return form_style_bold_family;
}

}  // namespace vorlinth_app_widgets
