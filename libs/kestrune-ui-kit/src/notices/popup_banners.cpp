// The banner cards: their slots, placement, entry and exit, expiry and
// drawing in the window or in small windows of their own.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "kestrune_ui_kit/notices/notice_window.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"
#include "popup_parts.hpp"

namespace kestrune_ui_kit::notices {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Keeps the banner slots in step with the selected banners and draws each slot as a moving card.
// Slots persist in NoticesState: reconcile_banner_slots adds, refreshes or marks them as leaving,
// and run_banner_slots, called after it in the same frame, places, times and draws them. A leaving
// slot stays until its exit has played out, then is not carried over. Clicks and expiry are only
// queued in f.events here; the caller applies them after drawing. The union of the in-window cards
// tells the toasts where to start.
void reconcile_banner_slots(std::vector<NoticeSlot>& slots, const std::vector<Announcement>& banners, double now) {
    for (NoticeSlot& slot : slots) {
        // left_at must keep its first value; setting it again in each frame would restart the exit
        // and the card would never go.
        if (slot.leaving) continue;
        const bool selected = std::ranges::any_of(banners, [&](const Announcement& a) {
            return a.id == slot.announcement.id;
        });
        if (!selected) {
            slot.leaving = true;
            slot.left_at = now;
        }
    }
    for (const Announcement& a : banners) {
        const auto staying = std::ranges::find_if(slots, [&](const NoticeSlot& s) {
            return !s.leaving && s.announcement.id == a.id;
        });
        if (staying != slots.end()) {
            // Only the content is replaced; entry time, remaining life and position carry on, so
            // an edited notice does not slide in again.
            staying->announcement = a;
            continue;
        }
        // At most three cards that are not leaving. With A, B and C shown, a fourth banner D waits
        // until one of them starts to leave; cards on their way out do not count.
        if (std::ranges::count_if(slots, [](const NoticeSlot& s) { return !s.leaving; }) >= 3) break;
        // A card of this id still on its way out makes room for a fresh one.
        std::erase_if(slots, [&](const NoticeSlot& s) { return s.announcement.id == a.id; });
        NoticeSlot slot;
        slot.announcement = a;
        // An infinite life fails the isfinite test in run_banner_slots, so an urgent card has no
        // countdown.
        slot.remaining =
            a.level == AnnouncementLevel::Urgent ? std::numeric_limits<double>::infinity() : banner_lifetime;
        slots.push_back(std::move(slot));
    }
}

BannerPlacement banner_placement(const NoticesState& state, ui_toolkit::Ui& ui) {
    // 255 stands for no override. Other values are capped at 2 to stay within the enum, so 7 is
    // taken as 2.
    if (state.placement_override != 255)
        return static_cast<BannerPlacement>(std::min<std::uint8_t>(state.placement_override, 2));
    // Without a host further windows are drawn inside this one.
    if (!ui.ctx().viewport_host()) return BannerPlacement::InWindow;
    const ui_toolkit::ViewportInfo& v = ui.viewport();
    // banner_work_area needs both the window's rectangle and a monitor to place a card, hence the
    // same two conditions.
    if (v.outer_rect && !v.monitors.empty()) return BannerPlacement::OwnWindows;
    return BannerPlacement::Off;
}

namespace {

// The stack position a card glides to: a value per card moving towards its
// target over the animation time.
struct BannerGlide {
    float from = 0;
    float to = 0;
    double start = 0;
    // The position last returned. It becomes the new `from` when the target changes, so a card
    // turns round without a jump.
    float value = 0;
};

float banner_glide(ui_toolkit::Ui& ui, ui_toolkit::Id id, float target, double seconds, double now) {
    BannerGlide* glide = ui.memory().get<BannerGlide>(id);
    if (!glide) {
        // A card seen for the first time starts at its target, so only later changes of the stack
        // make it glide.
        ui.memory().insert(id, BannerGlide{target, target, now, target});
        return target;
    }
    // A card at 60 on its way to 100 whose target becomes 0 starts again from 60, with the full
    // time ahead of it.
    if (glide->to != target) *glide = {glide->value, target, now, glide->value};
    // With motion turned off the time is 0; taking t as 1 avoids the division and lands on the
    // target at once.
    const double t = seconds <= 0 ? 1.0 : std::clamp((now - glide->start) / seconds, 0.0, 1.0);
    glide->value = glide->from + (glide->to - glide->from) * motion::ease_out_cubic(static_cast<float>(t));
    if (t < 1) ui.request_repaint();
    return glide->value;
}

// The work area of the monitor nearest the window's centre (left, top,
// right), in points; its whole size when it reports no work area; none
// without a monitor.
std::optional<Rect> banner_work_area(const ui_toolkit::ViewportInfo& v) {
    if (!v.outer_rect || v.monitors.empty()) return std::nullopt;
    const Vec2 centre = v.outer_rect->center();
    const ui_toolkit::MonitorInfo* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const ui_toolkit::MonitorInfo& m : v.monitors) {
        // The gap between the centre and the monitor along this axis, 0 when the centre lies
        // within it. For a monitor from 0 to 1920 and a centre at 2000, it is max(-2000, 0, 80) =
        // 80.
        const float dx = std::max({m.geometry.min.x - centre.x, 0.0f, centre.x - m.geometry.max.x});
        const float dy = std::max({m.geometry.min.y - centre.y, 0.0f, centre.y - m.geometry.max.y});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = &m;
        }
    }
    if (nearest->available.is_positive()) return nearest->available;
    const Vec2 size = nearest->geometry.size();
    // Also keeps the divisions below from dividing by zero.
    if (size.x <= 0 || size.y <= 0) return std::nullopt;
    // Takes the desktop as a grid of tiles of this size and picks the one holding the window's top
    // left corner: with a width of 1920, x = 2500 gives floor(1.3) * 1920 = 1920, and x = -100
    // gives -1920.
    const Vec2 origin{std::floor(v.outer_rect->min.x / size.x) * size.x,
                      std::floor(v.outer_rect->min.y / size.y) * size.y};
    return Rect::from_min_size(origin, size);
}

}  // namespace

void run_banner_slots(PopupFrameWork& f) {
    ui_toolkit::Ui& ui = f.ui;
    f.result.placement = banner_placement(f.state, ui);
    // The slots are left untouched here. A card that was not hovered loses the whole time since
    // its last tick once drawing resumes.
    if (f.state.banner_slots.empty() || f.result.placement == BannerPlacement::Off || ui.viewport().minimized) return;
    const bool in_window = f.result.placement == BannerPlacement::InWindow;
    const double motion_time = motion::reduced(ui.ctx()) ? 0.0 : banner_motion;
    const bool capture = capture_mode_enabled();
    // Everything that divides by motion_time in the loop below must check this first, as it covers
    // a time of 0.
    const bool instant = motion_time <= 0 || capture;
    const Rect area = ui.screen_rect();
    // In the window, a width of 400 gives 376, 1000 gives the full 560, and 150 still gives 200,
    // wider than the window itself.
    const float width = in_window ? std::clamp(area.width() - 24, 200.0f, 560.0f) : 560.0f;
    const std::optional<Rect> work = in_window ? std::nullopt : banner_work_area(ui.viewport());
    const ui_toolkit::Id salt = ui_toolkit::Id::from_value(f.state.id_salt);
    const double now = f.now;
    float stack = 0;
    std::vector<NoticeSlot> kept;
    for (NoticeSlot& slot : f.state.banner_slots) {
        const Announcement& a = slot.announcement;
        const NoticeTextureInfo texture = popup_texture_of(f, a);
        const NoticeCardLayout layout =
            layout_notice_card(ui.ctx(), f.args.palette, NoticeCardKind::Banner, width, a, texture.size, f.args.texts);
        const float h = layout.height;
        // Set at the first drawing and not when the slot is made, so a card added while the window
        // was minimized still slides in.
        if (!slot.entered_at) slot.entered_at = now;
        const float entry =
            instant ? 1.0f
                    : motion::ease_out_cubic(static_cast<float>((now - *slot.entered_at) / motion_time));
        float exit = 0;
        if (slot.leaving) {
            // Skipping the push into `kept` is what removes a slot.
            if (instant) continue;
            const float u = std::clamp(static_cast<float>((now - slot.left_at) / motion_time), 0.0f, 1.0f);
            // Starts slowly and speeds up: halfway through the time, the exit has covered 0.125 of
            // the way.
            exit = u * u * u;
            if (exit >= 1) continue;
            ui.request_repaint();
        }
        if (entry < 1) ui.request_repaint();
        slot.y = banner_glide(ui, salt.with("top_y").with(a.id), stack, motion_time, now);
        // The distance that takes the card fully above the stack's start. With y = 108 and h = 100
        // it is 228, so at entry 0 the offset is -120 and the card's lower edge sits at -20.
        const float travel = slot.y + h + 20;
        const float offset = slot.y - (1 - entry) * travel - exit * travel;
        // A leaving card takes no room, so the cards after it glide up while it is still moving
        // out.
        if (!slot.leaving) stack += h + 8;

        // Life runs down only once the card has fully arrived.
        if (!slot.leaving && entry >= 1 && std::isfinite(slot.remaining)) {
            bool expired = false;
            // Hovering pauses the countdown: the clock moves on, but no time is taken off.
            // `hovered` comes from the previous drawing, as this frame's card is not drawn yet.
            if (!slot.ticked_at || slot.hovered) {
                slot.ticked_at = now;
                if (slot.remaining <= 0)
                    expired = true;
                else if (!slot.hovered)
                    ui.request_repaint_after(std::max(slot.remaining, 0.05));
            } else {
                // The lower bound of 0 keeps a clock that steps back from adding life.
                slot.remaining -= std::max(now - *slot.ticked_at, 0.0);
                slot.ticked_at = now;
                if (slot.remaining <= 0)
                    expired = true;
                else
                    ui.request_repaint_after(std::max(slot.remaining, 0.05));
            }
            if (expired) {
                // The event takes its own copy of the announcement, since `a` refers into the
                // slot, which is moved away at the end of this pass.
                f.events.push_back({a, AnnouncementStyle::Banner, notice_action::Expired{}});
                // Set before drawing, so the card is already inert in this frame and cannot report
                // a click besides its expiry.
                slot.leaving = true;
                slot.left_at = now;
            }
        }

        const ui_toolkit::Id layer = salt.with("top").with(a.id).with("area");
        const NoticeCardArgs card_args{.palette = f.args.palette,
                                       .texts = f.args.texts,
                                       .announcement = a,
                                       .layout = layout,
                                       .image = texture.texture,
                                       .salt = layer,
                                       .interactive = !slot.leaving};
        // The card's result and whether it is hovered. Stays empty when cards have their own
        // windows but no work area was found.
        std::optional<std::pair<NoticeCardResult, bool>> drawn;
        if (in_window) {
            const Vec2 pos{std::round((area.min.x + area.max.x) / 2 - width / 2),
                           std::round(offset + f.args.top_inset + 8)};
            ui.area({.id = layer,
                     .order = ui_toolkit::Order::Foreground,
                     .fixed_pos = pos,
                     .size = Vec2{width, h},
                     .interactable = !slot.leaving,
                     .constrain = false},
                    [&](ui_toolkit::Ui& body) { drawn = banner_card_frame(body, body.max_rect().min, card_args); });
            if (!slot.leaving)
                f.banner_union = f.banner_union ? f.banner_union->union_with(drawn->first.record.rect)
                                                : drawn->first.record.rect;
        } else if (work) {
            Vec2 pos{std::round((work->min.x + work->max.x) / 2 - width / 2), std::round(offset + work->min.y + 12)};
            // During capture the window is put far off to the left, with y no higher than 0.
            if (capture) pos = {-32000, std::max(pos.y, 0.0f)};
            const std::string title = fmt::format("{}: {}", f.args.texts.popup_title, a.title);
            ui_toolkit::ViewportOptions options{.title = title,
                                                .size = {width, h},
                                                .clear_color = f.args.palette.surface(),
                                                .position = pos,
                                                .frameless = true,
                                                .no_activate = true,
                                                .no_taskbar = true,
                                                .resizable = false};
            // The callback captures locals by reference and fills `drawn`, so it has to run within
            // this call.
            ui.show_viewport(ui_toolkit::Id::from(title), options, [&](ui_toolkit::Ui& window) {
                notice_window_content(window, title, f.args.palette, {width, h},
                                      static_cast<std::uint8_t>(a.level),
                                      [&](ui_toolkit::Ui& inner, Vec2 origin, const KitColors&) {
                                          NoticeCardResult r = card(inner, origin, card_args);
                                          const auto pointer = inner.input().pointer();
                                          const bool inside = pointer && r.record.rect.contains(*pointer);
                                          drawn.emplace(std::move(r), inside);
                                          // The real result has gone into `drawn`, with an action
                                          // type that belongs to these cards; this empty one only
                                          // satisfies the callback.
                                          return kestrune_ui_kit::NoticeCardResult{};
                                      },
                                      false);
            });
        }
        if (drawn) {
            f.result.records.push_back(drawn->first.record);
            slot.hovered = drawn->second;
            // The check on `leaving` lets a card report one action at most.
            if (drawn->first.action && !slot.leaving) {
                slot.leaving = true;
                slot.left_at = now;
                f.events.push_back({a, AnnouncementStyle::Banner, *drawn->first.action});
                ui.request_repaint();
            }
        } else {
            // A card that was not drawn cannot be under the pointer; a hover left over from
            // earlier would go on pausing its life.
            slot.hovered = false;
        }
        kept.push_back(std::move(slot));
    }
    f.state.banner_slots = std::move(kept);
}

}  // namespace kestrune_ui_kit::notices
