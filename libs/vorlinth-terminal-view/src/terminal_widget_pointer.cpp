// The pointer's part of a terminal widget frame: wheel, drag auto-scroll,
// selection by drag and click, command badges and links under Ctrl.
#include <cmath>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "terminal_widget_parts.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal/input_encoding.hpp"
#include "vorlinth_terminal/links.hpp"
#include "vorlinth_terminal_view/link_hover.hpp"
#include "vorlinth_terminal_view/scroll_geometry.hpp"
#include "vorlinth_terminal_view/selection_actions.hpp"
#include "vorlinth_terminal_view/terminal_hooks.hpp"

namespace vorlinth_terminal_view::widget_parts {
namespace {

using ui_toolkit::Vec2;

// Empty when the widget is not hovered, and also when the input has no pointer position.
std::optional<Vec2> pointer_over(const Frame& f) {
    if (!f.response.hovered) return std::nullopt;
    return f.ui.input().pointer();
}

// Turns a point into a line position by way of the visible cell, so the result depends on the
// scroll offset at the time of the call.
vorlinth_terminal::LinePosition line_cell_at(const Frame& f, Vec2 point) {
    const GridCell cell = f.cell_at(point);
    return vorlinth_terminal::cell_under_pointer(f.screen, cell.row, cell.col);
}

// The link a Ctrl+click at a cell acts on: a URL, else an underlined run.
struct LinkTarget {
    std::string text;
    // False for an underlined run, whose text is not taken for an address.
    bool url = false;
    std::uint16_t first_col = 0;
    std::uint16_t last_col = 0;
};

// The URL is tried first, so an underlined URL counts as a URL. Clicking and hovering both ask
// here, which keeps the tooltip in step with what a click acts on.
std::optional<LinkTarget> link_target_at(const Frame& f, GridCell cell) {
    if (auto url = vorlinth_terminal::url_at_cell(f.screen, cell.row, cell.col, f.screen.cols()))
        return LinkTarget{std::move(url->text), true, url->first_col, url->last_col};
    if (auto run = vorlinth_terminal::underlined_run_at(f.screen, cell.row, cell.col))
        return LinkTarget{std::move(run->text), false, run->first_col, run->last_col};
    return std::nullopt;
}

void act_on_link(Frame& f, const LinkTarget& link, bool shift) {
    if (link_click(link.url, shift) == LinkClick::OpenUrl) {
        open_terminal_url(f.ui.ctx(), link.text);
        return;
    }
    f.type_link_text(link.text);
}

// A Ctrl+click acts on a link just in an interactive session. With no link under it, it falls
// through to the selection cases below.
void handle_click(Frame& f, Vec2 at, ui_toolkit::Modifiers modifiers) {
    const GridCell cell = f.cell_at(at);
    if (modifiers.ctrl && f.interactive) {
        if (auto link = link_target_at(f, cell)) {
            vorlinth_terminal::clear_selection(f.selection);
            // Set after the clearing, so the clicked cell stands as the anchor, and before
            // act_on_link, which may scroll to the live screen and put another line at this row.
            f.selection.anchor = vorlinth_terminal::cell_under_pointer(f.screen, cell.row, cell.col);
            act_on_link(f, *link, modifiers.shift);
            return;
        }
    }
    if (modifiers.shift) {
        f.copy(extend_selection_by_click(f.selection, f.screen, line_cell_at(f, at), modifiers.ctrl,
                                         f.config.copy_on_select));
        return;
    }
    // A double click with Ctrl held is handed on as a single click.
    f.copy(click_selection(f.selection, f.screen, cell.row, cell.col, f.response.double_clicked && !modifiers.ctrl,
                           f.config.copy_on_select));
}

void drag_autoscroll(Frame& f, Vec2 pointer) {
    // The bottom edge counts as outside: with text from y 4 to 404, a pointer at 404 scrolls and
    // one at 403 does not.
    if (pointer.y >= f.text.min.y && pointer.y < f.text.max.y) return;
    if (auto step = drag_autoscroll_step(pointer.y, f.text, f.screen.scroll_offset(), f.ui.time(),
                                         f.selection.last_autoscroll)) {
        f.screen.set_scroll_offset(step->offset);
        f.selection.last_autoscroll = step->time;
    }
    // Requested even when no step was due, since a pointer held still outside the text brings no
    // events to keep the scrolling going.
    f.ui.request_repaint_after(kAutoscrollInterval);
}

}  // namespace

// Scrolls to the live screen itself, because show checks for typed input before clicks are
// handled, and checks output.input, not link_input.
void Frame::type_link_text(std::string_view link_text) {
    vorlinth_terminal::wrap_bracketed_paste(output.link_input, link_text, screen.bracketed_paste());
    ui.request_focus(id);
    screen.set_scroll_offset(0);
}

void handle_wheel(Frame& f) {
    if (!f.response.hovered) return;
    // With Ctrl the wheel zooms, and the return keeps the same movement from scrolling too.
    if (f.ui.input().modifiers().ctrl) {
        const Vec2 delta = f.ui.input().consume_wheel(terminal_zoom_line_points, f.text.height());
        if (delta.y == 0) return;
        // Kept in the UI memory because a Frame lasts for one frame, while small wheel movements
        // may need several to make a step.
        float& pending = f.ui.memory().get_or<float>(f.id.with("zoom-pending"), 0.0f);
        f.output.zoom_delta = terminal_zoom_steps(pending, delta.y);
        return;
    }
    const Vec2 delta = f.ui.input().consume_wheel(f.cell_height, f.text.height());
    if (delta.y == 0) return;
    f.screen.set_scroll_offset(wheel_scroll_offset(f.screen.scroll_offset(), delta.y, f.cell_height));
}

// Has to run before handle_pointer_selection, which reads badge_clicked so that a click on a badge
// does not also change the selection.
void handle_badges(Frame& f) {
    if (!f.config.command_copy || f.screen.alternate_screen()) return;
    const auto badges = command_badges(f.marks, f.screen, f.placement());
    const auto pointer = pointer_over(f);
    const CommandBadge* hovered = pointer ? hovered_command_badge(badges, *pointer) : nullptr;
    if (!hovered) return;
    f.ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
    if (!f.response.clicked) return;
    f.ui.copy_text(hovered->command);
    // The mark and the time let paint_command_badges show this badge as just copied.
    f.marks.copied = CommandMarks::Copied{hovered->mark, f.ui.time()};
    f.badge_clicked = true;
}

void handle_pointer_selection(Frame& f) {
    const auto pointer = f.ui.input().pointer();
    // The press is still here in the frame of the release, as track_press copies it into the Frame
    // before dropping it from memory. The end of a drag relies on that.
    const bool primary_drag = f.press && f.press->primary;
    // Scrolling comes first, so the extension below reaches the line now under the pointer.
    if (primary_drag && f.response.pressed && f.response.dragged && pointer) drag_autoscroll(f, *pointer);
    if (primary_drag && f.response.drag_started) {
        // Starts where the button went down, not where the pointer is by now, so the cells crossed
        // before the drag was recognised are included.
        const auto start = line_cell_at(f, f.press->pos);
        vorlinth_terminal::selection_begin(f.selection, start.line, start.col, f.press->modifiers.shift,
                                           f.press->modifiers.ctrl);
    }
    if (primary_drag && f.response.dragged && pointer) {
        const auto to = line_cell_at(f, *pointer);
        vorlinth_terminal::selection_extend(f.selection, to.line, to.col);
    }
    if (primary_drag && f.response.drag_stopped)
        f.copy(finish_selection_drag(f.selection, f.screen, f.config.copy_on_select));
    if (f.response.clicked && !f.badge_clicked && pointer) {
        // The modifiers held at the press decide, so letting go of Ctrl before the button still
        // counts as a Ctrl+click.
        const ui_toolkit::Modifiers modifiers = f.press ? f.press->modifiers : f.ui.input().modifiers();
        handle_click(f, *pointer, modifiers);
    }
}

// Runs before paint_screen, whose row setup reads f.link, and after whatever may scroll, so the
// link matches the rows about to be painted.
void hover_links(Frame& f) {
    if (!f.interactive || !f.ui.input().modifiers().ctrl) return;
    if (f.press && f.press->primary && f.response.dragged) return;
    const auto pointer = pointer_over(f);
    if (!pointer) return;
    const GridCell cell = f.cell_at(*pointer);
    const auto link = link_target_at(f, cell);
    if (!link) return;
    f.ui.set_cursor(ui_toolkit::CursorShape::PointingHand);
    const auto language = vorlinth_i18n::current_language();
    const std::string tip = link->url ? url_link_tooltip(language, link->text) : underlined_run_tooltip(language);
    // An underlined run already has its line, so the hover underline is set for URLs alone.
    if (link->url) f.link = LinkUnderline{cell.row, link->first_col, link->last_col};
    kestrune_ui_kit::hover_tooltip(f.ui, f.response, kestrune_ui_kit::widget_theme(f.palette), tip);
}

}  // namespace vorlinth_terminal_view::widget_parts
