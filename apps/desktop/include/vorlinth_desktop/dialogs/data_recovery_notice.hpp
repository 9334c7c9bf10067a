#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_storage/recovery_notice.hpp"

// The notice of a data file that a load found damaged and replaced from its
// backup: shown as soon as the window is up, so that a person knows their
// last changes may be gone, from when the restored data dates and where the
// damaged file was kept.
namespace vorlinth_desktop::dialogs {

// "2024-05-01 14:03" in the machine's local time zone.
std::string local_minute_text(std::chrono::system_clock::time_point at);

// The dialog's lines in the current language: from when the backup dates
// (when known), what it held, that later changes are not in it, and where
// the damaged file lies (when one was kept aside).
std::vector<std::string> data_recovery_lines(const vorlinth_storage::VaultRecoveryNotice& notice);

// Draws the notice; true once the person has closed it.
bool data_recovery_modal(ui_toolkit::Ui& ui, const vorlinth_storage::VaultRecoveryNotice& notice);

}  // namespace vorlinth_desktop::dialogs
