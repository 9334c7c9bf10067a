// The notices in the app's frame: the feed schedule, the notices' frame
// driver and the announcement marks in "update.json".
#include "vorlinth_desktop/update/notices_frame.hpp"

#include <ctime>

#include "kestrune_ui_kit/announcements/marks.hpp"
#include "kestrune_ui_kit/notices/frame.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/busy_hold.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void start_feed_fetch(DesktopApp& app, ui_toolkit::Ui& ui) {
    PeripheryState& p = app.periphery;
    if (!p.feed.enabled || p.feed.in_flight) return;
    p.feed.start_attempt(p.services.monotonic_now());
    start_announcement_fetch(p.fetch, session_gui_context(ui), p.services.fetch_announcements, p.services.submit_io);
}

void run_announcement_feed(DesktopApp& app, ui_toolkit::Ui& ui) {
    PeripheryState& p = app.periphery;
    if (p.feed.set_enabled(app.update_settings.announcements) && !p.feed.enabled) {
        // A running fetch is abandoned: its result is never read.
        p.fetch.running.reset();
        p.notices_open = false;
        p.notices.clear();
    }
    if (p.feed.is_due(p.services.monotonic_now())) start_feed_fetch(app, ui);
    if (auto result = take_announcement_result(p.fetch)) {
        if (p.feed.take_result(std::move(result->list)))
            p.notices.set_announcements(p.feed.enabled ? p.feed.announcements
                                                       : std::vector<kestrune_ui_kit::Announcement>{});
        p.notices.apply_images(result->images);
    }
}

void open_announcements_window(DesktopApp& app) {
    if (!app.update_settings.announcements) return;
    PeripheryState& p = app.periphery;
    p.notices_open = true;
    if (kestrune_ui_kit::mark_ids_seen(p.feed.enabled ? p.feed.announcements
                                                      : std::vector<kestrune_ui_kit::Announcement>{},
                                       p.marks.read))
        persist_announcement_marks(app);
}

void restore_announcement_marks(DesktopApp& app) {
    const vorlinth_desktop_prefs::UpdateSettings& s = app.update_settings;
    app.periphery.marks = kestrune_ui_kit::restore_announcement_marks(s.dismissed_announcements, s.read_announcements,
                                                                      s.snoozed_announcements);
}

void persist_announcement_marks(DesktopApp& app) {
    PeripheryState& p = app.periphery;
    vorlinth_desktop_prefs::UpdateSettings& s = app.update_settings;
    s.dismissed_announcements.assign(p.marks.dismissed.begin(), p.marks.dismissed.end());
    s.read_announcements.assign(p.marks.read.begin(), p.marks.read.end());
    s.snoozed_announcements = kestrune_ui_kit::snooze_texts(p.marks.snoozed);
    auto saved = p.services.save_update_settings ? p.services.save_update_settings(s)
                                                 : vorlinth_desktop_prefs::save_update_settings(s);
    if (saved)
        p.marks_error.reset();
    else
        p.marks_error = std::move(saved).error();
}

kestrune_ui_kit::NoticeTexts notice_texts() {
    const auto t = [](const char* text) { return std::string(vorlinth_i18n::translate_current(text)); };
    return {t("공지사항"),
            t("닫기"),
            t("게시 중인 공지가 없습니다"),
            t("공지를 받아 오지 못했습니다"),
            t("다시 받기"),
            t("공지를 받아 오는 중…"),
            t("닫음"),
            t("배너에 다시 표시"),
            t("기간"),
            t("자세히 보기"),
            t("공지 닫기"),
            t("오늘 하루 보지 않기"),
            t("닫기"),
            t("공지사항"),
            t("안내"),
            notice_level_name(t("업데이트 (공지 등급)")),
            t("긴급")};
}

std::int32_t local_utc_offset_minutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff / 60);
}

kestrune_ui_kit::UnreadNotices title_bar_unread(const DesktopApp& app) {
    const PeripheryState& p = app.periphery;
    if (!p.feed.enabled) return {};
    return kestrune_ui_kit::unread_notice_summary(p.feed.announcements, p.marks.read, p.marks.dismissed);
}

void run_notices_popup(DesktopApp& app, ui_toolkit::Ui& ui) {
    PeripheryState& p = app.periphery;
    if (p.notices_open && !app.update_settings.announcements) p.notices_open = false;
    const ui_toolkit::Rect screen = ui.screen_rect();
    // The popup's permission counts the other layers, not the notices' own.
    const bool popup = std::exchange(p.notices_popup.popup_shown, false);
    const bool window = std::exchange(p.notices_open, false);
    const bool allowed = !app.any_modal_open() && !app.palette_open;
    p.notices_popup.popup_shown = popup;
    p.notices_open = window;
    // "다시 받기" reads as a new attempt even when it fails at once.
    const ui_toolkit::Id hold_id = ui_toolkit::Id::from("notices-refetch-hold");
    auto feed_status = p.feed.status();
    if (feed_status == kestrune_ui_kit::FeedStatus::FetchFailed &&
        ui.ctx().memory().get_or_default<kestrune_ui_kit::BusyHold>(hold_id).held(ui))
        feed_status = kestrune_ui_kit::FeedStatus::Loading;
    const kestrune_ui_kit::notices::NoticesFrameParams params{
        .language = std::string(vorlinth_i18n::current_language_code()),
        .palette = kestrune_ui_kit::to_kit_colors(kestrune_ui_kit::current_palette(ui.ctx())),
        .texts = notice_texts(),
        .utc_offset_minutes = local_utc_offset_minutes(),
        // The title bar's panel ends about here; notices open under it.
        .top_inset = screen.min.y + 50,
        // The shell's status bar (34 points) stays readable under the
        // bottom banner.
        .bottom_edge = screen.max.y - 34,
        .popup_allowed = allowed,
        .feed_status = feed_status,
        .window_open = p.notices_open && !app.help_open};
    auto out = kestrune_ui_kit::notices::run_frame(p.notices, ui, p.marks, params);
    p.notices_popup = std::move(out.popup);
    if (out.window && out.window->close_requested) p.notices_open = false;
    if (out.window && out.window->refetch_requested) {
        start_feed_fetch(app, ui);
        ui.ctx().memory().get_or_default<kestrune_ui_kit::BusyHold>(hold_id).start();
    }
    if (out.marks_changed) persist_announcement_marks(app);
}

}  // namespace vorlinth_desktop
