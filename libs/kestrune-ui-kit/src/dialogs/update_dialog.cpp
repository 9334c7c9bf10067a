/*
 * Builds the update dialog for one frame and reports what the user chose. The status variant
 * decides the buttons, the middle of the body and whether the dialog can be dismissed. Sizes are
 * measured first, so that the release notes get the height left over by the other parts; then the
 * dialog frame calls back to draw the body with those sizes. The same button list feeds the frame
 * and turns the chosen index back into an action, so its order must not change in between. The
 * rectangles of the version row and the details button are left in the Ui's memory under fixed
 * keys.
 */
#include "kestrune_ui_kit/dialogs/update_dialog.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/dialogs/release_notes.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"

namespace kestrune_ui_kit::update_dialog {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

constexpr float kUpdateDialogMaxWidth = 520;
constexpr float kUpdateDialogMinWidth = 200;
// Bounds of the height handed to the notes, which scroll once they need more than they are given.
constexpr float kUpdateNotesMin = 36;
constexpr float kUpdateNotesMax = 140;
// One sweep of the indeterminate bar lasts this long. The moving segment covers 38 percent of the
// track.
constexpr float kUpdateSweepSeconds = 1.6f;
constexpr float kUpdateSweepLength = 0.38f;

// The font the theme gives for emphasis: bold at any interface weight.
ui_toolkit::TextFormat update_dialog_strong(const WidgetTheme& theme, float size) {
    ui_toolkit::TextFormat format = theme.font(size);
    format.weight = ui_toolkit::FontWeight::Bold;
    return format;
}

// The body is clipped at its own width: a 1-point outline on the edge of a
// full-width box would lose its outer half, so it is drawn half a point in.
Rect update_dialog_stroke_inside(Rect rect) { return rect.expand(-0.5f); }

// The width is held at 1 or more, because callers subtract margins that can exceed a narrow
// region.
std::shared_ptr<const ui_toolkit::Galley> update_dialog_text(Ui& ui, std::string_view text,
                                                             const ui_toolkit::TextFormat& format, Color color,
                                                             float line_height, float width) {
    return ui.layout(wrapped_text_job(text, format, color, line_height, std::max(width, 1.0f)));
}

// Both the measuring and the drawing ask this one function, so room for the note is reserved
// exactly when the note appears.
bool update_dialog_install_note_shown(const UpdateDialogModel& model) {
    const auto* offer = std::get_if<UpdateDialogStatus::Available>(&model.status.value);
    return offer && offer->can_install && !model.install_note.empty();
}

// Keeps the order of the list: the frame answers with an index, which show() looks up in the
// original list. Each id is nested under the dialog's own, so that short names such as "close"
// stay distinct from ids elsewhere.
std::vector<dialog::DialogButton> update_dialog_frame_buttons(const std::vector<UpdateDialogButton>& list) {
    std::vector<dialog::DialogButton> out;
    for (const UpdateDialogButton& b : list)
        out.push_back({.label = b.label,
                       .id = dialog_id().with(b.id),
                       .kind = b.kind,
                       .role = dialog::ButtonRole::Trailing,
                       .enabled = b.enabled});
    return out;
}

// Draws at a given position and takes up no room in the layout; the caller must have allocated the
// space.
void update_dialog_label(Ui& ui, std::shared_ptr<const ui_toolkit::Galley> galley, Vec2 at, std::string_view text) {
    ui.painter().text(at, galley);
    const Rect rect = Rect::from_min_size(at, galley->size);
    const auto response = ui.interact(rect, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    ui.describe(response.id, ui_toolkit::AccessRole::Label, std::string(text), rect);
}

// Available and Failed both show the current version. The result refers into the texts, so it must
// not outlive them.
const std::string& update_dialog_status_line(const UpdateDialogTexts& texts, const UpdateDialogStatus& status) {
    if (std::holds_alternative<UpdateDialogStatus::Downloading>(status.value)) return texts.downloading;
    if (std::holds_alternative<UpdateDialogStatus::Installing>(status.value)) return texts.installing;
    return texts.current_version;
}

void update_dialog_version_row(Ui& ui, const WidgetTheme& theme, const UpdateDialogTexts& texts, const UpdateDialogStatus& status,
                               std::optional<ui_toolkit::TextureId> icon) {
    const Rect available = ui.available();
    const float width = available.width();
    // The 70 points are the 57 before the text (13 of margin, the tile of 32 and a gap of 12) and
    // 13 after it. Very narrow rows still wrap at 40.
    const float text_width = std::max(width - 70, 40.0f);
    const bool installing = std::holds_alternative<UpdateDialogStatus::Installing>(status.value);
    // Room for a spinner of 12 and a gap of 6. It is taken off the wrapping width here and added
    // to the text's position below, and the two must agree.
    const float spinner_room = installing ? 18 : 0;

    ui_toolkit::TextJob name_job = ui_toolkit::TextJob::simple(texts.product_name, update_dialog_strong(theme, 12.5f));
    name_job.sections.front().format.color = theme.text;
    name_job.wrap = false;
    const auto name = ui.layout(name_job);
    ui_toolkit::TextJob version_job = ui_toolkit::TextJob::simple(texts.new_version, theme.font(12));
    version_job.sections.front().format.color = theme.text_muted;
    version_job.wrap = false;
    const auto version = ui.layout(version_job);
    const std::string& line = update_dialog_status_line(texts, status);
    const auto status_text =
        update_dialog_text(ui, line, theme.font(12), theme.text_muted, 0, text_width - spinner_room);

    const float line_height = std::max(name->size.y, version->size.y);
    // Name and version share the first line and the status follows 2 points below. With a first
    // line of 16 and a status of 15 the block is 33 and the row 55, which leaves 11 above and
    // below. A shorter block is still given the 32 of the tile.
    const float block = line_height + status_text->size.y + 2;
    const Rect row = ui.allocate({width, std::max(block, 32.0f) + 22});
    ui_toolkit::Painter painter = ui.painter();
    painter.rect(update_dialog_stroke_inside(row), 8, Color{}, {1, theme.border});

    const Rect tile = Rect::from_min_size({row.min.x + 13, row.center().y - 16}, {32, 32});
    if (icon) {
        painter.image(tile, *icon);
    } else {
        painter.rect(tile, 8, theme.accent_soft);
        const Rect glyph = Rect::from_min_size(tile.center() - Vec2{9, 9}, {18, 18});
        paint_icon_styled(ui.ctx(), painter, glyph, Icon::Download, theme.accent, IconStyle::ordinary(glyph));
    }

    const float left = row.min.x + 57;
    const float top = row.center().y - block / 2;
    update_dialog_label(ui, name, {left, top + (line_height - name->size.y) / 2}, texts.product_name);
    update_dialog_label(ui, version, {left + name->size.x + 6, top + (line_height - version->size.y) / 2},
                        texts.new_version);
    const float status_top = top + line_height + 2;
    if (installing) {
        // Centres the spinner on the first line of the status. Capping the height at 18 keeps it
        // there when the text wraps: a status 15 high puts it 1.5 down, one 30 high puts it 3
        // down.
        const Rect spin = Rect::from_min_size({left, status_top + (std::min(status_text->size.y, 18.0f) - 12) / 2},
                                              {12, 12});
        paint_spinner(painter, spin, theme.accent, ui.time());
        ui.request_repaint();
    }
    update_dialog_label(ui, status_text, {left + spinner_room, status_top}, line);
    // Records where the row was drawn, so that other code can find it under version_row_key().
    ui.memory().insert(version_row_key(), row);
}

void update_dialog_notes(Ui& ui, const WidgetTheme& theme, const UpdateDialogTexts& texts, std::string_view notes,
                         float height) {
    ui.add_space(12);
    const auto heading =
        update_dialog_text(ui, texts.notes_heading, update_dialog_strong(theme, 11), theme.text, 0,
                           ui.available().width());
    update_dialog_label(ui, heading, ui.allocate(heading->size).min, texts.notes_heading);
    ui.add_space(6);
    ui_toolkit::Painter painter = ui.painter();
    // The box must lie beneath the notes, but its height is known only after they are drawn. A
    // slot reserved now keeps its place in the paint order and is filled in afterwards.
    const auto box_slot = painter.reserve();
    const Rect outer = ui.available();
    const Rect inner{{outer.min.x + 10, outer.min.y + 8}, {outer.max.x - 10, outer.max.y}};
    const Rect used = ui.child(inner, ui.make_id("notes-box"), [&](Ui& box) {
        box.set_spacing(0);
        notes_area(box, height, [&](Ui& area) { release_notes::show(area, notes, theme); });
    });
    // The padding is 8 above and below. Content that reaches no lower than its own start still
    // gives a box 16 high.
    const Rect box{outer.min, {outer.max.x, std::max(used.max.y, inner.min.y) + 8}};
    painter.replace(box_slot, ui_toolkit::RectShape{.rect = update_dialog_stroke_inside(box), .radius = 6, .fill = theme.inset,
                                                    .stroke = {1, theme.border}});
    // Takes up the whole box in the parent, padding included, so that whatever follows starts
    // below it.
    ui.allocate(box.size());
}

// Must use the same font and line height as failure_row(), since sizes() reserves the height of
// the message from this measurement.
float update_dialog_failure_height(Ui& ui, const WidgetTheme& theme, std::string_view message, float width) {
    return update_dialog_text(ui, message, theme.font(12.5f), theme.danger, 18, width)->size.y;
}

}  // namespace

ui_toolkit::Id dialog_id() { return ui_toolkit::Id::from("kestrune-update-dialog"); }
ui_toolkit::Id version_row_key() { return ui_toolkit::Id::from("version_row"); }
ui_toolkit::Id details_key() { return ui_toolkit::Id::from("details"); }

// The position in the returned list is what the dialog frame reports back, and "details" is looked
// up by its id in show(), so neither can change on its own.
std::vector<UpdateDialogButton> buttons(const UpdateDialogModel& model, const UpdateDialogTexts& texts) {
    using A = UpdateDialogAction;
    const auto primary = [](const std::string& label, A action) {
        return UpdateDialogButton{.label = label, .id = "primary", .kind = ButtonKind::Primary, .action = action};
    };
    const auto secondary = [](const std::string& label, const char* id, A action) {
        return UpdateDialogButton{.label = label, .id = id, .kind = ButtonKind::Secondary, .action = action};
    };
    return std::visit(
        [&](const auto& s) -> std::vector<UpdateDialogButton> {
            using T = std::decay_t<decltype(s)>;
            // If the update cannot be installed from here, the primary button leads to its page
            // instead.
            if constexpr (std::is_same_v<T, UpdateDialogStatus::Available>) {
                return {s.can_install ? primary(texts.install, A::Install) : primary(texts.open_page, A::OpenPage),
                        secondary(texts.details, "details", A::Details), secondary(texts.later, "later", A::Later)};
            } else if constexpr (std::is_same_v<T, UpdateDialogStatus::Downloading>) {
                return {secondary(texts.later, "later", A::Later)};
            } else if constexpr (std::is_same_v<T, UpdateDialogStatus::Installing>) {
                // No buttons while installing: the dialog offers nothing that could interrupt it.
                return {};
            } else {
                // Failed arrives here. With a download at hand, opening it becomes the primary
                // choice and the page moves to second place.
                if (s.has_download)
                    return {primary(texts.open_download, A::OpenDownload),
                            secondary(texts.open_page, "open_page", A::OpenPage),
                            secondary(texts.close, "close", A::Close)};
                return {primary(texts.open_page, A::OpenPage), secondary(texts.close, "close", A::Close)};
            }
        },
        model.status.value);
}

// What closing the dialog means in each state. While installing it means nothing, a failure is
// closed, and an offer or a running download is put off until later.
UpdateDialogAction dismissal_action(const UpdateDialogStatus& status) {
    if (std::holds_alternative<UpdateDialogStatus::Installing>(status.value)) return UpdateDialogAction::None;
    if (std::holds_alternative<UpdateDialogStatus::Failed>(status.value)) return UpdateDialogAction::Close;
    return UpdateDialogAction::Later;
}

UpdateDialogSizes sizes(Ui& ui, const UpdateDialogModel& model, const UpdateDialogTexts& texts,
                        const WidgetTheme& theme, Rect screen) {
    UpdateDialogSizes out;
    // Leaves 24 points free on each side of the screen within the bounds: a screen 1000 wide gives
    // 520 and one 400 wide gives 352. At 220 the minimum of 200 wins and the margins shrink.
    const float w = std::clamp(screen.width() - 48, kUpdateDialogMinWidth, kUpdateDialogMaxWidth);
    out.content_width = w;
    const float inner = std::max(w - 2 - 32, 1.0f);
    if (update_dialog_install_note_shown(model)) {
        const float note_width = std::max(w - 2 - 16 - 16, 1.0f);
        // The 12 is the gap that content() adds below a message that isn't empty.
        out.install_note =
            update_dialog_text(ui, model.install_note, theme.font(12), theme.text_muted, 18, note_width)->size.y + 12;
    }
    const auto frame_buttons = update_dialog_frame_buttons(buttons(model, texts));
    out.footer = dialog::footer_height(ui, theme, inner, frame_buttons);
    // Room for the part between the version row and the notes. The message is measured without the
    // 20 of the box's side padding and the 24 of the icon and its gap; 12 is then added for the
    // gap above the box and 18 for its padding and edges.
    if (const auto* failed = std::get_if<UpdateDialogStatus::Failed>(&model.status.value)) {
        out.status_allowance = update_dialog_failure_height(ui, theme, failed->message, inner - 2 - 20 - 24) + 12 + 18;
    } else if (!std::holds_alternative<UpdateDialogStatus::Available>(model.status.value)) {
        // The gap of 12 and the bar of 6 that body() draws while downloading or installing. An
        // offer has nothing in this place.
        out.status_allowance = 18;
    }
    // What the fixed parts leave of the screen's height. With a footer of 50 and no status part, a
    // screen 360 high leaves 88 and one 600 high leaves 328, which is capped at 140. Any change to
    // the heights drawn in body() has to be carried over here.
    const float room = screen.height() - 48 - (out.footer + 76 + 58 + 32 + out.status_allowance) - 8;
    // The install note is subtracted after the cap, so it takes its height from the notes instead
    // of making the dialog taller. A room of 328 and a note of 30 give 110; a room of 48 with the
    // same note falls back to 36.
    out.notes = std::max(std::clamp(room, kUpdateNotesMin, kUpdateNotesMax) - out.install_note, kUpdateNotesMin);
    return out;
}

void failure_row(Ui& ui, const WidgetTheme& theme, std::string_view message) {
    const Rect available = ui.available();
    // The icon sits 1 point down, nearer the middle of the first text line, which is 18 high.
    const Rect cell = Rect::from_min_size(available.min + Vec2{0, 1}, {16, 16});
    ui_toolkit::Painter painter = ui.painter();
    paint_icon_styled(ui.ctx(), painter, cell, Icon::Warning, theme.danger, IconStyle::ordinary(cell));
    const float left = available.min.x + 16 + 8;
    const auto text = update_dialog_text(ui, message, theme.font(12.5f), theme.danger, 18, available.max.x - left);
    update_dialog_label(ui, text, {left, available.min.y}, message);
    // At least 17 high, the lower edge of the icon, so that a short message does not let the icon
    // stick out of the row.
    ui.allocate({available.width(), std::max(text->size.y, 17.0f)});
}

void progress_bar(Ui& ui, Color track, Color fill, bool determinate, float fraction) {
    const Rect bar = ui.allocate({ui.available().width(), 6});
    ui_toolkit::Painter painter = ui.painter();
    painter.rect(bar, 3, track);
    const float width = bar.width();
    if (determinate) {
        // NaN needs its own test because clamp would let it through: both of its comparisons are
        // false.
        const float part = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
        if (part > 0) painter.rect(Rect{bar.min, {bar.min.x + part * width, bar.max.y}}, 3, fill);
        ui.describe_progress(ui.next_auto_id(), part, bar);
        return;
    }
    // No value tells accessibility tools that the progress is unknown, which differs from zero.
    ui.describe_progress(ui.next_auto_id(), std::nullopt, bar);
    // Reduced motion holds the phase at 0, where the segment sits wholly
    // left of the track: only the track shows.
    const bool still = motion::reduced(ui.ctx());
    const double turns = still ? 0.0 : ui.time() / kUpdateSweepSeconds;
    // The fractional part of the turns, from 0 to 1: at 4 seconds there are 2.5 turns and the
    // phase is 0.5. The whole turns are removed in double precision, since a float would make the
    // motion jerky after a long uptime.
    const float phase = static_cast<float>(turns - std::floor(turns));
    const float length = kUpdateSweepLength * width;
    // The segment travels from just left of the track to just right of it. On a track 100 wide it
    // is 38 long; at phase 0.5 it covers 31 to 69, and at 0.1 it would start at -24.2, so only 0
    // to 13.8 is drawn.
    const float start = bar.min.x - length + phase * (width + length);
    const Rect segment = Rect{{std::max(start, bar.min.x), bar.min.y}, {std::min(start + length, bar.max.x), bar.max.y}};
    // Clipping can leave nothing of the segment, as at phase 0.
    if (segment.width() > 0) painter.rect(segment, 3, fill);
    if (!still) ui.request_repaint();
}

// Draws from top to bottom: version row, status part, notes. The gaps and heights used here are
// the ones sizes() counted when it worked out the notes' height.
void body(Ui& ui, const WidgetTheme& theme, const UpdateDialogTexts& texts, const UpdateDialogStatus& status,
          std::optional<ui_toolkit::TextureId> icon, std::string_view notes, const UpdateDialogSizes& sizes) {
    update_dialog_version_row(ui, theme, texts, status, icon);
    if (const auto* download = std::get_if<UpdateDialogStatus::Downloading>(&status.value)) {
        ui.add_space(12);
        progress_bar(ui, theme.inset, theme.accent_strong, download->progress_known, download->fraction);
    } else if (std::holds_alternative<UpdateDialogStatus::Installing>(status.value)) {
        ui.add_space(12);
        // An installation reports no fraction, so the bar sweeps and the 0 is not read.
        progress_bar(ui, theme.inset, theme.accent_strong, false, 0);
    } else if (const auto* failed = std::get_if<UpdateDialogStatus::Failed>(&status.value)) {
        ui.add_space(12);
        ui_toolkit::Painter painter = ui.painter();
        // As with the notes, the coloured box is reserved first and filled in once the wrapped
        // message has shown its height.
        const auto box_slot = painter.reserve();
        const Rect outer = ui.available();
        const Rect inner{{outer.min.x + 10, outer.min.y + 8}, {outer.max.x - 10, outer.max.y}};
        const Rect used = ui.child(inner, ui.make_id("failure"), [&](Ui& row) { failure_row(row, theme, failed->message); });
        const Rect box{outer.min, {outer.max.x, std::max(used.max.y, inner.min.y) + 8}};
        painter.replace(box_slot, ui_toolkit::RectShape{.rect = update_dialog_stroke_inside(box),
                                                        .radius = 8,
                                                        .fill = mix(theme.surface, theme.danger, 0.08f),
                                                        .stroke = {1, mix(theme.border, theme.danger, 0.55f)}});
        ui.allocate(box.size());
    }
    // Empty notes leave out the heading and the box as well.
    if (!notes.empty()) update_dialog_notes(ui, theme, texts, notes, sizes.notes);
}

UpdateDialogAction show(Ui& ui, const UpdateDialogModel& model, const WidgetTheme& theme,
                        const UpdateDialogTexts& texts, const UpdateDialogFrame& frame) {
    const std::vector<UpdateDialogButton> list = buttons(model, texts);
    // Measured before the dialog opens, because the body needs the notes' height while it is being
    // drawn.
    const UpdateDialogSizes measured = sizes(ui, model, texts, theme, ui.available());
    const bool installing = std::holds_alternative<UpdateDialogStatus::Installing>(model.status.value);

    dialog::DialogOptions options;
    options.id = dialog_id();
    options.head = {.title = texts.title};
    // The installer cannot be stopped: no close button, and Escape is not
    // read.
    if (!installing) options.head.close_label = texts.close;
    options.keys = !installing;
    options.enter = false;
    options.buttons = update_dialog_frame_buttons(list);
    options.width = measured.content_width;
    options.style = dialog::DialogStyle{};
    options.top_inset = frame.top_inset;
    options.layer = frame.layer;

    // An empty note makes content() skip the message and its gap, matching the zero that sizes()
    // left for it.
    const std::string note = update_dialog_install_note_shown(model) ? model.install_note : std::string{};
    const dialog::DialogResponse response = dialog::open(ui, options, theme, [&](Ui& inner) {
        content(inner, {.message = note, .theme = theme, .details = [&](Ui& details) {
                            body(details, theme, texts, model.status, model.icon, model.notes, measured);
                        }});
    });

    // The button rectangles are read after the dialog has been laid out. They are matched by
    // index, and the bounds test covers a frame that has fewer rectangles than buttons. States
    // without a details button write nothing.
    const auto details = std::ranges::find(list, std::string("details"), &UpdateDialogButton::id);
    if (details != list.end()) {
        const std::vector<Rect> rects = dialog::button_rects(ui);
        const auto index = static_cast<std::size_t>(details - list.begin());
        if (index < rects.size()) ui.memory().insert(details_key(), rects[index]);
    }

    // A chosen button takes precedence over a request to close in the same frame. The index is
    // checked against the list before it is used.
    if (response.chosen && *response.chosen < list.size()) return list[*response.chosen].action;
    if (response.close_requested) return dismissal_action(model.status);
    return UpdateDialogAction::None;
}

}  // namespace kestrune_ui_kit::update_dialog
