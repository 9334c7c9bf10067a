#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestrune_ui_kit/notices/popup.hpp"
#include "kestrune_ui_kit/notices/selection.hpp"

// What the parts of one popup frame share.
namespace kestrune_ui_kit::notices {

struct NoticeEvent {
    Announcement announcement{};
    AnnouncementStyle presentation = AnnouncementStyle::Banner;
    NoticeAction action{};
};

struct PopupFrameWork {
    NoticesState& state;
    ui_toolkit::Ui& ui;
    const NoticesPopupArgs& args;
    double now = 0;
    NoticesPopupResult result{};
    std::vector<NoticeEvent> events{};
    // The banner cards drawn in the window this frame that are not leaving.
    std::optional<ui_toolkit::Rect> banner_union{};
};

// The texture of an announcement's image and its pixel size, when ready.
struct NoticeTextureInfo {
    std::optional<ui_toolkit::TextureId> texture{};
    NoticeImageSize size{};
};
NoticeTextureInfo popup_texture_of(PopupFrameWork& f, const Announcement& a);

void reconcile_banner_slots(std::vector<NoticeSlot>& slots, const std::vector<Announcement>& banners, double now);
void run_banner_slots(PopupFrameWork& f);
void run_notice_popup_dialog(PopupFrameWork& f, const Announcement& a);

}  // namespace kestrune_ui_kit::notices
