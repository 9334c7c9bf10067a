/*
 * Holds the state that fields share through the context's memory, and paints the small buttons and
 * chevrons set inside them. A row is published only while its body runs, so nested widgets can
 * read it or mark it taken. Field records are gathered only while recording is on and stay in
 * memory until someone takes them. The buttons combine hit testing, an accessible description,
 * hover paint and a tooltip in one call.
 */
#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/lucide.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

const Id records_key = Id::from("kestrune_ui_kit::field::records");
const Id recording_key = Id::from("kestrune_ui_kit::field::recording");

Id reveal_key(Id field) {
    return field.with("kestrune_ui_kit::field::reveal");
}

// round(x), halves away from zero.
float nearest_whole(float x) {
    return std::round(x);
}

}  // namespace

namespace field {

void forget_reveal(ui_toolkit::Context& ctx, Id field) {
    ctx.memory().remove<bool>(reveal_key(field));
}

// A field with no stored flag counts as hidden, which is also the state forget_reveal returns it
// to.
bool is_revealed(ui_toolkit::Context& ctx, Id field) {
    const bool* shown = ctx.memory().get<bool>(reveal_key(field));
    return shown && *shown;
}

Id row_id() {
    return Id::from("kestrune_ui_kit::field::row");
}

// Hands out a copy, so changing the result does not mark the stored row; take_row does that.
std::optional<RowContext> read_row(ui_toolkit::Context& ctx) {
    const RowContext* row = ctx.memory().get<RowContext>(row_id());
    return row ? std::optional<RowContext>(*row) : std::nullopt;
}

void take_row(ui_toolkit::Context& ctx) {
    if (RowContext* row = ctx.memory().get<RowContext>(row_id())) row->taken = true;
}

// Rows can nest: the outer row is lifted out of memory, the inner one takes its place for the
// length of the body, and the outer one then returns with its own taken flag unchanged.
void with_row(ui_toolkit::Context& ctx, RowContext row, const std::function<void()>& body) {
    std::optional<RowContext> previous = ctx.memory().take<RowContext>(row_id());
    // The row starts untaken whatever the caller passed in, so a reused RowContext carries no old
    // mark.
    row.taken = false;
    ctx.memory().insert(row_id(), std::move(row));
    body();
    if (previous) {
        ctx.memory().insert(row_id(), std::move(*previous));
    } else {
        // With no outer row the entry must go, or widgets after the body would still find this
        // row.
        ctx.memory().remove<RowContext>(row_id());
    }
}

// Records are dropped unless set_recording has turned recording on, so the list does not grow in
// normal use.
void push_record(ui_toolkit::Context& ctx, FieldRecord record) {
    const bool* on = ctx.memory().get<bool>(recording_key);
    if (!on || !*on) return;
    ctx.memory().get_or_default<std::vector<FieldRecord>>(records_key).push_back(std::move(record));
}

void set_recording(ui_toolkit::Context& ctx, bool on) {
    ctx.memory().insert(recording_key, on);
}

// Empties the list as it hands it over, so a second call in a row gets an empty one. Turning
// recording off does not clear it.
std::vector<FieldRecord> take_records(ui_toolkit::Context& ctx) {
    return ctx.memory().take<std::vector<FieldRecord>>(records_key).value_or(std::vector<FieldRecord>{});
}

ui_toolkit::Response inline_icon_button(ui_toolkit::Ui& ui, const WidgetTheme& theme, Rect rect, Id id,
                                        std::string_view tooltip, Color hover) {
    ui.mark_used(rect);
    ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense::clickable());
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(tooltip), rect);
    if (r.hovered) {
        auto painter = ui.painter();
        painter.rect(snap_rect(rect, ui.pixels_per_point()), 6, hover);
    }
    hover_tooltip(ui, r, theme, tooltip);
    return r;
}

ui_toolkit::Response dropdown_button(ui_toolkit::Ui& ui, const WidgetTheme& theme, Rect field, Id id,
                                     std::string_view tooltip, bool open, bool enabled, bool fine_chevron) {
    // The button is the last 24 points of the field at its full height.
    const Rect b{{field.max.x - 24, field.min.y}, field.max};
    ui.mark_used(b);
    ui_toolkit::Response r =
        ui.interact(b, id, enabled ? ui_toolkit::Sense::clickable() : ui_toolkit::Sense::hover_only());
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(tooltip), b);
    auto painter = ui.painter();
    const float ppp = ui.pixels_per_point();
    // An open list keeps the highlight after the pointer has left; a disabled button never shows
    // it.
    if (enabled && (open || r.hovered)) painter.rect(snap_rect(b.expand(-1), ppp), 5, theme.hover);
    // A hairline on the centre of the pixel column at the button's left edge.
    const float x = (std::floor(b.min.x * ppp) + 0.5f) / ppp;
    painter.line({x, b.min.y + 6}, {x, b.max.y - 6}, {1 / ppp, theme.border_strong});
    const Color chevron = enabled ? theme.text_muted : theme.text_subtle;
    const Vec2 c = b.center();
    if (fine_chevron) {
        const Vec2 points[] = {{c.x - 3, c.y - 1.5f}, {c.x, c.y + 1.5f}, {c.x + 3, c.y - 1.5f}};
        stroke_glyph_path(painter, points, false, chevron, 1.1f, 0.5f);
    } else {
        paint_chevron_line(painter, c, 6, 3.5f, chevron, 1.5f);
    }
    // No tooltip while the list is open.
    if (!open) hover_tooltip(ui, r, theme, tooltip);
    return r;
}

}  // namespace field

// Works in physical pixels and divides by the scale at the end, so the three points sit on pixel
// centres. At scale 1, centre (10, 10), width 6 and height 3.5, both half width and height become
// 3, and the points are (7.5, 8.5), (10.5, 11.5) and (13.5, 8.5).
void paint_chevron_line(ui_toolkit::Painter& painter, Vec2 centre, float width, float height, Color color,
                        float stroke_width) {
    // Keeps the divisions below away from zero.
    const float p = std::max(painter.pixels_per_point(), 1.1920929e-7f);
    const float hw = std::max(1.0f, std::ceil(p * width * 0.5f - 0.5f));
    const float hh = std::max(1.0f, std::ceil(p * height - 0.5f));
    const float xc = nearest_whole(centre.x * p - 0.5f) + 0.5f;
    const float yt = nearest_whole(centre.y * p - 0.5f * hh - 0.5f) + 0.5f;
    const std::vector<Vec2> points{{(xc - hw) / p, yt / p}, {xc / p, (yt + hh) / p}, {(xc + hw) / p, yt / p}};
    if (color == Color::transparent() || stroke_width <= 0) return;
    painter.path(points, false, Color::transparent(), {stroke_width, color});
    // Discs round off the ends and the tip. They overlap the stroke, so a translucent colour would
    // show darker spots there and goes without them.
    if (color.a == 255) {
        for (Vec2 point : points)
            painter.circle(point, stroke_width * 0.5f, color);
    }
}

void paint_chevron_line_in(ui_toolkit::Painter& painter, Rect rect, Color color) {
    paint_chevron_line(painter, rect.center(), 6, 3.5f, color, 1.5f);
}

}  // namespace kestrune_ui_kit
