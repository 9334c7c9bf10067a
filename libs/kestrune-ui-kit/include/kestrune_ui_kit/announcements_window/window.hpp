#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kestrune_ui_kit/announcements/announcement.hpp"
#include "kestrune_ui_kit/notices/notice_texts.hpp"
#include "kestrune_ui_kit/notices/notices_state.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/ui.hpp"

// The announcements window: every current announcement, or the feed's state.
namespace kestrune_ui_kit::announcements_window {

struct WindowTexture {
    ui_toolkit::TextureId texture{};
    int width = 0;
    int height = 0;
};

struct AnnouncementsWindowResult {
    bool close_requested = false;
    bool refetch_requested = false;
    std::optional<std::string> link{};
    std::optional<std::string> restore{};
};

struct WindowArgs {
    const std::vector<Announcement>& list;
    const std::unordered_map<std::string, WindowTexture>& textures;
    const AnnouncementMarks& marks;
    const KitColors& palette;
    const NoticeTexts& texts;
    std::string_view language;
    std::int32_t utc_offset_minutes = 0;
    FeedStatus feed_status = FeedStatus::Off;
    float top_inset = 0;
    ui_toolkit::Id id;
};

// One frame of the window. Links are returned, never opened here.
AnnouncementsWindowResult show(ui_toolkit::Ui& ui, const WindowArgs& args);

}  // namespace kestrune_ui_kit::announcements_window
