/*
 * Draws a settings card: a mark, a text column, buttons at the right, an optional progress bar and
 * notes that fold open. The width of the buttons and the height of the notes are known only after
 * drawing, so each is kept in the context's memory under an id made from the card's and used in
 * the next layout. When a remembered size proves wrong, the frame is discarded and laid out again.
 * Card ids must therefore be stable between frames and different for each card.
 */
#include "kestrune_ui_kit/settings/settings_card.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/small_widgets.hpp"

namespace kestrune_ui_kit::settings {
namespace {

constexpr float kSettingsCardMarkSide = 18;
constexpr float kSettingsCardSpinnerSide = 16;
constexpr float kSettingsCardGap = 12;

ui_toolkit::Id settings_card_buttons_key(ui_toolkit::Id card) {
    return card.with("kestrune_ui_kit::settings::card_btns");
}

ui_toolkit::Id settings_card_notes_key(ui_toolkit::Id card) {
    return card.with("kestrune_ui_kit::settings::notes_open");
}

// One wrapped label of the default text column.
void settings_card_label(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::TextFormat font, float width) {
    // Empty text allocates nothing, so a card without a subtitle has no blank line under its
    // title.
    if (text.empty()) return;
    auto job = ui_toolkit::TextJob::simple(std::string(text), font);
    job.wrap_width = std::max(width, 1.0F);
    auto galley = ui.layout(job);
    const auto rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::string(text), rect);
}

void settings_card_default_text(ui_toolkit::Ui& ui, const SettingsColors& colors, const SettingsCard& card,
                                float width) {
    ui.set_spacing(2);
    auto title_font = colors.strong(12.5F);
    title_font.color = card.title_color;
    settings_card_label(ui, card.title, title_font, width);
    ui_toolkit::TextFormat subtitle_font;
    subtitle_font.size = 12;
    subtitle_font.color = card.subtitle_color;
    settings_card_label(ui, card.subtitle, subtitle_font, width);
}

// The card stands on the page's inset colour, where a track in that colour
// would not show: the hover colour, or the border where the two are one.
SettingsColors settings_card_track_colors(const SettingsColors& colors) {
    SettingsColors bar = colors;
    bar.base = colors.hover != colors.base ? colors.hover : colors.border;
    // The new base may be the very colour of the surface. The surface then takes the old base, so
    // the two stay distinct.
    bar.surface = colors.surface == bar.base ? colors.base : colors.surface;
    return bar;
}

}  // namespace

void set_card_buttons_width(ui_toolkit::Context& ctx, ui_toolkit::Id card, float width) {
    ctx.memory().insert(settings_card_buttons_key(card), width);
}

float get_card_buttons_width(ui_toolkit::Context& ctx, ui_toolkit::Id card) {
    // Zero stands for a card not drawn yet as well as for one without buttons, and both give the
    // text column the full room.
    if (const float* stored = ctx.memory().get<float>(settings_card_buttons_key(card))) return *stored;
    return 0;
}

void set_card_notes_open(ui_toolkit::Context& ctx, ui_toolkit::Id card, bool open) {
    ctx.memory().insert(settings_card_notes_key(card), open);
}

bool card_notes_open(ui_toolkit::Context& ctx, ui_toolkit::Id card) {
    if (const bool* stored = ctx.memory().get<bool>(settings_card_notes_key(card))) return *stored;
    return false;
}

// The gap is taken off even when there are no buttons: 400 available beside 100 of buttons leaves
// 288, and 388 without them, unless the minimum is larger.
float card_text_width(float available, float buttons_width) {
    const float width = available - buttons_width - kSettingsCardGap;
    // NaN is tested by itself because std::max would return it unchanged when it is the first
    // argument.
    return std::isnan(width) ? kCardTextMinWidth : std::max(width, kCardTextMinWidth);
}

// Draws the text first, then the buttons and then the mark, since each needs a height or edge that
// the earlier ones settle. The text goes by the remembered button width, not the current one.
void settings_card_header(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Id card_id,
                          const SettingsCard& card) {
    const ui_toolkit::Rect row = ui.available();
    const float top = row.min.y;
    const float text_x = row.min.x + kSettingsCardMarkSide + kSettingsCardGap;
    const float remembered = get_card_buttons_width(ui.ctx(), card_id);
    const float text_width = card_text_width(row.max.x - text_x, remembered);

    // The bottom is at least one point below the top, so a row with no height left still gives the
    // column a valid rectangle.
    const ui_toolkit::Rect text_max{{text_x, top}, {text_x + text_width, std::max(row.max.y, top + 1)}};
    const auto text_used = ui.scope(card_id.with("text"), text_max, ui.clip_rect(), [&](ui_toolkit::Ui& column) {
        if (card.text) {
            card.text(column);
        } else {
            settings_card_default_text(column, colors, card, text_width);
        }
    });

    // The buttons stand at the right edge by last frame's width; on a card
    // too narrow for both they follow the text column and overflow.
    const float buttons_left = std::max(text_x + text_width + kSettingsCardGap, row.max.x - remembered);
    // As high as the text column: a horizontal area centres what is lower
    // than its height, and starts at its top what is taller.
    const float text_height = std::max(text_used.height(), kSettingsCardMarkSide);
    const ui_toolkit::Rect buttons_max{{buttons_left, top},
                                       {std::max(row.max.x, buttons_left + remembered), top + text_height}};
    // Without buttons this rectangle stays empty, which stores a width of zero and adds nothing to
    // the height.
    ui_toolkit::Rect buttons_used{{buttons_left, top}, {buttons_left, top}};
    if (card.buttons) {
        buttons_used = ui.scope(card_id.with("buttons"), buttons_max, ui.clip_rect(), [&](ui_toolkit::Ui& area) {
            area.set_horizontal(true);
            area.set_spacing(6);
            card.buttons(area);
        });
    }
    const float drawn = std::max(buttons_used.width(), 0.0F);
    // Stored on every pass, zero included, so a card that loses its buttons gives their room back
    // to the text.
    set_card_buttons_width(ui.ctx(), card_id, drawn);
    // The width lags a frame: lay the frame out again rather than show the
    // buttons in the wrong place once.
    if (std::abs(drawn - remembered) > 0.5F) ui.request_discard();

    // The mark is centred against the tallest part, which is why it is painted last.
    const float height = std::max({kSettingsCardMarkSide, text_used.height(), buttons_used.height()});
    const ui_toolkit::Rect mark = ui_toolkit::Rect::from_min_size(
        {row.min.x, top + (height - kSettingsCardMarkSide) / 2}, {kSettingsCardMarkSide, kSettingsCardMarkSide});
    auto painter = ui.painter();
    // The spinner takes the icon's place while the card is busy. It is drawn from the current
    // time, so each frame has to request the next one to keep it turning.
    if (card.busy) {
        const float inset = (kSettingsCardMarkSide - kSettingsCardSpinnerSide) / 2;
        paint_spinner(painter, mark.expand(-inset), colors.accent, ui.time());
        ui.request_repaint();
    } else if (card.icon) {
        card.icon(painter, mark, card.icon_color);
    }
    // Takes in buttons or text that reach past the row, so the allocated width covers what was
    // really drawn.
    const float right = std::max({row.max.x, buttons_used.max.x, text_x + text_width});
    (void)ui.allocate({right - row.min.x, height});
}

// Shows the notes at their own height up to kCardNotesMaxHeight and scrolls beyond that. The
// height comes from the previous pass; on the first it is 1, which normally leads to a second
// layout.
void settings_card_notes_scroll(ui_toolkit::Ui& ui, ui_toolkit::Id notes_id,
                                const std::function<void(ui_toolkit::Ui&)>& body) {
    const auto scroll_id = notes_id.with("scroll");
    const auto height_key = scroll_id.with("content-height");
    const float content = std::max(ui.memory().get_or<float>(height_key, 0.0F), 1.0F);
    const ui_toolkit::Rect area = ui.allocate({ui.available().width(), std::min(content, kCardNotesMaxHeight)});
    float measured = content;
    ui.scroll_area(scroll_id, area, {area.width(), content}, 16, [&](ui_toolkit::Ui& inner) {
        const float from = inner.available().min.y;
        if (body) body(inner);
        // The height is how far the body moved the start of the free space, so only what it
        // allocates in inner is counted.
        measured = inner.available().min.y - from;
    });
    // The same floor as for the remembered height. Without it an empty body would measure 0
    // against 1 and ask for a new layout in every frame.
    measured = std::max(measured, 1.0F);
    ui.memory().insert(height_key, measured);
    if (std::abs(measured - content) > 0.5F) ui.request_discard();
}

void settings_card_body(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Id card_id,
                        const SettingsCard& card) {
    const ui_toolkit::Rect avail = ui.available();
    const auto used = ui.scope(card_id.with("body"), avail, ui.clip_rect(), [&](ui_toolkit::Ui& body) {
        body.set_spacing(10);
        settings_card_header(body, colors, card_id, card);
        if (card.progress) (void)progress_bar(body, settings_card_track_colors(colors), *card.progress);
        // Leaves only the closure: the space for the header and the progress bar is still
        // allocated at the end of the function.
        if (!card.notes) return;
        const auto notes_id = card_id.with("notes");
        bool open = card_notes_open(body.ctx(), card_id);
        const ui_toolkit::Rect head_max = body.available();
        const auto head = body.scope(notes_id, head_max, body.clip_rect(), [&](ui_toolkit::Ui& notes) {
            (void)disclosure_row(notes, colors, "head", card.notes->heading, open, 14, 22);
        });
        (void)body.allocate({head.width(), head.height()});
        // Stored after the heading row, which is handed the flag and may change it, so a toggle
        // takes effect in this frame and lasts into the next.
        set_card_notes_open(body.ctx(), card_id, open);
        if (!open) return;

        auto painter = body.painter();
        // The frame belongs behind the notes, but its height is known only after they are drawn.
        // The slot keeps its place in the paint order until replace fills it.
        const auto frame_slot = painter.reserve();
        const ui_toolkit::Rect outer = body.available();
        const ui_toolkit::Rect inner_max{{outer.min.x + 10, outer.min.y + 8}, {outer.max.x - 10, outer.max.y}};
        const auto inner = body.scope(notes_id.with("frame"), inner_max, body.clip_rect(), [&](ui_toolkit::Ui& in) {
            settings_card_notes_scroll(in, notes_id, card.notes->body);
        });
        // Adds 8 points below the content to match the 8 above: notes 100 high get a frame of 116,
        // and empty ones never less than 16.
        const ui_toolkit::Rect frame{outer.min, {outer.max.x, std::max(inner.max.y, inner_max.min.y) + 8}};
        painter.replace(
            frame_slot,
            ui_toolkit::RectShape{.rect = frame, .radius = 6, .fill = colors.surface, .stroke = {1, colors.border}});
        (void)body.allocate(frame.size());
    });
    (void)ui.allocate({std::max(used.width(), avail.width()), used.height()});
}

}  // namespace kestrune_ui_kit::settings
