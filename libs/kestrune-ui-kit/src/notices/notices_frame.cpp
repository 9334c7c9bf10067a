// The notices' per-frame driver over `NoticesState`.
#include <algorithm>
#include <chrono>

#include "kestrune_ui_kit/announcements/feed.hpp"
#include "kestrune_ui_kit/announcements/marks.hpp"
#include "kestrune_ui_kit/notices/frame.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_ui_kit::notices {

// Drives one frame of the notices: run_frame runs the popup parts first, then the announcements
// window if it is open, and gathers what both changed into one output. Images and running link
// opens live in NoticesState between frames, so a link started in one frame is polled in later
// ones. The texture helpers upload a fetched picture on first use and keep the texture in
// state.images, where later frames find it.
std::optional<announcements_window::WindowTexture> notice_image_texture(NoticesState& state,
                                                                        ui_toolkit::Context& ctx,
                                                                        const std::string& address) {
    const auto it = state.images.find(address);
    if (it == state.images.end()) return std::nullopt;
    if (const auto* ready = std::get_if<NoticeImageReady>(&it->second))
        return announcements_window::WindowTexture{ready->texture, ready->width, ready->height};
    const auto* fetched = std::get_if<NoticeImageFetched>(&it->second);
    // An unusable entry or a null picture gives no texture and leaves the entry as it was.
    if (!fetched || !fetched->image) return std::nullopt;
    // The worker decoded it; here it is only uploaded.
    const ui_toolkit::Image& image = *fetched->image;
    const NoticeImageReady ready{ctx.load_texture(image, ui_toolkit::TextureFilter::Linear), image.width,
                                 image.height};
    // Replacing the entry drops its hold on the decoded picture, so `image` must not be read after
    // this line; `ready` already carries the size.
    it->second = ready;
    return announcements_window::WindowTexture{ready.texture, ready.width, ready.height};
}

std::unordered_map<std::string, announcements_window::WindowTexture> notice_textures(NoticesState& state,
                                                                                     ui_toolkit::Context& ctx) {
    std::unordered_map<std::string, announcements_window::WindowTexture> out;
    for (const std::string& address : distinct_image_urls(state.announcements))
        if (auto texture = notice_image_texture(state, ctx, address)) out.emplace(address, *texture);
    return out;
}

namespace {

// Drops the opens whose opener has reported; true while some are waiting.
bool notices_frame_poll_opens(std::vector<browser::Launched>& opens) {
    // A zero wait only asks whether the future is ready, so the frame does not block. The result
    // is not read, since no mark depends on whether a window link opened.
    std::erase_if(opens, [](browser::Launched& open) {
        return !open.outcome.valid() || open.outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    return !opens.empty();
}

}  // namespace

NoticesFrameOutput run_frame(NoticesState& state, ui_toolkit::Ui& ui, AnnouncementMarks& marks,
                             const NoticesFrameParams& params) {
    NoticesFrameOutput out;
    state.utc_offset_minutes = params.utc_offset_minutes;
    // Runs before the window marks anything read, so the selection sees the marks as they stood at
    // the start of the frame. An open window holds back the modal popup only; banners and toasts
    // still run.
    out.popup = popup_window(state, ui,
                             {.palette = params.palette,
                              .texts = params.texts,
                              .marks = marks,
                              .top_inset = params.top_inset,
                              .bottom_edge = params.bottom_edge,
                              .popup_allowed = params.popup_allowed && !params.window_open});
    out.marks_changed = out.popup.marks_changed;
    if (params.window_open) {
        // What the window lists counts as read in every frame it is open.
        for (const Announcement& a : state.announcements)
            if (std::ranges::find(marks.read, a.id) == marks.read.end())
                out.marks_changed = remember_seen_id(marks.read, a.id) || out.marks_changed;
        const auto textures = notice_textures(state, ui.ctx());
        const std::vector<Announcement> list = state.announcements;
        auto window = announcements_window::show(
            ui, {.list = list,
                 .textures = textures,
                 .marks = marks,
                 .palette = params.palette,
                 .texts = params.texts,
                 .language = params.language,
                 .utc_offset_minutes = params.utc_offset_minutes,
                 .feed_status = params.feed_status,
                 .id = ui_toolkit::Id::from("kestrune-announcements-window")});
        // Only a launched open has a future to keep. With open_links off, the link stays in the
        // output for the caller.
        if (window.link && state.open_links) {
            if (auto opened = state.open_link(*window.link); auto* launched = std::get_if<browser::Launched>(&opened))
                state.window_link_opens.push_back(std::move(*launched));
            // Cleared even when the launch failed, so the caller does not open the same link
            // again.
            window.link.reset();
        }
        if (window.restore) {
            const std::string_view id = vorlinth_domain::trim_ws(*window.restore);
            // Comparing sizes tells whether the erase removed an id; restoring one that was not
            // dismissed reports no change.
            const std::size_t before = marks.dismissed.size();
            std::erase(marks.dismissed, id);
            state.handled_ids.erase(*window.restore);
            // The popup parts have already run in this frame, so a restored notice can only come
            // back in the next one.
            ui.ctx().repaint().request();
            out.marks_changed = out.marks_changed || marks.dismissed.size() != before;
        }
        out.window = std::move(window);
    }
    if (notices_frame_poll_opens(state.window_link_opens)) ui.request_repaint_after(0.05);
    return out;
}

}  // namespace kestrune_ui_kit::notices
