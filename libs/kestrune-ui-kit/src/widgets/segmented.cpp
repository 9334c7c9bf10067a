#include <algorithm>
#include <cmath>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "pixel_grid.hpp"

namespace kestrune_ui_kit::choice {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float segment_inset = 2, control_radius = 7, segment_radius = 5, label_room = 8;
// The least a label given its own room keeps clear of its segment's edges.
constexpr float label_margin = 4;

// Left or Right pressed in this frame; read, not taken. Left wins.
std::optional<Key> arrow_pressed(ui_toolkit::Ui& ui) {
    bool left = false, right = false;
    for (const ui_toolkit::Event& e : ui.input().events()) {
        if (auto* k = std::get_if<ui_toolkit::KeyEvent>(&e); k && k->pressed) {
            left |= k->key == Key::ArrowLeft;
            right |= k->key == Key::ArrowRight;
        }
    }
    if (left) return Key::ArrowLeft;
    if (right) return Key::ArrowRight;
    return std::nullopt;
}

// The segments' widths across `width`: equal shares while every label fits
// its share, or when the labels' own room is more than `width` anyway; else
// each label's own room (its text in the selected segment's font, the room
// the label's layout keeps and a margin on each side) with what is left
// shared out equally. A long label ("Dynamic (SOCKS)" beside "Local") then reads whole
// where the control's width holds it.
std::vector<float> segment_widths(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const std::string> labels,
                                  float width) {
    const float count = static_cast<float>(labels.size());
    std::vector<float> room;
    float total = 0;
    for (const std::string& label : labels) {
        ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(label, theme.font(12.5f));
        job.wrap = false;
        room.push_back(std::ceil(ui.layout(job)->size.x) + label_room + 2 * (segment_inset + label_margin));
        total += room.back();
    }
    const float share = width / count;
    if (total > width || std::ranges::all_of(room, [&](float r) { return r <= share; }))
        return std::vector<float>(labels.size(), share);
    for (float& r : room)
        r += (width - total) / count;
    return room;
}

}  // namespace

float segmented_width(ui_toolkit::Context& ctx, std::span<const std::string> labels, float min_width) {
    float widest = 0;
    for (const std::string& label : labels) {
        ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(label, {.size = 12.5f});
        job.wrap = false;
        widest = std::max(widest, ctx.text().layout(job)->size.x);
    }
    return std::max(static_cast<float>(labels.size()) * (std::ceil(widest) + 28), min_width);
}

SegmentedResponse segmented_show(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const std::string> labels,
                                 std::size_t& selected, float min_width, float height) {
    SegmentedResponse out;
    const ui_toolkit::Id control = ui.make_id("kestrune_ui_kit::choice::segmented");
    if (labels.empty()) {
        out.response = ui.interact(ui.allocate({0, 0}), control, ui_toolkit::Sense::hover_only());
        return out;
    }
    const float h = height > 0 ? height : 32;
    const float width =
        std::min(segmented_width(ui.ctx(), labels, min_width), std::max(ui.available().width(), min_width));
    const Rect rect = ui.allocate({width, h});
    out.response = ui.interact(rect, control, ui_toolkit::Sense::hover_only());
    const bool enabled = ui.enabled();
    const float ppp = ui.pixels_per_point();
    const Color muted_outline = mix(theme.border, theme.pressed, 0.5f);
    auto painter = ui.painter();
    painter.rect(snapped_to_pixels(rect, ppp), control_radius, theme.inset,
                 {1.0f, enabled ? theme.border : muted_outline});

    const std::vector<float> widths = segment_widths(ui, theme, labels, rect.width());
    float left = rect.min.x;
    // Arrow keys count only while the window has the system's focus.
    const std::optional<Key> arrow = enabled && ui.viewport().focused ? arrow_pressed(ui) : std::nullopt;
    std::optional<ui_toolkit::Id> focus_target;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const float s = widths[i];
        const Rect seg{{left + segment_inset, rect.min.y + segment_inset},
                       {left + s - segment_inset, rect.max.y - segment_inset}};
        left += s;
        const ui_toolkit::Id id = control.with("seg").with(static_cast<std::uint64_t>(i));
        ui_toolkit::Response r =
            ui.interact(seg, id, enabled ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
        // A click chooses and leaves the keyboard where it was; the
        // arrows step while a segment holds it (from Tab).
        if (enabled && (r.clicked || focus::take_activation(ui, r))) {
            if (selected != i) {
                selected = i;
                r.changed = true;
                out.changed = true;
            }
        }
        if (arrow && ui.has_focus(id)) {
            std::optional<std::size_t> next;
            if (*arrow == Key::ArrowLeft && i > 0) next = i - 1;
            if (*arrow == Key::ArrowRight && i + 1 < labels.size()) next = i + 1;
            if (next) {
                selected = *next;
                focus_target = control.with("seg").with(static_cast<std::uint64_t>(*next));
                out.changed = true;
            }
        }
        const bool on = selected == i;
        ui.describe_selectable(id, ui_toolkit::AccessRole::ListItem, labels[i], on, seg);
        focus::remember_radius(ui.ctx(), id, 6.0f);
        if (on) {
            painter.rect(snapped_to_pixels(seg, ppp), segment_radius, theme.surface,
                         {1.0f, enabled ? theme.text_subtle : muted_outline});
        } else if (r.hovered && enabled) {
            painter.rect(seg, segment_radius, theme.hover);
        }
        const Color colour = !enabled ? theme.text_subtle : on ? theme.text : theme.text_muted;
        ui_toolkit::TextFormat font = on ? theme.font(12.5f) : ui_toolkit::TextFormat{.size = 12.5f};
        font.color = colour;
        ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(labels[i], font);
        job.wrap = false;
        job.max_rows = 1;
        job.wrap_width = std::max(seg.width() - label_room, label_room);
        if (!labels[i].empty()) {
            auto galley = ui.layout(job);
            painter.text(seg.center() - galley->size * 0.5f, galley);
        }
        out.segments.push_back(r);
    }
    if (focus_target) ui.request_focus(*focus_target);
    return out;
}

bool segmented(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const std::string> labels, std::size_t& selected,
               float min_width, float height) {
    return segmented_show(ui, theme, labels, selected, min_width, height).changed;
}

}  // namespace kestrune_ui_kit::choice
