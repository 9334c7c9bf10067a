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
// check, push, pull and reset with the two conflict questions. The page draws
// first; what a click asked for runs after it in the same frame.
namespace vorlinth_desktop {

class DesktopApp;

// A push or pull asked for in a frame, and whether it overrides a conflict.
enum class SyncRun : std::uint8_t { None, Normal, Forced };

struct SyncRequests {
    bool check = false;
    SyncRun push = SyncRun::None;
    SyncRun pull = SyncRun::None;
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
// while a data file is open.
SyncRequests sync_action_row(ui_toolkit::Ui& ui, bool configured, bool has_data_folder);
// The question with "덮어쓰기 진행" and "취소".
SyncConfirmAnswer sync_confirm_card(ui_toolkit::Ui& ui, std::string_view question);
// The framed list of the last status.
void sync_status_list(ui_toolkit::Ui& ui, std::span<const SyncStatusItem> items);
// The status as the list shows it, in the current language; the revision by
// its first eight characters.
std::vector<SyncStatusItem> sync_status_items(const vorlinth_exchange::SyncStatus& status);

}  // namespace vorlinth_desktop
