/*
 * Decides how an icon is drawn and keeps the active icon package, with the textures made from its
 * pictures, in the toolkit context's memory. The painting helpers and callbacks end in
 * paint_icon_styled, which tries the package's picture, then a chevron, then a Lucide glyph and
 * last a drawing made by code. Textures are loaded on first paint and kept per icon until another
 * package is set.
 */
#include <algorithm>
#include <map>

#include "icon_drawings.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/icons/lucide.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::TextureId;

using Package = std::shared_ptr<const IconPackage>;
using TextureCache = std::map<Icon, TextureId>;

// The package and the texture cache live in the context's memory under these two keys, so each
// context has its own pair.
const ui_toolkit::Id package_key = ui_toolkit::Id::from("kestrune-active-icon-package");
const ui_toolkit::Id textures_key = ui_toolkit::Id::from("kestrune-icon-textures");

bool is_caption(Icon icon) {
    // Relies on the caption icons being neighbours in the enum; an icon inserted between them
    // would count as a caption icon too.
    return icon >= Icon::WinMinimize && icon <= Icon::WinClose;
}

// Packages hold their pictures premultiplied; the toolkit's textures take
// straight alpha.
ui_toolkit::Image straight_alpha_picture(const ui_toolkit::Image& picture) {
    ui_toolkit::Image out = picture;
    // The bound i + 3 leaves an incomplete last pixel untouched instead of reading past the
    // buffer.
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        const unsigned a = out.rgba[i + 3];
        // Zero alpha would divide by zero below, and full alpha has the same value in both forms.
        if (a == 0 || a == 255) continue;
        // Divides by alpha with rounding: colour 64 at alpha 128 gives (64 * 255 + 64) / 128 =
        // 128. A colour larger than its alpha would pass 255 and is capped before the narrowing
        // cast.
        for (std::size_t c = 0; c < 3; ++c)
            out.rgba[i + c] = static_cast<std::uint8_t>(std::min(255u, (out.rgba[i + c] * 255u + a / 2) / a));
    }
    return out;
}

TextureId picture_texture(ui_toolkit::Context& ctx, Icon icon, const ui_toolkit::Image& picture) {
    // The cache is keyed by icon alone and does not know which package a texture came from, so it
    // has to be emptied whenever the package changes.
    TextureCache& cache = ctx.memory().get_or_default<TextureCache>(textures_key);
    auto it = cache.find(icon);
    if (it == cache.end())
        it = cache.emplace(icon, ctx.load_texture(straight_alpha_picture(picture), ui_toolkit::TextureFilter::Linear))
                 .first;
    return it->second;
}

// The square is always 16 by 16 around the centre, whatever the size of the given rectangle.
Rect chevron_square(Rect rect) {
    return Rect::from_min_size(rect.center() - ui_toolkit::Vec2{8, 8}, {16, 16});
}

}  // namespace

// A null package is allowed and means that none is active, which active_icon_package then reports
// as null.
void set_active_icon_package(ui_toolkit::Context& ctx, Package package) {
    // The old package's textures go with it; whoever still holds the
    // package itself keeps it intact.
    if (auto cache = ctx.memory().take<TextureCache>(textures_key)) {
        for (const auto& [icon, texture] : *cache)
            ctx.free_texture(texture);
    }
    ctx.memory().insert(package_key, std::move(package));
}

Package active_icon_package(ui_toolkit::Context& ctx) {
    const Package* p = ctx.memory().get<Package>(package_key);
    return p ? *p : nullptr;
}

void paint_icon(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect rect, Icon icon, Color color) {
    paint_icon_styled(ctx, painter, rect, icon, color,
                      is_caption(icon) ? IconStyle::caption() : IconStyle::ordinary(rect));
}

void paint_icon_styled(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect rect, Icon icon, Color color,
                       IconStyle style) {
    // This copy of the shared pointer keeps the package, and the picture found in it, alive until
    // painting ends.
    const Package package = active_icon_package(ctx);
    if (package) {
        // A picture wins over a remap: it is looked up by the icon as asked.
        if (auto picture = package->pictures.find(icon); picture != package->pictures.end()) {
            painter.image(snapped_icon_rect(painter, rect), picture_texture(ctx, icon, picture->second),
                          {{0, 0}, {1, 1}}, color);
            return;
        }
        if (package->stroke_width && !is_caption(icon)) {
            // A grid width of 2 is the ordinary one, so the minimum is scaled by width / 2: a
            // package width of 1.5 turns a minimum of 1.2 into 0.9.
            style.grid_width = *package->stroke_width;
            style.min_width *= *package->stroke_width * 0.5f;
        }
        // One step only: the target is neither remapped again nor looked up among the pictures.
        // Everything below works with the new icon.
        if (auto to = package->remap.find(icon); to != package->remap.end()) icon = to->second;
    }
    const Rect q = snapped_icon_rect(painter, rect);
    if (icon >= Icon::ChevronDown && icon <= Icon::ChevronRight) {
        paint_chevron(painter, q, icon, color);
        return;
    }
    if (const GlyphRecord* glyph = lucide_glyph_path(icon)) {
        if (is_caption(icon)) {
            // Caption glyphs get the rectangle as given, not the snapped square.
            paint_caption_glyph(painter, rect, icon, *glyph, color, style);
        } else {
            paint_lucide_glyph(painter, q, *glyph, color, style);
        }
        return;
    }
    paint_drawn_icon(painter, q, icon, color, style);
}

void paint_status_icon(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect rect, std::uint8_t level,
                       Color color) {
    static constexpr Icon by_level[] = {Icon::Info, Icon::CheckCircle, Icon::Warning, Icon::Error};
    // Levels above 3 have no entry in the table and paint nothing.
    if (level < 4) paint_icon(ctx, painter, rect, by_level[level], color);
}

void paint_unread_badge(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect rect, Color dot, Color outer) {
    const ui_toolkit::Vec2 p{rect.max.x - 7.5f, rect.min.y + 7.5f};
    // The outer disc goes first so that the bell lies on top of it.
    painter.circle(p, 5, outer);
    paint_icon(ctx, painter, Rect::from_min_size(p - ui_toolkit::Vec2{6, 6}, {12, 12}), Icon::BellDot, dot);
}

void paint_expander_chevron(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect rect, bool expanded,
                            Color color) {
    paint_icon(ctx, painter, chevron_square(rect), expanded ? Icon::ChevronDown : Icon::ChevronRight, color);
}

void paint_direction_chevron(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect rect,
                             std::uint8_t direction, Color color) {
    if (direction > 3) return;
    // Directions 0 to 3 become the enum values 3 to 6, so renumbering Icon changes which icons
    // come out.
    paint_icon(ctx, painter, chevron_square(rect), static_cast<Icon>(direction + 3), color);
}

IconCallback expander_chevron_callback(ui_toolkit::Context& ctx, bool expanded) {
    // The context is captured by reference and must outlive the callback; `expanded` is fixed when
    // the callback is made.
    return [&ctx, expanded](ui_toolkit::Painter& painter, Rect rect, Color color) {
        paint_expander_chevron(ctx, painter, rect, expanded, color);
    };
}

IconCallback direction_chevron_callback(ui_toolkit::Context& ctx, std::uint8_t direction) {
    return [&ctx, direction](ui_toolkit::Painter& painter, Rect rect, Color color) {
        paint_direction_chevron(ctx, painter, rect, direction, color);
    };
}

IconCallback icon_callback(ui_toolkit::Context& ctx, Icon icon) {
    return [&ctx, icon](ui_toolkit::Painter& painter, Rect rect, Color color) {
        paint_icon(ctx, painter, rect, icon, color);
    };
}

}  // namespace kestrune_ui_kit
