// The announcements window's list: each entry laid out as a card, then
// painted with its link and restore button.
#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/announcements_window/window.hpp"
#include "kestrune_ui_kit/notices/card.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"

namespace kestrune_ui_kit::announcements_window {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The colour in the given font is overwritten with style_text_color, so the real colour is chosen
// at paint time, when window_items_text sets it on the painter.
std::shared_ptr<const ui_toolkit::Galley> layout_text(ui_toolkit::Context& ctx, std::string text,
                                                      ui_toolkit::TextFormat font, std::optional<float> wrap_width) {
    font.color = ui_toolkit::style_text_color;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::move(text), std::move(font));
    // A width squeezed to zero or below by a narrow window is raised to 1; with no width given,
    // wrapping is switched off and the text is measured at its natural width.
    if (wrap_width)
        job.wrap_width = std::max(*wrap_width, 1.0f);
    else
        job.wrap = false;
    return ctx.text().layout(job);
}

// Adds 28 to the text width and 10 to its height, with 72 by 34 as the smallest result: text 40
// wide gives 72, text 60 wide gives 88.
Vec2 label_button_size(ui_toolkit::Context& ctx, std::string_view label) {
    // The kit's button text.
    const Vec2 size = layout_text(ctx, std::string(label), {.size = 12.5f}, std::nullopt)->size;
    return {std::max(size.x + 28, 72.0f), std::max(size.y + 10, 34.0f)};
}

namespace {

ui_toolkit::TextFormat window_items_font(float size) { return {.size = size}; }

Rect window_items_box(const std::shared_ptr<const ui_toolkit::Galley>& text, Vec2 pos) {
    return Rect::from_min_size(pos, text->size);
}

}  // namespace

// Works in coordinates relative to the list's top left corner; paint_items adds the real origin
// later. The cards are stacked by a running top, and y walks down inside each card past whatever
// parts it has. Parts that are absent leave their optional rectangle unset, and paint_items takes
// that as the sign to skip them.
ItemsLayout layout_items(ui_toolkit::Context& ctx, const KitColors& palette, float width,
                         const std::vector<Announcement>& list, const std::deque<std::string>& dismissed,
                         const NoticeTexts& texts, std::string_view language, std::int32_t utc_offset_minutes,
                         const WindowTextures& textures) {
    ItemsLayout out;
    // Content keeps 14 free on both sides: a width of 300 gives inner 272 and right 286. The lower
    // bound of 1 keeps the later wrap widths and image scaling positive.
    const float inner = std::max(width - 28, 1.0f);
    const float right = inner + 14;
    float top = 0;
    // Cards follow the order of sorted_by_level, not the order of the list passed in.
    for (const Announcement& a : sorted_by_level(list)) {
        AnnouncementItemLayout item;
        item.announcement = a;
        item.dismissed = std::ranges::find(dismissed, a.id) != dismissed.end();
        // The header row is centred 22 below the card's top. Icon, level label, badge and a period
        // that fits beside them all line up on this height.
        const float c = top + 22;
        item.centre = c;
        // Right limit for the header row's text. A dismissed entry moves it to 12 left of the
        // badge, so label and period stay clear of it.
        float row_right = right;
        if (item.dismissed) {
            item.badge_text = layout_text(ctx, texts.dismissed_badge, window_items_font(12), std::nullopt);
            item.badge_rect = Rect{{right - item.badge_text->size.x - 16, top + 12}, {right, top + 32}};
            row_right = item.badge_rect->min.x - 12;
        }
        item.icon_rect = Rect{{22, c - 7}, {36, c + 7}};
        // The label starts at 40 and has to end 8 before row_right, hence the 48; with row_right
        // at 286 it wraps at 238. The floor of 20 covers cards too narrow for that.
        item.level_text = layout_text(ctx, notices::notice_level_label(texts, a.level), window_items_font(12),
                                      std::max(row_right - 48, 20.0f));
        item.level_rect = window_items_box(item.level_text, {40, c - item.level_text->size.y / 2});
        // The tinted pill that paint_items draws behind the label ends here, 8 past the text, so
        // the period is spaced from the pill and not from the letters.
        const float x = item.level_rect.max.x + 8;
        float y = top + 32;
        if (const auto period = announcement_period_text(a.starts_at, a.ends_at, utc_offset_minutes, language)) {
            const std::string line = texts.period + " " + *period;
            item.period_text = layout_text(ctx, line, window_items_font(12), std::nullopt);
            // The period is first measured unwrapped. With row_right 286 and x 100 it may be up to
            // 174 wide to stay in the header row; a longer one is laid out again, wrapped to the
            // card, on its own line below, and y moves under it.
            if (item.period_text->size.x <= row_right - x - 12) {
                item.period_rect = window_items_box(item.period_text, {x + 12, c - item.period_text->size.y / 2});
            } else {
                item.period_text = layout_text(ctx, line, window_items_font(12), inner);
                item.period_rect = window_items_box(item.period_text, {14, top + 36});
                y = item.period_rect->max.y;
            }
        }
        y += 8;
        bool picture = false;
        if (a.image_url) {
            const auto t = textures.find(*a.image_url);
            // An image counts only once its texture is known with a positive size, which also
            // keeps the divisions below away from zero. Until then picture stays false, so an
            // image_only announcement still shows its body text.
            if (t != textures.end() && t->second.width > 0 && t->second.height > 0) {
                const float iw = static_cast<float>(t->second.width);
                const float ih = static_cast<float>(t->second.height);
                // The image is scaled to the content width, up or down, and capped at 160 high;
                // the width is then derived from the height to keep the proportions. With inner
                // 272, an 800 by 400 image becomes 272 by 136, and a 400 by 400 one becomes 160 by
                // 160.
                const float h = std::min(inner * ih / iw, 160.0f);
                const float w = iw * h / ih;
                item.image_rect = Rect{{14, y}, {14 + w, y + h}};
                y += h + 8;
                picture = true;
            }
        }
        item.title_text = layout_text(ctx, a.title, palette.title_font(13), inner);
        item.title_rect = window_items_box(item.title_text, {14, y});
        y = item.title_rect.max.y;
        if (!a.body.empty() && !(picture && a.image_only)) {
            item.body_text = layout_text(ctx, a.body, window_items_font(12.5f), inner);
            item.body_rect = window_items_box(item.body_text, {14, y + 4});
            y = item.body_rect->max.y;
        }
        // Zero for an entry that isn't dismissed. A long label is held to the content width, so
        // the button can't stick out of the card on the left.
        const float restore_width = item.dismissed ? std::min(label_button_size(ctx, texts.restore).x, inner) : 0;
        bool shares_row = false;
        float row_top = y;
        if (a.url) {
            item.link_text = layout_text(ctx, texts.more, window_items_font(12.5f), std::nullopt);
            const Vec2 l = item.link_text->size;
            row_top = y + 8;
            // Room for the link text, the gap of 4 and the arrow of 13 that paint_items draws
            // after it, a gap of 12, and the restore button. A link 60 wide and a button 72 wide
            // need 161. Change these numbers together with the arrow's in paint_items.
            const bool fits = inner >= l.x + 4 + 13 + 12 + restore_width;
            shares_row = item.dismissed && fits;
            // A shared row takes the restore button's height of 28 and the link is centred in it;
            // a link alone needs just its text height plus 4.
            const float row_height = shares_row ? 28 : l.y + 4;
            item.link_rect = window_items_box(item.link_text, {14, row_top + (row_height - l.y) / 2});
            y = row_top + row_height;
        }
        if (item.dismissed) {
            float restore_top = 0;
            // Three placements: beside the link, 4 below the link's row, or below the text when
            // there is no link. In the last case the gap grows from 8 to 12 once the button comes
            // within 12 of the full content width.
            if (shares_row)
                restore_top = row_top;
            else if (a.url)
                restore_top = y + 4;
            else
                restore_top = restore_width <= inner - 12 ? y + 8 : y + 12;
            item.restore_rect = Rect{{right - restore_width, restore_top}, {right, restore_top + 28}};
            y = item.restore_rect->max.y;
        }
        // Each card ends 12 below its last part and the next starts 12 lower. Because height is
        // taken from the card's bottom, the total has no gap after the last card.
        const float bottom = y + 12;
        item.rect = Rect{{0, top}, {width, bottom}};
        out.height = bottom;
        top = bottom + 12;
        out.items.push_back(std::move(item));
    }
    return out;
}

namespace {

// Urgent, and any value outside the enumeration, ends up at the error icon after the switch.
Icon window_items_level_icon(AnnouncementLevel level) {
    switch (level) {
        case AnnouncementLevel::Info: return Icon::Info;
        case AnnouncementLevel::Update: return Icon::Megaphone;
        case AnnouncementLevel::Urgent: break;
    }
    return Icon::Error;
}

// The colour is state on the painter, so it has to be set before the text is added. A galley that
// was not laid out is skipped.
void window_items_text(ui_toolkit::Painter& painter, const std::shared_ptr<const ui_toolkit::Galley>& text,
                       Vec2 pos, Color color) {
    if (!text) return;
    painter.set_text_color(color);
    painter.text(pos, text);
}

}  // namespace

// Expects items as layout_items made them and shifts each rectangle by origin. Clicks change
// nothing here: they are returned as an action for the caller to carry out, and if several were
// reported in one pass, the last one written would win.
std::optional<WindowAction> paint_items(ui_toolkit::Ui& ui, Vec2 origin, const KitColors& palette,
                                        const NoticeTexts& texts, const std::vector<AnnouncementItemLayout>& items,
                                        const WindowTextures& textures) {
    std::optional<WindowAction> action;
    const WidgetTheme theme = widget_theme(palette);
    ui_toolkit::Context& ctx = ui.ctx();
    for (const AnnouncementItemLayout& item : items) {
        const Announcement& a = item.announcement;
        const notices::NoticeLevelColors colors = notices::notice_level_colors(palette, a.level);
        const Rect card = item.rect.translate(origin);
        ui_toolkit::Painter painter = ui.painter();
        paint_snapped_rect(painter, card, 8, palette.surface(), {1, colors.outline, ui_toolkit::StrokeKind::Inside});
        const float c = origin.y + item.centre;
        const Rect icon = item.icon_rect.translate(origin);
        const Rect level = item.level_rect.translate(origin);
        // Spans 8 beyond the icon and the label, which puts the pill's left edge at the card's
        // content margin of 14.
        painter.rect(Rect{{icon.min.x - 8, c - 10}, {level.max.x + 8, c + 10}}, 10, colors.tint);

        // Built from the announcement's own id and not its position, so hover and focus stay with
        // an entry when the order changes. Two entries with the same id would share their widgets'
        // ids.
        const ui_toolkit::Id item_id =
            ui.id().with("kestrune_ui_kit::announcements_window::item").with(a.id);
        // One string serves both the tooltip and the accessibility label, in the form "level:
        // title. body. badge", with body and badge left out when they don't apply.
        std::string tooltip = notices::notice_level_label(texts, a.level) + ": " + a.title;
        if (!a.body.empty()) tooltip += ". " + a.body;
        if (item.dismissed) tooltip += ". " + texts.dismissed_badge;
        const ui_toolkit::Response region = ui.interact(card, item_id.with("region"), ui_toolkit::Sense::hover_only());
        ui.describe(region.id, ui_toolkit::AccessRole::Label, tooltip, card);
        hover_tooltip(ui, region, theme, tooltip);

        paint_icon_styled(ctx, painter, icon, window_items_level_icon(a.level), colors.level,
                          IconStyle::ordinary(icon));
        window_items_text(painter, item.level_text, level.min, colors.level);
        if (item.badge_rect) {
            // The text is centred on the snapped badge, not on the laid out one, so it follows the
            // shift that snapping may cause.
            const Rect badge = snap_rect(item.badge_rect->translate(origin), painter.pixels_per_point());
            painter.rect(badge, corner_radius(badge.height() / 2), palette.surface(), {1, palette.pressed()});
            window_items_text(painter, item.badge_text, badge.center() - item.badge_text->size / 2,
                              palette.text_muted());
        }
        window_items_text(painter, item.title_text, item.title_rect.min + origin, palette.text());
        if (item.period_rect) window_items_text(painter, item.period_text, item.period_rect->min + origin,
                                                palette.text_subtle());
        if (item.body_rect) window_items_text(painter, item.body_text, item.body_rect->min + origin,
                                              palette.text_muted());
        // The texture is looked up again because this map need not be the one used for the layout.
        // If the entry is gone, its space in the card stays empty.
        if (item.image_rect && a.image_url) {
            if (const auto t = textures.find(*a.image_url); t != textures.end())
                painter.add(ui_toolkit::RectShape{.rect = item.image_rect->translate(origin),
                                                  .radius = 6,
                                                  .fill = Color::rgb(255, 255, 255),
                                                  .texture = t->second.texture});
        }
        if (item.link_rect && a.url) {
            const Rect link = item.link_rect->translate(origin);
            const Rect arrow = Rect::from_min_size({link.max.x + 4, link.center().y - 6.5f}, {13, 13});
            const Rect hit = link.union_with(arrow);
            // The clickable area covers text and arrow and reaches a little beyond both, so the
            // target is larger than what is drawn.
            const Rect area{{hit.min.x - 2, hit.min.y - 4}, {hit.max.x + 2, hit.max.y + 4}};
            const ui_toolkit::Response r = ui.interact(area, item_id.with("more_info"), ui_toolkit::Sense::focusable());
            if (r.hovered) ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
            ui.describe(r.id, ui_toolkit::AccessRole::Button, texts.more, area);
            hover_tooltip(ui, r, theme, texts.more);
            window_items_text(painter, item.link_text, link.min, colors.level);
            paint_icon_styled(ctx, painter, arrow, Icon::ArrowUpRight, colors.level, IconStyle::ordinary(arrow));
            // The underline runs under the text but not the arrow, and thickens for keyboard focus
            // as well as for hovering.
            painter.line({link.min.x, link.max.y + 1}, {link.max.x, link.max.y + 1},
                         {r.hovered || r.has_focus ? 1.5f : 1.0f, colors.level});
            if (r.clicked) action = window_action::Open{*a.url};
        }
        if (item.restore_rect) {
            const Rect restore = item.restore_rect->translate(origin);
            if (button_in_rect(ui, restore, item_id.with("restore"), theme, ButtonKind::Secondary, texts.restore, true)
                    .clicked)
                action = window_action::Restore{a.id};
        }
    }
    return action;
}

}  // namespace kestrune_ui_kit::announcements_window
