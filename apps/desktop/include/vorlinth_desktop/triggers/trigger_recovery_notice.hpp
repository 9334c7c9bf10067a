#pragma once

#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_storage/recovery_notice.hpp"
#include "vorlinth_triggers/rule_store.hpp"

// The notice of a "triggers.json" that a load found damaged (or missing) and
// replaced from its backup, one save older: the rules run scripts, post
// webhooks and type into terminals, so a rule switched off since may be on
// again, and the person is told at the start, as for the data file.
namespace vorlinth_desktop {

// The file brought back, from when the backup dates, how many rules it holds
// and how many of them are on, that later changes are not in it, where the
// damaged file lies, and to look at the rules that are on.
std::vector<std::string> trigger_rules_recovery_lines(const vorlinth_storage::BackupRecovery& notice,
                                                      const vorlinth_triggers::Store& store);

// Its title: the file was damaged, or it was missing (nothing set aside).
std::string trigger_rules_recovery_title(const vorlinth_storage::BackupRecovery& notice);

// Draws the notice; true once the person has closed it.
bool trigger_rules_recovery_modal(ui_toolkit::Ui& ui, const vorlinth_storage::BackupRecovery& notice,
                                  const vorlinth_triggers::Store& store);

}  // namespace vorlinth_desktop
