#pragma once

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/text.hpp"

namespace kestrune_ui_kit {

// The colours and font every kit widget takes, built by the screens each
// frame from the current palette (its colours 2 to 6 and 8 to 18).
struct WidgetTheme {
    // The app's bold-interface setting: the font chooser gives bold text.
    bool bold = false;
    Color surface{};        // 2: fields, cards, window fill
    Color inset{};          // 3: recessed fills
    Color hover{};          // 4
    Color pressed{};        // 5
    Color border{};         // 6
    Color border_strong{};  // 8: separators
    Color text{};           // 9
    Color text_muted{};     // 10: secondary text
    Color text_subtle{};    // 11: hints, disabled text
    Color accent{};         // 12
    Color accent_strong{};  // 13: filled buttons and marks
    Color accent_soft{};    // 14: highlight fills
    Color on_accent{};      // 15: text and marks on accent_strong
    Color danger{};         // 18
    Color success{};        // 16
    Color warning{};        // 17
    bool dark = false;

    // The proportional font at a size, bold with the bold-interface setting.
    ui_toolkit::TextFormat font(float size) const;
};

WidgetTheme widget_theme(const Palette& palette, bool bold_interface = false);
// The same roles from the kit's sixteen slots.
WidgetTheme widget_theme(const KitColors& colors);
// The sixteen slots back from the roles, with the proportional font.
KitColors kit_colors(const WidgetTheme& theme);

}  // namespace kestrune_ui_kit
