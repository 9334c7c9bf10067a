#pragma once

#include <string>

namespace kestrune_ui_kit {

// The notices' seventeen texts, translated by the app every frame.
struct NoticeTexts {
    std::string window_title, window_close, empty_title, failed_title, retry, loading, dismissed_badge, restore, period,
        more, close_notice, hide_today, close, popup_title, level_info, level_update, level_urgent;
};

}  // namespace kestrune_ui_kit
