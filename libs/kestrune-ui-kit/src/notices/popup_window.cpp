// The notices popup's frame: selection, banners, toasts, the bottom banner,
// the modal popup, and what the user did with them.
#include "kestrune_ui_kit/notices/popup.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "kestrune_ui_kit/notices/frame.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"
#include "popup_parts.hpp"

namespace kestrune_ui_kit::notices {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Runs one frame of the notices and applies what the user did. popup_window selects the notices,
// reconciles and draws the banners, then the toasts, the bottom banner and the modal popup, and
// only then handles the queued events and polls links that are still opening. That order matters:
// the toasts need the banners' extent, and events must not change marks while the selection is
// being drawn. PopupFrameWork carries the shared state, the event queue and the result through
// these steps.
NoticeTextureInfo popup_texture_of(PopupFrameWork& f, const Announcement& a) {
    if (!a.image_url) return {};
    const auto texture = notice_image_texture(f.state, f.ui.ctx(), *a.image_url);
    // No texture yet is not an error: the card is laid out with an empty image size and laid out
    // anew in the frame where the picture is ready.
    if (!texture) return {};
    return {texture->texture,
            Vec2{static_cast<float>(texture->width), static_cast<float>(texture->height)}};
}

NoticeCardResult show_notice_area(ui_toolkit::Ui& ui, std::uint64_t id_salt, AnnouncementStyle presentation,
                                  const Announcement& announcement, const NoticeCardLayout& layout,
                                  std::optional<ui_toolkit::TextureId> texture, Vec2 pos, float opacity,
                                  const KitColors& palette, const NoticeTexts& texts) {
    // The style is part of the id, so a toast and a bottom banner of the same announcement do not
    // share an area.
    const ui_toolkit::Id layer = ui_toolkit::Id::from_value(id_salt)
                                     .with(presentation == AnnouncementStyle::Bottom ? "bottom" : "toast")
                                     .with(announcement.id)
                                     .with("area");
    std::optional<NoticeCardResult> result;
    ui.area({.id = layer,
             .order = ui_toolkit::Order::Foreground,
             .fixed_pos = pos,
             .size = Vec2{layout.width, layout.height},
             .constrain = false},
            [&](ui_toolkit::Ui& body) {
                result = area_card_frame(body, std::nullopt, opacity, body.max_rect().min,
                                         {.palette = palette,
                                          .texts = texts,
                                          .announcement = announcement,
                                          .layout = layout,
                                          .image = texture,
                                          .salt = layer});
            });
    // Relies on ui.area having run the callback before it returned, as nothing else fills
    // `result`.
    return std::move(*result);
}

namespace {

void popup_window_toasts(PopupFrameWork& f, const NoticeSelection& selection) {
    ui_toolkit::Ui& ui = f.ui;
    const Rect area = ui.screen_rect();
    const float width = std::clamp(area.width() - 24, 200.0f, 340.0f);
    // Right-aligned with a margin of 12: a screen from 0 to 1000 gives a width of 340 and x = 648.
    const float x = area.max.x - 12 - width;
    float y = f.args.top_inset;
    // Under the banners only where they cover the toasts' column.
    if (f.banner_union && f.banner_union->max.x > x && x + width > f.banner_union->min.x) y = f.banner_union->max.y;
    y += 8;
    for (const Announcement& a : selection.toasts) {
        const NoticeTextureInfo texture = popup_texture_of(f, a);
        const NoticeCardLayout layout =
            layout_notice_card(ui.ctx(), f.args.palette, NoticeCardKind::Toast, width, a, texture.size, f.args.texts);
        // try_emplace keeps the time of the first sight, so the entry animation does not start
        // over in each frame.
        const double seen = f.state.first_seen.try_emplace(a.id, f.now).first->second;
        const float p = motion::progress_since(ui, seen, MotionSpeed::Slow);
        // The toast drops in by 8 while it fades in: at p = 0.5 it sits 4 above its place.
        NoticeCardResult r = show_notice_area(ui, f.state.id_salt, AnnouncementStyle::Toast, a, layout,
                                              texture.texture, {x, y - 8 * (1 - p)}, p, f.args.palette, f.args.texts);
        f.result.records.push_back(r.record);
        if (r.action) f.events.push_back({a, AnnouncementStyle::Toast, *r.action});
        // Steps by the full height whatever the progress, so toasts below do not shift while one
        // is coming in.
        y += layout.height + 8;
    }
}

void popup_window_bottom(PopupFrameWork& f, const Announcement& a) {
    ui_toolkit::Ui& ui = f.ui;
    const Rect area = ui.screen_rect();
    const float width = std::clamp(area.width() - 24, 200.0f, 760.0f);
    const float x = std::round((area.min.x + area.max.x) / 2 - width / 2);
    const NoticeTextureInfo texture = popup_texture_of(f, a);
    const NoticeCardLayout layout =
        layout_notice_card(ui.ctx(), f.args.palette, NoticeCardKind::Bottom, width, a, texture.size, f.args.texts);
    const double seen = f.state.first_seen.try_emplace(a.id, f.now).first->second;
    const float p = motion::progress_since(ui, seen, MotionSpeed::Slow);
    // Rises by 24 into place. With an edge at 600 and a height of 60, y goes from 556 at p = 0 to
    // 532 at p = 1.
    const float y = f.args.bottom_edge - 8 - layout.height + 24 * (1 - p);
    NoticeCardResult r = show_notice_area(ui, f.state.id_salt, AnnouncementStyle::Bottom, a, layout, texture.texture,
                                          {x, y}, p, f.args.palette, f.args.texts);
    // The reserved room grows with the entry, from 0 to the card's height plus 8, so the content
    // above is not pushed in one jump.
    f.result.bottom_reserve = p * (layout.height + 8);
    f.result.records.push_back(r.record);
    if (r.action) f.events.push_back({a, AnnouncementStyle::Bottom, *r.action});
}

void popup_window_events(PopupFrameWork& f, std::string_view today) {
    NoticesState& state = f.state;
    for (NoticeEvent& event : f.events) {
        // Opening a link is the one action that can wait for an outcome; the others are applied at
        // once.
        if (const auto* open = std::get_if<notice_action::Open>(&event.action)) {
            if (state.open_links) {
                browser::OpenOutcome started = state.open_link(open->link);
                if (auto* launched = std::get_if<browser::Launched>(&started)) {
                    // Gone at once; recorded only when the opener says it worked.
                    state.handled_ids.insert(event.announcement.id);
                    state.pending_opens.push_back(
                        {event.announcement, open->link, event.presentation, std::move(launched->outcome)});
                }
                // Skips apply_notice_action: a launched link is recorded by
                // popup_window_poll_opens, and one that did not launch leaves no trace, so the
                // notice can be selected again.
                continue;
            }
            // With open_links off, the caller gets the link and the action counts as done right
            // away. If several links come up in one frame, the last one is kept.
            f.result.link_url = open->link;
        }
        // The call stands left of `||` so that it runs for each event, also once marks_changed is
        // true.
        f.result.marks_changed = apply_notice_action(event.announcement, event.presentation, event.action,
                                                     f.args.marks, state.handled_ids, today) ||
                                 f.result.marks_changed;
    }
}

void popup_window_poll_opens(PopupFrameWork& f, std::string_view today) {
    NoticesState& state = f.state;
    std::vector<PendingLinkOpen> waiting;
    for (PendingLinkOpen& open : state.pending_opens) {
        // Asks without blocking. An invalid future is not waited for and falls through as a failed
        // open.
        if (open.opener.valid() && open.opener.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            waiting.push_back(std::move(open));
            continue;
        }
        bool worked = false;
        if (open.opener.valid()) {
            try {
                // get() may be called once per future; the entry is not put into `waiting`, so it
                // is not polled again.
                worked = open.opener.get();
            } catch (const std::future_error&) {
                worked = false;  // the opener went without a word
            }
        }
        if (worked) {
            f.result.link_url = open.url;
            // Applied with the day of this frame, which can be later than the day of the click.
            f.result.marks_changed = apply_notice_action(open.announcement, open.presentation,
                                                         notice_action::Open{open.url}, f.args.marks,
                                                         state.handled_ids, today) ||
                                     f.result.marks_changed;
        } else {
            // Undoes the insert made when the link was launched, and the repaint lets the next
            // selection consider the notice again.
            state.handled_ids.erase(open.announcement.id);
            f.ui.request_repaint();
        }
    }
    state.pending_opens = std::move(waiting);
    // Nothing else may wake the window while a link is opening, so a frame is asked for to poll it
    // again.
    if (!state.pending_opens.empty()) f.ui.request_repaint_after(0.05);
}

}  // namespace

NoticesPopupResult popup_window(NoticesState& state, ui_toolkit::Ui& ui, const NoticesPopupArgs& args) {
    PopupFrameWork f{.state = state, .ui = ui, .args = args, .now = ui.time()};
    // A fixed day replaces the local one. Otherwise the offset in the state decides, which
    // run_frame sets just before this call.
    const std::string today = state.fixed_day ? *state.fixed_day : local_day_text(state.utc_offset_minutes);
    // Made once and used for the whole frame, so an action taken now changes what is selected only
    // from the next frame on.
    const NoticeSelection selection = select_notices(state.announcements, args.marks, state.handled_ids, today);
    reconcile_banner_slots(state.banner_slots, selection.banners, f.now);
    run_banner_slots(f);
    popup_window_toasts(f, selection);
    if (selection.bottom) popup_window_bottom(f, *selection.bottom);
    // A selected popup that is not allowed now is only left undrawn; no mark is made, so it can
    // still appear later.
    if (selection.popup && args.popup_allowed) run_notice_popup_dialog(f, *selection.popup);
    popup_window_events(f, today);
    popup_window_poll_opens(f, today);
    // Forgets the times of notices that are no longer a toast or the bottom banner, so one that
    // returns plays its entry again. This also keeps the map from growing with each notice ever
    // shown.
    std::erase_if(state.first_seen, [&](const auto& entry) {
        const bool toast = std::ranges::any_of(selection.toasts, [&](const Announcement& a) {
            return a.id == entry.first;
        });
        return !toast && !(selection.bottom && selection.bottom->id == entry.first);
    });
    return std::move(f.result);
}

}  // namespace kestrune_ui_kit::notices
