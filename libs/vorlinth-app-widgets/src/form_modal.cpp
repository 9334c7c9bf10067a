/*
 * Builds the application's modal dialogs and the head they share. app_modal asks app_modal_options
 * for everything that depends on the AppModal value (id, width, style, Enter handling), opens the
 * kit's dialog with it and turns the kit's result into an AppModalResponse. The head is drawn
 * later, from inside the dialog, by form_modal_header: the options carry it as a callback that
 * holds its own copy of the texts and colours. That function returns true when the user asks to
 * close.
 */
#include "vorlinth_app_widgets/form_modal.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/section_caption.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// Distance from the top of the head to the line on which title, subtitle and close button are all
// centred. A title 17 points high therefore starts 13 points below the top.
constexpr float header_centre = 21.5f;
// The close button begins 36 points left of the head's right edge, so 44 keeps 8 points free
// between it and the texts.
constexpr float header_close_room = 44;

std::shared_ptr<const ui_toolkit::Galley> header_line(Ui& ui, const std::string& text, ui_toolkit::TextFormat font,
                                                      float wrap) {
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(text, std::move(font));
    // In a narrow head the room left for the title can be zero or negative; the floor keeps the
    // width positive.
    job.wrap_width = std::max(wrap, 1.0f);
    job.max_rows = 1;
    job.wrap = false;
    return ui.layout(job);
}

ui_toolkit::TextFormat header_title_font(const FormModalHeader& header) {
    // The toolkit has no named "bold" family: the bold weight of the
    // proportional family stands for it.
    return {.size = 14, .weight = ui_toolkit::FontWeight::Bold, .color = header.title_color};
}

}  // namespace

FormModalHeader form_modal_header_style(const kestrune_ui_kit::Palette& palette, std::string title,
                                        std::string subtitle, std::string close_hint) {
    return {.title = std::move(title),
            .subtitle = std::move(subtitle),
            .close_hint = std::move(close_hint),
            .title_color = palette.text,
            .subtitle_color = palette.text_faint,
            .line_color = palette.separator};
}

// The pointer's position is not looked at, so a caller has to combine this with its own hover
// test.
bool primary_released(Ui& ui) {
    for (const auto& e : ui.input().events())
        if (const auto* b = std::get_if<ui_toolkit::PointerButtonEvent>(&e))
            if (!b->pressed && b->button == ui_toolkit::PointerButton::Primary) return true;
    return false;
}

// The title is laid out first because its right edge decides where the subtitle starts and whether
// it still fits.
bool form_modal_header(Ui& ui, Rect head, const FormModalHeader& header) {
    const float centre_y = head.min.y + header_centre;
    const float text_right = head.max.x - header_close_room;
    const float title_x = head.min.x + 16;
    // Without a title this stays at the left text edge, and the subtitle then starts 24 points
    // into the head.
    float title_right = title_x;
    if (!header.title.empty()) {
        auto galley = header_line(ui, header.title, header_title_font(header), text_right - title_x);
        const Vec2 pos{title_x, centre_y - galley->size.y * 0.5f};
        ui.painter().text(pos, galley);
        const Rect rect = Rect::from_min_size(pos, galley->size);
        title_right = rect.max.x;
        const auto r = ui.interact(rect, ui.make_id("form-modal-title"), ui_toolkit::Sense::hover_only());
        ui.describe(r.id, ui_toolkit::AccessRole::Label, header.title, rect);
        // A title shown in full needs no tooltip; only a shortened one offers its whole text on
        // hover.
        if (galley->elided) {
            const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
            kestrune_ui_kit::hover_tooltip(ui, r, theme, header.title);
        }
    }
    if (!header.subtitle.empty()) {
        ui_toolkit::TextFormat font{.size = 12, .color = header.subtitle_color};
        // No wrap width is set, so the measured size is the subtitle's full width, which the fit
        // test below depends on.
        auto galley = ui.layout(ui_toolkit::TextJob::simple(header.subtitle, font));
        // In a head from 0 to 400 the texts must end by 356. A title ending at 200 puts the
        // subtitle at 208, which leaves it 148 points plus the half-point tolerance.
        const Vec2 pos{title_right + 8, centre_y - galley->size.y * 0.5f};
        const Rect rect = Rect::from_min_size(pos, galley->size);
        // A subtitle that does not fit whole is left out, never cut.
        if (rect.max.x <= text_right + 0.5f) {
            ui.painter().text(pos, galley);
            // The tolerance can let the text pass text_right slightly, so the hover area is
            // trimmed back to that limit.
            const Rect hover{rect.min, {std::min(rect.max.x, text_right), rect.max.y}};
            const auto r = ui.interact(hover, ui.make_id("form-modal-subtitle"), ui_toolkit::Sense::hover_only());
            ui.describe(r.id, ui_toolkit::AccessRole::Label, header.subtitle, hover);
        }
    }
    // The floor guards the division below. The rule is one physical pixel thick: at 2 pixels per
    // point that is 0.5 points.
    const float p = std::max(ui.pixels_per_point(), 1e-6f);
    const float width = 1 / p;
    const float y = pixel_aligned_line_y(head.max.y - 0.5f, width, p);
    ui.painter().line({head.min.x, y}, {head.max.x, y}, {.width = width, .color = header.line_color});

    // The button's centre lies 22 points from the right edge, so it covers the span from 36 to 8
    // points before that edge.
    const Rect close = Rect::from_min_size({head.max.x - 22 - 14, centre_y - 14}, {28, 28});
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::icon_button(ui, close, kestrune_ui_kit::dialog::close_id(ui.id()), theme,
                                                kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Close),
                                                header.close_hint, true);
    // A release over the button counts even when no click is reported, for example when the press
    // began somewhere else.
    return r.clicked || (r.hovered && primary_released(ui));
}

std::string_view app_modal_id(AppModal modal) {
    // The enumerator's number is the index, so the order here must follow the enum, and a new
    // enumerator needs its entry at the same position. The names also become the dialogs' ids, so
    // they have to stay distinct.
    static constexpr std::array<std::string_view, 10> ids = {
        "quick-connect-modal",   "connection-password", "new-host-modal",     "new-group-modal",
        "new-forward-modal",     "new-snippet-modal",   "import-known-modal", "new-identity-modal",
        "identity-rename-modal", "typed-path-modal",
    };
    return ids[static_cast<std::size_t>(modal)];
}

float app_modal_width(AppModal modal) {
    // Two dialogs get the wide size and TypedPath the middle one; a modal not named here, such as
    // a new enumerator, falls through to 400.
    if (modal == AppModal::QuickConnect || modal == AppModal::NewHost) return 640.0f;
    return modal == AppModal::TypedPath ? 480.0f : 400.0f;
}

kestrune_ui_kit::dialog::DialogStyle app_modal_style(AppModal modal) {
    kestrune_ui_kit::dialog::DialogStyle style{};
    if (modal == AppModal::NewHost) style.head_gap = 4;
    return style;
}

kestrune_ui_kit::dialog::DialogOptions app_modal_options(
    Ui& ui, AppModal modal, std::string title, std::string subtitle,
    std::span<const kestrune_ui_kit::dialog::DialogButton> buttons) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::string hint(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "닫기 (Esc)"));
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from(app_modal_id(modal));
    // Title and subtitle are copied here because both are moved into o.head further down; building
    // the header after that move would leave it without its texts.
    FormModalHeader header = form_modal_header_style(palette, title, subtitle, hint);
    // The callback owns the header, since it runs only after this function has returned and its
    // locals are gone.
    o.custom_head = [header = std::move(header)](Ui& h, Rect rect) { return form_modal_header(h, rect, header); };
    o.head = {.title = std::move(title), .subtitle = std::move(subtitle), .close_label = hint};
    // The buttons are copied, so the options do not depend on the caller's span staying alive.
    o.buttons.assign(buttons.begin(), buttons.end());
    o.width = app_modal_width(modal);
    o.style = app_modal_style(modal);
    // A drop-down list of the body takes Enter for itself.
    if ((modal == AppModal::QuickConnect || modal == AppModal::NewHost) && !ui.open_popups().empty()) o.enter = false;
    return o;
}

// Meant to be called while the modal is shown: options and theme are built anew on each call, so a
// change of palette or language reaches the next drawing.
AppModalResponse app_modal(Ui& ui, AppModal modal, std::string title, std::string subtitle,
                           std::span<const kestrune_ui_kit::dialog::DialogButton> buttons,
                           const kestrune_ui_kit::dialog::Body& body) {
    const auto options = app_modal_options(ui, modal, std::move(title), std::move(subtitle), buttons);
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(ui, options, theme, body);
    // The kit's close request is reported as dismissed, apart from chosen, so a caller can tell
    // leaving the dialog from picking one of its buttons.
    return {.chosen = r.chosen, .dismissed = r.close_requested, .body_rect = r.body_rect};
}

}  // namespace vorlinth_app_widgets
