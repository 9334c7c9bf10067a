#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "kestrune_ui_kit/announcements/announcement.hpp"
#include "kestrune_ui_kit/notices/card_layout.hpp"
#include "kestrune_ui_kit/notices/notice_texts.hpp"
#include "kestrune_ui_kit/notices/selection.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

// One notice card painted from its layout, with its input: the tooltip over
// the card, the picture's link, "more" and the close button; and the two
// frames (shadow and background) the popup puts cards in.
namespace kestrune_ui_kit::notices {

// The level colour, the 12 % tint of the surface towards it, and the card's
// outline (the border, 55 % towards danger for urgent notices).
struct NoticeLevelColors {
    Color level{};
    Color tint{};
    Color outline{};
};
NoticeLevelColors notice_level_colors(const KitColors& colors, AnnouncementLevel level);

struct NoticeCardRecord {
    std::string id{};
    ui_toolkit::Rect rect{};
    ui_toolkit::Id close_id{};  // null when the card takes no input
    ui_toolkit::Rect close_rect{};
    ui_toolkit::Id link_id{};  // "more", else the picture's link; null: none
    std::optional<ui_toolkit::Rect> link_rect{};
    std::uint8_t tag = 0;
};

struct NoticeCardResult {
    NoticeCardRecord record{};
    std::optional<NoticeAction> action{};  // Close or Open only
};

struct NoticeCardArgs {
    const KitColors& palette;
    const NoticeTexts& texts;
    const Announcement& announcement;
    const NoticeCardLayout& layout;
    std::optional<ui_toolkit::TextureId> image{};
    ui_toolkit::Id salt{};
    bool interactive = true;
    std::uint8_t tag = 0;
};

NoticeCardResult card(ui_toolkit::Ui& ui, ui_toolkit::Vec2 origin, const NoticeCardArgs& args);

// The pill in the tint, the level icon and the label in the level colour.
void paint_level_badge(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, const NoticeBadgeLayout& badge,
                       ui_toolkit::Vec2 origin, AnnouncementLevel level, Color level_color, Color tint);

// The banner's shadow and background under the card (tag 1); whether the
// pointer is inside the card.
std::pair<NoticeCardResult, bool> banner_card_frame(ui_toolkit::Ui& area, ui_toolkit::Vec2 origin,
                                                    NoticeCardArgs args);
// A toast's or the bottom banner's: clipped when asked, faded by `opacity`
// (0 to 1; not a number is ignored), always interactive.
NoticeCardResult area_card_frame(ui_toolkit::Ui& area, std::optional<ui_toolkit::Rect> clip, float opacity,
                                 ui_toolkit::Vec2 origin, NoticeCardArgs args);

}  // namespace kestrune_ui_kit::notices
