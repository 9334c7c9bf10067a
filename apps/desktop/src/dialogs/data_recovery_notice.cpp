/*
 * Tells the user that a damaged file was replaced from its backup. The text lines are built first
 * from the recovery notice, with optional ones left out, and then drawn in a modal with one close
 * button. The line and modal builders take the restored text, title and id as arguments, so the
 * vault version is a thin layer over them. Nothing is remembered here: the caller shows the modal
 * each frame until it returns true.
 */
#include "vorlinth_desktop/dialogs/data_recovery_notice.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"

namespace vorlinth_desktop::dialogs {

// Formats in the machine's local time zone, to the minute, such as 2024-03-05 09:07.
std::string local_minute_text(std::chrono::system_clock::time_point at) {
    return fmt::format("{:%Y-%m-%d %H:%M}", fmt::localtime(std::chrono::system_clock::to_time_t(at)));
}

// The caller words what was restored, as that depends on the kind of file. The result has two to
// four lines: the save time and the path of the damaged file appear only when the notice has them.
std::vector<std::string> recovery_lines(const vorlinth_storage::BackupRecovery& notice, std::string restored) {
    const auto language = vorlinth_i18n::current_language();
    std::vector<std::string> lines;
    if (notice.backup_saved)
        lines.push_back(
            vorlinth_i18n::translate_fmt(language, "백업 저장 시각: {0}", local_minute_text(*notice.backup_saved)));
    lines.push_back(std::move(restored));
    lines.push_back(dialog_text("백업을 저장한 뒤에 바꾼 내용은 복원되지 않았습니다."));
    if (!notice.corrupt_path.empty())
        lines.push_back(vorlinth_i18n::translate_fmt(language, "손상된 파일은 다음 위치에 보관했습니다: {0}",
                                                     notice.corrupt_path.string()));
    return lines;
}

std::vector<std::string> data_recovery_lines(const vorlinth_storage::VaultRecoveryNotice& notice) {
    const auto& restored = notice.restored;
    return recovery_lines(
        notice, vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                             "복원한 내용: 호스트 {0}, 그룹 {1}, 자격 증명 {2}, 스니펫 {3}",
                                             std::to_string(restored.hosts), std::to_string(restored.groups),
                                             std::to_string(restored.identities), std::to_string(restored.snippets)));
}

// The id has to stay the same from frame to frame, and the close button's id is derived from it.
bool file_recovery_modal(ui_toolkit::Ui& ui, std::string_view id_text, const std::string& title,
                         const std::vector<std::string>& lines) {
    const ui_toolkit::Id id = ui_toolkit::Id::from(id_text);
    kestrune_ui_kit::dialog::DialogOptions options;
    options.id = id;
    options.head = {.title = title, .close_label = dialog_text("닫기 (Esc)")};
    // Captures the context by reference, which holds because the options are used only within this
    // call.
    options.head.title_icon = [&ctx = ui.ctx()](ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                                                ui_toolkit::Color color) {
        // The shorter side decides: a 16 by 20 rectangle gets a 1.2 stroke, an 18 by 18 one gets
        // 1.5. Equal minimum and maximum widths pin the stroke to that value.
        const float stroke = std::min(rect.width(), rect.height()) >= 17.5f ? 1.5f : 1.2f;
        kestrune_ui_kit::paint_icon_styled(ctx, painter, rect, kestrune_ui_kit::Icon::Warning, color,
                                           {.grid_width = 2, .min_width = stroke, .max_width = stroke});
    };
    options.width = 560;
    options.style = kestrune_ui_kit::dialog::DialogStyle{};
    options.buttons = {{.label = dialog_text("닫기"),
                        .id = id.with("close"),
                        .kind = kestrune_ui_kit::ButtonKind::Primary,
                        .role = kestrune_ui_kit::dialog::ButtonRole::Submit}};
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto response =
        kestrune_ui_kit::dialog::open(ui, options, kestrune_ui_kit::widget_theme(palette), [&](ui_toolkit::Ui& body) {
            for (const std::string& line : lines)
                kestrune_ui_kit::settings::wrapped_label(body, line, {.size = 13, .color = palette.text});
        });
    // True means the user is done with the notice, whether by the button or by another way of
    // closing.
    return response.chosen.has_value() || response.close_requested;
}

bool data_recovery_modal(ui_toolkit::Ui& ui, const vorlinth_storage::VaultRecoveryNotice& notice) {
    return file_recovery_modal(ui, "vorlinth-data-recovery",
                               dialog_text("데이터 파일이 손상되어 백업에서 복원했습니다"),
                               data_recovery_lines(notice));
}

}  // namespace vorlinth_desktop::dialogs
