/*
 * Paints a notice card whose size and text positions were worked out beforehand. popup_card
 * reserves the area, describes it for accessibility, then draws the image, the badge and the texts
 * in that order. Image, badge and text positions are relative to the card, so each is shifted by
 * the card's top-left corner. A click on the image is reported back through the card's
 * clicked_link instead of being opened here.
 */
#include <cmath>
#include <string>

#include "kestrune_ui_kit/focus.hpp"
#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/side_dialogs.hpp"

namespace kestrune_ui_kit::notices {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float kImageRadius = 6;
constexpr float kImageIconSide = 24;

std::string card_label(const NoticeCard& card) {
    const auto& names = card.texts.level_names;
    // A level without a name leaves that part blank, so the label then starts with the colon. With
    // a name and a body it reads like "Warning: Disk full. 2 MB left".
    std::string label = card.notice.level < names.size() ? names[card.notice.level] : std::string();
    label += ": ";
    label += card.notice.title;
    if (card.notice.body) {
        label += ". ";
        label += *card.notice.body;
    }
    return label;
}

void paint_placed(ui_toolkit::Painter& painter, const PlacedText& text, Vec2 card, Color color) {
    // Texts that were not laid out or have no width are skipped, so callers can pass optional
    // parts without checking them.
    if (!text.galley || text.galley->size.x <= 0) return;
    painter.set_text_color(color);
    painter.text(card + text.offset, text.galley);
}

void card_image(ui_toolkit::Ui& ui, NoticeCard& card, Rect area) {
    auto painter = ui.painter();
    // The background is drawn first, so it also sits behind the placeholder icon when there is no
    // texture.
    painter.rect(area, kImageRadius, card.theme.inset);
    if (card.texture) {
        painter.add(ui_toolkit::RectShape{.rect = area,
                                          .radius = kImageRadius,
                                          .fill = ui_toolkit::Color::rgb(255, 255, 255),
                                          .texture = *card.texture,
                                          .uv = card.image_uv});
    } else {
        const Rect icon = Rect::from_min_size(area.center() - Vec2{kImageIconSide, kImageIconSide} * 0.5f,
                                              {kImageIconSide, kImageIconSide});
        paint_icon(ui.ctx(), painter, icon, Icon::Image, card.theme.text_subtle);
    }
    // The image reacts to input only if the notice has a link and allows the image to open it;
    // otherwise it is just a picture.
    if (!card.notice.link || !card.notice.image_opens_link) return;
    const ui_toolkit::Response r = ui.interact(area, card.popup_id.with("image_link"), ui_toolkit::Sense::clickable());
    if (r.hovered) ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
    ui.describe(r.id, ui_toolkit::AccessRole::Button, *card.notice.link, area);
    // Keyboard activation is checked as well as the click, so both ways lead to the same link.
    if (r.clicked || focus::take_activation(ui, r)) card.clicked_link = *card.notice.link;
}

}  // namespace

// Level 0 takes the accent colour, 1 the success colour, and everything higher the danger colour.
// The edge stays neutral up to level 1 and moves 55 percent towards danger above it.
LevelColors level_colors(const WidgetTheme& theme, std::uint8_t level) {
    LevelColors c;
    c.level = level == 0 ? theme.accent : level == 1 ? theme.success : theme.danger;
    c.tint = mix(theme.surface, c.level, 0.12f);
    c.edge = level <= 1 ? theme.pressed : mix(theme.pressed, theme.danger, 0.55f);
    return c;
}

void paint_badge(ui_toolkit::Ui& ui, const BadgeLayout& badge, Vec2 card, std::uint8_t level,
                 const LevelColors& colors) {
    auto painter = ui.painter();
    const Rect pill = badge.rect.translate(card);
    // Half the height as radius gives fully rounded ends: a badge 20 high gets a radius of 10.
    painter.rect(pill, std::round(pill.height() / 2), colors.tint);
    // Levels past success are warnings.
    const std::uint8_t status = level <= 1 ? level : 2;
    paint_status_icon(ui.ctx(), painter, badge.icon.translate(card), status, colors.level);
    paint_placed(painter, badge.label, card, colors.level);
}

void popup_card(ui_toolkit::Ui& ui, NoticeCard& card) {
    // r.min is the origin for all the card's parts, so this allocation has to come before any
    // drawing.
    const Rect r = ui.allocate({card.width, card.height});
    const LevelColors colors = level_colors(card.theme, card.level);
    const ui_toolkit::Response region = ui.interact(r, card.popup_id.with("region"), ui_toolkit::Sense::hover_only());
    // The spoken text takes its level from the notice while the colours use card.level, so both
    // fields need the same level for them to agree.
    ui.describe(region.id, ui_toolkit::AccessRole::Label, card_label(card), r);
    if (card.image_rect) card_image(ui, card, card.image_rect->translate(r.min));
    if (card.badge) paint_badge(ui, *card.badge, r.min, card.level, colors);
    auto painter = ui.painter();
    paint_placed(painter, card.title, r.min, card.theme.text);
    paint_placed(painter, card.body, r.min, card.theme.text_muted);
}

}  // namespace kestrune_ui_kit::notices
