/*
 * Draws a host form's authentication part from top to bottom: a heading chip, a row with an icon
 * and the method's text, and for kind 0 a note on where credentials are kept. Text is laid out
 * before it is painted because its measured size sets its position. Both texts are also described
 * for accessibility with the rectangles they were painted in.
 */
#include "vorlinth_app_widgets/host_auth_section.hpp"

#include <string>

#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/tag_chip.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {

void host_auth_section(ui_toolkit::Ui& ui, std::string_view text, AppIcon icon,
                       const kestrune_ui_kit::Palette& palette, std::uint8_t kind) {
    const auto language = vorlinth_i18n::current_language();
    ui.set_spacing(6);
    tag_chip(ui, vorlinth_i18n::translate(language, "인증"));
    const float height = std::max(24.0f, ui_toolkit::style(ui.ctx()).spacing.interact_size.y);
    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), height});
    const ui_toolkit::Rect square = ui_toolkit::Rect::from_min_size({row.min.x, row.center().y - 8}, {16, 16});
    auto painter = ui.painter();
    paint_app_icon(ui.ctx(), painter, square, icon, palette.text_muted);
    auto job = ui_toolkit::TextJob::simple(std::string(text), {.size = 13, .color = palette.text});
    // What is left of the row after the 16-point icon and an 8-point gap: a row 300 wide gives
    // 276. The floor of 1 keeps the width positive in a very narrow row.
    job.wrap_width = std::max(row.max.x - square.max.x - 8, 1.0f);
    const auto galley = ui.layout(job);
    const ui_toolkit::Rect label =
        ui_toolkit::Rect::from_min_size({square.max.x + 8, row.center().y - galley->size.y / 2}, galley->size);
    painter.text(label.min, galley);
    ui.describe(ui.make_id("host-auth-method"), ui_toolkit::AccessRole::Label, std::string(text), label);
    if (kind != 0) return;
    const std::string note(vorlinth_i18n::translate(language, "인증 정보는 운영체제 키체인에 저장됩니다."));
    auto note_job = ui_toolkit::TextJob::simple(note, {.size = 12, .color = palette.text_muted});
    note_job.wrap_width = std::max(ui.available().width(), 1.0f);
    const auto note_galley = ui.layout(note_job);
    // The space is claimed after layout, so a note that wraps to more lines takes more height.
    const ui_toolkit::Rect at = ui.allocate(note_galley->size);
    ui.painter().text(at.min, note_galley);
    ui.describe(ui.make_id("host-auth-note"), ui_toolkit::AccessRole::Label, note, at);
}

}  // namespace vorlinth_app_widgets
