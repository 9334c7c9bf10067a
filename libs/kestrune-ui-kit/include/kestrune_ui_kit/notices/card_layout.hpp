#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/announcements/announcement.hpp"
#include "kestrune_ui_kit/notices/notice_texts.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/context.hpp"

// Where every part of a notice card, and of the notice popup's body, goes:
// computed afresh each frame from the width the popup chose, drawn by the
// card painter. All positions are in points from the card's top-left corner.
namespace kestrune_ui_kit::notices {

enum class NoticeCardKind : std::uint8_t { Banner, Toast, Bottom };

using NoticeGalley = std::shared_ptr<const ui_toolkit::Galley>;

struct NoticeTextBox {
    NoticeGalley text{};
    ui_toolkit::Rect rect{};
};

// The level label in a tinted pill with the level's 14-point icon.
struct NoticeBadgeLayout {
    NoticeGalley text{};
    ui_toolkit::Rect pill{};
    ui_toolkit::Rect icon{};
    ui_toolkit::Vec2 text_pos{};
};

// The "more" control: a button (toast, bottom banner) or a link (banner).
struct NoticeMoreLayout {
    NoticeGalley text{};
    ui_toolkit::Rect rect{};
    ui_toolkit::Vec2 text_pos{};
    ui_toolkit::Rect arrow{};
};

struct NoticeCardLayout {
    NoticeCardKind kind = NoticeCardKind::Banner;
    bool image_only = false;
    bool thumbnail = false;
    float width = 0;
    float height = 0;
    ui_toolkit::Rect close_rect{};
    std::optional<NoticeBadgeLayout> badge{};
    std::optional<NoticeTextBox> heading{};
    std::optional<NoticeTextBox> body{};
    std::optional<NoticeMoreLayout> more{};
    float text_width = 0;
    std::optional<ui_toolkit::Rect> icon_rect{};
    std::optional<ui_toolkit::Rect> image_rect{};
    ui_toolkit::Rect image_uv{{0, 0}, {1, 1}};
};

struct PopupBodyLayout {
    ui_toolkit::Rect image_uv{{0, 0}, {1, 1}};
    std::optional<ui_toolkit::Rect> image_rect{};
    std::optional<NoticeBadgeLayout> badge{};
    NoticeTextBox title{};
    std::optional<NoticeTextBox> body{};
    float height = 0;
};

struct NoticeWrap {
    float width = 1;
    std::uint32_t rows = std::numeric_limits<std::uint32_t>::max();
};

// The image's pixel size (width, height) when a texture of it is there.
using NoticeImageSize = std::optional<ui_toolkit::Vec2>;

// One section in one font and colour; wrapped at max(width, 1) and cut after
// the row limit with "…", or one unlimited line without a wrap.
ui_toolkit::TextJob notice_text_job(std::string text, ui_toolkit::TextFormat font, Color color,
                                    std::optional<NoticeWrap> wrap);

// Accent, success and danger by level.
Color notice_level_color(const KitColors& colors, AnnouncementLevel level);
const std::string& notice_level_label(const NoticeTexts& texts, AnnouncementLevel level);

NoticeCardLayout layout_notice_card(ui_toolkit::Context& ctx, const KitColors& colors, NoticeCardKind kind,
                                    float width, const Announcement& announcement, NoticeImageSize image,
                                    const NoticeTexts& texts);
PopupBodyLayout layout_popup_body(ui_toolkit::Context& ctx, const KitColors& colors, float width,
                                  const Announcement& announcement, NoticeImageSize image, float image_limit,
                                  const NoticeTexts& texts);

// The whole image scaled into `available` points across and at most `limit`
// high (size of what is shown), or the full width with a centred band of the
// image shown (height and the texture's rows as uv). An unknown or
// non-positive image size gives zero height.
ui_toolkit::Vec2 fit_notice_image(float available, NoticeImageSize image, float limit);
struct NoticeImageCrop {
    float height = 0;
    ui_toolkit::Rect uv{{0, 0}, {1, 1}};
};
NoticeImageCrop crop_notice_image(float available, NoticeImageSize image, float limit);

}  // namespace kestrune_ui_kit::notices
