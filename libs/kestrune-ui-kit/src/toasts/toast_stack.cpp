/*
 * Lays out, fades and paints a stack of toast cards whose heights follow their wrapped text, and
 * reports which card was hovered or clicked. The caller owns the toasts and passes views with
 * start times; the stack measures each card, paints it at the opacity its age gives, and asks for
 * further frames while a countdown or fade is running. Nothing is removed here, so the caller acts
 * on the returned index. The close label and a region to keep clear of are exchanged through the
 * context's memory.
 */
#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/toasts/toast_clearance.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"

namespace kestrune_ui_kit::toast {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

const Id stack_close_label_id = Id::from("kestrune_ui_kit::toast::close_label");
const Id stack_clearance_id = Id::from("kestrune_ui_kit::toast::clearance");
constexpr double fade_seconds = 0.15;
constexpr const char* default_close_label = "알림 닫기";

// Level 0 and numbers above 3 both get the accent colour.
Color level_colour(const WidgetTheme& theme, std::uint8_t level) {
    switch (level) {
        case 1:
            return theme.success;
        case 2:
            return theme.warning;
        case 3:
            return theme.danger;
        default:
            return theme.accent;
    }
}

std::shared_ptr<const ui_toolkit::Galley> wrapped(ui_toolkit::Ui& ui, const std::string& text,
                                                  ui_toolkit::TextFormat format, float width) {
    auto job = ui_toolkit::TextJob::simple(text, std::move(format));
    job.wrap_width = width;
    return ui.layout(job);
}

// Rounds the edges to whole physical pixels so that thin frames stay sharp. At 2 pixels per point,
// 10.3 becomes round(20.6) / 2 = 10.5.
Rect snapped(Rect r, float ppp) {
    return {{std::round(r.min.x * ppp) / ppp, std::round(r.min.y * ppp) / ppp},
            {std::round(r.max.x * ppp) / ppp, std::round(r.max.y * ppp) / ppp}};
}

// Paints from back to front: shadow, surface, icon, texts. The rect r is already in screen
// coordinates, while the layout's positions are relative to the card's corner.
void paint_card_body(ui_toolkit::Ui& ui, ui_toolkit::Painter& p, const WidgetTheme& theme, const CardLayout& layout,
                     const ToastView& view, Rect r, float t, const StatusIconPainter& icon) {
    const Color shadow = theme.dark ? Color{0, 0, 0, 120} : Color{3, 5, 7, 41};
    p.shadow(r.translate({0, 10}), 8, 28, shadow.faded(t));
    p.rect(snapped(r, ui.pixels_per_point()), 8, theme.surface.faded(t), {1, theme.pressed.faded(t)});
    if (icon) icon(p, layout.icon.translate(r.min), view.level, level_colour(theme, view.level).faded(t));
    // The texts had their colours fixed when they were laid out, so they fade through the
    // painter's opacity instead of a faded colour.
    p.set_opacity(t);
    if (layout.message && !view.message.empty()) p.text(r.min + layout.message_pos, layout.message);
    if (layout.detail) p.text(r.min + layout.detail_pos, layout.detail);
    // The caller goes on using this painter with colours it fades itself; a leftover opacity would
    // fade those parts twice.
    p.set_opacity(1);
}

void card_tooltip(ui_toolkit::Ui& ui, Id id, Rect near, const std::string& text) {
    ui.tooltip(id.with("tip"), near.max, [&](ui_toolkit::Ui& ui) {
        auto galley = ui.layout(ui_toolkit::TextJob::simple(text, {.size = 12}));
        ui.painter().text(ui.allocate(galley->size).min, galley);
    });
}

}  // namespace

// Levels 0 and 1 last four seconds; from 2 upwards there is no lifetime and the card waits for a
// click.
std::optional<double> lifetime_of(std::uint8_t level) {
    return level <= 1 ? std::optional(4.0) : std::nullopt;
}

// Leaves 12 points at each side, within 200 to 340: a screen 1280 wide gives 340, one of 300 gives
// 276, and one of 200 gives 200 because the lower limit wins.
float card_width(float screen_width) {
    return std::max(std::min(screen_width - 24, 340.0f), 200.0f);
}

// Fades in after the start and out before the end of the lifetime. Pinned cards and levels without
// a lifetime only fade in. With reduced motion the result is either 1 or, once the lifetime is
// over, 0.
float card_opacity(const ToastView& view, double now, bool reduced) {
    const auto life = lifetime_of(view.level);
    const double age = now - view.shown_at, a = std::max(age, 0.0);
    if (reduced) return !view.pinned && life && *life - a <= 0 ? 0.0f : 1.0f;
    // Fast at first, then slowing: halfway through a fade, at 0.075 seconds, the result is 1 - 0.5
    // cubed = 0.875.
    const auto cubic_out = [](double x) { return 1 - std::pow(1 - std::clamp(x, 0.0, 1.0), 3); };
    const double fade_in = cubic_out(a / fade_seconds);
    if (view.pinned || !life) return static_cast<float>(fade_in);
    const double left = *life - a;
    if (left <= 0) return 0;
    // The smaller of the two fades wins, so a card that is still appearing as it ends does not
    // jump to full strength.
    if (left < fade_seconds) return static_cast<float>(std::min(fade_in, cubic_out(left / fade_seconds)));
    return static_cast<float>(fade_in);
}

// One slot per context holds the region. To affect a frame it has to be set before that frame's
// take_clearance.
void keep_clear_of(ui_toolkit::Context& ctx, Rect region) {
    ctx.memory().insert(stack_clearance_id, region);
}

std::optional<Rect> take_clearance(ui_toolkit::Context& ctx) {
    return ctx.memory().take<Rect>(stack_clearance_id);
}

Vec2 stack_anchor(Rect screen, float bottom, std::optional<Rect> clear_of, float width) {
    float right = screen.max.x - 12;
    // Only the region's left edge counts. On a screen from 0 to 1280 with cards 340 wide, a region
    // starting at 900 puts the right edge at 888. One starting at 300 would ask for 288, but the
    // lower limit of 352 keeps the cards 12 points inside the screen, over the region.
    if (clear_of) right = std::max(std::min(right, clear_of->min.x - 12), screen.min.x + 12 + width);
    return {right, screen.max.y - bottom};
}

void set_close_label(ui_toolkit::Context& ctx, std::string text) {
    ctx.memory().insert(stack_close_label_id, std::move(text));
}

// An unset label gives nullopt, which paint_card replaces with its default; a label that was
// stored comes back as it is, even when empty.
std::optional<std::string> close_label(ui_toolkit::Context& ctx) {
    if (const auto* text = ctx.memory().get<std::string>(stack_close_label_id)) return *text;
    return std::nullopt;
}

// Measures only, in coordinates relative to the card's top left corner, so the height is known
// before the space is allocated.
CardLayout layout_card(ui_toolkit::Ui& ui, const WidgetTheme& theme, float width, const ToastView& view) {
    CardLayout l;
    // The text starts at 37 and the close button at width - 33, so taking off 78 leaves 8 points
    // between them: 262 for a card of 340.
    const float wrap = std::max(width - 78, 40.0f);
    auto message_format = theme.font(13);
    message_format.color = theme.text;
    l.message = wrapped(ui, view.message, message_format, wrap);
    l.message_pos = {37, 11};
    const float h_m = l.message->size.y;
    float text_bottom = 11 + h_m;
    if (!view.detail.empty()) {
        ui_toolkit::TextFormat detail_format{.size = 12, .color = theme.text_muted};
        l.detail = wrapped(ui, view.detail, detail_format, wrap);
        l.detail_pos = {37, 13 + h_m};
        text_bottom = 13 + h_m + l.detail->size.y;
    }
    // Height of the first row alone, so the icon lines up with it when the message wraps. The test
    // avoids dividing by zero rows.
    const float first_line = l.message->rows > 0 ? h_m / static_cast<float>(l.message->rows) : h_m;
    l.icon = Rect::from_min_size({13, (first_line - 16) / 2 + 11}, {16, 16});
    // Lowest edge of text and icon, but at least 29, which makes the smallest card 29 + 11 = 40
    // high and leaves 9 points under the close button.
    const float b = std::max({text_bottom, l.icon.max.y, 29.0f});
    l.close = {{width - 33, 7}, {width - 9, 31}};
    if (view.action_label) {
        auto job = ui_toolkit::TextJob::simple(*view.action_label, {.size = 12.5f, .color = theme.accent});
        job.wrap = false;
        l.action_label = ui.layout(job);
        // The width limit puts the button's right edge at 37 + width - 46 = width - 9 at most,
        // level with the close button's.
        l.action = Rect::from_min_size({37, b + 6}, {std::min(l.action_label->size.x + 16, width - 46), 28});
    }
    // The button takes 6 points of gap and 28 of height, the 34 here; change these together with
    // the rect above.
    l.height = std::ceil(view.action_label ? b + 34 + 11 : b + 11);
    return l;
}

// Draws one card in the next free space of the area and returns whether the pointer is over it,
// along with its click. A click on the card's body dismisses it just like the close button.
std::pair<bool, ToastClick> paint_card(ui_toolkit::Ui& ui, const WidgetTheme& theme, float width,
                                       const ToastView& view, float t, std::size_t index,
                                       const StatusIconPainter& icon) {
    const CardLayout layout = layout_card(ui, theme, width, view);
    const Rect r = ui.allocate({width, layout.height});
    const Id id = ui.id().with("kestrune_ui_kit::toast").with(static_cast<std::uint64_t>(index));
    // The buttons take their clicks before the card under them.
    const Rect close_r = layout.close.translate(r.min);
    auto close = ui.interact(close_r, id.with("close"), ui_toolkit::Sense::clickable());
    std::optional<ui_toolkit::Response> action;
    const Rect action_r = layout.action ? layout.action->translate(r.min) : Rect{};
    if (view.action_label && layout.action)
        action = ui.interact(action_r, id.with("action"), ui_toolkit::Sense::clickable());
    auto body = ui.interact(r, id, ui_toolkit::Sense::clickable());
    ui.describe(id, ui_toolkit::AccessRole::Other,
                view.detail.empty() ? view.message : view.message + ": " + view.detail, r);
    // Tested by position rather than by the body's response, so the pointer also counts as on the
    // card while it is over one of the buttons.
    const bool hovered = ui.input().pointer() && r.contains(*ui.input().pointer());

    // Every part fades with the card: a button at full strength on a faint
    // card reads as a stray control.
    auto p = ui.painter();
    paint_card_body(ui, p, theme, layout, view, r, t, icon);
    if (close.hovered) p.rect(snapped(close_r, ui.pixels_per_point()), 6, theme.hover.faded(t));
    const Rect glyph = Rect::from_min_size(close_r.center() - Vec2{7, 7}, {14, 14});
    paint_icon_styled(ui.ctx(), p, glyph, Icon::Close, (close.hovered ? theme.text : theme.text_muted).faded(t),
                      IconStyle{2, 1.2f, 1.2f});
    const std::string label = close_label(ui.ctx()).value_or(default_close_label);
    ui.describe(close.id, ui_toolkit::AccessRole::Button, label, close_r);
    if (close.hovered && !label.empty()) card_tooltip(ui, close.id, close_r, label);
    if (action) {
        if (action->hovered) p.rect(snapped(action_r, ui.pixels_per_point()), 6, theme.hover.faded(t));
        p.set_opacity(t);
        p.text(action_r.center() - layout.action_label->size * 0.5f, layout.action_label);
        p.set_opacity(1);
        ui.describe(action->id, ui_toolkit::AccessRole::Button, *view.action_label, action_r);
    }
    if (view.hover_text && body.hovered) card_tooltip(ui, id, r, *view.hover_text);
    // The action is tested first, so a click on it never turns into a dismissal.
    const ToastClick click = action && action->clicked       ? ToastClick::Action
                             : close.clicked || body.clicked ? ToastClick::Dismiss
                                                             : ToastClick::None;
    return {hovered, click};
}

ToastStackResult card(ui_toolkit::Ui& ui, const WidgetTheme& theme, Vec2 anchor, std::span<const ToastView> views,
                      const StatusIconPainter& icon, const std::function<void(ui_toolkit::Ui&)>& extra, Id area) {
    ToastStackResult result;
    // Extra content alone is enough to open the area, even with no toasts.
    if (views.empty() && !extra) return result;
    const double now = ui.time();
    const float width = card_width(ui.screen_rect().width());
    const bool reduced = motion::reduced(ui.ctx());
    // The pivot makes the anchor the bottom right corner, so the stack grows upwards without its
    // height being known beforehand.
    ui.area({.id = area, .order = ui_toolkit::Order::Foreground, .fixed_pos = anchor, .pivot = {1, 1}},
            [&](ui_toolkit::Ui& ui) {
                ui.set_spacing(8);
                // Claims the full width at zero height, so extra content without cards still gets
                // an area as wide as a card.
                ui.mark_used(Rect::from_min_size(ui.available().min, {width, 0}));
                for (std::size_t i = 0; i < views.size(); ++i) {
                    const ToastView& v = views[i];
                    const auto life = lifetime_of(v.level);
                    // Expired cards are skipped but keep their index, so the result always refers
                    // to the caller's own views.
                    if (!v.pinned && life && now - v.shown_at >= *life) continue;
                    const auto [hovered, click] =
                        paint_card(ui, theme, width, v, card_opacity(v, now, reduced), i, icon);
                    if (hovered) result.hovered = i;
                    if (click != ToastClick::None) result.click = {i, click};
                }
                if (extra) extra(ui);
            });
    bool expiring = false, moving = false;
    for (const ToastView& v : views) {
        const auto life = lifetime_of(v.level);
        if (!v.pinned && life) expiring = true;
        if ((!v.pinned && life && now - v.shown_at >= *life) || card_opacity(v, now, reduced) < 1) moving = true;
    }
    // Time passes without input, so frames have to be requested. An unpinned card with a lifetime
    // asks for one within 0.08 seconds; otherwise a card still fading in asks for the next frame
    // directly. Once neither holds, no request is made here.
    if (expiring)
        ui.request_repaint_after(0.08);
    else if (moving)
        ui.request_repaint();
    return result;
}

// Always stands 12 points from the right edge; a region set with keep_clear_of is neither read nor
// used up here.
ToastStackResult show_bottom_right(ui_toolkit::Ui& ui, float bottom, const WidgetTheme& theme,
                                   std::span<const ToastView> views, const StatusIconPainter& icon) {
    const Rect screen = ui.screen_rect();
    return card(ui, theme, {screen.max.x - 12, screen.max.y - bottom}, views, icon, nullptr,
                Id::from("kestrune_ui_kit::toasts"));
}

}  // namespace kestrune_ui_kit::toast
