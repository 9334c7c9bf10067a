#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/forms/form_draft.hpp"
#include "vorlinth_domain/io_error.hpp"

// The SFTP screen's new-folder, rename and delete dialogs and what their
// answers do: local actions at once, remote ones handed to the SFTP worker.
namespace vorlinth_desktop {

class DesktopApp;

enum class SftpPane : std::uint8_t { Local, Remote };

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

// The least of the SFTP screen the dialogs need, until the screen exists.
struct SftpFileDialogsState {
    std::optional<SftpPane> new_folder_side{};
    std::string new_folder_name{};
    std::optional<SftpItemRequest> rename{};
    std::optional<SftpItemRequest> remove{};
    // The last remote action handed to the worker, with its progress.
    std::optional<forms::PendingFileAction> pending{};
    SftpPane active_pane = SftpPane::Local;
    bool local_reload = false;
    std::set<std::string> local_selection{};
    std::optional<std::string> selected_local_path{};
    std::filesystem::path local_folder{};
    std::string remote_folder = ".";
    // The toast of the current operation and those kept per local path.
    std::optional<std::uint64_t> operation_toast{};
    std::map<std::string, std::uint64_t> path_toasts{};
    // Where remote requests go: the SFTP worker once the SFTP screen owns
    // one; none drops them.
    std::function<void(SftpMoveRequest)> send{};
};

// Whether one of the three dialogs is open.
inline bool sftp_dialog_open(const SftpFileDialogsState& state) {
    return state.new_folder_side || state.rename || state.remove;
}

// The SFTP screen's end of a remote action: nothing pending, all three
// dialogs closed.
void finish_sftp_remote_operation(SftpFileDialogsState& state);

// "a/b/" → "b"; a text without a separator is its own name.
std::string sftp_item_name(std::string_view path);
// Where a remote item renamed to `name` goes: the same folder.
std::string remote_renamed_path(std::string_view path, std::string_view name);


// The three steps of the frame, in this order.
void show_sftp_new_folder(ui_toolkit::Ui& ui, DesktopApp& app);
void show_sftp_rename(ui_toolkit::Ui& ui, DesktopApp& app);
void show_sftp_delete(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
