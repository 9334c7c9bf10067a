#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/announcements/announcement.hpp"

// The operations on `AnnouncementMarks`; each says whether it changed them.
namespace kestrune_ui_kit {

// Appends the trimmed id (1..128 bytes) as the newest entry, moving it when
// it is older; nothing when it is already the newest.
bool remember_seen_id(std::deque<std::string>& queue, std::string_view id);
// Drops the snoozes of days other than `day`, then hides the id for `day`.
bool snooze_for_day(std::vector<SnoozeEntry>& snoozed, std::string_view id, std::string_view day);
// One entry (id 1..128 bytes without control characters), replacing the id's
// earlier one.
void add_snooze(std::vector<SnoozeEntry>& snoozed, std::string_view id, std::string_view day);
// "YYYY-MM-DD id" per entry, for saving.
std::vector<std::string> snooze_texts(const std::vector<SnoozeEntry>& snoozed);
// Ten bytes: digits with "-" at offsets 4 and 7 (values not range-checked).
bool is_iso_date(std::string_view text);

// The marks as stored: ids oldest first through `remember_seen_id`, snooze
// texts split at their first space and kept with a valid day.
AnnouncementMarks restore_announcement_marks(const std::vector<std::string>& dismissed,
                                             const std::vector<std::string>& read,
                                             const std::vector<std::string>& snoozed);

}  // namespace kestrune_ui_kit
