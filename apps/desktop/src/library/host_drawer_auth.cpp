/*
 * Draws the login part of the host drawer: a heading, one row with an icon and the login text, and
 * for password logins a wrapped note on where the password is kept.
 */
#include "vorlinth_desktop/library/host_drawer_auth.hpp"

#include <algorithm>

#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void host_drawer_auth_section(ui_toolkit::Ui& ui, const LoginLine& line,
                              const vorlinth_domain::HostAuthentication& login,
                              const kestrune_ui_kit::Palette& palette) {
    ui.set_spacing(6);
    section_heading(ui, palette, vorlinth_i18n::translate_current("인증"));
    auto text = ui.layout(ui_toolkit::TextJob::simple(line.text, {.size = 13, .color = palette.text}));
    // The row is at least 24 high but grows with the text: a height of 16 gives 24, one of 30
    // gives 30. The icon and the text are then centred on it.
    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), std::max(24.0f, text->size.y)});
    auto painter = ui.painter();
    const ui_toolkit::Rect icon = ui_toolkit::Rect::from_min_size({row.min.x, row.center().y - 8}, {16, 16});
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon, line.icon, palette.text_muted);
    const ui_toolkit::Rect label =
        ui_toolkit::Rect::from_min_size({icon.max.x + 8, row.center().y - text->size.y / 2}, text->size);
    painter.text(label.min, text);
    // Painted text is not a widget, so it is described separately for assistive tools.
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, line.text, label);
    if (!std::holds_alternative<vorlinth_domain::HostAuthentication::Password>(login.value)) return;
    const std::string note = vorlinth_i18n::translate_current("인증 정보는 운영체제 키체인에 저장됩니다.");
    auto job = ui_toolkit::TextJob::simple(note, {.size = 12, .color = palette.text_muted});
    // Keeps the wrap width at 1 or more when no room is left.
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    auto galley = ui.layout(job);
    const ui_toolkit::Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, note, at);
}

}  // namespace vorlinth_desktop
