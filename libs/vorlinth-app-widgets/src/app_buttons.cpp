/*
 * Draws the app's buttons, either an icon with text or an icon alone, and describes them for
 * accessibility. Both kinds take the same path: a rectangle is allocated, interact_app_control
 * turns it into a Response, the state picks the colours, shapes and icon are painted, and the
 * widget is described under the Response's id. Sizes must be settled before the rectangle is
 * allocated, while colours can only be chosen after the interaction.
 */
#include "vorlinth_app_widgets/app_buttons.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/button_font.hpp"

namespace vorlinth_app_widgets {
namespace {

using kestrune_ui_kit::Palette;
using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Used for the painted shape and for the radius remembered for focus, so the two stay alike.
constexpr float kAppButtonRadius = 6;

// Wrapping is off, so the galley has the label's full width, from which the button is then sized.
std::shared_ptr<const ui_toolkit::Galley> app_button_label(ui_toolkit::Ui& ui, std::string_view label, Color color) {
    auto job = ui_toolkit::TextJob::simple(std::string(label), app_button_font(ui, color));
    job.wrap = false;
    return ui.layout(job);
}

// Buttons of the 34-point size get the roomier icon metrics.
bool app_button_large(float min_height) {
    // The 0.01 absorbs float rounding: 33.995 still counts as 34.
    return min_height + 0.01f >= 34;
}

Rect app_centred_square(Vec2 centre, float half) {
    return {{centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}};
}

}  // namespace

// None means the icon has no colour of its own; callers then keep the colour they had chosen by
// state.
std::optional<Color> app_icon_kind_color(const Palette& palette, AppIcon icon) {
    switch (icon) {
        case AppIcon::FolderUp:
        case AppIcon::Folder:
        case AppIcon::FolderOpen:
        case AppIcon::FolderPlus:
            return palette.caution;  // the folder icon colour
        case AppIcon::Play:
            return palette.accent;
        case AppIcon::Check:
            return palette.success;
        case AppIcon::Warning:
            return palette.warning;
        case AppIcon::Disconnect:
        case AppIcon::Trash:
            return palette.danger;
        default:
            return std::nullopt;
    }
}

AppButtonColors app_button_colors(const Palette& palette, ButtonStyle style, bool enabled, bool hovered, bool pressed) {
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    // The cast relies on ButtonStyle and ButtonKind giving the same number to the same style, so a
    // change to one enum must be matched in the other.
    const auto kit = kestrune_ui_kit::button_colors(theme, static_cast<kestrune_ui_kit::ButtonKind>(style), enabled,
                                                    hovered, pressed);
    AppButtonColors out{kit.fill, kit.stroke_width, kit.stroke, kit.text};
    // Leaving here keeps a disabled Danger button in the kit's disabled colours instead of the red
    // ones below.
    if (!enabled) return out;
    // The primary fill is the kit's, which shows a hover in either theme
    // (a light palette's accent and strong accent are one colour).
    if (style == ButtonStyle::Danger) {
        // Only hovering changes this fill; `pressed` reaches the kit's colours, which are replaced
        // here.
        out.fill = palette.danger.faded(hovered ? 0.25f : 0.14f);
        out.stroke = palette.danger.faded(0.6f);
        out.stroke_width = 1;
    }
    return out;
}

ui_toolkit::Response icon_text_button(ui_toolkit::Ui& ui, ButtonStyle style, AppIcon icon, std::string_view label,
                                      bool enabled, float min_height) {
    const Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const bool has_icon = icon != AppIcon::None;
    const bool large = app_button_large(min_height);
    // All the width beyond the label: 12 on each side plus the icon's advance, so 12 + 24 + 12 =
    // 48 when large, 12 + 22 + 12 = 46 when small and 24 without an icon.
    const float padding = !has_icon ? 24 : large ? 48 : 46;
    const float advance = !has_icon ? 0 : large ? 24 : 22;

    // Laid out for its size only: the real colour depends on hovering, which is not known until
    // the rectangle exists.
    auto measured = app_button_label(ui, label, ui_toolkit::style_text_color);
    const float tall = measured->size.y + 8;
    // A label taller than `min_height` allows grows the button: at a minimum of 28, text 17 high
    // needs 25 and gets 28, while text 30 high gets 38. A NaN height gives way to `min_height`.
    const float height = std::isnan(tall) ? min_height : std::max(min_height, tall);
    const Rect rect = ui.allocate({measured->size.x + padding, height});
    const ui_toolkit::Response r = interact_app_control(ui, rect, enabled, kAppButtonRadius);
    const ui_toolkit::Id id = r.id;

    const bool hovered = enabled && r.hovered;
    const AppButtonColors c = app_button_colors(palette, style, enabled, hovered, enabled && r.pressed);
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, rect, kAppButtonRadius, c.fill,
                                        {.width = c.stroke_width, .color = c.stroke});
    if (has_icon) {
        Color icon_color = c.label;
        // Other styles and disabled buttons paint the icon in the label's colour, so it follows
        // their state.
        if (enabled && (style == ButtonStyle::Secondary || style == ButtonStyle::Ghost))
            icon_color = app_icon_kind_color(palette, icon).value_or(c.label);
        // Must fit the advance above: 18 + 6 = 24 and 16 + 6 = 22, which leaves a gap of 6 before
        // the text.
        const float side = large ? 18 : 16;
        const Rect square = kestrune_ui_kit::snap_rect(
            Rect::from_min_size({rect.min.x + 12, rect.center().y - side / 2}, {side, side}), ui.pixels_per_point());
        paint_app_icon(ui.ctx(), painter, square, icon, icon_color);
    }
    auto galley = app_button_label(ui, label, c.label);
    painter.text({rect.min.x + 12 + advance, rect.center().y - galley->size.y / 2}, galley);
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(label), rect);
    return r;
}

Vec2 icon_text_button_size(ui_toolkit::Ui& ui, bool has_icon, std::string_view label) {
    auto galley = app_button_label(ui, label, ui_toolkit::style_text_color);
    // Repeats the figures of icon_text_button for a `min_height` of 34 and must change together
    // with them, or space reserved from this size will not match the button drawn.
    return {galley->size.x + (has_icon ? 48.0f : 24.0f), std::max(galley->size.y + 8, 34.0f)};
}

ui_toolkit::Response interact_app_control(ui_toolkit::Ui& ui, Rect rect, bool enabled, float radius) {
    // The id is taken whether or not the control is enabled, so switching it does not shift the
    // automatic ids that follow.
    const ui_toolkit::Id id = ui.next_auto_id();
    ui_toolkit::Response r =
        ui.interact(rect, id, enabled ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
    // Activation through focus is folded into `clicked`, so callers test one flag; a disabled
    // control never asks for it.
    if (enabled && kestrune_ui_kit::focus::take_activation(ui, r)) r.clicked = true;
    kestrune_ui_kit::focus::remember_radius(ui.ctx(), id, radius);
    return r;
}

// Half the icon's side: 9 from 34 up, 8 from 28 up, and below that 56 % of the button rounded to a
// whole side, so 24 gives 13.44, then 13, then 6.5.
float app_icon_half_side(float side) {
    if (side + 0.01f >= 34) return 9;
    if (side + 0.01f >= 28) return 8;
    return std::round(side * 0.56f) / 2;
}

ui_toolkit::Response app_icon_button(ui_toolkit::Ui& ui, AppIcon icon, std::string_view hover_text, bool enabled,
                                     float side, bool selected, bool tooltip) {
    const Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect rect = ui.allocate({side, side});
    const ui_toolkit::Response r = interact_app_control(ui, rect, enabled, kAppButtonRadius);
    const ui_toolkit::Id id = r.id;

    const bool hovered = enabled && r.hovered;
    auto painter = ui.painter();
    if (selected)
        kestrune_ui_kit::fill_snapped_rect(painter, rect, kAppButtonRadius, palette.accent_soft);
    else if (hovered)
        kestrune_ui_kit::fill_snapped_rect(painter, rect, kAppButtonRadius, palette.bg_hover);

    Color color = !enabled   ? palette.text_faint
                  : selected ? palette.accent
                  : hovered  ? palette.text
                             : palette.text_muted;
    // An icon with its own colour keeps it even when selected or hovered, so only the background
    // shows those states. A disabled Ui counts as well as a disabled button.
    if (enabled && ui.enabled()) color = app_icon_kind_color(palette, icon).value_or(color);
    const Rect square =
        kestrune_ui_kit::snap_rect(app_centred_square(rect.center(), app_icon_half_side(side)), ui.pixels_per_point());
    paint_app_icon(ui.ctx(), painter, square, icon, color);

    // The hover text is also the accessible label, so it matters even when `tooltip` is false.
    ui.describe_selectable(id, ui_toolkit::AccessRole::Button, std::string(hover_text), selected, rect);
    if (tooltip && !hover_text.empty())
        kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), hover_text);
    return r;
}

}  // namespace vorlinth_app_widgets
