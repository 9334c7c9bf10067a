#pragma once

#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// The toolkit's button text style (its size and family, when the style has
// one) in `color`: the font of the app's button labels, and of the labels a
// screen paints on a button of its own shape.
ui_toolkit::TextFormat app_button_font(ui_toolkit::Ui& ui, ui_toolkit::Color color);

}  // namespace vorlinth_app_widgets
