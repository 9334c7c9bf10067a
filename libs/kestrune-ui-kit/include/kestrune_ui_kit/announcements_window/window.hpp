#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/announcements/announcement.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/notices/notice_texts.hpp"
#include "kestrune_ui_kit/notices/notices_state.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

// The announcements window: every current announcement as a card, highest
// level first, or the feed's state. It changes nothing itself: links and
// restores go back to the caller.
namespace kestrune_ui_kit::announcements_window {

struct WindowTexture {
    ui_toolkit::TextureId texture{};
    int width = 0;
    int height = 0;
};

using WindowTextures = std::unordered_map<std::string, WindowTexture>;

struct AnnouncementsWindowResult {
    bool close_requested = false;
    bool refetch_requested = false;
    std::optional<std::string> link{};
    std::optional<std::string> restore{};
};

namespace window_action {
struct Open {
    std::string url;
};
struct Restore {
    std::string id;
};
}  // namespace window_action
using WindowAction = std::variant<window_action::Open, window_action::Restore>;

struct WindowArgs {
    const std::vector<Announcement>& list;
    const WindowTextures& textures;
    const AnnouncementMarks& marks;
    const KitColors& palette;
    const NoticeTexts& texts;
    std::string_view language;
    std::int32_t utc_offset_minutes = 0;
    FeedStatus feed_status = FeedStatus::Off;
    // None: the kit's Bell and Close icons.
    IconCallback title_icon{};
    IconCallback close_icon{};
    ui_toolkit::Id id;
};

// One frame of the window.
AnnouncementsWindowResult show(ui_toolkit::Ui& ui, const WindowArgs& args);
// The window's content at the available width; a retry sets `refetch`.
std::optional<WindowAction> body(ui_toolkit::Ui& ui, const WindowArgs& args, bool& refetch);

// One laid-out entry; positions from the list's top-left corner.
struct AnnouncementItemLayout {
    Announcement announcement{};
    bool dismissed = false;
    ui_toolkit::Rect rect{};
    float centre = 0;  // the first row's middle line
    ui_toolkit::Rect icon_rect{};
    std::shared_ptr<const ui_toolkit::Galley> level_text{};
    ui_toolkit::Rect level_rect{};
    std::shared_ptr<const ui_toolkit::Galley> badge_text{};
    std::optional<ui_toolkit::Rect> badge_rect{};
    std::shared_ptr<const ui_toolkit::Galley> period_text{};
    std::optional<ui_toolkit::Rect> period_rect{};
    std::optional<ui_toolkit::Rect> image_rect{};
    std::shared_ptr<const ui_toolkit::Galley> title_text{};
    ui_toolkit::Rect title_rect{};
    std::shared_ptr<const ui_toolkit::Galley> body_text{};
    std::optional<ui_toolkit::Rect> body_rect{};
    std::shared_ptr<const ui_toolkit::Galley> link_text{};
    std::optional<ui_toolkit::Rect> link_rect{};
    std::optional<ui_toolkit::Rect> restore_rect{};
};

struct ItemsLayout {
    std::vector<AnnouncementItemLayout> items{};
    float height = 0;
};

ItemsLayout layout_items(ui_toolkit::Context& ctx, const KitColors& palette, float width,
                         const std::vector<Announcement>& list, const std::deque<std::string>& dismissed,
                         const NoticeTexts& texts, std::string_view language, std::int32_t utc_offset_minutes,
                         const WindowTextures& textures);
std::optional<WindowAction> paint_items(ui_toolkit::Ui& ui, ui_toolkit::Vec2 origin, const KitColors& palette,
                                        const NoticeTexts& texts, const std::vector<AnnouncementItemLayout>& items,
                                        const WindowTextures& textures);

// A copy ordered urgent, update, information; feed order within a level.
std::vector<Announcement> sorted_by_level(const std::vector<Announcement>& list);
// "start ~ end", "start ~" or "~ end" from the feed's date texts; none when
// neither can be read.
std::optional<std::string> announcement_period_text(const std::optional<std::string>& starts_at,
                                                    const std::optional<std::string>& ends_at,
                                                    std::int32_t utc_offset_minutes, std::string_view language);
// The local date (and time of day unless midnight) in the language's form.
std::string format_announcement_time(std::int64_t minutes, std::int32_t utc_offset_minutes,
                                     std::string_view language);
// One section in `font` without a colour of its own; wrapped at max(width,
// 1) when given, else one line.
std::shared_ptr<const ui_toolkit::Galley> layout_text(ui_toolkit::Context& ctx, std::string text,
                                                      ui_toolkit::TextFormat font, std::optional<float> wrap_width);
// A button's size for a label: (max(w + 28, 72), max(h + 10, 34)).
ui_toolkit::Vec2 label_button_size(ui_toolkit::Context& ctx, std::string_view label);

}  // namespace kestrune_ui_kit::announcements_window
