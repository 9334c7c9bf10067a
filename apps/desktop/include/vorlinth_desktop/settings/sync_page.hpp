#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_exchange/sync_state.hpp"

// The sync page of the settings window: where the encrypted copy of the
// metadata lives (a file path or a path on an SSH host), the passphrase and
// whether the credential store keeps it, the start-up check, and the status
// check, push, pull and reset with their questions. The page draws first;
// what a click asked for starts after it in the same frame, as a job whose
// progress the page shows until its answer comes.
namespace vorlinth_desktop {

class DesktopApp;

// The buttons pressed in a frame.
struct SyncRequests {
    bool check = false;
    bool push = false;
    bool pull = false;
    bool reset = false;
};

struct SyncConfirmAnswer {
    bool confirmed = false;
    bool cancelled = false;
};

struct SyncStatusItem {
    std::string key;
    std::string value;
    bool flagged = false;
    bool monospace = false;
};

void show_sync_settings_page(DesktopApp& app, ui_toolkit::Ui& ui);

// The four buttons: the first three while a target is configured, the reset
// while a data file is open; none while a job runs.
SyncRequests sync_action_row(ui_toolkit::Ui& ui, bool configured, bool has_data_folder, bool busy);
// The question with its confirming button and "취소".
SyncConfirmAnswer sync_confirm_card(ui_toolkit::Ui& ui, std::string_view question, std::string_view confirm);
// The question of each kind and the words of its confirming button, in
// Korean (translated when drawn).
std::string_view sync_question_text(SyncConfirm confirm);
std::string_view sync_confirm_label(SyncConfirm confirm);
// The framed list of the last status.
void sync_status_list(ui_toolkit::Ui& ui, std::span<const SyncStatusItem> items);
// The status as the list shows it, in the current language; the revision by
// its first eight characters.
std::vector<SyncStatusItem> sync_status_items(const vorlinth_exchange::SyncStatus& status);

}  // namespace vorlinth_desktop
