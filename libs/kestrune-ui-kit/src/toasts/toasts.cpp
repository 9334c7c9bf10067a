/*
 * Owns the list of toasts and connects it to the card stack: pushes funnel into one add step that
 * merges repeats and limits the list, and the per-frame show expires toasts, draws the rest and
 * turns the stack's report into removals and an action code. Start times live in the list, and the
 * stack only reads them through views, so pausing under the pointer is done by moving the stored
 * time.
 */
#include "kestrune_ui_kit/toasts/toasts.hpp"

#include <algorithm>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/toasts/toast_clearance.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The key takes part, so toasts with the same text but different keys stay apart. The id and start
// time do not.
bool same_toast(const Toast& t, const Toast& u) {
    return t.level == u.level && t.message == u.message && t.detail == u.detail && t.action_label == u.action_label &&
           t.action == u.action && t.key == u.key;
}

// Distance from the screen's bottom to the top of the status panel of the
// last frame, or its usual height when there is none.
float status_inset(ui_toolkit::Ui& ui) {
    auto status = ui.last_area_rect(ui_toolkit::Id::from("status"));
    return status ? ui.screen_rect().max.y - status->min.y : 34.0f;
}

}  // namespace

void Toasts::push(ToastLevel level, std::string message, std::string detail) {
    push(level, std::move(message), std::move(detail), std::nullopt, toast_action::None{});
}

void Toasts::push(ToastLevel level, std::string message, std::string detail, std::optional<std::string> action_label,
                  ToastAction action) {
    add(Toast{.message = std::move(message),
              .detail = std::move(detail),
              .action_label = std::move(action_label),
              .action = std::move(action),
              .level = level});
}

// Returns the id of the new toast or, for a repeat with the same key and content, the id it
// already had.
std::uint64_t Toasts::push_keyed(ToastLevel level, std::string message, std::string detail, std::string key) {
    return add(
        Toast{.message = std::move(message), .detail = std::move(detail), .level = level, .key = std::move(key)});
}

// Every push ends here. The id on the passed toast is overwritten for a new entry and ignored for
// a repeat, where the stored one survives.
std::uint64_t Toasts::add(Toast toast) {
    auto same = std::find_if(items_.begin(), items_.end(), [&](const Toast& t) { return same_toast(t, toast); });
    if (same != items_.end()) {
        // The repeat restarts the countdown and becomes the newest.
        Toast t = std::move(*same);
        t.shown_at.reset();
        // Appending first could invalidate the iterator, so the emptied element goes before the
        // push_back.
        items_.erase(same);
        items_.push_back(std::move(t));
        return items_.back().id;
    }
    toast.id = next_id_++;
    // Kept aside because the toast is moved into the list next, and the loop below may even evict
    // it.
    const std::uint64_t id = toast.id;
    items_.push_back(std::move(toast));
    // Among equal levels the first in the list goes, which is the one pushed or repeated longest
    // ago.
    while (items_.size() > max_items) {
        auto lowest = std::min_element(items_.begin(), items_.end(),
                                       [](const Toast& a, const Toast& b) { return a.level < b.level; });
        items_.erase(lowest);
    }
    return id;
}

void Toasts::push_action(ToastLevel level, std::string message, std::string detail, std::string label,
                         std::uint8_t code) {
    push(level, std::move(message), std::move(detail), std::move(label), toast_action::Code{code});
}

// Meant to run once per frame, since the time between two calls is what a hovered toast's
// countdown is held back by.
std::uint8_t Toasts::show(ui_toolkit::Ui& ui, float extra_bottom) {
    toast::set_close_label(ui.ctx(), close_label);
    const float bottom = std::max(0.0f, extra_bottom) + status_inset(ui) + 8;
    const WidgetTheme theme = widget_theme(current_palette(ui.ctx()));
    const double now = ui.time();
    const double dt = last_frame_time_ ? std::max(0.0, now - *last_frame_time_) : 0.0;
    last_frame_time_ = now;
    // Has to precede both the expiry test and the views, which dereference the start time without
    // checking it.
    for (Toast& t : items_)
        if (!t.shown_at) t.shown_at = now;
    std::erase_if(items_,
                  [now](const Toast& t) { return t.level <= ToastLevel::Success && now - *t.shown_at >= lifetime; });

    // Built one for one from the list after expiry; the indices in the report are valid only while
    // the list keeps this order.
    std::vector<toast::ToastView> views;
    views.reserve(items_.size());
    for (const Toast& t : items_)
        views.push_back({.action_label = t.action_label,
                         .message = t.message,
                         .detail = t.detail,
                         .shown_at = *t.shown_at,
                         .level = static_cast<std::uint8_t>(t.level)});
    // Captures the Ui by reference, which holds because the stack is drawn before this function
    // returns.
    const auto status_icon = [&ui](ui_toolkit::Painter& p, Rect r, std::uint8_t level, Color c) {
        paint_status_icon(ui.ctx(), p, r, level, c);
    };
    // A region the frame keeps clear moves the stack left of it; otherwise
    // it stands 12 points from the right edge.
    const Rect screen = ui.screen_rect();
    // The width must come from the same function the stack uses, or the limit at the screen's left
    // edge would be worked out for another card size.
    const Vec2 anchor =
        toast::stack_anchor(screen, bottom, toast::take_clearance(ui.ctx()), toast::card_width(screen.width()));
    const toast::ToastStackResult report =
        toast::card(ui, theme, anchor, views, status_icon, nullptr, ui_toolkit::Id::from("kestrune_ui_kit::toasts"));

    if (report.hovered && *report.hovered < items_.size()) {
        // The countdown stands still under the pointer.
        Toast& t = items_[*report.hovered];
        // Cancels the time this frame added: a start of 5.0 with a frame of 0.02 becomes 5.02, so
        // the age does not grow.
        if (t.shown_at) t.shown_at = std::min(now, *t.shown_at + dt);
    }
    if (!report.click || report.click->first >= items_.size()) return no_toast_action;
    if (report.click->second == toast::ToastClick::Dismiss) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(report.click->first));
        return no_toast_action;
    }
    {
        const Toast& t = items_[report.click->first];
        // Stays empty for a toast without an action, which then remains in the list.
        std::optional<std::uint8_t> code;
        if (auto* c = std::get_if<toast_action::Code>(&t.action)) code = c->code;
        if (std::holds_alternative<toast_action::Pair>(t.action)) code = 0;
        if (code) {
            // A copy, since t points into the list being erased from.
            const std::uint64_t id = t.id;
            std::erase_if(items_, [id](const Toast& x) { return x.id == id; });
            return *code;
        }
    }
    return no_toast_action;
}

}  // namespace kestrune_ui_kit
