#pragma once
// For tests that paint a window headless: finds the labels a reader cannot
// read whole. A label is cut when its galley was elided or when its clip
// rectangle cuts it across (not a row scrolled out of sight); an elided
// label is fine when pointing at it shows the whole text in a tooltip.
#include <string>
#include <vector>

#include "ui_toolkit/application.hpp"

namespace ui_toolkit::testing {

struct PaintedLabel {
    std::string text;  // as shown, overflow character included
    Rect rect{};       // in window points
    Rect clip{};
    bool elided = false;
    bool missing_glyphs = false;
};

struct LabelCheck {
    std::vector<PaintedLabel> labels;
    // Elided without a tooltip that shows the whole text, or cut sideways by
    // the clip rectangle.
    std::vector<std::string> cut;
    std::vector<std::string> missing_glyphs;
};

inline std::vector<PaintedLabel> painted_labels(const FrameOutput& output) {
    std::vector<PaintedLabel> out;
    for (const auto& layer : output.layers) {
        const auto to_window = [&](Rect r) {
            return Rect{r.min * layer.transform.scale + layer.transform.offset,
                        r.max * layer.transform.scale + layer.transform.offset};
        };
        for (const auto& shape : layer.shapes) {
            const auto* text = std::get_if<TextShape>(&shape.shape);
            if (!text || !text->galley || text->opacity <= 0) continue;
            out.push_back({text->galley->shown_text(), to_window(Rect::from_min_size(text->pos, text->galley->size)),
                           to_window(shape.clip), text->galley->elided, text->galley->has_missing_glyphs()});
        }
    }
    return out;
}

// Cut sideways: the label's row shows, but its start or end lies outside
// the clip (half a point of slack for anti-aliasing).
inline bool cut_by_clip(const PaintedLabel& label) {
    const bool row_shows = label.rect.min.y < label.clip.max.y && label.rect.max.y > label.clip.min.y;
    const bool whole_row_shows =
        label.rect.min.y >= label.clip.min.y - 0.5f && label.rect.max.y <= label.clip.max.y + 0.5f;
    const bool across = label.rect.min.x < label.clip.min.x - 0.5f || label.rect.max.x > label.clip.max.x + 0.5f;
    return row_shows && whole_row_shows && across && !label.text.empty();
}

inline std::string without_overflow(std::string text) {
    static constexpr std::string_view ellipsis = "\u2026";
    if (text.ends_with(ellipsis)) text.resize(text.size() - ellipsis.size());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Checks the window's last frame. Each elided label is pointed at (two
// frames each) to see whether a tooltip spells it out; the pointer leaves
// again afterwards, so the window's last frame is as it was drawn.
inline LabelCheck check_labels(Application& app, WindowHandle window) {
    LabelCheck out;
    out.labels = painted_labels(*app.last_output(window));
    for (const auto& label : out.labels) {
        if (label.missing_glyphs) out.missing_glyphs.push_back(label.text);
        if (cut_by_clip(label)) out.cut.push_back(label.text);
        if (!label.elided) continue;
        const std::string head = without_overflow(label.text);
        app.input(window)->push(PointerMoved{label.rect.center()});
        app.step(true);
        app.step(true);
        bool spelled_out = false;
        for (const auto& shown : painted_labels(*app.last_output(window)))
            spelled_out |= !shown.elided && shown.text.size() > head.size() && shown.text.starts_with(head) &&
                           shown.text != label.text;
        if (!spelled_out) out.cut.push_back(label.text);
    }
    if (!out.labels.empty()) {
        app.input(window)->push(PointerLeft{});
        app.step(true);
        app.step(true);
    }
    return out;
}

// One line per fault, for a test's failure message.
inline std::vector<std::string> label_faults(const LabelCheck& check) {
    std::vector<std::string> out;
    for (const auto& text : check.cut)
        out.push_back("cut label \"" + text + "\"");
    for (const auto& text : check.missing_glyphs)
        out.push_back("missing glyphs in \"" + text + "\"");
    return out;
}

}  // namespace ui_toolkit::testing
