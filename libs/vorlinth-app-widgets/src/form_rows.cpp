/*
 * Lays out and draws form rows: a caption, a control and an optional message, either stacked or
 * side by side. A caller makes a FormLayout with one of the layout functions and passes it to
 * form_row or form_row_with; both go through row_frame, which places the caption and runs the
 * control inside a widget area. Ids are derived from the layout's id and the row's label, so
 * labels must differ within one layout. Notes, hints, the drop-down list and the check box stand
 * outside that path and draw straight at the cursor.
 */
#include "vorlinth_app_widgets/form_rows.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/check_box.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// Height of the closed drop-down; rows take layout.row_height instead.
constexpr float form_row_height = 34;
// This gap and the 34-point button make up the 42 points that draw_control takes off the field, so
// the numbers have to change together.
constexpr float browse_gap = 8;

kestrune_ui_kit::WidgetTheme form_theme(Ui& ui) {
    return kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
}

// Runs `body` in a region `width` wide at the cursor and moves the cursor
// below what it used.
Rect place_block(Ui& ui, float x_offset, float width, ui_toolkit::Id id, const std::function<void(Ui&)>& body) {
    const Rect avail = ui.available();
    // The right edge follows from the offset and width, not from the available area, so a block
    // may be wider than the room its parent has left.
    const Rect max{{avail.min.x + x_offset, avail.min.y}, {avail.min.x + x_offset + width, avail.max.y}};
    const Rect used = ui.child(max, id, body);
    // The offset counts as used width, so a caption column beside the block is covered too: an
    // offset of 148 and a width of 400 claim 548 points. The height is kept from going negative.
    ui.allocate({x_offset + width, std::max(0.0f, used.max.y - avail.min.y)});
    return used;
}

std::string_view rows_tr(std::string_view korean) {
    return vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean);
}

// c.text must point to a string, because it is dereferenced whatever the kind is.
kestrune_ui_kit::FieldOutput draw_text_control(Ui& ui, const FormLayout& layout, const FormControl& c,
                                               std::string_view label) {
    kestrune_ui_kit::TextField f{.text = *c.text};
    switch (c.kind) {
        case ControlKind::Plain:
            break;
        case ControlKind::Technical:
        case ControlKind::Path:
            f.monospace();
            break;
        case ControlKind::Script:
            f.kind = kestrune_ui_kit::field_kind::Multiline{6};
            f.monospace();
            break;
        case ControlKind::Secret:
            f.kind = kestrune_ui_kit::field_kind::Password{c.show_text, c.hide_text};
            break;
        case ControlKind::Number:
            f.kind = kestrune_ui_kit::field_kind::Number{};
            f.monospace();
            break;
    }
    f.id = c.id;
    // A control without an id of its own gets one from layout and label, so it keeps its identity
    // between frames as long as both stay the same.
    if (!f.id) f.id = layout.id.with(label);
    f.hint = c.hint;
    // The row hands its caption to the first field inside it, and only to
    // that one: a second field of the row stays without.
    // A number keeps the kit's own width for numbers.
    if (c.kind != ControlKind::Number) f.width_mode = kestrune_ui_kit::WidthMode::Fill;
    // A script keeps the height of its multi-line field; the row's height would squeeze it into a
    // single line.
    if (c.kind != ControlKind::Script) f.height = layout.row_height;
    f.error = c.error;
    f.enabled = ui.enabled();
    auto out = kestrune_ui_kit::field::text_edit(ui, std::move(f), form_theme(ui));
    if (c.autofocus) kestrune_ui_kit::focus::autofocus(ui, out.response, ui.enabled());
    return out;
}

FormRowOutput draw_control(Ui& ui, const FormLayout& layout, const FormControl& c, std::string_view label) {
    FormRowOutput out;
    // Every kind but Path is a lone field, and out.browse then keeps its default value.
    if (c.kind != ControlKind::Path) {
        out.field = draw_text_control(ui, layout, c, label);
        return out;
    }
    // The field takes the row less the folder button and its gap, never
    // below 80 points; the button is the app's 34-point icon button.
    const std::string browse(rows_tr("찾아보기…"));
    const Rect avail = ui.available();
    // In a row 300 points wide the field gets 258, then come the gap of 8 and the button of 34.
    // Below 122 points the field stays at 80 and the pair runs past the available width.
    const float field_w = std::max(80.0f, avail.width() - 42);
    const Rect used = ui.child({avail.min, {avail.min.x + field_w, avail.max.y}}, layout.id.with(label).with("field"),
                               [&](Ui& f) { out.field = draw_text_control(f, layout, c, label); });
    const Rect button = Rect::from_min_size({avail.min.x + field_w + browse_gap, avail.min.y}, {34, 34});
    ui.scope(layout.id.with(label).with("browse"), button, ui.clip_rect(), [&](Ui& slot) {
        out.browse = app_icon_button(slot, AppIcon::Folder, browse, ui.enabled(), 34, false).clicked;
    });
    // One allocation covers field and button together. With 100 points available it claims 122,
    // the width really drawn, and its height follows the field if an error or a tall font makes it
    // higher than the row.
    ui.allocate({std::max(avail.width(), field_w + browse_gap + 34), std::max(used.height(), layout.row_height)});
    return out;
}

float control_width(const FormLayout& layout, float available) {
    // A width of NaN means that the layout sets no limit, so the control takes all the room there
    // is.
    if (layout.mode == FormMode::Stacked) return std::isnan(layout.width) ? available : std::min(available, layout.width);
    // With 600 points available, a label column of 132 and a gap of 16, the control gets 452. The
    // floor of 40 keeps it from vanishing when the caption takes nearly everything.
    return std::min(layout.width, std::max(40.0f, available - layout.label_width - layout.gap));
}

// The widget area under or beside the caption: `width` wide and at least the
// row's height, the control centred in that height or at its top; it grows
// with a taller control and is never cut to the row's height.
void row_widget_area(Ui& ui, const FormLayout& layout, float width, float spacing, RowAlign align,
                     ui_toolkit::Id id, const std::function<void(Ui&)>& control) {
    const Vec2 at = ui.available().min;
    const Rect area = Rect::from_min_size(at, {width, layout.row_height});
    const Rect used = ui.scope(id, area, ui.clip_rect(), [&](Ui& c) {
        c.set_horizontal(align == RowAlign::Center);
        // row_frame has set the spacing to zero by now; the control gets back the value its caller
        // had set.
        c.set_spacing(spacing);
        control(c);
    });
    // With a row height of 34, a control that used 120 points reserves 120, and one that used 20
    // still reserves 34.
    ui.allocate({width, std::max(layout.row_height, used.max.y - at.y)});
}

// Shared frame of both row functions. The control is run while the frame is drawn, so whatever it
// writes to its captures is ready when this returns.
void row_frame(Ui& ui, const FormLayout& layout, std::string_view label, const RowMessage& message, RowAlign align,
               const std::function<void(Ui&)>& control) {
    const auto theme = form_theme(ui);
    // The spacing is saved, set to zero so that caption, widget area and message follow each other
    // without extra gaps, and put back on the last line. A return in between would leave the rest
    // of the form without spacing.
    const float spacing = ui.spacing();
    ui.set_spacing(0);
    const ui_toolkit::Id row = layout.id.with(label);
    const float width = control_width(layout, ui.available().width());
    // The control runs inside with_row, which is what ties the row's caption to a field drawn in
    // it.
    const auto run_control = [&](Ui& c) {
        kestrune_ui_kit::field::with_row(c.ctx(), {.label = std::string(label), .row = row}, [&] { control(c); });
    };
    if (layout.mode == FormMode::Stacked) {
        place_block(ui, 0, width, row.with("column"), [&](Ui& col) {
            // The kit's caption leaves 4 points under itself: the widget
            // area starts there.
            const auto caption = kestrune_ui_kit::field::label(col, theme, label);
            row_widget_area(col, layout, width, spacing, align, row.with("control"), run_control);
            if (message) kestrune_ui_kit::field::message(col, theme, *message);
            kestrune_ui_kit::field::record_label(col.ctx(), caption.id, caption.rect);
        });
    } else {
        const Rect avail = ui.available();
        auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(label), {.size = 13, .color = theme.text}));
        // Centres the caption in the row's height, rounded to 1/32 point: with a row of 34 and a
        // text 16.9 high, 8.55 becomes 8.5625. A caption taller than the row starts at its top.
        const float drop = std::round(std::max(0.0f, (layout.row_height - galley->size.y) / 2) * 32) / 32;
        const Rect caption = Rect::from_min_size({avail.min.x, avail.min.y + drop}, galley->size);
        // The caption is painted without allocating any room. Its column is reserved by the offset
        // given to place_block, so a caption wider than label_width would run into the control.
        ui.painter().text(caption.min, galley);
        const auto r = ui.interact(caption, row.with("caption"), ui_toolkit::Sense::hover_only());
        ui.describe(r.id, ui_toolkit::AccessRole::Label, std::string(label), caption);
        const float gap = std::round(layout.gap * 32) / 32;
        place_block(ui, layout.label_width + gap, width, row.with("column"), [&](Ui& col) {
            row_widget_area(col, layout, width, spacing, align, row.with("control"), run_control);
            // Drawn inside the column, so the message lines up with the control and not with the
            // caption.
            if (message) kestrune_ui_kit::field::message(col, theme, *message);
        });
        kestrune_ui_kit::field::record_label(ui.ctx(), r.id, caption);
    }
    ui.set_spacing(spacing);
}

}  // namespace

// The width is an upper limit: control_width narrows it where less than 560 points are available.
FormLayout fixed_stacked_layout(std::string_view form_id) {
    return {.mode = FormMode::Stacked, .id = ui_toolkit::Id::from(form_id), .gap = 6, .width = 560};
}

// The width is read once, here. A narrower region still limits the controls later, but a wider one
// does not stretch them.
FormLayout full_width_stacked_layout(const Ui& ui, std::string_view form_id) {
    return {.mode = FormMode::Stacked, .id = ui_toolkit::Id::from(form_id), .gap = 6, .width = ui.available().width()};
}

FormLayout login_form_layout(Ui& ui, std::string_view form_id) {
    const float width = ui.available().width();
    // Below 440 points caption and control go on separate lines; exactly 440 is already side by
    // side.
    if (width < 440) return {.mode = FormMode::Stacked, .id = ui_toolkit::Id::from(form_id), .gap = 6, .width = width};
    // The captions are measured in the current language, so a long translation widens the column
    // beyond its minimum of 132. With a column of 150 in a form of 600, the control is left with
    // 434.
    const float labels = kestrune_ui_kit::field::label_column_width(
        ui.ctx(), {std::string(rows_tr("로그인 방식")), std::string(rows_tr("키 암호문 (저장 안 함)"))});
    return {.mode = FormMode::SideBySide,
            .label_width = std::max(132.0f, labels),
            .id = ui_toolkit::Id::from(form_id),
            .gap = 16,
            .width = width};
}

// Takes the spacing off the wanted gap so that it is not counted twice. 12 points with a spacing
// of 8 give 4; 4 points with the same spacing give 0, never a negative gap. The result is rounded
// to 1/32 point.
float form_gap_points(float points, float spacing) {
    return std::round(std::max(0.0f, points - spacing) * 32) / 32;
}

void form_gap(Ui& ui, float points) {
    ui.add_space(form_gap_points(points, ui.spacing()));
}

FormRowOutput form_row(Ui& ui, const FormLayout& layout, std::string_view label, const RowMessage& message,
                       const FormControl& control) {
    FormRowOutput out;
    // The multi-line script stays at the top of its area.
    const RowAlign align = control.kind == ControlKind::Script ? RowAlign::Top : RowAlign::Center;
    // The lambda may write to out by reference because row_frame runs it before returning.
    row_frame(ui, layout, label, message, align, [&](Ui& c) { out = draw_control(c, layout, control, label); });
    return out;
}

// For controls that FormControl does not describe: the caller draws the control itself and still
// gets caption, message and alignment from the same frame as form_row.
void form_row_with(Ui& ui, const FormLayout& layout, std::string_view label, const RowMessage& message,
                   const std::function<void(Ui&)>& control, RowAlign align) {
    row_frame(ui, layout, label, message, align, control);
}

void form_label(Ui& ui, std::string_view text) {
    const auto caption = kestrune_ui_kit::field::label(ui, form_theme(ui), text);
    kestrune_ui_kit::field::record_label(ui.ctx(), caption.id, caption.rect);
}

void form_note(Ui& ui, std::string_view text, float size, ui_toolkit::Color color, ui_toolkit::FontWeight weight) {
    ui_toolkit::TextJob job =
        ui_toolkit::TextJob::simple(std::string(text), {.size = size, .weight = weight, .color = color});
    // Long notes wrap at the available width; the floor keeps that width positive in a region with
    // no room left.
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    auto galley = ui.layout(job);
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    // The id depends on the text, so two notes with the same words in one Ui would share it.
    ui.describe(ui.make_id("form-note").with(text), ui_toolkit::AccessRole::Label, std::string(text), rect);
}

void form_hint_text(Ui& ui, std::optional<std::string_view> text) {
    // Nothing is drawn for a missing or empty text, not even the gap, so a form without a hint
    // takes no extra height.
    if (!text || text->empty()) return;
    const FormStyle style = form_style(ui.ctx());
    form_gap(ui, 4);
    const Rect avail = ui.available();
    // The icon's cell is as high as the text's first line, so both sit on it.
    const Rect cell = Rect::from_min_size(avail.min, {14, 17});
    auto painter = ui.painter();
    // The 14-point icon is centred in the 17-point cell, which leaves 1.5 points above and below
    // it.
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, Rect::from_min_size({cell.min.x, cell.center().y - 7}, {14, 14}),
                                kestrune_ui_kit::Icon::Warning, style.colors.danger);
    const float text_x = cell.max.x + 6;
    ui_toolkit::TextJob job =
        ui_toolkit::TextJob::simple(std::string(*text), {.size = 12, .color = style.colors.danger});
    // The text starts 20 points in, after icon and gap, so a hint in a form 300 points wide wraps
    // at 280 and its further lines stay clear of the icon.
    job.wrap_width = std::max(avail.max.x - text_x, 1.0f);
    auto galley = ui.layout(job);
    const Rect rect = Rect::from_min_size({text_x, avail.min.y}, galley->size);
    painter.text(rect.min, galley);
    ui.describe(ui.make_id("form-hint").with(*text), ui_toolkit::AccessRole::Label, std::string(*text), rect);
    // Room is claimed once, after painting, and is as high as the taller of icon cell and wrapped
    // text.
    ui.allocate({rect.max.x - avail.min.x, std::max(cell.height(), rect.height())});
}

// The ids are made from the names alone, without a layout's id, so they match fields whose
// FormControl id was made the same way and not those that got theirs from layout and label.
void clear_reveal_states(ui_toolkit::Context& ctx, std::span<const std::string_view> ids) {
    for (const auto id : ids)
        kestrune_ui_kit::field::forget_reveal(ctx, ui_toolkit::Id::from(id));
}

// Returns the index of the entry clicked during this call, and nothing otherwise. The caller keeps
// the selection and passes its text back as closed_text.
std::optional<std::size_t> form_dropdown(Ui& ui, ui_toolkit::Id id, std::string_view closed_text,
                                         std::span<const std::string> entries, float width) {
    const auto theme = form_theme(ui);
    const Rect rect = ui.allocate({std::min(width, ui.available().width()), form_row_height});
    const ui_toolkit::Id popup = id.with("list");
    // Read before the click is handled, so the border and the choice between opening and closing
    // both use the state from the start of this call.
    const bool open = ui.is_popup_open(popup);
    auto r = ui.interact(rect, id, ui.enabled() ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
    // An activation taken through the focus counts as a click, so both go through the same toggle
    // below.
    if (kestrune_ui_kit::focus::take_activation(ui, r)) r.clicked = true;
    auto p = ui.painter();
    p.rect(rect.expand(-0.5f), 6, r.hovered && ui.enabled() ? theme.hover : theme.surface,
           {.width = 1, .color = open ? theme.accent : theme.border});
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(
        std::string(closed_text), {.size = 13, .color = ui.enabled() ? theme.text : theme.text_subtle});
    job.wrap = false;
    job.max_rows = 1;
    // The text starts 10 points in and may reach up to 30 points before the right edge; the
    // chevron begins at 24, so 6 points stay free.
    job.wrap_width = std::max(rect.width() - 40, 1.0f);
    auto galley = ui.layout(job);
    p.text({rect.min.x + 10, rect.center().y - galley->size.y / 2}, galley);
    kestrune_ui_kit::paint_chevron_line_in(p, Rect::from_min_size({rect.max.x - 24, rect.center().y - 4}, {10, 8}),
                                           theme.text_muted);
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(closed_text), rect);
    if (r.clicked && ui.enabled()) {
        if (open)
            ui.close_popup(popup);
        else
            ui.open_popup(popup);
    }
    std::optional<std::size_t> chosen;
    ui.popup(popup, {rect.min.x, rect.max.y + 2}, [&](Ui& list) {
        const Rect box = list.available();
        const float row_h = 28;
        // Three entries give 92 points. An empty list keeps the height of one row, 36 points with
        // its margins, instead of shrinking to a sliver.
        const float h = row_h * static_cast<float>(std::max<std::size_t>(entries.size(), 1)) + 8;
        const Rect frame = Rect::from_min_size(box.min, {rect.width(), h});
        auto lp = list.painter();
        lp.rect(frame, 6, theme.surface, {.width = 1, .color = theme.border});
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Rect row = Rect::from_min_size({frame.min.x + 4, frame.min.y + 4 + row_h * static_cast<float>(i)},
                                                 {frame.width() - 8, row_h});
            // Row ids come from the position, not the text, so entries with equal texts stay
            // distinct.
            const auto rr = list.interact(row, popup.with(i), ui_toolkit::Sense::clickable());
            if (rr.hovered) lp.rect(row, 4, theme.hover);
            auto g = list.layout(ui_toolkit::TextJob::simple(entries[i], {.size = 13, .color = theme.text}));
            lp.text({row.min.x + 8, row.center().y - g->size.y / 2}, g);
            list.describe(rr.id, ui_toolkit::AccessRole::ListItem, entries[i], row);
            if (rr.clicked) chosen = i;
        }
        // The rows are painted at computed places without allocating, so the popup has to be told
        // which area they cover.
        list.mark_used(frame);
    });
    // Closed only after the whole list has been drawn, once the choice is known.
    if (chosen) ui.close_popup(popup);
    return chosen;
}

bool form_check_box(Ui& ui, bool& value, std::string_view label) {
    return kestrune_ui_kit::choice::checkbox(ui, form_theme(ui), value, label).changed;
}

}  // namespace vorlinth_app_widgets
