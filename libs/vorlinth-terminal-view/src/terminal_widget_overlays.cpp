// What a terminal widget draws over its rows: the scroll indicator and bar,
// the command badges and the scroll buttons.
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "overlay_layer.hpp"
#include "terminal_widget_parts.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/cell_colors.hpp"
#include "vorlinth_terminal_view/scroll_geometry.hpp"
#include "vorlinth_terminal_view/terminal_hooks.hpp"

namespace vorlinth_terminal_view::widget_parts {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;

// The label is laid out before the box is placed, because the box takes its width from the
// measured text. The caller has already ruled out an offset of 0.
void paint_scroll_indicator(Frame& f, ui_toolkit::Painter& painter, std::size_t offset) {
    const std::string label = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "스크롤 -{0}", offset);
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(
        label, {.family = ui_toolkit::monospace_family, .size = 12, .color = f.palette.text_muted});
    // Kept on one line, so the galley's width is that of the whole label.
    job.wrap = false;
    const auto galley = f.ui.layout(job);
    const Rect box = scroll_indicator_box(f.rect, galley->size.x, f.search.open);
    painter.rect(box, 6, f.palette.bg_panel, {1, f.palette.border, ui_toolkit::StrokeKind::Inside});
    // Subtracting half the text height centres the label: in a box 20 high, text 14 high starts 3
    // below the top edge.
    painter.text({box.min.x + 8, box.center().y - galley->size.y / 2}, galley);
}

// Whether the live screen shows anything under `box`: a character or the
// cursor in a cell the box covers part of.
bool live_text_under(const Frame& f, Rect box) {
    // Scrolled back, the rows on view are history, so nothing under the box counts as live text.
    if (f.screen.scroll_offset() != 0) return false;
    // cell_at clamps both corners onto the grid, so a box reaching past the last column still
    // gives valid indices. Both corners are part of the range, hence the <= in the loops.
    const GridCell first = f.cell_at(box.min);
    const GridCell last = f.cell_at(box.max);
    const auto cursor = f.screen.cursor();
    for (std::uint16_t row = first.row; row <= last.row; ++row)
        for (std::uint16_t col = first.col; col <= last.col; ++col) {
            if (!f.screen.cell(row, col).blank()) return true;
            if (!f.screen.cursor_hidden() && cursor.row == row && cursor.col == col) return true;
        }
    return false;
}

}  // namespace

// Runs after paint_screen so that the marks lie over the rows. With an offset of 0 the live screen
// is on view and there is nothing to mark.
void paint_scroll_marks(Frame& f) {
    const std::size_t offset = f.screen.scroll_offset();
    if (offset == 0) return;
    auto painter = f.ui.painter();
    // Intersected with the clip already in force, so the marks stay inside the widget and inside
    // whatever encloses it.
    painter.set_clip(painter.clip().intersect(f.rect));
    paint_scroll_indicator(f, painter, offset);
    const std::size_t scrollback = f.screen.scrollback_len();
    if (scrollback == 0) return;
    const Color cursor = to_ui_color(f.config.colors.cursor);
    const ScrollBarRects bar = scroll_bar_rects(f.rect, f.text, scrollback, f.screen.rows(), offset);
    painter.rect(bar.track, 2, cursor.faded(0.15f));
    painter.rect(bar.thumb, 2, cursor.faded(0.60f));
}

// Places the badges afresh instead of reusing those of handle_badges: drag auto-scroll or a
// command may have moved the rows since then.
void paint_command_badges(Frame& f) {
    if (!f.config.command_copy || f.screen.alternate_screen()) return;
    const auto badges = command_badges(f.marks, f.screen, f.placement());
    const auto pointer = f.response.hovered ? f.ui.input().pointer() : std::nullopt;
    // Points into badges. The loop below finds the hovered badge by address, so it has to walk
    // that same container by reference; a copy would not match.
    const CommandBadge* hovered = pointer ? hovered_command_badge(badges, *pointer) : nullptr;
    const Color foreground = to_ui_color(f.config.colors.foreground);
    auto painter = f.ui.painter();
    painter.set_clip(painter.clip().intersect(f.rect));
    bool flashing = false;
    for (const CommandBadge& badge : badges) {
        const BadgeLook look = command_badge_look(f.marks, badge, &badge == hovered, f.ui.time(), foreground);
        if (look.hover_fill) painter.rect(badge.rect.expand(2), 3, *look.hover_fill);
        paint_terminal_icon(f.ui.ctx(), painter, badge.rect, look.flashing ? TerminalIcon::SelectAll : TerminalIcon::Copy,
                            look.icon_color);
        flashing = flashing || look.flashing;
    }
    // A flash ends with time, not with input, so another frame is requested while a badge is still
    // flashing.
    if (flashing) f.ui.request_repaint_after(0.2);
}

void show_scroll_buttons(Frame& f) {
    if (!f.config.scroll_buttons) return;
    const Rect box = scroll_buttons_box(f.rect);
    const std::size_t offset = f.screen.scroll_offset();
    const std::size_t scrollback = f.screen.scrollback_len();
    // The decision weighs the offset, the history's length and whether the buttons would cover
    // live text.
    if (!scroll_buttons_shown(offset, scrollback, live_text_under(f, box))) return;
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(f.palette);
    f.ui.painter().rect(box, 6, f.palette.bg_panel, {1, f.palette.border, ui_toolkit::StrokeKind::Inside});
    const auto language = vorlinth_i18n::current_language();
    // The two buttons share the box equally: at a width of 56, the first covers 0 to 28 and the
    // second 28 to 56.
    const float half = box.width() / 2;
    on_overlay_layer(f.ui, f.id.with("scroll-buttons-layer"), box, [&](ui_toolkit::Ui& layer) {
        // The salt sets the two buttons' ids apart, so they must differ.
        const auto button = [&](Rect rect, TerminalIcon icon, std::string_view label, std::string_view salt,
                                bool enabled) {
            ui_toolkit::Context& ctx = layer.ctx();
            return kestrune_ui_kit::icon_button(
                       layer, rect, f.id.with(salt), theme,
                       [&ctx, icon](ui_toolkit::Painter& p, Rect r, Color c) { paint_terminal_icon(ctx, p, r, icon, c); },
                       vorlinth_i18n::translate(language, label), enabled)
                .clicked;
        };
        // The offset counts rows back from the live screen. With 500 rows of history, 500 disables
        // this button and 0 disables the one below.
        if (button(Rect::from_min_size(box.min, {half, box.height()}), TerminalIcon::ToTop, "맨 위로", "scroll-top",
                   offset < scrollback)) {
            f.screen.set_scroll_offset(scrollback);
            // The rows were painted earlier in this frame, so the new offset needs another frame
            // to show.
            f.ui.request_repaint();
        }
        if (button(Rect::from_min_size({box.min.x + half, box.min.y}, {half, box.height()}), TerminalIcon::ToBottom,
                   "맨 아래로", "scroll-bottom", offset != 0)) {
            f.screen.set_scroll_offset(0);
            f.ui.request_repaint();
        }
    });
}

}  // namespace vorlinth_terminal_view::widget_parts
