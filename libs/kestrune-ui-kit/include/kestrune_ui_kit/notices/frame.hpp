#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "kestrune_ui_kit/announcements/announcement.hpp"
#include "kestrune_ui_kit/announcements_window/window.hpp"
#include "kestrune_ui_kit/notices/notice_texts.hpp"
#include "kestrune_ui_kit/notices/notices_state.hpp"
#include "kestrune_ui_kit/notices/popup.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

// The notices' once-per-frame driver: the popup's cards and the
// announcements window over `NoticesState`.
namespace kestrune_ui_kit::notices {

struct NoticesFrameParams {
    std::string language;
    KitColors palette{};
    NoticeTexts texts{};
    std::int32_t utc_offset_minutes = 0;
    float top_inset = 0;
    float bottom_edge = 0;
    bool popup_allowed = false;
    FeedStatus feed_status = FeedStatus::Off;
    bool window_open = false;
};

struct NoticesFrameOutput {
    NoticesPopupResult popup{};
    std::optional<announcements_window::AnnouncementsWindowResult> window{};
    bool marks_changed = false;
};

NoticesFrameOutput run_frame(NoticesState& state, ui_toolkit::Ui& ui, AnnouncementMarks& marks,
                             const NoticesFrameParams& params);

// The texture of an image address, uploading a decoded image on first use;
// none while the image is unusable or unknown.
std::optional<announcements_window::WindowTexture> notice_image_texture(NoticesState& state,
                                                                        ui_toolkit::Context& ctx,
                                                                        const std::string& address);
std::unordered_map<std::string, announcements_window::WindowTexture> notice_textures(NoticesState& state,
                                                                                     ui_toolkit::Context& ctx);

}  // namespace kestrune_ui_kit::notices
