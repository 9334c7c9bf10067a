#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/announcements/announcement.hpp"

// Which announcements show in a frame and what the user's actions do to the
// app's memory of them; no drawing.
namespace kestrune_ui_kit {

namespace notice_action {
struct Close {};
struct Open {
    std::string link;
};
struct HideToday {};
struct Expired {};
}  // namespace notice_action
using NoticeAction =
    std::variant<notice_action::Close, notice_action::Open, notice_action::HideToday, notice_action::Expired>;

struct NoticeSelection {
    std::vector<Announcement> banners{};  // at most 3, highest level first
    std::vector<Announcement> toasts{};   // at most 3
    std::optional<Announcement> popup{};
    std::optional<Announcement> bottom{};
};

inline constexpr std::size_t notice_stack_places = 3;

NoticeSelection select_notices(const std::vector<Announcement>& announcements, const AnnouncementMarks& marks,
                               const std::unordered_set<std::string>& handled, std::string_view today);

// Records an action on a shown announcement (`presentation`: the style of
// the view it came from); whether the marks changed. The id is handled for
// the rest of the run whatever the action.
bool apply_notice_action(const Announcement& announcement, AnnouncementStyle presentation, const NoticeAction& action,
                         AnnouncementMarks& marks, std::unordered_set<std::string>& handled, std::string_view today);

// The local calendar day ("YYYY-MM-DD") at `offset_minutes` from UTC, now
// or at the given seconds since 1970.
std::string local_day_text(std::int32_t offset_minutes);
std::string local_day_text_at(std::int64_t unix_seconds, std::int32_t offset_minutes);

}  // namespace kestrune_ui_kit
