/*
 * Builds a framed text field around the toolkit's text editor, in text, number, password, search
 * and multiline kinds. text_edit gets size and margins from field_geometry, takes the enclosing
 * row's label if it is free, runs the inner buttons, then the editor, and last fills in hint,
 * icon, halo and frame. The paint slots are reserved before the editor runs, so what depends on
 * its focus or text can be decided afterwards and still lie beneath it. Reveal state is kept in
 * the context's memory under the field's id, so that id has to stay the same between frames.
 */
#include "kestrune_ui_kit/widgets/field.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "ui_toolkit/text_edit.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The halo reaches 3 beyond the frame, and its radius of 9 is 6 + 3, which keeps the two curves
// concentric.
constexpr float field_radius = 6, halo_radius = 9, halo_width = 3;
constexpr float dropdown_width = 24;

bool kind_is_password(const FieldKind& k) {
    return std::holds_alternative<field_kind::Password>(k);
}
bool kind_is_search(const FieldKind& k) {
    return std::holds_alternative<field_kind::Search>(k);
}
bool kind_is_multiline(const FieldKind& k) {
    return std::holds_alternative<field_kind::Multiline>(k);
}

float whole_margin(float m) {
    return std::clamp(std::round(m), -128.0f, 127.0f);
}

// A rectangle with round left corners and square right ones, as one closed
// path (the painter's rectangles round all four corners alike).
std::vector<Vec2> left_rounded(Rect r, float radius) {
    radius = std::min({radius, r.width() * 0.5f, r.height() * 0.5f});
    std::vector<Vec2> points{{r.max.x, r.min.y}, {r.max.x, r.max.y}};
    constexpr int steps = 8;
    // Each arc is a quarter turn in eight steps, so nine points. As y grows downwards, 90 to 180
    // degrees rounds the bottom left corner and 180 to 270 the top left, which carries the path on
    // from the lower end of the right edge without crossing itself.
    auto arc = [&](Vec2 centre, float from) {
        for (int i = 0; i <= steps; ++i) {
            const float a = from + static_cast<float>(i) / steps * std::numbers::pi_v<float> * 0.5f;
            points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
        }
    };
    arc({r.min.x + radius, r.max.y - radius}, std::numbers::pi_v<float> * 0.5f);
    arc({r.min.x + radius, r.min.y + radius}, std::numbers::pi_v<float>);
    return points;
}

// A field's frame or halo: all corners round, or the left ones only.
ui_toolkit::Shape field_outline(Rect r, float radius, bool joined_right, Color fill, ui_toolkit::Stroke stroke) {
    if (!joined_right) return ui_toolkit::RectShape{r, radius, fill, stroke};
    return ui_toolkit::PathShape{left_rounded(r, radius), true, fill, stroke};
}

struct TrailingButton {
    Rect button{};
    Rect icon{};
};

TrailingButton trailing_button(Rect field, bool dropdown, bool multiline) {
    // The dropdown takes the last 24, so the button moves left by as much: a right edge of 300
    // gives a centre at 261 and a button from 250 to 272. In a multiline field it stays 17 below
    // the top, the middle of a 34-high field, however many rows there are.
    const float end = field.max.x - (dropdown ? dropdown_width : 0);
    const Vec2 centre{end - 15, multiline ? field.min.y + 17 : field.center().y};
    return {Rect::from_min_size(centre - Vec2{11, 11}, {22, 22}), Rect::from_min_size(centre - Vec2{8, 8}, {16, 16})};
}

void paint_trailing_icon(ui_toolkit::Ui& ui, const WidgetTheme& theme, const TrailingButton& b, Icon icon,
                         bool hovered) {
    auto painter = ui.painter();
    paint_icon(ui.ctx(), painter, b.icon, icon, hovered ? theme.text : theme.text_muted);
}

// The hint the kit draws itself, clipped to the band between the margins.
void paint_overlay_hint(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, std::size_t slot, Rect rect,
                        const FieldGeometry& g, const std::string& hint, const WidgetTheme& theme, bool enabled) {
    auto galley = ui.layout(ui_toolkit::TextJob::simple(hint, {.size = 13, .color = theme.text_subtle}));
    const float x = rect.min.x + g.left;
    // std::max keeps the band from turning inside out when the margins together exceed the width.
    const Rect band{{x, rect.min.y}, {std::max(x, rect.max.x - g.right), rect.max.y}};
    const Rect clip = painter.clip();
    painter.set_clip(clip.intersect(ui.clip_rect()).intersect(band));
    constexpr float disabled_opacity = 0.5f;
    painter.replace(slot, ui_toolkit::TextShape{.pos = {x, rect.center().y - 0.5f * galley->size.y},
                                                .galley = galley,
                                                .opacity = enabled ? 1.0f : disabled_opacity,
                                                .fallback_color = theme.text_subtle});
    // The same painter goes on to draw the icon and frame, so its clip has to be put back.
    painter.set_clip(clip);
}

}  // namespace

// Picks the name by the variant's index, so the array has to keep the order of FieldKind's
// alternatives and grow with them.
std::string_view kind_name(const FieldKind& kind) {
    static constexpr std::string_view names[] = {"text", "number", "password", "search", "multiline"};
    return names[kind.index()];
}

FieldGeometry field_geometry(const TextField& f, float available_width, float row_height) {
    FieldGeometry g;
    const bool multiline = kind_is_multiline(f.kind);
    g.vertical = multiline && !f.frameless ? 6 : 0;
    const float a = std::max(available_width, 40.0f);
    const bool number = std::holds_alternative<field_kind::Number>(f.kind);
    // f.width counts only when width_mode is set; otherwise numbers get 96 and other kinds 560.
    // Exact and AtMost come out the same here, both cut to the available width: 560 in a space of
    // 300 gives 300.
    const WidthMode mode = f.width_mode.value_or(number ? WidthMode::Exact : WidthMode::AtMost);
    const float width = f.width_mode ? f.width : number ? 96 : 560;
    g.width = mode == WidthMode::Fill ? a : std::min(a, width);
    // An explicit height wins for multiline too. Without one, three rows of 16 with a margin of 6
    // above and below make 2 * 6 + 48 = 60.
    if (f.height) {
        g.height = *f.height;
    } else if (multiline) {
        g.height = 2 * g.vertical + row_height * static_cast<float>(std::get<field_kind::Multiline>(f.kind).rows);
    } else {
        g.height = 34;
    }
    const float side = f.frameless ? 0 : 8;
    // The left 28 clears the 14-wide icon that text_edit puts 8 from the edge.
    g.left = whole_margin(kind_is_search(f.kind) || f.leading_icon ? 28 : side);
    // The 30 clears the trailing button, which begins 26 from the end; a password field with a
    // dropdown reserves 30 + 24 = 54.
    g.right = whole_margin((kind_is_password(f.kind) || kind_is_search(f.kind) ? 30 : side) +
                           (f.dropdown ? dropdown_width : 0));
    g.vertical = whole_margin(g.vertical);
    return g;
}

namespace field {

FieldOutput text_edit(ui_toolkit::Ui& ui, TextField f, const WidgetTheme& theme) {
    ui_toolkit::Context& ctx = ui.ctx();
    const ui_toolkit::TextFormat font = f.font.value_or(ui_toolkit::TextFormat{.size = 13});
    const float row_height = ui.layout(ui_toolkit::TextJob::simple("Ag", font))->size.y;
    const FieldGeometry g = field_geometry(f, ui.available().width(), row_height);
    const ui_toolkit::Id id = f.id ? *f.id : ui.next_auto_id();
    const bool revealed = is_revealed(ctx, id);

    std::string label = f.label.value_or("");
    bool from_row = false;
    const std::optional<RowContext> row = read_row(ctx);
    // Only the first field in a row can get the row's label. A field with its own label still
    // takes the row, so a later one can't claim it.
    if (row && !row->taken) {
        take_row(ctx);
        if (!f.label) {
            label = row->label;
            from_row = true;
        }
    }

    auto painter = ui.painter();
    const std::size_t halo_slot = painter.reserve();
    const std::size_t frame_slot = painter.reserve();
    const std::size_t hint_slot = painter.reserve();

    // The buttons inside the field sense the pointer before the editor,
    // which would otherwise take every press on its rectangle.
    const Rect rect = Rect::from_min_size(ui.available().min, {g.width, g.height});
    const bool multiline = kind_is_multiline(f.kind);
    FieldOutput out;
    out.rect = rect;
    if (f.dropdown) {
        out.dropdown_response = dropdown_button(ui, theme, rect, id.with("kestrune_ui_kit::field::dropdown"),
                                                f.dropdown_tooltip, *f.dropdown, f.enabled, f.fine_chevron);
    }
    const TrailingButton trailing = trailing_button(rect, f.dropdown.has_value(), multiline);
    if (auto* pw = std::get_if<field_kind::Password>(&f.kind); pw && f.enabled) {
        auto eye = inline_icon_button(ui, theme, trailing.button, id.with("kestrune_ui_kit::field::eye"),
                                      revealed ? pw->hide_tooltip : pw->show_tooltip, theme.hover);
        paint_trailing_icon(ui, theme, trailing, revealed ? Icon::Eye : Icon::EyeOff, eye.hovered);
        // revealed was read earlier, so this call still masks by the old state and the switch
        // shows from the next frame.
        if (eye.clicked) ctx.memory().insert(id.with("kestrune_ui_kit::field::reveal"), !revealed);
    }
    if (auto* search = std::get_if<field_kind::Search>(&f.kind); search && f.enabled && !f.text.empty()) {
        auto clear = inline_icon_button(ui, theme, trailing.button, id.with("kestrune_ui_kit::field::clear"),
                                        search->clear_tooltip, theme.hover);
        paint_trailing_icon(ui, theme, trailing, Icon::Close, clear.hovered);
        // Clearing before the editor runs lets it, and the hint test further down, see the empty
        // text in this same frame.
        if (clear.clicked) {
            f.text.clear();
            ui.request_focus(id);
            out.cleared = true;
        }
    }

    const bool overlay = f.overlay_hint && f.hint && !f.hint->empty();
    ui_toolkit::TextEditOptions o;
    o.multiline = multiline;
    if (multiline) o.rows = std::get<field_kind::Multiline>(f.kind).rows;
    o.font = font;
    o.font.color = !f.enabled ? theme.text_subtle : f.muted ? theme.text_muted : theme.text;
    if (!overlay) o.hint = f.hint.value_or("");
    if (overlay) o.placeholder = *f.hint;
    o.hint_color = theme.text_subtle;
    o.margins = {g.left, g.right, g.vertical, g.vertical};
    o.desired_width = g.width;
    o.min_size = {g.width, g.height};
    o.frame = false;
    o.align =
        std::holds_alternative<field_kind::Number>(f.kind) ? ui_toolkit::TextAlign::Right : ui_toolkit::TextAlign::Left;
    o.vertical_center = !multiline;
    o.masked = kind_is_password(f.kind) && !revealed;
    // A revealed password is still a secret: no clipboard, no history, no
    // input method.
    o.secret = kind_is_password(f.kind);
    o.char_limit = f.max_chars;
    o.label = label;
    // The old state is restored rather than set to true, so a field inside a disabled region
    // doesn't enable what follows it.
    const bool region_enabled = ui.enabled();
    if (!f.enabled) ui.set_enabled(false);
    out.response = ui_toolkit::text_edit(ui, id, f.text, o).response;
    ui.set_enabled(region_enabled);
    const bool focused = out.response.has_focus;

    if (multiline) focus::mark_multiline(ctx, id);
    focus::mark_text_editor(ctx, id);
    // Tested after the editor, so a character typed in this frame already hides the hint.
    if (overlay && f.text.empty()) paint_overlay_hint(ui, painter, hint_slot, rect, g, *f.hint, theme, f.enabled);
    if (kind_is_search(f.kind) || f.leading_icon) {
        const Rect square = Rect::from_min_size(Vec2{rect.min.x + 15, rect.center().y} - Vec2{7, 7}, {14, 14});
        if (f.leading_icon) {
            f.leading_icon(painter, square, theme.text_subtle);
        } else {
            paint_icon(ctx, painter, square, Icon::Search, theme.text_subtle);
        }
    }
    if (!f.frameless) {
        // An error outranks focus, and the halo is left out for it too, as it is for a muted
        // field.
        const Color stroke = f.error ? theme.danger : focused ? theme.accent : theme.border;
        if (focused && !f.error && !f.muted) {
            const Rect halo{{rect.min.x - halo_width, rect.min.y - halo_width},
                            {rect.max.x + (f.joined_right ? 0 : halo_width), rect.max.y + halo_width}};
            painter.replace(halo_slot, field_outline(halo, halo_radius, f.joined_right, theme.accent.faded(0.15f), {}));
        }
        const float ppp = ui.pixels_per_point();
        // 1 / ppp is the width of one physical pixel, 0.5 at a scale of 2.
        painter.replace(frame_slot, field_outline(snap_rect(rect, ppp), field_radius, f.joined_right, theme.surface,
                                                  {1 / ppp, stroke, ui_toolkit::StrokeKind::Inside}));
    }

    push_record(ctx, {std::string(kind_name(f.kind)), row ? row->row : ui_toolkit::Id{}, id, rect, from_row});
    // The clear button changes the text outside the editor, so its effect is added by hand. A
    // muted field doesn't report typing in out.changed, but does report a clear.
    out.response.changed = out.response.changed || out.cleared;
    out.changed = (out.response.changed && !f.muted) || out.cleared;
    return out;
}

}  // namespace field
}  // namespace kestrune_ui_kit
