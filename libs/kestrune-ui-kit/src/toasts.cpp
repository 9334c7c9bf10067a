/*
 * Keeps a short list of toasts and draws them as a stack of cards above the status panel. Pushing
 * adds a toast, or moves an identical one to the newest place, and drops the lowest level when the
 * list outgrows its limit. Showing is the per-frame step: it stamps and expires toasts, hands card
 * views to the drawing code, then applies the reported hover or click to the list by index. The
 * drawing code reports what happened and leaves the list alone; the close button's label reaches
 * it through the context's memory.
 */
#include "kestrune_ui_kit/toasts.hpp"

#include <algorithm>

#include "kestrune_ui_kit/widgets.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The id and the start time are left out, since they differ between otherwise equal toasts. A
// different action alone is enough to make a separate toast.
bool same_toast(const Toast& t, ToastLevel level, const std::string& message, const std::string& detail,
                const std::optional<std::string>& label, const ToastAction& action) {
    return t.level == level && t.message == message && t.detail == detail && t.action_label == label &&
           t.action == action;
}

// A filled disc in the level's colour: the status icon of a card.
void paint_level_disc(ui_toolkit::Painter& p, Rect r, ToastLevel, Color color) {
    // For the 16 by 16 rect that the card passes, the radius is 6.4.
    p.circle(r.center(), std::min(r.width(), r.height()) * 0.4f, color);
}

// Info leaves the switch and shares the last return with any value outside the enum, so there is a
// colour for every input.
Color level_color(const KitColors& k, ToastLevel level) {
    switch (level) {
        case ToastLevel::Success:
            return k.slots[14];
        case ToastLevel::Warning:
            return k.slots[15];
        case ToastLevel::Error:
            return k.slots[13];
        case ToastLevel::Info:
            break;
    }
    return k.slots[9];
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
    // The search has to come before the moves below, because it compares against the arguments by
    // reference.
    auto same = std::find_if(items_.begin(), items_.end(), [&](const Toast& t) {
        return same_toast(t, level, message, detail, action_label, action);
    });
    if (same != items_.end()) {
        // The repeat restarts the countdown and becomes the newest.
        Toast t = std::move(*same);
        // With the start time empty, the next show stamps the toast again.
        t.shown_at.reset();
        // Erase before appending: push_back could invalidate the iterator. A repeat keeps its old
        // id, so next_id_ advances only for new toasts.
        items_.erase(same);
        items_.push_back(std::move(t));
        return;
    }
    items_.push_back(Toast{.message = std::move(message),
                           .detail = std::move(detail),
                           .action_label = std::move(action_label),
                           .action = std::move(action),
                           .id = next_id_++,
                           .level = level});
    // min_element returns the first of equal levels, so the oldest toast of the lowest level goes.
    // The new toast is not exempt: an Info pushed onto a list full of Errors is itself the lowest
    // and is dropped at once.
    while (items_.size() > max_items) {
        auto lowest = std::min_element(items_.begin(), items_.end(),
                                       [](const Toast& a, const Toast& b) { return a.level < b.level; });
        items_.erase(lowest);
    }
}

// Gives the toast a button. When it is clicked, show removes the toast and returns this code.
void Toasts::push_action(ToastLevel level, std::string message, std::string detail, std::string label,
                         std::uint8_t code) {
    push(level, std::move(message), std::move(detail), std::move(label), toast_action::Code{code});
}

// Returns the code of the action clicked in this frame, or no_toast_action. The list must not
// change between building the views and reading the report, because the report names cards by
// their index.
std::uint8_t Toasts::show(ui_toolkit::Ui& ui, float extra_bottom) {
    toast::set_close_label(ui.ctx(), close_label);
    // A negative extra counts as zero. With no extra and no status panel this is 0 + 34 + 8 = 42
    // points from the bottom.
    const float bottom = std::max(0.0f, extra_bottom) + status_inset(ui) + 8;
    const KitColors colors = to_kit_colors(current_palette(ui.ctx()));
    const double now = ui.time();
    // Time since the previous show, zero on the first one and if the clock steps back. It is used
    // below to hold a hovered countdown.
    const double dt = last_frame_time_ ? std::max(0.0, now - *last_frame_time_) : 0.0;
    last_frame_time_ = now;
    // The countdown starts at the first frame that shows the toast, not at the push, and the
    // expiry test below relies on each start time being set.
    for (Toast& t : items_)
        if (!t.shown_at) t.shown_at = now;
    // Only levels up to Success expire; the higher ones stay until they are clicked away or pushed
    // out.
    std::erase_if(items_,
                  [now](const Toast& t) { return t.level <= ToastLevel::Success && now - *t.shown_at >= lifetime; });

    std::vector<toast::CardView> views;
    views.reserve(items_.size());
    for (const Toast& t : items_)
        views.push_back({t.action_label.value_or(""), t.message, t.detail, t.shown_at, t.level});
    const Rect screen = ui.screen_rect();
    const toast::CardReport report = toast::card(ui, colors, {screen.max.x - 12, screen.max.y - bottom}, views,
                                                 paint_level_disc, ui_toolkit::Id::from("kestrune_ui_kit::toasts"));

    if (report.hovered && *report.hovered < items_.size()) {
        // The countdown stands still under the pointer.
        Toast& t = items_[*report.hovered];
        // Moving the start by the frame's length keeps the age constant: at 10.0 with a start of
        // 8.0 and a frame of 0.1 the start becomes 8.1, so the age is 1.9 again, as in the frame
        // before. The cap at now keeps the start out of the future.
        if (t.shown_at) t.shown_at = std::min(now, *t.shown_at + dt);
    }
    // A close wins over an action reported in the same frame.
    if (report.closed && *report.closed < items_.size()) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*report.closed));
        return no_toast_action;
    }
    if (report.action && *report.action < items_.size()) {
        const Toast& t = items_[*report.action];
        // Code yields its own number and Pair yields 0. None leaves this empty, so the toast stays
        // and no action is returned.
        std::optional<std::uint8_t> code;
        if (auto* c = std::get_if<toast_action::Code>(&t.action)) code = c->code;
        if (std::holds_alternative<toast_action::Pair>(t.action)) code = 0;
        if (code) {
            // Copied out because t refers into the list that the next statement changes.
            const std::uint64_t id = t.id;
            std::erase_if(items_, [id](const Toast& x) { return x.id == id; });
            return *code;
        }
    }
    return no_toast_action;
}

namespace toast {

namespace {

const ui_toolkit::Id close_label_id = ui_toolkit::Id::from("kestrune_ui_kit::toast::close_label");
// Fixed row heights, shared by card_height and the drawing below; the two must agree or the
// contents leave their card.
constexpr float pad = 12, message_h = 18, detail_h = 16, button_h = 24, close_size = 20;

ui_toolkit::TextFormat font(float size, Color color) {
    ui_toolkit::TextFormat f;
    f.size = size;
    f.color = color;
    return f;
}

}  // namespace

void set_close_label(ui_toolkit::Context& ctx, std::string text) {
    ctx.memory().insert(close_label_id, std::move(text));
}

// A bare message takes 12 + 18 + 12 = 42 points; a detail adds 16 and a button 6 + 24, so a card
// with both is 88 high.
float card_height(const CardView& view) {
    return pad + message_h + (view.detail.empty() ? 0 : detail_h) + (view.action_label.empty() ? 0 : 6 + button_h) +
           pad;
}

// The anchor is the bottom right corner of the stack. Cards run downwards in the order given, so
// the last one sits nearest the anchor.
CardReport card(ui_toolkit::Ui& ui, const KitColors& colors, Vec2 anchor, std::span<const CardView> cards,
                const StatusIconPainter& status_icon, ui_toolkit::Id area) {
    CardReport report;
    if (cards.empty()) return report;
    constexpr float gap = 8;
    float total = 0;
    for (const CardView& c : cards)
        total += card_height(c) + gap;
    // No gap follows the last card: heights of 42 and 58 give 42 + 8 + 58 = 108.
    total -= gap;
    const std::string* stored = ui.memory().get<std::string>(close_label_id);
    const std::string close_text = stored ? *stored : std::string();
    ui.area(
        {.id = area,
         .order = ui_toolkit::Order::Foreground,
         .fixed_pos = anchor - Vec2{card_width, total},
         .size = Vec2{card_width, total}},
        [&](ui_toolkit::Ui& ui) {
            float y = anchor.y - total;
            for (std::size_t i = 0; i < cards.size(); ++i) {
                const CardView& c = cards[i];
                const Rect r = Rect::from_min_size({anchor.x - card_width, y}, {card_width, card_height(c)});
                y = r.max.y + gap;
                const ui_toolkit::Id id = area.with(std::to_string(i));
                auto body = ui.interact(r, id, ui_toolkit::Sense::hover_only());
                if (body.hovered) report.hovered = i;
                auto p = ui.painter();
                p.rect(r, 8, colors.slots[0], {1, colors.slots[3]});
                status_icon(p, Rect::from_min_size(r.min + Vec2{pad, pad + 1}, {16, 16}), c.level,
                            level_color(colors, c.level));
                const float text_x = r.min.x + pad + 24;
                // Ends the text 4 points before the close button, so a long message does not run
                // under it.
                const float text_w = r.max.x - pad - close_size - 4 - text_x;
                auto line = [&](const std::string& s, float size, Color color, float top) {
                    auto job = ui_toolkit::TextJob::simple(s, font(size, color));
                    job.wrap = false;
                    // One row only, since card_height reserves a single row for the message and
                    // for the detail.
                    job.max_rows = 1;
                    job.wrap_width = text_w;
                    p.text({text_x, top}, ui.layout(job));
                };
                line(c.message, 13, colors.slots[6], r.min.y + pad);
                if (!c.detail.empty()) line(c.detail, 12, colors.slots[7], r.min.y + pad + message_h);
                const Rect close_r =
                    Rect::from_min_size({r.max.x - pad - close_size, r.min.y + pad - 2}, {close_size, close_size});
                auto close = ui.interact(close_r, id.with("close"), ui_toolkit::Sense::clickable());
                if (close.hovered) p.rect(close_r, 4, colors.slots[2]);
                close_icon_painter(p, close_r, colors.slots[7]);
                ui.describe(close.id, ui_toolkit::AccessRole::Button, close_text, close_r);
                if (close.clicked) report.closed = i;
                if (!c.action_label.empty()) {
                    // Laid out before the button's rect, whose width is the text plus 10 points on
                    // each side.
                    auto label = ui.layout(ui_toolkit::TextJob::simple(c.action_label, font(12, colors.slots[9])));
                    const float w = label->size.x + 20;
                    const Rect btn = Rect::from_min_size({r.max.x - pad - w, r.max.y - pad - button_h}, {w, button_h});
                    auto action = ui.interact(btn, id.with("action"), ui_toolkit::Sense::clickable());
                    p.rect(btn, 6, action.hovered ? colors.slots[2] : Color::transparent(), {1, colors.slots[3]});
                    p.text(btn.center() - label->size * 0.5f, label);
                    ui.describe(action.id, ui_toolkit::AccessRole::Button, c.action_label, btn);
                    if (action.clicked) report.action = i;
                }
            }
        });
    return report;
}

}  // namespace toast

}  // namespace kestrune_ui_kit
