#pragma once

#include <map>
#include <optional>
#include <string>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/shapes.hpp"

namespace ui_toolkit {

// How one widget state looks: non-interactive, inactive, hovered, active
// (pressed) or open (a menu or combo box showing its list).
struct WidgetVisuals {
    Color bg_fill{};
    Color weak_bg_fill{};
    float corner_radius = 2;
    Stroke bg_stroke{};  // the outline
    Stroke fg_stroke{};  // text and icons
    float expansion = 0;
};

struct Shadow {
    Vec2 offset{};
    float blur = 0;
    float spread = 0;
    Color color{};
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

// Colours and shapes of the toolkit's own widgets.
struct Visuals {
    bool dark_mode = false;
    std::optional<Color> override_text_color{};
    WidgetVisuals noninteractive{};
    WidgetVisuals inactive{};
    WidgetVisuals hovered{};
    WidgetVisuals active{};
    WidgetVisuals open{};
    Color selection_fill{};
    Stroke selection_stroke{};
    float text_cursor_width = 2;
    Color text_cursor_color{};
    bool text_cursor_blink = true;
    Color hyperlink{};
    Color faint_bg{};
    Color extreme_bg{};  // text field background
    Color code_bg{};
    Color warn_fg{};
    Color error_fg{};
    float window_corner_radius = 6;
    Color window_fill{};
    Stroke window_stroke{};
    Shadow window_shadow{};
    float menu_corner_radius = 6;
    Color panel_fill{};
    Shadow popup_shadow{};
    bool striped = false;
    bool slider_trailing_fill = false;

    static Visuals light();
    static Visuals dark();
    // What text is drawn in when its format names no colour.
    Color text_color() const { return override_text_color.value_or(noninteractive.fg_stroke.color); }
};

enum class TextStyle : std::uint8_t { Heading, Body, Button, Small, Monospace };

struct FontId {
    float size = 13;
    std::string family = proportional_family;
    friend bool operator==(const FontId&, const FontId&) = default;
};

struct Margin {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    static constexpr Margin same(float m) { return {m, m, m, m}; }
    friend constexpr bool operator==(Margin, Margin) = default;
};

struct Spacing {
    Vec2 item_spacing{8, 3};
    Vec2 button_padding{4, 1};
    Vec2 interact_size{40, 18};  // smallest interactive size
    Margin window_margin = Margin::same(6);
    Margin menu_margin = Margin::same(6);
    float indent = 18;
    float combo_width = 100;
    float text_edit_width = 280;
    float scroll_bar_width = 10;
    bool floating_scroll_bars = false;
};

// The toolkit's style: one per context, read by its widgets and by kit code
// that wants to match them.
struct Style {
    Visuals visuals = Visuals::light();
    std::map<TextStyle, FontId> text_styles{};
    Spacing spacing{};
    float animation_time = 1.0f / 12;
};

// The context's installed style (the light preset until one is installed).
const Style& style(Context& ctx);
void set_style(Context& ctx, Style style);

}  // namespace ui_toolkit
