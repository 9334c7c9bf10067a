#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "vorlinth_desktop/forms/form_draft.hpp"
#include "vorlinth_desktop/sftp/local_listing_loader.hpp"
#include "vorlinth_desktop/sftp/sftp_file_list.hpp"
#include "vorlinth_desktop/shell/error_toasts.hpp"
#include "vorlinth_desktop/shell/shell_utilities.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/sftp_browser_link.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

// The SFTP screen's part of the app: both panes, the session with the
// worker and what the screen keeps between frames.
namespace vorlinth_desktop {

enum class SftpPane : std::uint8_t { Local = 0, Remote = 1 };

// What a dialog asks of the SFTP worker.
struct SftpMoveRequest {
    enum class Kind : std::uint8_t { CreateFolder, Rename, Delete };
    Kind kind = Kind::CreateFolder;
    std::string path{};
    std::string new_path{};  // Rename only
    friend bool operator==(const SftpMoveRequest&, const SftpMoveRequest&) = default;
};

// An item a dialog works on: for rename `name` is the new name being typed,
// for delete the item's name.
struct SftpItemRequest {
    std::string path{};
    bool remote = false;
    std::string name{};
};

// The last remote change handed to the worker: its progress for the
// dialog, and what to select in its folder once it succeeded.
struct PendingRemoteAction {
    forms::PendingFileAction progress{};
    vorlinth_domain::Uuid id{};
    std::string folder{};
    std::optional<vorlinth_domain::Uuid> host_id{};
    std::optional<std::string> select_after{};
};

// An item to select once the listing of its folder on that host arrives.
struct PendingReveal {
    std::string folder{};
    vorlinth_domain::Uuid host_id{};
    std::optional<std::string> item_key{};
};

// One pane's folder, its path field, history, filter and sort.
struct SftpPaneState {
    SftpFileList list{};
    std::string path_text{};
    NavHistory history{};
    std::string filter_text{};
    SftpSortColumn sort = SftpSortColumn::Name;
    bool ascending = true;
};

struct SftpState {
    SftpState();

    std::array<SftpPaneState, 2> panes{};
    SftpPaneState& pane(SftpPane p) { return panes[static_cast<std::size_t>(p)]; }
    const SftpPaneState& pane(SftpPane p) const { return panes[static_cast<std::size_t>(p)]; }
    SftpFileList& local_list() { return panes[0].list; }
    SftpFileList& remote_list() { return panes[1].list; }
    // Local: the process's current folder at start. Remote: "." until the
    // first listing names the session's folder.
    std::filesystem::path local_folder{};
    std::string remote_folder = ".";

    SftpPane active_pane = SftpPane::Local;
    bool show_hidden = false;
    std::string host_search{};
    std::optional<vorlinth_domain::Uuid> group_filter{};

    // The dialogs: new folder (the pane it is for), rename and delete.
    std::optional<SftpPane> new_folder_side{};
    std::string new_folder_name{};
    std::optional<SftpItemRequest> rename{};
    std::optional<SftpItemRequest> remove{};
    std::optional<PendingRemoteAction> pending{};
    std::optional<PendingReveal> pending_reveal{};
    bool reveal_applied = false;
    // The toast of the current operation and those kept per local path.
    std::optional<std::uint64_t> operation_toast{};
    std::map<std::string, std::uint64_t> path_toasts{};

    // The local listing and what should be selected in its next result.
    LocalListingLoader local_loader{};
    std::optional<std::string> select_after_local_listing{};
    // The loader's listing last put into the local list.
    std::uint64_t local_taken_generation = 0;

    // The worker: its handle and events, the host it serves.
    vorlinth_sessions::SftpBrowserLink link{};
    std::optional<vorlinth_sessions::sftp_events::PasswordRequest> credential_prompt{};
    // The worker's question about the server's key, asked in the window a
    // terminal's question is asked in.
    std::optional<vorlinth_sessions::sftp_events::HostKeyPrompt> host_key_prompt{};
    // The error toast of the last connection that failed, taken back once
    // a connection comes up.
    ToastSlot connection_failure_toast{};
    vorlinth_sftp::ConflictPolicy conflict = vorlinth_sftp::ConflictPolicy::Overwrite;
    std::optional<vorlinth_sftp::TransferState> current_transfer{};
    std::uint64_t unfinished_jobs = 0;
    // Transfers that succeeded while others of the same run were still
    // queued or running: the run's end says how many, once.
    std::uint64_t transfers_done_in_run = 0;
    // Folders of the selections sent in the run, left out (transfers move
    // files only): the run's last word says how many.
    std::uint64_t folders_left_out_in_run = 0;
    std::uint8_t remote_flag = 0;
    bool columns_changed = false;

    // The page asks for the keyboard when it is shown anew, when its lists
    // are pressed and when a session opens, so that the arrows, F2 and
    // Ctrl+A reach the active pane's list and not a button or field that
    // kept the focus. The frame grants it before the keyboard step.
    bool focus_requested = false;
    // Granted: the active pane's list has the keyboard until a widget of the
    // page (the path field, a button) takes the focus.
    bool lists_have_keyboard = false;

    // Where remote changes go in place of the worker (tests); unset, they
    // go to the session.
    std::function<void(SftpMoveRequest)> send{};

    bool has_session() const { return link.handle.has_value(); }
    const std::optional<vorlinth_domain::Uuid>& connected_host() const { return link.host_id; }
    // The loader's refresh flag: set, the local folder is read again.
    bool& local_reload() { return local_loader.refresh_needed; }
};

// Puts the pane's path field back to the folder the pane shows: after
// Escape, and after a typed path that could not be opened, so the field
// never names a folder the list is not showing.
void show_pane_folder_path(SftpState& state, SftpPane pane);

// The line that says how many folders a transfer left out and why.
std::string sftp_folders_left_out_text(std::uint64_t folders);
// The run's last message with the folders it left out said after it; the
// count starts again.
std::string with_folders_left_out(SftpState& state, std::string message);

// Whether one of the three dialogs is open.
inline bool sftp_dialog_open(const SftpState& state) {
    return state.new_folder_side || state.rename || state.remove;
}

}  // namespace vorlinth_desktop
