// The app's memory of dismissed, read and day-snoozed announcements.
#include <algorithm>

#include "kestrune_ui_kit/announcements/marks.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_ui_kit {

bool remember_seen_id(std::deque<std::string>& queue, std::string_view id) {
    const std::string_view t = vorlinth_domain::trim_ws(id);
    if (t.empty() || t.size() > 128) return false;
    if (!queue.empty() && queue.back() == t) return false;
    std::erase(queue, t);
    queue.emplace_back(t);
    while (queue.size() > announcement_marks_limit) queue.pop_front();
    return true;
}

void add_snooze(std::vector<SnoozeEntry>& snoozed, std::string_view id, std::string_view day) {
    if (id.empty() || id.size() > 128 || vorlinth_domain::has_control(id)) return;
    std::erase_if(snoozed, [&](const SnoozeEntry& e) { return e.id == id; });
    snoozed.push_back({std::string(id), std::string(day)});
    if (snoozed.size() > announcement_marks_limit)
        snoozed.erase(snoozed.begin(), snoozed.end() - static_cast<std::ptrdiff_t>(announcement_marks_limit));
}

bool snooze_for_day(std::vector<SnoozeEntry>& snoozed, std::string_view id, std::string_view day) {
    const std::vector<SnoozeEntry> before = snoozed;
    std::erase_if(snoozed, [&](const SnoozeEntry& e) { return e.day != day; });
    add_snooze(snoozed, vorlinth_domain::trim_ws(id), day);
    return snoozed != before;
}

std::vector<std::string> snooze_texts(const std::vector<SnoozeEntry>& snoozed) {
    std::vector<std::string> out;
    out.reserve(snoozed.size());
    for (const SnoozeEntry& e : snoozed) out.push_back(e.day + " " + e.id);
    return out;
}

bool is_iso_date(std::string_view text) {
    if (text.size() != 10) return false;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool ok = (i == 4 || i == 7) ? text[i] == '-' : vorlinth_domain::is_ascii_digit(text[i]);
        if (!ok) return false;
    }
    return true;
}

AnnouncementMarks restore_announcement_marks(const std::vector<std::string>& dismissed,
                                             const std::vector<std::string>& read,
                                             const std::vector<std::string>& snoozed) {
    AnnouncementMarks marks;
    for (const std::string& id : dismissed) remember_seen_id(marks.dismissed, id);
    for (const std::string& id : read) remember_seen_id(marks.read, id);
    for (const std::string& text : snoozed) {
        const std::string_view t = vorlinth_domain::trim_ws(text);
        const std::size_t space = t.find(' ');
        if (space == std::string_view::npos || !is_iso_date(t.substr(0, space))) continue;
        add_snooze(marks.snoozed, vorlinth_domain::trim_ws(t.substr(space + 1)), t.substr(0, space));
    }
    return marks;
}

}  // namespace kestrune_ui_kit
