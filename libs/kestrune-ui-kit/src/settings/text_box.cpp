/*
 * Shows longer texts in the settings: notes in a small Markdown-like format, and a framed preview
 * that formats JSON where it can. Text is laid out completely before any box is allocated, because
 * the box height depends on the height of the content. The finished layout is then captured by the
 * drawing callback, so nothing is laid out twice. Boxes that scroll follow one height rule, a
 * clamp between a minimum and a maximum with a fixed lower bound of 64.
 */
#include "kestrune_ui_kit/settings/text_box.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace kestrune_ui_kit::text_box {
namespace {

constexpr float notes_max_height = 260;
constexpr float smallest_scrolled = 64;

// One laid-out line, with the extra room wanted above it; the headings use that room.
struct NotesLine {
    float space_before = 0;
    std::shared_ptr<const ui_toolkit::Galley> galley;
};

ui_toolkit::TextFormat notes_font(ui_toolkit::Color color) {
    ui_toolkit::TextFormat font;
    font.size = 12;
    font.color = color;
    return font;
}

std::shared_ptr<const ui_toolkit::Galley> notes_label(ui_toolkit::Ui& ui, std::string_view text,
                                                      ui_toolkit::TextFormat font, float width) {
    auto job = ui_toolkit::TextJob::simple(std::string(text), std::move(font));
    job.wrap_width = std::max(width, 1.0F);
    return ui.layout(job);
}

// The drawn lines of a notes text, laid out at `width`.
std::vector<NotesLine> notes_lines(ui_toolkit::Ui& ui, std::string_view text, const settings::SettingsColors& colors,
                                   float width) {
    // Markup is recognised at the start of a line and nowhere else. A fence line toggles code mode
    // and is not shown itself, nor is anything after its three backticks; an unclosed fence leaves
    // the rest of the text as code. Inside code, blank lines are kept and markers are plain text.
    // Outside it, blank lines and lines starting with "# " add nothing.
    std::vector<NotesLine> lines;
    bool code = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // The carriage return is dropped only where a newline follows it, as in "\r\n".
        if (!last && line.ends_with('\r')) line.remove_suffix(1);
        // After a final newline start equals the text size and the loop ends, so "a\n" yields one
        // line and no empty second one.
        start = last ? text.size() : end + 1;

        if (line.size() >= 3 && line.starts_with("```")) {
            code = !code;
        } else if (code) {
            auto font = notes_font(colors.text_muted);
            font.family = ui_toolkit::monospace_family;
            lines.push_back({0, notes_label(ui, line, font, width)});
        } else if (line.starts_with("# ")) {
        } else if (line.starts_with("## ")) {
            auto font = colors.strong(12);
            font.color = colors.text;
            lines.push_back({4, notes_label(ui, line.substr(3), font, width)});
        } else if (line.starts_with("- ")) {
            lines.push_back({0, notes_label(ui, line.substr(2), notes_font(colors.text_muted), width)});
        } else if (!line.empty()) {
            lines.push_back({0, notes_label(ui, line, notes_font(colors.text), width)});
        }
    }
    return lines;
}

// Has to agree with what draw_lines allocates, or the scroll area gets the wrong content height.
// Spacing counts between lines and not after the last: two lines of 15, the second with 4 above
// it, and a spacing of 6 make 15 + 6 + 4 + 15 = 40.
float lines_height(const std::vector<NotesLine>& lines, float spacing) {
    float height = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        height += lines[i].space_before + lines[i].galley->size.y + (i + 1 < lines.size() ? spacing : 0);
    return height;
}

void draw_lines(ui_toolkit::Ui& ui, const std::vector<NotesLine>& lines) {
    for (const auto& line : lines) {
        if (line.space_before > 0) ui.add_space(line.space_before);
        const auto rect = ui.allocate(line.galley->size);
        const auto id = ui.next_auto_id();
        ui.interact(rect, id, ui_toolkit::Sense::hover_only());
        ui.painter().text(rect.min, line.galley);
        // The accessibility label takes the text from the layout, so heading and list markers that
        // were stripped do not appear in it.
        ui.describe(id, ui_toolkit::AccessRole::Label, line.galley->shown_text(), rect);
    }
}

// A vertical scroll area of the available width sized to its content within
// [min_height, max_height] (and never under the smallest scrolled size).
void scroll_box(ui_toolkit::Ui& ui, ui_toolkit::Id id, float content_height, float min_height, float max_height,
                const std::function<void(ui_toolkit::Ui&)>& body) {
    const float width = std::max(ui.available().width(), smallest_scrolled);
    // std::clamp requires its lower bound not to exceed the upper, hence the inner max, which lets
    // min_height win over a smaller max_height. For notes, with bounds 0 and 260, content of 500
    // gives 260 and content of 20 gives 64.
    const float height =
        std::max(std::clamp(content_height, min_height, std::max(min_height, max_height)), smallest_scrolled);
    const auto rect = ui.allocate({width, height});
    ui.scroll_area(id, rect, {width, content_height}, 16, body);
}

}  // namespace

// Draws the lines straight into the given ui with no box of its own, so the height is not limited
// here.
void notes_content(ui_toolkit::Ui& ui, std::string_view text, const settings::SettingsColors& colors) {
    draw_lines(ui, notes_lines(ui, text, colors, ui.available().width()));
}

void notes(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::string_view id, std::string_view text) {
    const auto lines = notes_lines(ui, text, colors, ui.available().width());
    // The lines are captured by reference, so they must outlive the scroll_box call, which they do
    // as a local of this function.
    scroll_box(ui, ui.make_id(id), lines_height(lines, ui.spacing()), 0, notes_max_height,
               [&](ui_toolkit::Ui& inner) { draw_lines(inner, lines); });
}

void preview(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::string_view id, std::string_view text,
             float min_height, float max_height) {
    constexpr float margin_x = 12;
    constexpr float margin_y = 8;
    // Text that is not a JSON object or array comes back unchanged and is shown as it stands. The
    // string is kept because it also serves as the accessibility label.
    const std::string shown = pretty_json(text);
    const auto outer = ui.available();
    const float inner_width = std::max(outer.width() - 2 * margin_x, 1.0F);
    auto font = notes_font(colors.text);
    const auto galley = notes_label(ui, shown, font, inner_width);
    const float content_height = galley->size.y;
    // The same formula as in scroll_box, needed here to allocate the frame before the scroll area
    // exists. The two must change together, or the scroll area no longer fits the frame. Content
    // of 300 with bounds 80 and 200 gives a box of 200 and a frame of 216.
    const float box_height =
        std::max(std::clamp(content_height, min_height, std::max(min_height, max_height)), smallest_scrolled);

    const auto frame = ui.allocate({outer.width(), box_height + 2 * margin_y});
    // The outline lies inside the frame, so a frame at the clip's edge keeps it.
    ui.painter().rect({{frame.min.x + 0.5F, frame.min.y + 0.5F}, {frame.max.x - 0.5F, frame.max.y - 0.5F}}, 8,
                      colors.base, {1, colors.surface_alt});
    const ui_toolkit::Rect inner{{frame.min.x + margin_x, frame.min.y + margin_y}, {frame.max.x - margin_x, frame.max.y - margin_y}};
    // Derived from the outer ui's id, before the child exists, so it does not depend on how the
    // child builds its own ids.
    const auto scroll_id = ui.make_id(id).with("scroll");
    ui.child(inner, ui.make_id(id), [&](ui_toolkit::Ui& box) {
        scroll_box(box, scroll_id, content_height, min_height, max_height, [&](ui_toolkit::Ui& content) {
            const auto rect = content.allocate(galley->size);
            const auto label = content.next_auto_id();
            content.interact(rect, label, ui_toolkit::Sense::hover_only());
            content.painter().text(rect.min, galley);
            content.describe(label, ui_toolkit::AccessRole::Label, shown, rect);
        });
    });
}

}  // namespace kestrune_ui_kit::text_box
