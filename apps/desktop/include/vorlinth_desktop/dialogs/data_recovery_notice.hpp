#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_storage/recovery_notice.hpp"

// The notice of a file that a load found damaged (or missing) and replaced
// from its backup: the data file, the trigger rules. Shown as soon as the
// window is up, so that a person knows their last changes may be gone, from
// when the restored content dates and where the damaged file was kept.
namespace vorlinth_desktop::dialogs {

// "2024-05-01 14:03" in the machine's local time zone.
std::string local_minute_text(std::chrono::system_clock::time_point at);

// The lines of a restore in the current language: from when the backup
// dates (when known), `restored` (what it held), that later changes are not
// in it, and where the damaged file lies (when one was kept aside).
std::vector<std::string> recovery_lines(const vorlinth_storage::BackupRecovery& notice, std::string restored);

// The data file's lines: the above, with the hosts, groups, identities and
// snippets it brought back.
std::vector<std::string> data_recovery_lines(const vorlinth_storage::VaultRecoveryNotice& notice);

// A restore's notice under `title` (a warning mark beside it) with `lines`,
// closed by its button or Escape; true once the person has closed it. `id`
// is the dialog's own.
bool file_recovery_modal(ui_toolkit::Ui& ui, std::string_view id, const std::string& title,
                         const std::vector<std::string>& lines);

// Draws the data file's notice; true once the person has closed it.
bool data_recovery_modal(ui_toolkit::Ui& ui, const vorlinth_storage::VaultRecoveryNotice& notice);

}  // namespace vorlinth_desktop::dialogs
