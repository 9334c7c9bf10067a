/*
 * Turns the selected palette into a complete toolkit style and installs it on the context. The
 * colours come from the stored theme id or, for ids without a table row of their own, from the
 * dark argument; library themes are not consulted. The style is copied, edited and set back as a
 * whole, so a change made to the context's style in between would be lost.
 */
#include "kestrune_ui_kit/themes/theme_style.hpp"

#include <algorithm>
#include <cstdlib>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Stroke;
using ui_toolkit::WidgetVisuals;

// Returns a reference to static data, so it stays valid after the call. The dark argument has no
// effect on ids from ModernLight up to the end of the table.
const Palette& style_colors(ui_toolkit::Context& ctx, bool dark) {
    static const Palette light = builtin_light_palette();
    static const Palette dark_set = builtin_dark_palette();
    const std::uint8_t id = selected_theme_id(ctx);
    if (id >= static_cast<std::uint8_t>(ThemeId::ModernLight) && id < builtin_theme_count) return builtin_theme_row(id);
    return dark ? dark_set : light;
}

// Leaves expansion alone; the caller deals with it afterwards.
void set_state(WidgetVisuals& w, const Palette& p, float text_width, Color outline, float pixel) {
    w.bg_fill = p.bg_surface;
    w.weak_bg_fill = p.bg_surface;
    w.corner_radius = 6;
    w.fg_stroke = {text_width, p.text};
    w.bg_stroke = {pixel, outline};
}

}  // namespace

void apply_theme_style(ui_toolkit::Context& ctx, float pixels_per_point, bool dark) {
    const Palette& p = style_colors(ctx, dark);
    // The width of one physical pixel in points: a scale of 2 gives 0.5. The lower bound avoids
    // dividing by zero when the scale is 0.
    const float pixel = 1.0f / std::max(pixels_per_point, 1.1920929e-7f);
    ui_toolkit::Style style = ui_toolkit::style(ctx);
    auto& v = style.visuals;
    // Starts from the stock set, so earlier changes to the visuals do not linger. Spacing values
    // not set below do carry over from the current style.
    v = dark ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
    v.override_text_color.reset();

    const float keep_expansion = v.noninteractive.expansion;
    set_state(v.noninteractive, p, 1.0f, p.separator, pixel);
    set_state(v.inactive, p, 1.0f, p.border_strong, pixel);
    set_state(v.hovered, p, 1.2f, p.border_strong, pixel);
    set_state(v.active, p, 1.5f, p.accent, pixel);
    set_state(v.open, p, 1.5f, p.accent, pixel);
    v.noninteractive.expansion = keep_expansion;
    v.inactive.expansion = v.hovered.expansion = v.active.expansion = v.open.expansion = 0;

    v.selection_fill = p.accent_soft;
    v.selection_stroke = {pixel, p.accent};
    v.text_cursor_width = 2.0f;
    v.text_cursor_color = p.accent;
    // The variable counts as soon as it exists, whatever its value.
    if (capture_mode_enabled() || std::getenv("VORLINTH_OFFSCREEN")) v.text_cursor_blink = false;
    v.hyperlink = p.accent;
    v.faint_bg = v.extreme_bg = v.code_bg = p.bg_inset;
    v.warn_fg = p.warning;
    v.error_fg = p.danger;
    v.window_corner_radius = 8;
    v.window_fill = p.bg_surface;
    // One point wide, not one pixel, so it grows with the scale, unlike the widget outlines.
    v.window_stroke = {1.0f, p.border};
    v.window_shadow = {{0, 12}, 32, 0, Color{0, 0, 0, static_cast<std::uint8_t>(dark ? 140 : 40)}};
    v.menu_corner_radius = 8;
    v.panel_fill = p.bg_panel;
    v.popup_shadow = {{0, 6}, 18, 0, Color{0, 0, 0, static_cast<std::uint8_t>(dark ? 120 : 30)}};
    v.striped = false;
    v.slider_trailing_fill = true;

    using ui_toolkit::FontId;
    using ui_toolkit::TextStyle;
    // Replaces the whole map, so a text style missing from this list has no entry afterwards.
    style.text_styles = {{TextStyle::Heading, FontId{17}},
                         {TextStyle::Body, FontId{12.5f}},
                         {TextStyle::Button, FontId{12.5f}},
                         {TextStyle::Small, FontId{12}},
                         {TextStyle::Monospace, FontId{12, ui_toolkit::monospace_family}}};

    auto& s = style.spacing;
    s.item_spacing = {8, 6};
    s.button_padding = {10, 5};
    s.interact_size = {34, 34};
    s.window_margin = ui_toolkit::Margin::same(12);
    s.menu_margin = ui_toolkit::Margin::same(4);
    s.indent = 16;
    s.combo_width = 160;
    s.text_edit_width = 220;
    s.scroll_bar_width = 8;
    s.floating_scroll_bars = true;

    // Runs last so that it works on the finished style, just before that is moved into the
    // context.
    motion::apply_to_style(ctx, style);
    ui_toolkit::set_style(ctx, std::move(style));
}

void apply_theme_style(ui_toolkit::Ui& ui, bool dark) {
    const auto& vp = ui.viewport();
    // Zoom and monitor scale multiply: 1.25 on a monitor at 2 gives 2.5, and so outlines of 0.4
    // points.
    apply_theme_style(ui.ctx(), vp.zoom * vp.monitor_scale, dark);
}

}  // namespace kestrune_ui_kit
