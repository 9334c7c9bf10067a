#pragma once
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/context.hpp"
#include "ui_toolkit/text.hpp"

namespace vorlinth_app_widgets {

// What every form widget of a frame paints with: the palette's sixteen form
// colours and its dark flag (the kit's widget theme), and the emphasis font.
struct FormStyle {
    kestrune_ui_kit::WidgetTheme colors{};

    // The "bold" family at that size once the app's fonts hold one, the
    // proportional family before that.
    ui_toolkit::TextFormat font_for_size(float size) const;
    bool dark() const { return colors.dark; }
};

FormStyle form_style(const kestrune_ui_kit::Palette& palette);
// The style of the current palette.
FormStyle form_style(ui_toolkit::Context& ctx);

// Whether the toolkit's fonts hold a "bold" family, looked up once per frame
// by the app's update and kept for the GUI thread; `font_for_size` reads it.
void refresh_form_bold_family(ui_toolkit::Context& ctx);
void set_form_bold_family(bool present);
bool form_bold_family();

}  // namespace vorlinth_app_widgets
