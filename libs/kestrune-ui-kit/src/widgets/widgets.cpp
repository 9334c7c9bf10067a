/*
 * Draws a handful of independent widgets: a segmented choice, monospaced text, a startup cover, a
 * log panel and a close cross, and sets the tool window style. segmented_select maps option values
 * to indices and goes through segmented; the others stand alone. State that outlasts a frame lives
 * with the caller or in the ui's memory, as with the flag of the tool window style.
 */
#include "kestrune_ui_kit/widgets/widgets.hpp"

#include <algorithm>

#include "kestrune_ui_kit/startup/handoff_trace.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"

namespace kestrune_ui_kit {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

namespace choice {

ui_toolkit::Response segmented(ui_toolkit::Ui& ui, const KitColors& colors, std::span<const std::string> labels,
                               std::optional<std::size_t>& selected, bool enabled, float height) {
    // The kit's one segmented control, across the whole available width; no
    // selection is an index past the labels.
    std::size_t index = selected.value_or(labels.size());
    // The region's own state is saved and put back, so later widgets are not affected. The two
    // flags are combined: a disabled region stays disabled even when this control is passed as
    // enabled.
    const bool region_enabled = ui.enabled();
    ui.set_enabled(region_enabled && enabled);
    SegmentedResponse r = segmented_show(ui, widget_theme(colors), labels, index, ui.available().width(), height);
    ui.set_enabled(region_enabled);
    // Written on a change alone, so that an empty selection does not turn into the index past the
    // labels.
    if (r.changed) selected = index;
    r.response.changed = r.changed;
    // Hovering one segment counts as hovering the whole control.
    for (const ui_toolkit::Response& segment : r.segments)
        r.response.hovered |= segment.hovered;
    return r.response;
}

// Returns true when the user changed the choice, and writes code just then. A code that matches no
// option shows no selection and is kept as it is.
bool segmented_select(ui_toolkit::Ui& ui, const KitColors& colors, std::uint8_t& code,
                      std::span<const Option> options) {
    std::vector<std::string> labels;
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < options.size(); ++i) {
        labels.push_back(options[i].label);
        // The first option with the value wins when several share it.
        if (!selected && options[i].value == code) selected = i;
    }
    auto r = segmented(ui, colors, labels, selected, true, 32);
    if (!r.changed || !selected) return false;
    code = options[*selected].value;
    return true;
}

}  // namespace choice

ui_toolkit::Response monospace_text(ui_toolkit::Ui& ui, std::string_view text, const KitColors& colors) {
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(
        std::string(text), {.family = ui_toolkit::monospace_family, .size = 13, .color = colors.slots[6]});
    // The width is read before the allocation below takes its space; the galley's wrapped size
    // then decides how much is taken.
    job.wrap_width = ui.available().width();
    auto galley = ui.layout(job);
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    return ui.interact(rect, ui.make_id("kestrune_ui_kit::monospace_text"), ui_toolkit::Sense::hover_only());
}

void paint_startup_frame(ui_toolkit::Ui& ui, Color color) {
    const Rect screen = ui.screen_rect();
    ui.painter().rect(screen, 0, color);
    // The cover spans the whole screen rectangle and senses clicks and drags there itself, besides
    // painting it.
    ui.interact(screen, ui.make_id("kestrune_ui_kit::startup_frame"), ui_toolkit::Sense::click_and_drag());
    // Each painted cover asks for the next frame, so the startup does not wait for input.
    ui.request_repaint();
    handoff_trace_attach(ui.ctx());
}

void set_tool_window_style(ui_toolkit::Ui& ui, std::string_view) {
    // The style is set once per window; later frames find it already so.
    bool& done =
        ui.memory().get_or(ui_toolkit::Id::from("kestrune_ui_kit::tool_window").with(ui.viewport().id.value()), false);
    if (done) return;
    // The reference points into the ui's memory, so this marks the window for later frames. The
    // key holds the viewport id, which gives each window its own flag.
    done = true;
    ui.send(ui_toolkit::command::ToolWindow{.no_activate = true});
}

namespace crash_dialog {

// Shows the log unwrapped in a scroll area and copies the whole of it while the text has focus.
// Returns the panel's rectangle, not the content's.
Rect log_panel(ui_toolkit::Ui& ui, std::string_view log, const ui_toolkit::TextFormat& font, Color color) {
    const ui_toolkit::Id base = ui_toolkit::Id::from("kestrune_ui_kit::crash_dialog");
    ui_toolkit::TextFormat format = font;
    format.color = color;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::string(log), format);
    job.wrap = false;
    auto galley = ui.layout(job);
    const float padding = 6;
    // The padding counts on both sides, and the content is never smaller than 64 by 64.
    const Vec2 content{std::max(64.0f, galley->size.x + 2 * padding), std::max(64.0f, galley->size.y + 2 * padding)};
    // A log 300 tall has content of 312 and scrolls in a panel of 182; one 20 tall has content of
    // 64 in a panel of 102.
    const float height = std::clamp(content.y, 102.0f, 182.0f);
    const Rect panel = ui.allocate({std::max(ui.available().width(), 0.0f), height});
    const ui_toolkit::Id text_id = base.with("log_text");
    ui.scroll_area(base.with("log"), panel, content, 16, [&](ui_toolkit::Ui& inner) {
        const Rect text_rect = inner.allocate(content);
        // The whole content takes part, padding included, not just the glyphs. The focus check
        // below relies on this same id.
        inner.interact(text_rect, text_id, ui_toolkit::Sense::takes_keys());
        inner.painter().text(text_rect.min + Vec2{padding, padding}, galley);
    });
    if (ui.has_focus(text_id)) {
        auto& input = ui.input();
        for (std::size_t i = 0; i < input.events().size(); ++i) {
            // Events that another widget consumed are passed over. Consuming this one keeps later
            // readers that check from acting on the same copy.
            if (!input.is_consumed(i) && std::holds_alternative<ui_toolkit::CopyEvent>(input.events()[i])) {
                input.consume(i);
                ui.copy_text(std::string(log));
            }
        }
        // The focus ring is drawn after the scroll area, with the outer ui, so it follows the
        // panel and does not scroll.
        ui.painter().rect(panel, 4, Color::transparent(), {1, color.faded(0.4f)});
    }
    return panel;
}

}  // namespace crash_dialog

void close_icon_painter(ui_toolkit::Painter& painter, Rect rect, Color color) {
    const float width = std::min(rect.width(), rect.height()) >= 17.5f ? 1.5f : 1.2f;
    // The inset is 28% of the shorter side on every side: a 20-point square loses 5.6 at each edge
    // and holds a cross 8.8 wide, drawn with the 1.5 stroke.
    const Rect r = rect.expand(-std::min(rect.width(), rect.height()) * 0.28f);
    painter.line(r.min, r.max, {width, color});
    painter.line({r.max.x, r.min.y}, {r.min.x, r.max.y}, {width, color});
}

}  // namespace kestrune_ui_kit
