/*
 * Builds the light and dark colour sets and stores the current Style in the context's memory under
 * one fixed id. Widgets read it through style(), and set_style() replaces what later calls return.
 * The two colour sets are built from scratch on each call and are independent of what is stored.
 */
#include "ui_toolkit/style.hpp"

namespace ui_toolkit {
namespace {

// Reading and writing must share this id, or a stored style would not be found again.
const Id style_id = Id::from("ui_toolkit::style");

Color gray(std::uint8_t v) {
    return Color::rgb(v, v, v);
}

// One fill serves both the normal and the weak background. The two widths belong to different
// strokes: outline_width to the border, text_width to the foreground.
WidgetVisuals state(Color fill, Color outline, Color text, float outline_width, float text_width, float expansion) {
    return {.bg_fill = fill,
            .weak_bg_fill = fill,
            .corner_radius = 2,
            .bg_stroke = {outline_width, outline},
            .fg_stroke = {text_width, text},
            .expansion = expansion};
}

}  // namespace

Visuals Visuals::light() {
    Visuals v;
    v.dark_mode = false;
    v.noninteractive = state(gray(248), gray(190), gray(80), 1, 1, 0);
    // The outline width is 0 and its colour equals the fill, so a resting widget has no visible
    // border; the hovered state brings one in along with an expansion of 1.
    v.inactive = state(gray(230), gray(230), gray(60), 0, 1, 0);
    v.hovered = state(gray(220), gray(105), gray(0), 1, 1.5f, 1);
    v.active = state(gray(165), gray(0), gray(0), 1, 2, 1);
    v.open = state(gray(220), gray(160), gray(0), 1, 1, 0);
    v.selection_fill = Color::rgb(144, 209, 255);
    v.selection_stroke = {1, Color::rgb(0, 83, 125)};
    v.text_cursor_color = Color::rgb(0, 83, 125);
    v.hyperlink = Color::rgb(0, 155, 255);
    v.faint_bg = gray(245);
    // Text editors and scroll bar tracks are filled with this colour, so it has to contrast with
    // panel_fill for them to stand out.
    v.extreme_bg = gray(255);
    v.code_bg = gray(230);
    v.warn_fg = Color::rgb(255, 100, 0);
    v.error_fg = Color::rgb(255, 0, 0);
    v.window_fill = gray(248);
    v.window_stroke = {1, gray(190)};
    v.window_shadow = {{10, 20}, 15, 0, Color{0, 0, 0, 25}};
    v.panel_fill = gray(248);
    v.popup_shadow = {{6, 10}, 8, 0, Color{0, 0, 0, 25}};
    return v;
}

Visuals Visuals::dark() {
    Visuals v;
    v.dark_mode = true;
    v.noninteractive = state(gray(27), gray(60), gray(140), 1, 1, 0);
    v.inactive = state(gray(60), gray(60), gray(180), 0, 1, 0);
    v.hovered = state(gray(70), gray(150), gray(240), 1, 1.5f, 1);
    v.active = state(gray(55), gray(255), gray(255), 1, 2, 1);
    v.open = state(gray(45), gray(60), gray(210), 1, 1, 0);
    v.selection_fill = Color::rgb(0, 92, 128);
    v.selection_stroke = {1, Color::rgb(192, 222, 255)};
    v.text_cursor_color = Color::rgb(192, 222, 255);
    v.hyperlink = Color::rgb(90, 170, 255);
    v.faint_bg = gray(5);
    v.extreme_bg = gray(10);
    v.code_bg = gray(64);
    v.warn_fg = Color::rgb(255, 143, 0);
    v.error_fg = Color::rgb(255, 0, 0);
    v.window_fill = gray(27);
    v.window_stroke = {1, gray(60)};
    // Same geometry as in the light set, but alpha 96 instead of 25, since black shows less
    // against a gray(27) background.
    v.window_shadow = {{10, 20}, 15, 0, Color{0, 0, 0, 96}};
    v.panel_fill = gray(27);
    v.popup_shadow = {{6, 10}, 8, 0, Color{0, 0, 0, 96}};
    return v;
}

const Style& style(Context& ctx) {
    // Creates a default Style on the first read, so callers need no check for a missing one.
    return ctx.memory().get_or_default<Style>(style_id);
}

void set_style(Context& ctx, Style style) {
    ctx.memory().insert(style_id, std::move(style));
}

}  // namespace ui_toolkit
