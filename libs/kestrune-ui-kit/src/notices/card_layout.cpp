// Where the parts of a notice card and of the notice popup's body go.
#include "kestrune_ui_kit/notices/card_layout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune_ui_kit::notices {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

ui_toolkit::TextJob notice_text_job(std::string text, ui_toolkit::TextFormat font, Color color,
                                    std::optional<NoticeWrap> wrap) {
    font.color = color;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::move(text), std::move(font));
    if (wrap) {
        job.wrap_width = std::max(wrap->width, 1.0f);
        job.max_rows = wrap->rows;
    } else {
        job.wrap = false;
    }
    return job;
}

Color notice_level_color(const KitColors& colors, AnnouncementLevel level) {
    switch (level) {
        case AnnouncementLevel::Info: return colors.accent();
        case AnnouncementLevel::Update: return colors.success();
        case AnnouncementLevel::Urgent: break;
    }
    return colors.danger();
}

const std::string& notice_level_label(const NoticeTexts& texts, AnnouncementLevel level) {
    switch (level) {
        case AnnouncementLevel::Info: return texts.level_info;
        case AnnouncementLevel::Update: return texts.level_update;
        case AnnouncementLevel::Urgent: break;
    }
    return texts.level_urgent;
}

Vec2 fit_notice_image(float available, NoticeImageSize image, float limit) {
    if (!image || image->x <= 0 || image->y <= 0) return {available, 0};
    const float natural = image->y * available / image->x;
    const float h = std::min(natural, limit);
    return {image->x * h / image->y, h};
}

NoticeImageCrop crop_notice_image(float available, NoticeImageSize image, float limit) {
    if (!image || image->x <= 0 || image->y <= 0) return {};
    const float natural = image->y * available / image->x;
    const float h = std::min(natural, limit);
    const float s = std::clamp(h / natural, 0.0f, 1.0f);
    return {h, Rect{{0, (1 - s) / 2}, {1, (1 + s) / 2}}};
}

namespace {

// Notice texts are the proportional face; titles take the colour set's
// title face.
ui_toolkit::TextFormat card_layout_font(float size) { return {.size = size}; }

NoticeGalley card_layout_text(ui_toolkit::Context& ctx, std::string text, ui_toolkit::TextFormat font, Color color,
                              std::optional<NoticeWrap> wrap) {
    return ctx.text().layout(notice_text_job(std::move(text), std::move(font), color, wrap));
}

NoticeTextBox card_layout_box(NoticeGalley text, Vec2 pos) {
    const Rect rect = Rect::from_min_size(pos, text->size);
    return {std::move(text), rect};
}

// The pill at `origin`; the label centred on its middle line.
NoticeBadgeLayout card_layout_badge(ui_toolkit::Context& ctx, const KitColors& colors, const Announcement& a,
                                    const NoticeTexts& texts, Vec2 origin) {
    NoticeBadgeLayout badge;
    badge.text = card_layout_text(ctx, notice_level_label(texts, a.level), card_layout_font(12),
                                  notice_level_color(colors, a.level), std::nullopt);
    const float lw = badge.text->size.x;
    badge.pill = Rect::from_min_size(origin, {lw + 34, 20});
    badge.icon = Rect{origin + Vec2{8, 3}, origin + Vec2{22, 17}};
    badge.text_pos = origin + Vec2{26, 10 - badge.text->size.y / 2};
    return badge;
}

NoticeGalley card_layout_more_label(ui_toolkit::Context& ctx, const KitColors& colors, const Announcement& a,
                                    const NoticeTexts& texts) {
    const Color color = a.level == AnnouncementLevel::Urgent ? colors.danger() : colors.text();
    return card_layout_text(ctx, texts.more, card_layout_font(12.5f), color, std::nullopt);
}

// The toast's and the bottom banner's button, its top-left corner at `origin`.
NoticeMoreLayout card_layout_more_button(NoticeGalley label, Vec2 origin) {
    const float lw = label->size.x;
    const float lh = label->size.y;
    NoticeMoreLayout more;
    more.rect = Rect::from_min_size(origin, {lw + 41.5f, 28});
    more.text_pos = origin + Vec2{12, 14 - lh / 2};
    more.arrow = Rect{origin + Vec2{lw + 16, 7.25f}, origin + Vec2{lw + 29.5f, 20.75f}};
    more.text = std::move(label);
    return more;
}

float more_button_width(const NoticeGalley& label) { return label->size.x + 41.5f; }

// The banner's link form.
NoticeMoreLayout card_layout_more_link(NoticeGalley label, Vec2 origin) {
    const float lw = label->size.x;
    NoticeMoreLayout more;
    more.rect = Rect::from_min_size(origin, {lw + 17.5f, 24});
    more.text_pos = origin + Vec2{0, 12 - label->size.y / 2};
    more.arrow = Rect{origin + Vec2{lw + 4, 5.25f}, origin + Vec2{lw + 17.5f, 18.75f}};
    more.text = std::move(label);
    return more;
}

NoticeMoreLayout card_layout_moved(NoticeMoreLayout more, Vec2 to) {
    const Vec2 d = to - more.rect.min;
    more.rect = more.rect.translate(d);
    more.arrow = more.arrow.translate(d);
    more.text_pos += d;
    return more;
}

void card_layout_image_only(NoticeCardLayout& l, NoticeImageSize image) {
    const float w = l.width;
    l.image_only = true;
    switch (l.kind) {
        case NoticeCardKind::Banner: {
            const Vec2 shown = fit_notice_image(w - 46, image, 160);
            l.close_rect = {{w - 32, 8}, {w - 8, 32}};
            l.image_rect = Rect::from_min_size(
                {image && image->x > 0 && image->y > 0 ? (w - 34) / 2 - shown.x / 2 : 6, 6}, shown);
            l.height = std::ceil(std::max(shown.y, 24.0f) + 12);
            return;
        }
        case NoticeCardKind::Toast: {
            const NoticeImageCrop crop = crop_notice_image(w - 48, image, 200);
            l.close_rect = {{w - 32, 8}, {w - 8, 32}};
            l.image_rect = Rect{{8, 8}, {w - 40, 8 + crop.height}};
            l.image_uv = crop.uv;
            l.height = std::ceil(std::max(crop.height, 24.0f) + 16);
            return;
        }
        case NoticeCardKind::Bottom: {
            const Vec2 shown = fit_notice_image(w - 48, image, 140);
            const float c = std::max(shown.y, 24.0f) / 2 + 8;
            l.close_rect = {{w - 32, c - 12}, {w - 8, c + 12}};
            l.image_rect = Rect::from_min_size(
                {image && image->x > 0 && image->y > 0 ? (w - 32) / 2 - shown.x / 2 : 8, 8}, shown);
            l.height = std::ceil(std::max(shown.y, 24.0f) + 16);
            return;
        }
    }
}

void card_layout_banner(ui_toolkit::Context& ctx, const KitColors& colors, NoticeCardLayout& l,
                        const Announcement& a, NoticeImageSize image, const NoticeTexts& texts) {
    const float w = l.width;
    l.close_rect = {{w - 32, 8}, {w - 8, 32}};
    float start = 42;
    if (image) {
        l.thumbnail = true;
        l.icon_rect = Rect{{14, 10}, {58, 54}};
        start = 70;
    } else {
        l.icon_rect = Rect{{14, 11}, {30, 27}};
    }
    float right = w - 40;
    std::optional<NoticeMoreLayout> more;
    bool more_inline = false;
    if (a.url) {
        more = card_layout_more_link(card_layout_more_label(ctx, colors, a, texts), {0, 0});
        const float mw = more->rect.width();
        if (right - 12 - mw - start >= 160) {
            more_inline = true;
            right = w - 52 - mw;
        }
    }
    const float wrap = std::max(right - start, 1.0f);
    l.text_width = wrap;
    ui_toolkit::TextJob heading;
    auto label = card_layout_font(12);
    label.color = notice_level_color(colors, a.level);
    heading.sections.push_back({notice_level_label(texts, a.level), label});
    // An em space at 8 points: the label and the title stand 8 points apart.
    auto gap = card_layout_font(8);
    gap.color = colors.text();
    heading.sections.push_back({"\u2003", gap});
    auto title = colors.title_font(13);
    title.color = colors.text();
    heading.sections.push_back({a.title, title});
    heading.wrap_width = wrap;
    NoticeGalley galley = ctx.text().layout(heading);
    const float first_line = galley->caret_rect(0).height();
    l.heading = card_layout_box(std::move(galley), {start, 10});
    float bottom = l.heading->rect.max.y;
    if (!a.body.empty()) {
        l.body = card_layout_box(card_layout_text(ctx, a.body, card_layout_font(12), colors.text_muted(),
                                                  NoticeWrap{wrap, 2}),
                                 {start, bottom + 2});
        bottom = l.body->rect.max.y;
    }
    if (more) {
        if (more_inline) {
            l.more = card_layout_moved(*more, {w - 40 - more->rect.width(), 10 + first_line / 2 - 12});
        } else {
            l.more = card_layout_moved(*more, {start, bottom + 2});
            bottom = l.more->rect.max.y;
        }
    }
    l.height = std::ceil(std::max({bottom, l.icon_rect->max.y, 32.0f}) + 10);
}

void card_layout_toast(ui_toolkit::Context& ctx, const KitColors& colors, NoticeCardLayout& l, const Announcement& a,
                       NoticeImageSize image, const NoticeTexts& texts) {
    const float w = l.width;
    l.close_rect = {{w - 32, 10}, {w - 8, 34}};
    l.badge = card_layout_badge(ctx, colors, a, texts, {14, 12});
    float top = 42;
    if (image) {
        const NoticeImageCrop crop = crop_notice_image(w - 28, image, 160);
        l.image_rect = Rect{{14, 42}, {w - 14, 42 + crop.height}};
        l.image_uv = crop.uv;
        top = 42 + crop.height + 8;
    }
    const float wrap = std::max(w - 28, 1.0f);
    l.text_width = wrap;
    auto title = colors.title_font(12.5f);
    l.heading = card_layout_box(card_layout_text(ctx, a.title, title, colors.text(), NoticeWrap{wrap}), {14, top});
    float bottom = l.heading->rect.max.y;
    if (!a.body.empty()) {
        l.body = card_layout_box(card_layout_text(ctx, a.body, card_layout_font(12), colors.text_muted(),
                                                  NoticeWrap{wrap, 3}),
                                 {14, bottom + 4});
        bottom = l.body->rect.max.y;
    }
    if (a.url) {
        NoticeGalley label = card_layout_more_label(ctx, colors, a, texts);
        const float mw = more_button_width(label);
        l.more = card_layout_more_button(std::move(label), {w - 14 - mw, bottom + 10});
        bottom = l.more->rect.max.y;
    }
    l.height = std::ceil(bottom + 12);
}

void card_layout_bottom(ui_toolkit::Context& ctx, const KitColors& colors, NoticeCardLayout& l,
                        const Announcement& a, const NoticeTexts& texts) {
    const float w = l.width;
    NoticeBadgeLayout badge = card_layout_badge(ctx, colors, a, texts, {0, 0});
    const float b = badge.pill.width();
    NoticeGalley more_label = a.url ? card_layout_more_label(ctx, colors, a, texts) : nullptr;
    const float mw = more_label ? more_button_width(more_label) : 0;
    const float m = more_label ? mw + 14 : 0;
    const float row_text = w - b - m - 80;
    const bool one_row = w >= 560 && row_text >= 160;
    const float wrap = std::max(one_row ? row_text : w - 28, 1.0f);
    l.text_width = wrap;
    NoticeGalley title = card_layout_text(ctx, a.title, colors.title_font(13), colors.text(), NoticeWrap{wrap, 1});
    NoticeGalley body = a.body.empty() ? nullptr
                                       : card_layout_text(ctx, a.body, card_layout_font(12), colors.text_muted(),
                                                          NoticeWrap{wrap, 1});
    const float block = title->size.y + (body ? 2 + body->size.y : 0);
    const auto place_badge = [&](Vec2 origin) {
        const Vec2 d = origin;
        badge.pill = badge.pill.translate(d);
        badge.icon = badge.icon.translate(d);
        badge.text_pos += d;
        l.badge = badge;
    };
    const auto place_text = [&](Vec2 top_left) {
        l.heading = card_layout_box(title, top_left);
        if (body) l.body = card_layout_box(body, {top_left.x, l.heading->rect.max.y + 2});
        return l.body ? l.body->rect.max.y : l.heading->rect.max.y;
    };
    if (one_row) {
        const float r = std::max(block, 28.0f);
        const float c = r / 2 + 12;
        place_badge({16, c - 10});
        place_text({16 + b + 14, c - block / 2});
        l.close_rect = {{w - 36, c - 12}, {w - 12, c + 12}};
        if (more_label) l.more = card_layout_more_button(more_label, {w - 50 - mw, c - 14});
        l.height = std::ceil(r + 24);
        return;
    }
    place_badge({16, 14});
    float bottom = place_text({16, 44});
    l.close_rect = {{w - 36, 12}, {w - 12, 36}};
    if (more_label) {
        l.more = card_layout_more_button(more_label, {w - 12 - mw, bottom + 8});
        bottom = l.more->rect.max.y;
    }
    l.height = std::ceil(bottom + 12);
}

}  // namespace

NoticeCardLayout layout_notice_card(ui_toolkit::Context& ctx, const KitColors& colors, NoticeCardKind kind,
                                    float width, const Announcement& announcement, NoticeImageSize image,
                                    const NoticeTexts& texts) {
    NoticeCardLayout l;
    l.kind = kind;
    l.width = width;
    // A picture-only notice whose picture never came is laid out as an
    // ordinary one, so it still says something.
    if (announcement.image_only && image) {
        card_layout_image_only(l, image);
        return l;
    }
    switch (kind) {
        case NoticeCardKind::Banner: card_layout_banner(ctx, colors, l, announcement, image, texts); break;
        case NoticeCardKind::Toast: card_layout_toast(ctx, colors, l, announcement, image, texts); break;
        case NoticeCardKind::Bottom: card_layout_bottom(ctx, colors, l, announcement, texts); break;
    }
    return l;
}

PopupBodyLayout layout_popup_body(ui_toolkit::Context& ctx, const KitColors& colors, float width,
                                  const Announcement& announcement, NoticeImageSize image, float image_limit,
                                  const NoticeTexts& texts) {
    PopupBodyLayout l;
    const bool picture_only = announcement.image_only && image;
    float top = 0;
    if (!picture_only) {
        l.badge = card_layout_badge(ctx, colors, announcement, texts, {0, 0});
        top = 32;
    }
    float title_top = 32;
    if (image) {
        const NoticeImageCrop crop = crop_notice_image(width, image, std::min(0.4375f * width, image_limit));
        l.image_rect = Rect{{0, top}, {width, top + crop.height}};
        l.image_uv = crop.uv;
        if (picture_only) {
            l.height = std::ceil(top + crop.height);
            return l;
        }
        title_top = l.image_rect->max.y + 12;
    }
    l.title = card_layout_box(card_layout_text(ctx, announcement.title, colors.title_font(16), colors.text(),
                                               NoticeWrap{width}),
                              {0, title_top});
    float bottom = l.title.rect.max.y;
    if (!announcement.body.empty()) {
        l.body = card_layout_box(card_layout_text(ctx, announcement.body, card_layout_font(12.5f),
                                                  colors.text_muted(), NoticeWrap{width}),
                                 {0, bottom + 8});
        bottom = l.body->rect.max.y;
    }
    l.height = std::ceil(bottom);
    return l;
}

}  // namespace kestrune_ui_kit::notices
