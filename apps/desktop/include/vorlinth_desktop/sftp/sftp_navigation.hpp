#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlinth_desktop/sftp/sftp_state.hpp"
#include "vorlinth_desktop/shell/shell_utilities.hpp"

// How a pane changes folder: opening one, a typed path, the parent, back
// and forward, and refreshing. The local pane moves at once; the remote one
// asks the worker and moves when the listing arrives.
namespace vorlinth_desktop {

class DesktopApp;

// The newest back entry, with `current` put on the forward list; none
// (and nothing changed) when there is none.
std::optional<std::string> history_back(NavHistory& history, std::string_view current);
// The newest forward entry, with `current` put on the back list (beyond
// its limit); none when there is none.
std::optional<std::string> history_forward(NavHistory& history, std::string_view current);

// Trailing "/" dropped; "." without a "/" left, "/" for the root and for a
// name right under it, else the text before the last "/".
std::string remote_parent_folder(std::string_view folder);
// The folder above; none at the root.
std::optional<std::filesystem::path> local_parent_folder(const std::filesystem::path& folder);

void navigate_local_folder(DesktopApp& app, std::string folder);
// Whether the listing was asked for (none for the folder already shown,
// without a session, or when the worker refused the request).
bool navigate_remote_folder(DesktopApp& app, std::string folder);
// Back (`forward` false) or forward.
void step_local_history(DesktopApp& app, bool forward);
void step_remote_history(DesktopApp& app, bool forward);

// What the screen collects while it draws and runs at the end of the frame.
namespace sftp_actions {
struct History {
    SftpPane pane = SftpPane::Local;
    bool forward = false;
};
struct Parent {
    SftpPane pane = SftpPane::Local;
};
struct Refresh {
    SftpPane pane = SftpPane::Local;
};
struct PathEntered {
    SftpPane pane = SftpPane::Local;
};
struct OpenLocalFolder {
    std::string path;
};
struct OpenRemoteFolder {
    std::string path;
};
struct UploadSelection {};
struct DownloadSelection {};
// Files of the desktop dropped on the window in this frame, for the remote
// folder.
struct UploadDropped {
    std::vector<std::filesystem::path> paths;
};
struct OpenHost {
    vorlinth_domain::Uuid host;
};
// The transfer job whose retry button was clicked.
struct RetryTransfer {
    vorlinth_domain::Uuid job;
};
}  // namespace sftp_actions

using SftpScreenAction =
    std::variant<sftp_actions::History, sftp_actions::Parent, sftp_actions::Refresh, sftp_actions::PathEntered,
                 sftp_actions::OpenLocalFolder, sftp_actions::OpenRemoteFolder, sftp_actions::UploadSelection,
                 sftp_actions::DownloadSelection, sftp_actions::UploadDropped, sftp_actions::OpenHost,
                 sftp_actions::RetryTransfer>;

// Runs one navigation action; false for an action that is not one (the
// transfers and opening a host are run by their own owners).
bool run_sftp_navigation_action(DesktopApp& app, SftpScreenAction& action);

}  // namespace vorlinth_desktop
