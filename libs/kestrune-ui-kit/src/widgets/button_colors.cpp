/*
 * Picks a button's outline, fill and text colours from the theme, its kind and its state.
 * button_colors_disabled goes through the same function with the state flags off, so both agree on
 * the disabled look.
 */
#include "kestrune_ui_kit/notices/notice_window.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit {

ButtonColors button_colors(const WidgetTheme& t, ButtonKind kind, bool enabled, bool hovered, bool pressed) {
    // A disabled button ignores its kind, except that Ghost still has no outline.
    if (!enabled) {
        if (kind == ButtonKind::Ghost) return {0, {}, Color::transparent(), t.text_subtle};
        return {1, mix(t.border, t.pressed, 0.5f), Color::transparent(), t.text_subtle};
    }
    switch (kind) {
        case ButtonKind::Primary: {
            Color fill = t.accent_strong;
            // A press cancels the hover tint, so a held Primary button shows plain accent_strong
            // even under the pointer.
            if (hovered && !pressed) fill = t.dark ? mix(t.accent_strong, t.accent, 0.4f) : Color::rgb(30, 85, 152);
            return {0, {}, fill, t.on_accent};
        }
        case ButtonKind::Secondary:
            return {1, t.border, hovered ? t.hover : t.surface, t.text};
        case ButtonKind::Ghost:
            return {0, {}, hovered ? t.hover : Color::transparent(), hovered ? t.text : t.text_muted};
        case ButtonKind::Danger:
            return {1, t.danger, t.danger.faded(hovered ? 0.25f : 0.14f), t.danger};
    }
    return {};
}

ButtonColors button_colors_disabled(const WidgetTheme& theme, ButtonKind kind) {
    return button_colors(theme, kind, false, false, false);
}

}  // namespace kestrune_ui_kit
