#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// The four looks of a kit button; the values are stored.
enum class ButtonKind : std::uint8_t { Primary = 0, Secondary = 1, Ghost = 2, Danger = 3 };

struct ButtonColors {
    float stroke_width = 0;  // 0: no stroke
    Color stroke{};
    Color fill{};  // transparent: no fill
    Color text{};
    friend bool operator==(const ButtonColors&, const ButtonColors&) = default;
};

// The colours every kit button takes for its kind and state. `Danger` gets a
// tinted fill and a danger stroke here; `button` draws it as a text button.
ButtonColors button_colors(const WidgetTheme& theme, ButtonKind kind, bool enabled, bool hovered, bool pressed);
ButtonColors button_colors_disabled(const WidgetTheme& theme, ButtonKind kind);

// A push button sized to its label (and an optional icon before it), placed
// in the region: `Primary` and `Secondary` at least 72 points wide, `Ghost`
// and `Danger` drawn as text buttons. Clicked by a primary click or, while it
// has keyboard focus, by Enter or Space.
ui_toolkit::Response button(ui_toolkit::Ui& ui, const WidgetTheme& theme, ButtonKind kind, const IconCallback& icon,
                            std::string_view label, bool enabled, float height);
// A button filling `rect`: allocated in the region under an id made from
// the label, or, with an id, placed under it.
ui_toolkit::Response button_in_rect(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, std::optional<ui_toolkit::Id> id,
                                    const WidgetTheme& theme, ButtonKind kind, std::string_view label, bool enabled);
// `button_in_rect` without an id of its own: the rectangle is allocated in
// the region and takes that allocation's automatic id.
ui_toolkit::Response button_in_rect_auto(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, const WidgetTheme& theme,
                                         ButtonKind kind, std::string_view label, bool enabled);
// An icon-only button filling `rect`: a hover fill, the icon 16 points (18
// in a rectangle taller than 28) in the middle, the tooltip on hover.
ui_toolkit::Response icon_button(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, std::optional<ui_toolkit::Id> id,
                                 const WidgetTheme& theme, const IconCallback& icon, std::string_view tooltip,
                                 bool enabled);
// A 34 by 34 icon button allocated in the region; true when clicked.
bool square_icon_button(ui_toolkit::Ui& ui, const WidgetTheme& theme, Icon icon, std::string_view tooltip,
                        bool enabled);

// The colours of a round icon button: its hover disc and its icon in each
// state.
struct RoundButtonColors {
    Color hover_fill{};
    Color icon_hovered{};
    Color icon{};
    Color icon_disabled{};
};
// A 28 by 28 round icon-only button; the disc darkens while pressed.
ui_toolkit::Response round_icon_button(ui_toolkit::Ui& ui, const RoundButtonColors& colors, Icon icon,
                                       std::string_view hover_text, bool enabled);

// The kit's tooltip beside the pointer while the widget is hovered (none
// for an empty text).
void hover_tooltip(ui_toolkit::Ui& ui, const ui_toolkit::Response& r, const WidgetTheme& theme, std::string_view text);
// The same tooltip standing above the widget, left-aligned with it: for a
// widget whose neighbours below say something the tooltip must not cover.
void hover_tooltip_above(ui_toolkit::Ui& ui, const ui_toolkit::Response& r, const WidgetTheme& theme,
                         std::string_view text);

// Form bodies lay their rows out without gaps between them.
void apply_form_style(ui_toolkit::Ui& ui);

// The whole text in one font and colour, wrapped at `wrap_width`, breaking
// at its newlines, left-aligned.
ui_toolkit::TextJob wrapped_text_job(std::string_view text, const ui_toolkit::TextFormat& font, Color color,
                                     float line_height, float wrap_width);

}  // namespace kestrune_ui_kit
