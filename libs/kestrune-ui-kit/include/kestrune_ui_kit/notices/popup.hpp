#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrune_ui_kit/announcements/announcement.hpp"
#include "kestrune_ui_kit/notices/card.hpp"
#include "kestrune_ui_kit/notices/notice_texts.hpp"
#include "kestrune_ui_kit/notices/notices_state.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

// The per-frame presenter of announcements: banner cards from the top (in
// the window, or as small windows of their own), toasts at the right, one
// bottom banner and one modal popup; their animation, expiry and actions.
namespace kestrune_ui_kit::notices {

enum class BannerPlacement : std::uint8_t { OwnWindows = 0, InWindow = 1, Off = 2 };

inline constexpr double banner_lifetime = 12.0;
inline constexpr double banner_motion = 0.25;

struct NoticesPopupResult {
    // Banners, toasts, the bottom banner and the popup, in drawing order.
    std::vector<NoticeCardRecord> records{};
    // The link opened this frame, or one the caller is to open when the
    // notices do not open links themselves; the last one wins.
    std::optional<std::string> link_url{};
    bool popup_shown = false;
    ui_toolkit::Rect popup_rect{};
    // Room the bottom banner takes above the bottom edge (its entry
    // progress times its height + 8): the toast stack keeps it free.
    float bottom_reserve = 0;
    bool marks_changed = false;
    BannerPlacement placement = BannerPlacement::Off;
};

struct NoticesPopupArgs {
    const KitColors& palette;
    const NoticeTexts& texts;
    AnnouncementMarks& marks;
    float top_inset = 0;
    float bottom_edge = 0;
    bool popup_allowed = false;
};

NoticesPopupResult popup_window(NoticesState& state, ui_toolkit::Ui& ui, const NoticesPopupArgs& args);

// The placement of this frame: the override unless it is 255; in the window
// when further windows are drawn inside it; own windows when the window's
// outer rectangle and its monitor are known; otherwise off.
BannerPlacement banner_placement(const NoticesState& state, ui_toolkit::Ui& ui);

// One toast or bottom card as a floating layer at `pos`.
NoticeCardResult show_notice_area(ui_toolkit::Ui& ui, std::uint64_t id_salt, AnnouncementStyle presentation,
                                  const Announcement& announcement, const NoticeCardLayout& layout,
                                  std::optional<ui_toolkit::TextureId> texture, ui_toolkit::Vec2 pos, float opacity,
                                  const KitColors& palette, const NoticeTexts& texts);

}  // namespace kestrune_ui_kit::notices
