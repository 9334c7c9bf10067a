#pragma once

#include <cstdint>

#include "kestrune_ui_kit/notices/notice_texts.hpp"
#include "kestrune_ui_kit/notices/notices_state.hpp"
#include "ui_toolkit/ui.hpp"

// The app shell's part of the notices: the feed schedule early in the frame,
// the notices' frame late in it, the announcement marks between runs.
namespace vorlinth_desktop {

class DesktopApp;

// Early in the frame: the "announcements" switch (off drops the fetch,
// closes the window and clears the notices), a due fetch started, and a
// finished one handed to the notices.
void run_announcement_feed(DesktopApp& app, ui_toolkit::Ui& ui);
// Starts a fetch now, unless announcements are off or one is running.
void start_feed_fetch(DesktopApp& app, ui_toolkit::Ui& ui);

// Opens the announcements window (only while announcements are on) and
// marks every listed announcement read, saving the marks when that changed.
void open_announcements_window(DesktopApp& app);

// At start-up, from the loaded update settings.
void restore_announcement_marks(DesktopApp& app);
// Copies the marks into the update settings and saves them; a failure is
// kept in `marks_error`, the marks staying as they are.
void persist_announcement_marks(DesktopApp& app);

// The notices' texts in the current interface language.
kestrune_ui_kit::NoticeTexts notice_texts();
// The local time zone's offset from UTC now, in whole minutes.
std::int32_t local_utc_offset_minutes();
// What the title bar's bell shows.
kestrune_ui_kit::UnreadNotices title_bar_unread(const DesktopApp& app);

}  // namespace vorlinth_desktop
