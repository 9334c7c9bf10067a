/*
 * Converts between palettes, kit colour sets and the flat colour record that widgets read. A
 * palette is picked apart by role number and a kit set by its accessors, and kit_colors packs the
 * record back into slots.
 */
#include "kestrune_ui_kit/themes/widget_theme.hpp"

#include "kestrune_ui_kit/themes/library_theme.hpp"

namespace kestrune_ui_kit {

ui_toolkit::TextFormat WidgetTheme::font(float size) const {
    ui_toolkit::TextFormat f;
    f.size = size;
    f.weight = bold ? ui_toolkit::FontWeight::Bold : ui_toolkit::FontWeight::Regular;
    return f;
}

// The role numbers follow slot_roles in palette.cpp, so names shift: pressed takes the role called
// border, border takes border_strong, and border_strong takes separator. Renumbering the roles
// means changing both places.
WidgetTheme widget_theme(const Palette& p, bool bold_interface) {
    return {.bold = bold_interface,
            .surface = p.role(2),
            .inset = p.role(3),
            .hover = p.role(4),
            .pressed = p.role(5),
            .border = p.role(6),
            .border_strong = p.role(8),
            .text = p.role(9),
            .text_muted = p.role(10),
            .text_subtle = p.role(11),
            .accent = p.role(12),
            .accent_strong = p.role(13),
            .accent_soft = p.role(14),
            .on_accent = p.role(15),
            .danger = p.role(18),
            .success = p.role(16),
            .warning = p.role(17),
            .dark = p.is_dark()};
}

// Bold is not set here and keeps its default, as a kit set has no such flag.
WidgetTheme widget_theme(const KitColors& c) {
    return {.surface = c.surface(),
            .inset = c.inset(),
            .hover = c.hover(),
            .pressed = c.pressed(),
            .border = c.border(),
            .border_strong = c.border_strong(),
            .text = c.text(),
            .text_muted = c.text_muted(),
            .text_subtle = c.text_subtle(),
            .accent = c.accent(),
            .accent_strong = c.accent_strong(),
            .accent_soft = c.accent_soft(),
            .on_accent = c.on_accent(),
            .danger = c.danger(),
            .success = c.success(),
            .warning = c.warning(),
            .dark = c.dark};
}

KitColors kit_colors(const WidgetTheme& w) {
    KitColors k;
    // Filled by position, so the order must match slot_roles, with danger ahead of success and
    // warning. The bold flag has no slot and is dropped.
    k.slots = {w.surface, w.inset,  w.hover,       w.pressed,     w.border,    w.border_strong,
               w.text,    w.text_muted, w.text_subtle, w.accent,  w.accent_strong, w.accent_soft,
               w.on_accent, w.danger, w.success,    w.warning};
    k.dark = w.dark;
    k.title_font = proportional_font;
    return k;
}

}  // namespace kestrune_ui_kit
