#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"

namespace vorlinth_app_widgets {

// The four looks of the app's text buttons; the values are stored.
enum class ButtonStyle : std::uint8_t { Primary = 0, Secondary = 1, Ghost = 2, Danger = 3 };

// Icons that keep a colour of their own where a button lets them (folders,
// play, check, warning, disconnect and delete); none for every other icon.
std::optional<ui_toolkit::Color> app_icon_kind_color(const kestrune_ui_kit::Palette& palette, AppIcon icon);

struct AppButtonColors {
    ui_toolkit::Color fill{};  // transparent: none
    float stroke_width = 0;    // 0: no outline
    ui_toolkit::Color stroke{};
    ui_toolkit::Color label{};
    friend bool operator==(const AppButtonColors&, const AppButtonColors&) = default;
};
// The fill, outline and label colour of a button in a state.
AppButtonColors app_button_colors(const kestrune_ui_kit::Palette& palette, ButtonStyle style, bool enabled,
                                  bool hovered, bool pressed);

// The app's standard button: an optional icon (`AppIcon::None` for none) and a
// one-line label, as wide as they need, at least `min_height` high (callers
// pass 28 or 34). A disabled button takes no clicks.
ui_toolkit::Response icon_text_button(ui_toolkit::Ui& ui, ButtonStyle style, AppIcon icon, std::string_view label,
                                      bool enabled, float min_height);
// How large `icon_text_button` will be at the usual 34-point height, for
// rows of buttons laid out before they are drawn.
ui_toolkit::Vec2 icon_text_button_size(ui_toolkit::Ui& ui, bool has_icon, std::string_view label);

// A square icon-only button of side `side` (22 to 34 points) with the hover
// text as its tooltip (none when empty, or when `tooltip` is off: a button
// whose popup is open keeps it away, since the popup opens where it shows).
ui_toolkit::Response app_icon_button(ui_toolkit::Ui& ui, AppIcon icon, std::string_view hover_text, bool enabled,
                                     float side, bool selected, bool tooltip = true);
// A control of the app at `rect` under the region's next automatic id:
// clicked by the pointer or, with keyboard focus, by Enter or Space; a
// disabled one senses hovering only.
ui_toolkit::Response interact_app_control(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, bool enabled, float radius);
// Half the side of the icon square inside an `app_icon_button`.
float app_icon_half_side(float side);

}  // namespace vorlinth_app_widgets
