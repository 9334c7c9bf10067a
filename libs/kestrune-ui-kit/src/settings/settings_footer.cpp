/*
 * Draws the bottom bar of a settings window and reports the clicks on its buttons. What must
 * outlast a pass sits in the toolkit's memory under ids derived from the window id: the page whose
 * restore question is open, and the page and time of the last confirmed restore. When restore
 * texts are given, a click on the restore button only opens the question; a later pass hands the
 * bar to question_footer, whose confirm button reports the restore. After that the normal bar
 * shows a success note for a limited time.
 */
#include "kestrune_ui_kit/settings/settings_footer.hpp"

#include <algorithm>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// Kept after a confirmed restore. The note needs both a matching page and a recent time, so
// switching pages hides it at once.
struct RestoredMark {
    std::size_t page = 0;
    double time = 0;
};
using ConfirmPage = std::optional<std::size_t>;

ui_toolkit::Id footer_confirm_id(ui_toolkit::Id w) {
    return w.with("kestrune_ui_kit::settings::confirm");
}
ui_toolkit::Id footer_restored_id(ui_toolkit::Id w) {
    return w.with("kestrune_ui_kit::settings::restored");
}
// Holds the frame number in which the question was last drawn, from which question_footer tells
// that it has just appeared.
ui_toolkit::Id footer_shown_id(ui_toolkit::Id w) {
    return w.with("kestrune_ui_kit::settings::confirm_shown").with("kestrune_ui_kit::focus::shown");
}

struct FooterButton {
    ui_toolkit::Rect rect;
    bool clicked = false;
};

// x is the right edge when right_aligned is set and the left edge otherwise: with x = 500 and a
// label needing 80, the button spans 420 to 500 or 500 to 580. The rect is returned so the next
// element can be placed against it.
FooterButton footer_button(ui_toolkit::Ui& ui, const WidgetTheme& theme, ButtonKind kind, std::string_view label,
                           bool enabled, ui_toolkit::Id id, float x, float cy, bool right_aligned) {
    const float width = dialog::button_width(ui, theme, label);
    const float left = right_aligned ? x - width : x;
    const ui_toolkit::Rect rect{{left, cy - 17}, {left + width, cy + 17}};
    const auto r = button_in_rect(ui, rect, id, theme, kind, label, enabled);
    return {rect, enabled && r.clicked};
}

void footer_text(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Id id, std::string_view text,
                 ui_toolkit::Color color, float size, float x, float room, float cy) {
    ui_toolkit::TextFormat font;
    font.size = size;
    const auto line = one_line_text(ui.ctx(), text, color, font, room);
    const ui_toolkit::Rect area{{x, cy - line.galley->size.y / 2},
                                {x + line.galley->size.x, cy + line.galley->size.y / 2}};
    ui.painter().text(area.min, line.galley);
    const auto hover = ui.interact(area, id, ui_toolkit::Sense::hover_only());
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), area);
    if (line.cut) hover_tooltip(ui, hover, widget_theme_of(colors), text);
}

FooterResult question_footer(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Rect rect,
                             const FooterInput& in, ConfirmPage& confirm) {
    const auto theme = widget_theme_of(colors);
    const auto w = in.window_id;
    const float cy = rect.center().y;
    const float cancel_w = dialog::button_width(ui, theme, in.restore_texts->cancel);
    const float confirm_w = dialog::button_width(ui, theme, in.restore_texts->confirm);
    // Placed from the right: in a bar from 0 to 600 with cancel 80 and confirm 100 wide, confirm
    // ends at 512 and the question gets 512 - 100 - 8 = 404.
    const float confirm_right = rect.max.x - cancel_w - 8;
    footer_text(ui, colors, w.with("kestrune_ui_kit::settings::confirm_text"), in.restore_texts->question, colors.text,
                12.5F, rect.min.x, std::max(confirm_right - confirm_w - 8 - rect.min.x, 1.0F), cy);

    const auto confirm_id = w.with("kestrune_ui_kit::settings::restore_confirm");
    auto& shown = ui.memory().get_or<std::uint64_t>(footer_shown_id(w), 0);
    // Focus is requested only when the question appears, or it would be pulled back to confirm in
    // each frame. Drawn in frame 41 and now in 42 is a continuation; now in 50 counts as new.
    const bool first = shown == 0 || shown + 1 < ui.frame();
    shown = ui.frame();
    if (first) ui.request_focus(confirm_id);

    FooterResult out;
    const auto ok = footer_button(ui, theme, ButtonKind::Primary, in.restore_texts->confirm, true, confirm_id,
                                  confirm_right, cy, true);
    const auto no = footer_button(ui, theme, ButtonKind::Secondary, in.restore_texts->cancel, true,
                                  w.with("kestrune_ui_kit::settings::restore_cancel"), rect.max.x, cy, true);
    if (ok.clicked) {
        confirm.reset();
        ui.memory().insert(footer_restored_id(w), RestoredMark{in.selected, ui.time()});
        out.restore = true;
    } else if (no.clicked) {
        confirm.reset();
    }
    return out;
}

}  // namespace

void reset_footer(ui_toolkit::Context& ctx, ui_toolkit::Id window_id) {
    ctx.memory().remove<ConfirmPage>(footer_confirm_id(window_id));
    ctx.memory().remove<RestoredMark>(footer_restored_id(window_id));
}

FooterResult footer(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Rect rect, const FooterInput& in) {
    const auto w = in.window_id;
    auto& confirm = ui.memory().get_or_default<ConfirmPage>(footer_confirm_id(w));
    // An empty confirm equals no page, so the question shows only on the page where it was asked.
    const bool question = in.restore_texts && in.restore_label && confirm == in.selected;
    if (question) return question_footer(ui, colors, rect, in, confirm);

    const auto* mark = ui.memory().get<RestoredMark>(footer_restored_id(w));
    const bool restored_note = mark && mark->page == in.selected && ui.time() - mark->time < restored_note_seconds;
    // The note ends by the clock, so a repaint is requested in case no input arrives.
    if (restored_note) ui.request_repaint_after(0.25);
    // Reached only when no question is shown, so this drops one left open on another page;
    // returning there does not bring it back.
    confirm.reset();

    const auto theme = widget_theme_of(colors);
    const float cy = rect.center().y;
    FooterResult out;
    const auto done = footer_button(ui, theme, ButtonKind::Primary, in.done_label, true,
                                    w.with("kestrune_ui_kit::settings::done"), rect.max.x, cy, true);
    out.done = done.clicked;
    float right_edge = done.rect.min.x;
    // State 2 leaves the button out, 1 enables it, and other values draw it disabled.
    if (in.page_action && in.page_action->state != 2) {
        const auto action = footer_button(
            ui, theme, in.page_action->primary ? ButtonKind::Primary : ButtonKind::Secondary, in.page_action->label,
            in.page_action->state == 1, w.with("kestrune_ui_kit::settings::page_action"), right_edge - 8, cy, true);
        out.page_action = action.clicked;
        right_edge = action.rect.min.x;
    }
    float note_left = rect.min.x;
    if (in.restore_label) {
        const auto restore = footer_button(ui, theme, ButtonKind::Ghost, *in.restore_label, true,
                                           w.with("kestrune_ui_kit::settings::restore"), rect.min.x, cy, false);
        note_left = restore.rect.max.x + 8;
        if (restore.clicked && in.restore_texts) {
            confirm = in.selected;
            // An earlier mark must go, or cancelling the question could bring the old success note
            // back.
            ui.memory().remove<RestoredMark>(footer_restored_id(w));
        } else if (restore.clicked) {
            out.restore = true;
        }
    }
    if (in.restore_texts) {
        const auto& text = restored_note ? in.restore_texts->restored : in.restore_texts->note;
        // What remains between the restore button and the leftmost button on the right; at 8 or
        // less no note is drawn.
        const float room = right_edge - 8 - note_left;
        if (room > 8 && !text.empty()) {
            footer_text(ui, colors, w.with("kestrune_ui_kit::settings::footer_note"), text,
                        restored_note ? colors.success : colors.text_faint, 12, note_left, room, cy);
        }
    }
    return out;
}

}  // namespace kestrune_ui_kit::settings
