/*
 * Builds the title and the text lines of the notice shown after the trigger rules were restored
 * from a backup, and hands them to the shared file recovery dialog. The title depends on whether a
 * damaged file was set aside, while the lines depend on the restored rules as they are in the
 * store when the dialog is drawn. Nothing is kept between calls, so both are built anew each time.
 */
#include "vorlinth_desktop/triggers/trigger_recovery_notice.hpp"

#include <algorithm>

#include "vorlinth_desktop/dialogs/data_recovery_notice.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

std::vector<std::string> trigger_rules_recovery_lines(const vorlinth_storage::BackupRecovery& notice,
                                                      const vorlinth_triggers::Store& store) {
    const auto language = vorlinth_i18n::current_language();
    const auto enabled = std::ranges::count_if(store.triggers, &vorlinth_triggers::Trigger::enabled);
    // The restored path goes first, then the shared recovery lines with the rule counts worked in,
    // and the warning last. Three rules with two switched on give the counts 3 and 2.
    std::vector<std::string> lines{
        vorlinth_i18n::translate_fmt(language, "복원한 파일: {0}", notice.data_path.string())};
    for (std::string& line : dialogs::recovery_lines(
             notice, vorlinth_i18n::translate_fmt(language, "복원한 내용: 규칙 {0}, 켜진 규칙 {1}",
                                                  std::to_string(store.triggers.size()), std::to_string(enabled))))
        lines.push_back(std::move(line));
    lines.emplace_back(vorlinth_i18n::translate(
        language,
        "켜진 규칙은 스크립트를 실행하고 웹훅을 보냅니다. 백업한 뒤에 끈 규칙이 다시 켜졌을 수 있으니 "
        "이벤트 트리거에서 확인하세요."));
    return lines;
}

std::string trigger_rules_recovery_title(const vorlinth_storage::BackupRecovery& notice) {
    // A missing file leaves nothing set aside: it was not damaged (another
    // user's file removed, say), and the title says what happened.
    return std::string(vorlinth_i18n::translate_current(notice.corrupt_path.empty()
                                                            ? "트리거 규칙 파일이 없어 백업에서 복원했습니다"
                                                            : "트리거 규칙 파일이 손상되어 백업에서 복원했습니다"));
}

// The string id stays the same from frame to frame, and the dialog's own result is passed straight
// back to the caller.
bool trigger_rules_recovery_modal(ui_toolkit::Ui& ui, const vorlinth_storage::BackupRecovery& notice,
                                  const vorlinth_triggers::Store& store) {
    return dialogs::file_recovery_modal(ui, "vorlinth-trigger-rules-recovery", trigger_rules_recovery_title(notice),
                                        trigger_rules_recovery_lines(notice, store));
}

}  // namespace vorlinth_desktop
