/*
 * Draws the kit's buttons and their tooltips and reports clicks through the toolkit's response.
 * The framed, text and icon buttons share one interaction step that covers focus, keyboard
 * activation and accessibility, and differ in how they get their rect and colours; the round
 * button handles its own interaction. Colours depend on the hover and press state, so each button
 * interacts first and paints afterwards. Some variants allocate their own space, while others draw
 * into a rect from the caller and mark it as used.
 */
#include "kestrune_ui_kit/widgets/button.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "kestrune_ui_kit/widgets/focus.hpp"
#include "pixel_grid.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Response;
using ui_toolkit::Sense;
using ui_toolkit::TextJob;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

constexpr float button_radius = 6;
// The total for both sides; the text is offset by half of it, 6 across and 4 down.
constexpr Vec2 tooltip_padding{12, 8};
constexpr float tooltip_gap = 4;

// Used for measuring as well as painting, so the box computed in hover_tooltip_above matches the
// one drawn.
std::shared_ptr<const ui_toolkit::Galley> tooltip_text(Ui& ui, const WidgetTheme& theme, std::string_view text) {
    return ui.layout(TextJob::simple(std::string(text), {.size = 12, .color = theme.text}));
}

// The kit's tooltip: the text on the surface colour in a thin frame.
void tooltip_box(Ui& t, const WidgetTheme& theme, std::string_view text) {
    auto g = tooltip_text(t, theme, text);
    const Rect box = t.allocate(g->size + tooltip_padding);
    auto painter = t.painter();
    painter.rect(box, 4, theme.surface, {1, theme.border});
    painter.text(box.min + tooltip_padding * 0.5f, g);
}

// The stroke lies inside the rect, so a framed button covers no more space than a bare one. A
// width of zero gives no stroke at all.
void paint_frame(ui_toolkit::Painter& painter, Rect rect, const ButtonColors& c) {
    const ui_toolkit::Stroke stroke = c.stroke_width > 0
                                          ? ui_toolkit::Stroke{c.stroke_width, c.stroke, ui_toolkit::StrokeKind::Inside}
                                          : ui_toolkit::Stroke{};
    painter.rect(snapped_to_pixels(rect, painter.pixels_per_point()), button_radius, c.fill, stroke);
}

// Sense, activation from the keyboard, the focus ring's radius and the
// accessibility entry that every kit button shares.
Response interact_button(Ui& ui, Rect rect, ui_toolkit::Id id, bool enabled, std::string_view label) {
    // A disabled button still senses hover, so its tooltip can appear, but takes neither clicks
    // nor focus.
    Response r = ui.interact(rect, id, enabled ? Sense::focusable() : Sense::hover_only());
    // Keyboard activation is folded into clicked, so callers have a single flag to test.
    if (enabled && focus::take_activation(ui, r)) r.clicked = true;
    focus::remember_radius(ui.ctx(), id, button_radius);
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(label), rect);
    if (!enabled) ui.mark_access_disabled(id);
    return r;
}

// Horizontal parts of a button's width. The icon part is 22: 16 for the icon itself and 6 for the
// gap after it.
struct Sides {
    float left = 0;
    float icon = 0;
    float right = 0;
    float min_width = 0;
};

// Framed kinds are at least 72 wide; text buttons have no minimum.
Sides sides_of(ButtonKind kind, bool with_icon) {
    if (kind == ButtonKind::Primary || kind == ButtonKind::Secondary) {
        return with_icon ? Sides{10, 22, 12, 72} : Sides{14, 0, 14, 72};
    }
    return with_icon ? Sides{8, 22, 8, 0} : Sides{8, 0, 8, 0};
}

// `Ghost` and `Danger` in `button`: text buttons without a frame.
ButtonColors text_button_colors(const WidgetTheme& t, ButtonKind kind, bool enabled, bool hovered) {
    ButtonColors c{0, {}, enabled && hovered ? t.hover : Color::transparent(), t.text_subtle};
    // Danger keeps its colour under the pointer; the other text buttons brighten from muted to
    // full text.
    if (enabled) c.text = kind == ButtonKind::Danger ? t.danger : hovered ? t.text : t.text_muted;
    return c;
}

ui_toolkit::Id placed(Ui& ui, Rect rect, std::optional<ui_toolkit::Id> id, std::string_view salt) {
    // The rect did not come from allocate, so the layout has to be told that the space is taken.
    ui.mark_used(rect);
    return id ? *id : ui.make_id("kestrune_ui_kit::button").with(salt);
}

}  // namespace

void hover_tooltip(Ui& ui, const Response& r, const WidgetTheme& theme, std::string_view text) {
    if (!r.hovered || text.empty()) return;
    // Without a pointer position the tooltip goes to the widget's centre.
    ui.tooltip(r.id.with("kestrune_ui_kit::button::tooltip"), ui.input().pointer().value_or(r.rect.center()),
               [&](Ui& t) { tooltip_box(t, theme, text); });
}

// Measures the text first, because the box is placed by its top left corner and must end above the
// widget.
void hover_tooltip_above(Ui& ui, const Response& r, const WidgetTheme& theme, std::string_view text) {
    if (!r.hovered || text.empty()) return;
    const Vec2 size = tooltip_text(ui, theme, text)->size + tooltip_padding;
    // `Ui::tooltip` puts its area kTooltipOffset from the point it is given.
    const Vec2 at = Vec2{r.rect.min.x, r.rect.min.y - tooltip_gap - size.y} - Ui::kTooltipOffset;
    ui.tooltip(r.id.with("kestrune_ui_kit::button::tooltip"), at, [&](Ui& t) { tooltip_box(t, theme, text); });
}

// Sizes itself to the label. The text is laid out twice: the width is needed for the rect, the
// rect for the interaction, and the interaction for the text colour.
Response button(Ui& ui, const WidgetTheme& theme, ButtonKind kind, const IconCallback& icon, std::string_view label,
                bool enabled, float height) {
    const ui_toolkit::TextFormat font{.size = 12.5f};
    const float lw = std::ceil(ui.layout(TextJob::simple(std::string(label), font))->size.x);
    const Sides s = sides_of(kind, static_cast<bool>(icon));
    // A Primary button with an icon and a label 40 wide gets 40 + 10 + 22 + 12 = 84; a label of 20
    // would give 64 and is raised to 72.
    const float width = std::max(lw + s.left + s.icon + s.right, s.min_width);
    const Rect rect = ui.allocate({width, height});
    Response r = interact_button(ui, rect, ui.make_id("kestrune_ui_kit::button").with(label), enabled, label);
    // Disabled buttons still report hover, so it is masked here before the colours are chosen.
    const bool hovered = enabled && r.hovered;
    const bool pressed = enabled && r.pressed;
    const ButtonColors c = kind == ButtonKind::Primary || kind == ButtonKind::Secondary
                               ? button_colors(theme, kind, enabled, hovered, pressed)
                               : text_button_colors(theme, kind, enabled, hovered);
    auto painter = ui.painter();
    paint_frame(painter, rect, c);
    ui_toolkit::TextFormat coloured = font;
    coloured.color = c.text;
    auto galley = ui.layout(TextJob::simple(std::string(label), coloured));
    // Centres icon and label together in what the minimum width leaves over. For that label of 20
    // the spare is 72 - 10 - 12 - 42 = 8, so the content moves right by 4. The lower bound keeps
    // it from sliding left into the padding.
    float x = rect.min.x + s.left + std::max((width - s.left - s.right - (galley->size.x + s.icon)) * 0.5f, 0.0f);
    if (icon) {
        icon(painter, Rect::from_min_size({x, rect.center().y - 8}, {16, 16}), c.text);
        // The same 22 that sides_of reserves for an icon.
        x += 22;
    }
    painter.text({x, rect.center().y - galley->size.y / 2}, galley);
    return r;
}

Response button_in_rect_auto(Ui& ui, Rect rect, const WidgetTheme& theme, ButtonKind kind, std::string_view label,
                             bool enabled) {
    return button_in_rect(ui, rect, std::nullopt, theme, kind, label, enabled);
}

// The rect is the caller's, so nothing is measured to fit: a label wider than the rect is still
// centred and runs past both sides.
Response button_in_rect(Ui& ui, Rect rect, std::optional<ui_toolkit::Id> id, const WidgetTheme& theme, ButtonKind kind,
                        std::string_view label, bool enabled) {
    Response r = interact_button(ui, rect, placed(ui, rect, id, label), enabled, label);
    const ButtonColors c = button_colors(theme, kind, enabled, enabled && r.hovered, enabled && r.pressed);
    auto painter = ui.painter();
    paint_frame(painter, rect, c);
    const auto& styles = ui_toolkit::style(ui.ctx()).text_styles;
    const auto font = styles.find(ui_toolkit::TextStyle::Button);
    ui_toolkit::TextFormat format{.size = 12.5f, .color = c.text};
    // The context's button text style overrides the family and the default size of 12.5 when there
    // is one.
    if (font != styles.end()) {
        format.family = font->second.family;
        format.size = font->second.size;
    }
    auto galley = ui.layout(TextJob::simple(std::string(label), format));
    painter.text(rect.center() - galley->size / 2, galley);
    return r;
}

// The tooltip text doubles as the accessible name and, when no id is given, as the salt of the id.
Response icon_button(Ui& ui, Rect rect, std::optional<ui_toolkit::Id> id, const WidgetTheme& theme,
                     const IconCallback& icon, std::string_view tooltip_text, bool enabled) {
    Response r = interact_button(ui, rect, placed(ui, rect, id, tooltip_text), enabled, tooltip_text);
    auto painter = ui.painter();
    Color colour = enabled ? theme.text_muted : theme.text_subtle;
    if (enabled && r.hovered) {
        paint_frame(painter, rect, {0, {}, theme.hover, {}});
        colour = theme.text;
    }
    // Heights up to 28 get a 16 point icon and taller ones 18. The extra 0.01 keeps a height of 28
    // with a small rounding error on the smaller size.
    const float side = rect.height() > 28.01f ? 18 : 16;
    if (icon) icon(painter, Rect::from_min_size(rect.center() - Vec2{side, side} / 2, {side, side}), colour);
    // Called for disabled buttons too, so the user can still read what the button is for.
    hover_tooltip(ui, r, theme, tooltip_text);
    return r;
}

// At 34 points high it gets the 18 point icon. The result includes activation from the keyboard.
bool square_icon_button(Ui& ui, const WidgetTheme& theme, Icon icon, std::string_view tooltip_text, bool enabled) {
    const Rect rect = ui.allocate({34, 34});
    const Response r = icon_button(ui, rect, std::nullopt, theme, icon_callback(ui.ctx(), icon), tooltip_text, enabled);
    // Comes after icon_button, because the hover state is known only from its response.
    if (r.hovered) ui.set_cursor(ui_toolkit::CursorShape::Default);
    return r.clicked;
}

Response round_icon_button(Ui& ui, const RoundButtonColors& colors, Icon icon, std::string_view hover_text,
                           bool enabled) {
    const Rect rect = ui.allocate({28, 28});
    const ui_toolkit::Id id = ui.make_id("kestrune_ui_kit::round_icon_button").with(static_cast<std::uint64_t>(icon));
    Response r = ui.interact(rect, id, enabled ? Sense::clickable() : Sense::hover_only());
    auto painter = ui.painter();
    Color colour = colors.icon_disabled;
    if (enabled) {
        // Pressed is tested before hovered, since a button held down is normally under the pointer
        // as well and would otherwise show the plain hover fill.
        if (r.pressed) {
            painter.circle(rect.center(), 14, colors.hover_fill.faded(1.6f));
        } else if (r.hovered) {
            painter.circle(rect.center(), 14, colors.hover_fill);
        }
        colour = r.hovered ? colors.icon_hovered : colors.icon;
    }
    // The icon is painted after the circle, which would cover it otherwise.
    paint_icon(ui.ctx(), painter, Rect::from_min_size(rect.center() - Vec2{8, 8}, {16, 16}), icon, colour);
    if (r.hovered) ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
    if (r.hovered && !hover_text.empty()) {
        // The round colours carry nothing for a tooltip, so the theme is built from the current
        // palette, and only when one is shown.
        const WidgetTheme theme = widget_theme(current_palette(ui.ctx()));
        hover_tooltip(ui, r, theme, hover_text);
    }
    return r;
}

void apply_form_style(Ui& ui) {
    // The toolkit keeps one style per context and draws no controls of its
    // own, so of the form style only the row spacing applies.
    ui.set_spacing(0);
}

// Only prepares the job; the caller lays it out. The colour argument replaces the one in the font,
// and the font itself is left unchanged because a copy is edited.
TextJob wrapped_text_job(std::string_view text, const ui_toolkit::TextFormat& font, Color color, float line_height,
                         float wrap_width) {
    ui_toolkit::TextFormat format = font;
    format.color = color;
    TextJob job = TextJob::simple(std::string(text), format);
    job.line_height = line_height;
    job.wrap_width = wrap_width;
    job.align = ui_toolkit::TextAlign::Left;
    return job;
}

}  // namespace kestrune_ui_kit
