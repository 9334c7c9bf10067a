// One notice card painted from its layout, its input, and its two frames.
#include "kestrune_ui_kit/notices/card.hpp"

#include <cmath>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"

namespace kestrune_ui_kit::notices {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

NoticeLevelColors notice_level_colors(const KitColors& colors, AnnouncementLevel level) {
    NoticeLevelColors c;
    c.level = notice_level_color(colors, level);
    c.tint = mix(colors.surface(), c.level, 0.12f);
    // `pressed` is the kit colour set's border slot.
    c.outline = level == AnnouncementLevel::Urgent ? mix(colors.pressed(), colors.danger(), 0.55f) : colors.pressed();
    return c;
}

namespace {

Icon notice_card_level_icon(AnnouncementLevel level) {
    switch (level) {
        case AnnouncementLevel::Info: return Icon::Info;
        case AnnouncementLevel::Update: return Icon::Megaphone;
        case AnnouncementLevel::Urgent: break;
    }
    return Icon::Error;
}

void notice_card_icon(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect rect, Icon icon, Color color) {
    paint_icon_styled(ctx, painter, rect, icon, color, IconStyle::ordinary(rect));
}

std::string notice_card_tooltip(const NoticeTexts& texts, const Announcement& a) {
    std::string text = notice_level_label(texts, a.level) + ": " + a.title;
    if (!a.body.empty()) text += ". " + a.body;
    return text;
}

// The texture's middle square, as texture coordinates.
Rect notice_card_square_uv(const ui_toolkit::Image* image) {
    if (!image || image->width <= 0 || image->height <= 0) return {{0, 0}, {1, 1}};
    const float w = static_cast<float>(image->width);
    const float h = static_cast<float>(image->height);
    if (h <= w) return {{(1 - h / w) / 2, 0}, {(1 + h / w) / 2, 1}};
    return {{0, (1 - w / h) / 2}, {1, (1 + w / h) / 2}};
}

}  // namespace

void paint_level_badge(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, const NoticeBadgeLayout& badge,
                       Vec2 origin, AnnouncementLevel level, Color level_color, Color tint) {
    const Rect pill = badge.pill.translate(origin);
    painter.rect(pill, std::clamp(std::round(pill.height() / 2), 0.0f, 255.0f), tint);
    notice_card_icon(ctx, painter, badge.icon.translate(origin), notice_card_level_icon(level), level_color);
    if (badge.text) {
        painter.set_text_color(level_color);
        painter.text(origin + badge.text_pos, badge.text);
    }
}

NoticeCardResult card(ui_toolkit::Ui& ui, Vec2 origin, const NoticeCardArgs& args) {
    const Announcement& a = args.announcement;
    const NoticeCardLayout& layout = args.layout;
    const NoticeLevelColors colors = notice_level_colors(args.palette, a.level);
    const WidgetTheme theme = widget_theme(args.palette);
    ui_toolkit::Context& ctx = ui.ctx();
    NoticeCardResult out;
    const Rect rect = Rect::from_min_size(origin, {layout.width, layout.height});
    ui.mark_used(rect);

    const ui_toolkit::Response region = ui.interact(rect, args.salt.with("region"), ui_toolkit::Sense::hover_only());
    const std::string tooltip = notice_card_tooltip(args.texts, a);
    ui.describe(region.id, ui_toolkit::AccessRole::Label, tooltip, rect);
    hover_tooltip(ui, region, theme, tooltip);
    out.record.id = a.id;

    ui_toolkit::Painter painter = ui.painter();
    if (layout.icon_rect) {
        const Rect box = layout.icon_rect->translate(origin);
        if (args.image && layout.thumbnail)
            painter.add(ui_toolkit::RectShape{.rect = box,
                                              .radius = 6,
                                              .fill = Color::rgb(255, 255, 255),
                                              .texture = *args.image,
                                              .uv = notice_card_square_uv(ctx.texture(*args.image))});
        else
            notice_card_icon(ctx, painter, box, notice_card_level_icon(a.level), colors.level);
    }
    std::optional<Rect> image_rect;
    if (layout.image_rect && args.image) {
        image_rect = layout.image_rect->translate(origin);
        painter.add(ui_toolkit::RectShape{.rect = *image_rect,
                                          .radius = 6,
                                          .fill = Color::rgb(255, 255, 255),
                                          .texture = *args.image,
                                          .uv = layout.image_uv});
    }
    if (layout.badge) paint_level_badge(ctx, painter, *layout.badge, origin, a.level, colors.level, colors.tint);
    if (layout.heading) {
        painter.set_text_color(args.palette.text());
        painter.text(origin + layout.heading->rect.min, layout.heading->text);
    }
    if (layout.body) {
        painter.set_text_color(args.palette.text_muted());
        painter.text(origin + layout.body->rect.min, layout.body->text);
    }

    if (layout.more && a.url) {
        const NoticeMoreLayout& more = *layout.more;
        const Rect r = more.rect.translate(origin);
        const ui_toolkit::Id id = args.salt.with("more");
        std::optional<ui_toolkit::Response> response;
        if (args.interactive) {
            response = ui.interact(r, id, ui_toolkit::Sense::focusable());
            if (response->hovered) ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
            ui.describe(id, ui_toolkit::AccessRole::Button, args.texts.more, r);
        }
        const bool highlighted = response && (response->hovered || response->has_focus);
        const ButtonColors button = button_colors(
            theme, a.level == AnnouncementLevel::Urgent ? ButtonKind::Danger : ButtonKind::Secondary, true,
            highlighted, false);
        const bool link_form = layout.kind == NoticeCardKind::Banner;
        Color control = colors.level;
        if (!link_form) {
            fill_snapped_rect(painter, r, 6, button.fill);
            control = button.text;
        }
        if (more.text) {
            painter.set_text_color(control);
            painter.text(origin + more.text_pos, more.text);
        }
        notice_card_icon(ctx, painter, more.arrow.translate(origin), Icon::ArrowUpRight, control);
        if (link_form && more.text) {
            const Vec2 label = origin + more.text_pos;
            const float y = label.y + more.text->size.y + 1;
            painter.line({label.x, y}, {label.x + more.text->size.x, y}, {highlighted ? 1.5f : 1.0f, control});
        }
        if (response) {
            hover_tooltip(ui, *response, theme, *a.url);
            if (response->clicked || focus::take_activation(ui, *response)) out.action = notice_action::Open{*a.url};
            out.record.link_id = id;
            out.record.link_rect = r;
        }
    }

    const Rect close = layout.close_rect.translate(origin);
    // A light disc keeps the close mark readable on a picture.
    if (image_rect && close.intersect(*image_rect).is_positive() && painter.opacity() > 0)
        painter.circle(close.center(), 10, args.palette.surface().faded(0.85f));
    bool closed = false;
    if (!args.interactive) {
        notice_card_icon(ctx, painter, close.expand(-5.28f), Icon::Close, args.palette.text_muted());
    } else {
        const ui_toolkit::Id id = args.salt.with("close");
        closed = icon_button(ui, close, id, theme, icon_callback(ctx, Icon::Close), args.texts.close_notice, true)
                     .clicked;
        out.record.close_id = id;
    }
    // The picture's link senses after the close button on top of it, so a
    // click on the close mark is the close button's.
    if (image_rect && layout.image_only && args.interactive && a.url && !layout.more) {
        const ui_toolkit::Response link =
            ui.interact(*image_rect, args.salt.with("image_link"), ui_toolkit::Sense::clickable());
        if (link.hovered) ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
        ui.describe(link.id, ui_toolkit::AccessRole::Button, a.title, *image_rect);
        hover_tooltip(ui, link, theme, a.title);
        if (link.clicked && !out.action) out.action = notice_action::Open{*a.url};
        out.record.link_id = link.id;
        out.record.link_rect = *image_rect;
    }
    if (closed) out.action = notice_action::Close{};
    out.record.rect = rect;
    out.record.close_rect = close;
    out.record.tag = args.tag;
    return out;
}

namespace {

void notice_card_frame(ui_toolkit::Ui& area, Vec2 origin, const NoticeCardArgs& args) {
    const Rect rect = Rect::from_min_size(origin, {args.layout.width, args.layout.height});
    ui_toolkit::Painter painter = area.painter();
    painter.set_shadow_clip(area.screen_rect().union_with(rect.expand(48)));
    const Color shadow = args.palette.dark ? Color{0, 0, 0, 120} : Color{3, 5, 7, 41};
    painter.shadow(rect.translate({0, 10}), 8, 28, shadow);
    painter.rect(rect, 8, args.palette.surface(),
                 {1, notice_level_colors(args.palette, args.announcement.level).outline,
                  ui_toolkit::StrokeKind::Inside});
}

}  // namespace

std::pair<NoticeCardResult, bool> banner_card_frame(ui_toolkit::Ui& area, Vec2 origin, NoticeCardArgs args) {
    notice_card_frame(area, origin, args);
    args.tag = 1;
    NoticeCardResult result = card(area, origin, args);
    const auto pointer = area.input().pointer();
    const bool inside = pointer && result.record.rect.contains(*pointer);
    return {std::move(result), inside};
}

NoticeCardResult area_card_frame(ui_toolkit::Ui& area, std::optional<Rect> clip, float opacity, Vec2 origin,
                                 NoticeCardArgs args) {
    std::optional<NoticeCardResult> result;
    const auto body = [&](ui_toolkit::Ui& ui) {
        if (std::isfinite(opacity)) ui.set_opacity(std::clamp(opacity, 0.0f, 1.0f));
        notice_card_frame(ui, origin, args);
        args.interactive = true;
        result = card(ui, origin, args);
    };
    if (clip)
        area.scope(area.id().with("clip"), area.max_rect(), clip->intersect(area.clip_rect()), body);
    else
        body(area);
    return std::move(*result);
}

}  // namespace kestrune_ui_kit::notices
