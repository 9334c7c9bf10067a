// The SFTP screen's own widgets. They paint from the current palette only,
// so a theme change reaches them in the same frame.
#include "vorlinth_desktop/sftp/sftp_widgets.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// A height of 34 that float arithmetic left at 33.995 still gets the default metrics, while 33
// gets the compact set. The width calculation and the painting both read their paddings from here,
// so they agree for the same height.
ToolbarMetrics toolbar_metrics(float height) {
    if (height < 33.99f) return {.padding = 8, .bare_side = 10, .icon = 16, .compact = true};
    return {};
}

namespace {

// Monostate is the empty choice. A null glyph pointer still counts as an icon here, so its space
// is kept although nothing is painted in it.
bool sftp_widgets_has(const ToolbarIcon& icon) {
    return !std::holds_alternative<std::monostate>(icon);
}

// Only the trailing icon can have a size of its own; the leading one takes the metrics' size.
// toolbar_button_width and toolbar_button both ask here, so the space reserved matches the icon
// painted.
float sftp_widgets_trailing_size(const ToolbarButtonSpec& spec, const ToolbarMetrics& m) {
    return spec.custom_icon_size ? spec.icon_size : m.icon;
}

// Paints whichever kind of icon the variant holds, and nothing for monostate or a null glyph
// pointer.
void sftp_widgets_paint_icon(ui_toolkit::Ui& ui, ui_toolkit::Painter& painter, const ToolbarIcon& icon,
                             ui_toolkit::Rect square, ui_toolkit::Color color) {
    const float ppp = ui.pixels_per_point();
    // Both corners are rounded to whole device pixels, so the icon's edges don't fall between two.
    // At 1.5 pixels per point an edge at 10.5 is pixel 15.75, which rounds to 16 and comes back as
    // about 10.67 points.
    const ui_toolkit::Rect snapped{{std::round(square.min.x * ppp) / ppp, std::round(square.min.y * ppp) / ppp},
                                   {std::round(square.max.x * ppp) / ppp, std::round(square.max.y * ppp) / ppp}};
    if (const auto* app = std::get_if<vorlinth_app_widgets::AppIcon>(&icon)) {
        vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, snapped, *app, color);
    } else if (const auto* package = std::get_if<kestrune_ui_kit::Icon>(&icon)) {
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, snapped, *package, color);
    } else if (const auto* glyph = std::get_if<const kestrune_ui_kit::GlyphRecord*>(&icon); glyph && *glyph) {
        kestrune_ui_kit::paint_lucide_glyph(painter, snapped, **glyph, color,
                                            kestrune_ui_kit::IconStyle::ordinary(snapped));
    }
}

ui_toolkit::Rect sftp_widgets_snap(ui_toolkit::Rect rect, float ppp) { return kestrune_ui_kit::snap_rect(rect, ppp); }

}  // namespace

// Adds the same pieces that toolbar_button walks through while painting, so a caller can reserve
// room before drawing. With a height of 28, a leading icon, no trailing one and a label 40 wide: 8
// + 16 + 6 on the left, 40, then 10 on the right, 80 in all.
float toolbar_button_width(const ToolbarButtonSpec& spec, float label_width) {
    const ToolbarMetrics m = toolbar_metrics(spec.height);
    const float left = sftp_widgets_has(spec.leading) ? m.padding + m.icon + 6 : m.bare_side;
    const float right =
        sftp_widgets_has(spec.trailing) ? 6 + sftp_widgets_trailing_size(spec, m) + m.padding : m.bare_side;
    return left + label_width + right;
}

ui_toolkit::Response toolbar_button(ui_toolkit::Ui& ui, const ToolbarButtonSpec& spec, std::string_view label,
                                    bool enabled) {
    const ToolbarMetrics m = toolbar_metrics(spec.height);
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    // This first layout is for measuring only. The text colour depends on hover and press, those
    // need the rect, and the rect needs the label's width, so the label is laid out again in its
    // colour below. Both must use the same font size or the text won't fit the width.
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(label), {.size = 13}));
    const float width = toolbar_button_width(spec, galley->size.x);
    const ui_toolkit::Rect rect = ui.allocate({width, spec.height});
    const ui_toolkit::Id id = ui.next_auto_id();
    ui_toolkit::Response r =
        ui.interact(rect, id, enabled ? ui_toolkit::Sense::clickable() : ui_toolkit::Sense::hover_only());
    // Callers can act on clicked without checking enabled themselves.
    if (!enabled) r.clicked = false;
    ui_toolkit::Color fill{};
    ui_toolkit::Color text{};
    ui_toolkit::Stroke stroke{};
    // A selected button keeps its accent colours while hovered or pressed and has no outline. When
    // disabled it falls through to the ordinary disabled colours, so the selection no longer
    // shows.
    if (enabled && spec.selected) {
        fill = palette.accent_soft;
        text = palette.accent;
    } else {
        const auto colors =
            kestrune_ui_kit::button_colors(theme, spec.kind, enabled, enabled && r.hovered, enabled && r.pressed);
        fill = colors.fill;
        text = colors.text;
        if (colors.stroke_width > 0) stroke = {colors.stroke_width, colors.stroke};
    }
    auto painter = ui.painter();
    // The outline stays inside the button, which may fill its region exactly.
    const float inset = stroke.width / 2;
    // A stroke 1 wide pulls each side in by 0.5; without a stroke the inset is 0 and the fill
    // covers the whole snapped rect.
    painter.rect(sftp_widgets_snap(rect, ui.pixels_per_point()).expand(-inset), 6, fill, stroke);
    const float cy = rect.center().y;
    float x = rect.min.x;
    if (sftp_widgets_has(spec.leading)) {
        sftp_widgets_paint_icon(ui, painter, spec.leading,
                                ui_toolkit::Rect::from_min_size({x + m.padding, cy - m.icon / 2}, {m.icon, m.icon}),
                                text);
        // From here x moves by the same amounts that toolbar_button_width added up. A change to a
        // gap or padding has to be made in both places, or the label and trailing icon drift from
        // the reserved width.
        x += m.padding + m.icon + 6;
    } else {
        x += m.bare_side;
    }
    auto colored = ui.layout(ui_toolkit::TextJob::simple(std::string(label), {.size = 13, .color = text}));
    painter.text({x, cy - colored->size.y / 2}, colored);
    x += colored->size.x;
    if (sftp_widgets_has(spec.trailing)) {
        const float side = sftp_widgets_trailing_size(spec, m);
        sftp_widgets_paint_icon(ui, painter, spec.trailing,
                                ui_toolkit::Rect::from_min_size({x + 6, cy - side / 2}, {side, side}), text);
    }
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(label), rect);
    if (!enabled) ui.mark_access_disabled(id);
    return r;
}

// Falls back to the default family at the same size when no family named "bold" is registered, so
// callers need not check the fonts first.
ui_toolkit::TextFormat sftp_strong_font(ui_toolkit::Context& ctx, float size) {
    ui_toolkit::TextFormat format{.size = size};
    if (ctx.text().fonts().families.contains("bold")) format.family = "bold";
    return format;
}

void pane_caption(ui_toolkit::Ui& ui, std::string_view text) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui_toolkit::TextFormat format = sftp_strong_font(ui.ctx(), 12.5f);
    format.color = palette.text;
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), format));
    const ui_toolkit::Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::string(text), rect);
}

ui_toolkit::Response host_chip(ui_toolkit::Ui& ui, std::string_view name) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(name), {.size = 12, .color = palette.accent}));
    // The 32 is 24 before the name (6 margin, 14 icon, 4 gap) and 8 after it. A name 50 wide gives
    // a chip 82 wide; one wider than kHostChipNameWidth stops growing the chip there.
    const ui_toolkit::Rect rect = ui.allocate({std::min(galley->size.x, kHostChipNameWidth) + 32, 22});
    const ui_toolkit::Id id = ui.make_id("sftp-host-chip");
    const ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    painter.rect(sftp_widgets_snap(rect, ui.pixels_per_point()), 11, palette.accent_soft);
    const float cy = rect.center().y;
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, ui_toolkit::Rect::from_min_size({rect.min.x + 6, cy - 7}, {14, 14}),
                                kestrune_ui_kit::Icon::Terminal, palette.accent);
    // The same 24 and 8 are taken off again, which leaves exactly the capped name width for the
    // text.
    const ui_toolkit::Rect text_clip{{rect.min.x + 24, rect.min.y}, {rect.max.x - 8, rect.max.y}};
    auto clipped = ui.painter();
    // The clip goes on a separate painter, and is intersected with the region's own clip so that a
    // chip partly outside its region doesn't paint its name there.
    clipped.set_clip(text_clip.intersect(ui.clip_rect()));
    // The galley is the full, uncapped name; the clip alone cuts it, without an ellipsis.
    clipped.text({text_clip.min.x, cy - galley->size.y / 2}, galley);
    // The tooltip shows for short names too, and holds the whole name where the chip cuts it.
    if (r.hovered) kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), name);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(name), rect);
    return r;
}

namespace {

// The list's outline: square at the top, where it meets the header strip,
// rounded at the bottom like the pane.
std::vector<ui_toolkit::Vec2> sftp_widgets_overlay_outline(ui_toolkit::Rect r, float radius) {
    // The points run clockwise on screen: top left, top right, the bottom right arc, then the
    // bottom left arc.
    std::vector<ui_toolkit::Vec2> points{r.min, {r.max.x, r.min.y}};
    constexpr int steps = 6;
    const auto arc = [&](ui_toolkit::Vec2 centre, float from) {
        // Counting up to and including steps puts a point on both ends of the quarter turn, so the
        // arcs join the straight sides: 7 points each, 16 for the whole outline.
        for (int i = 0; i <= steps; ++i) {
            const float a = from + (std::numbers::pi_v<float> / 2) * static_cast<float>(i) / steps;
            points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
        }
    };
    // With y growing downwards, angle 0 points right and a quarter turn points down. This arc goes
    // from the right side to the bottom edge, and the next one from the bottom edge up to the left
    // side. Swapping them would make the outline cross itself.
    arc({r.max.x - radius, r.max.y - radius}, 0);
    arc({r.min.x + radius, r.max.y - radius}, std::numbers::pi_v<float> / 2);
    return points;
}

}  // namespace

void drop_overlay(ui_toolkit::Ui& ui, ui_toolkit::Rect list, const kestrune_ui_kit::Palette& palette) {
    // An area of its own above the page, taking no input: the drag is the
    // platform's, and the list under it keeps its hover.
    const ui_toolkit::Rect screen = ui.screen_rect();
    ui.area({.id = ui_toolkit::Id::from("sftp-drop-overlay"),
             .order = ui_toolkit::Order::Foreground,
             .fixed_pos = screen.min,
             .size = screen.size(),
             .interactable = false},
            [&](ui_toolkit::Ui& layer) {
                auto painter = layer.painter();
                painter.path(sftp_widgets_overlay_outline(list, 6), true, ui_toolkit::Color{}, {2, palette.accent});
                const std::string text = vorlinth_i18n::translate_current("놓으면 이 폴더로 업로드");
                auto galley = layer.layout(ui_toolkit::TextJob::simple(text, {.size = 12.5f, .color = palette.accent}));
                // The 48 is 34 before the text (10 margin, 18 icon, 6 gap) and 14 after it, so
                // text 150 wide gives a pill of 198. The pill is sized by its text and not by the
                // list, so a translation may make it wider than a narrow list.
                const ui_toolkit::Vec2 size{galley->size.x + 48, 34};
                const ui_toolkit::Rect pill = sftp_widgets_snap(
                    ui_toolkit::Rect::from_min_size(list.center() - size / 2, size), layer.pixels_per_point());
                const kestrune_ui_kit::dialog::Shadow shadow =
                    kestrune_ui_kit::dialog::popup_shadow(kestrune_ui_kit::widget_theme(palette));
                // The shadow is painted before the pill, which then covers the part of it that
                // lies underneath.
                painter.shadow(pill.translate(shadow.offset), 8, shadow.blur, shadow.color);
                painter.rect(pill, 8, palette.bg_surface, {1, palette.accent});
                const float cy = pill.center().y;
                kestrune_ui_kit::paint_icon(layer.ctx(), painter,
                                            ui_toolkit::Rect::from_min_size({pill.min.x + 10, cy - 9}, {18, 18}),
                                            kestrune_ui_kit::Icon::Upload, palette.accent);
                painter.text({pill.min.x + 34, cy - galley->size.y / 2}, galley);
                layer.describe(layer.make_id("sftp-drop-text"), ui_toolkit::AccessRole::Label, text, pill);
            });
}

}  // namespace vorlinth_desktop
