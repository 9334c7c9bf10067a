// Which announcements a frame shows and what an action does to the marks.
#include "kestrune_ui_kit/notices/selection.hpp"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>

#include "kestrune_ui_kit/announcements/marks.hpp"
#include "kestrune_ui_kit/notices/announcement_time.hpp"
#include "kestrune_ui_kit/notices/notice_ids.hpp"

namespace kestrune_ui_kit {

namespace {

// The first places of the style in level order; a hidden one keeps its place.
std::vector<Announcement> selection_stack(const std::vector<const Announcement*>& ordered, AnnouncementStyle style,
                                          const AnnouncementMarks& marks,
                                          const std::unordered_set<std::string>& handled) {
    // Returned entries are copies, so the result does not depend on the pointers in `ordered`.
    std::vector<Announcement> out;
    std::size_t places = 0;
    for (const Announcement* a : ordered) {
        // Other styles are passed over before the count, so they use up no place.
        if (a->style != style) continue;
        // The place is counted before the marks are looked at. With a limit of 3 and banners A, B,
        // C, D in order, a dismissed A still takes the first place: B and C are returned and D
        // ends the loop, rather than moving up.
        if (places++ == notice_stack_places) break;
        if (notice_id_is_new(marks.dismissed, handled, a->id)) out.push_back(*a);
    }
    return out;
}

// The entry of the style that starts latest; an unreadable start is the
// earliest, and the earlier entry wins a tie.
const Announcement* selection_latest(const std::vector<Announcement>& list, AnnouncementStyle style) {
    const Announcement* best = nullptr;
    std::optional<std::int64_t> best_time;
    for (const Announcement& a : list) {
        if (a.style != style) continue;
        // A missing start and one that cannot be parsed both become an empty time.
        const auto t = a.starts_at ? parse_announcement_time(*a.starts_at) : std::nullopt;
        // The first entry of the style is taken even without a readable start. A later one must
        // have a readable time that is strictly greater: with starts unreadable, 100, 100 the
        // second wins and the third does not replace it.
        if (!best || (t && (!best_time || *t > *best_time))) {
            best = &a;
            best_time = t;
        }
    }
    return best;
}

}  // namespace

// Banners and toasts are stacks in level order, while popup and bottom hold at most one entry
// each. For those two the latest entry is picked first and the marks are checked afterwards, so a
// dismissed latest entry leaves the slot empty instead of bringing back an older one.
NoticeSelection select_notices(const std::vector<Announcement>& announcements, const AnnouncementMarks& marks,
                               const std::unordered_set<std::string>& handled, std::string_view today) {
    std::vector<const Announcement*> ordered;
    for (const Announcement& a : announcements) ordered.push_back(&a);
    // The sort is stable, so entries of equal level keep the order of the incoming list. It moves
    // pointers only; `announcements` itself stays in its own order, which the tie rule of
    // selection_latest relies on.
    std::ranges::stable_sort(ordered, [](const Announcement* a, const Announcement* b) { return a->level > b->level; });
    NoticeSelection out;
    out.banners = selection_stack(ordered, AnnouncementStyle::Banner, marks, handled);
    out.toasts = selection_stack(ordered, AnnouncementStyle::Toast, marks, handled);
    // A snooze hides the popup only when both id and day match, so an entry from an earlier day no
    // longer counts.
    if (const Announcement* p = selection_latest(announcements, AnnouncementStyle::Popup);
        p && notice_id_is_new(marks.dismissed, handled, p->id) &&
        std::ranges::none_of(marks.snoozed, [&](const SnoozeEntry& e) { return e.id == p->id && e.day == today; }))
        out.popup = *p;
    // Snoozes are not consulted here; only the popup has them.
    if (const Announcement* b = selection_latest(announcements, AnnouncementStyle::Bottom);
        b && notice_id_is_new(marks.dismissed, handled, b->id))
        out.bottom = *b;
    return out;
}

// `presentation`, not the announcement's own style, decides whether the popup rules apply. The
// result is false when no persistent mark was touched, otherwise what the mark helpers report.
bool apply_notice_action(const Announcement& announcement, AnnouncementStyle presentation, const NoticeAction& action,
                         AnnouncementMarks& marks, std::unordered_set<std::string>& handled, std::string_view today) {
    // This happens for every action, so even a Close that returns false below leaves the id in the
    // set.
    handled.insert(announcement.id);
    const bool popup = presentation == AnnouncementStyle::Popup;
    if (std::holds_alternative<notice_action::Close>(action)) {
        // A closed popup or urgent notice comes back after a restart.
        if (popup || announcement.level == AnnouncementLevel::Urgent) return false;
        return remember_seen_id(marks.dismissed, announcement.id);
    }
    // Both marks are set in statements of their own before they are combined; calling the helpers
    // inside `read || hidden` would skip the second whenever the first returned true.
    if (std::holds_alternative<notice_action::Open>(action)) {
        const bool read = remember_seen_id(marks.read, announcement.id);
        const bool hidden = popup ? snooze_for_day(marks.snoozed, announcement.id, today)
                                  : remember_seen_id(marks.dismissed, announcement.id);
        return read || hidden;
    }
    if (std::holds_alternative<notice_action::HideToday>(action))
        return snooze_for_day(marks.snoozed, announcement.id, today);
    // Any other action has only added the id to `handled`.
    return false;
}

// Gives the calendar day at the offset as year-month-day. For example, 86399 seconds with an
// offset of 540 is 1439 + 540 = 1979 minutes, which is day 1, or 1970-01-02.
std::string local_day_text_at(std::int64_t unix_seconds, std::int32_t offset_minutes) {
    const std::int64_t seconds = std::max<std::int64_t>(unix_seconds, 0);
    const std::int64_t minutes = seconds / 60 + offset_minutes;
    // Integer division truncates toward zero, so negative minutes are rounded down by hand. Second
    // 0 with an offset of -60 gives -((60 + 1439) / 1440) = -1, the day 1969-12-31; plain division
    // would give day 0.
    const std::int64_t days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                       static_cast<unsigned>(ymd.day()));
}

std::string local_day_text(std::int32_t offset_minutes) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return local_day_text_at(std::chrono::duration_cast<std::chrono::seconds>(now).count(), offset_minutes);
}

}  // namespace kestrune_ui_kit
