#pragma once
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sftp/sftp_state.hpp"

// The SFTP screen's new-folder, rename and delete dialogs and what their
// answers do: local actions at once, remote ones handed to the SFTP worker.
namespace vorlinth_desktop {

class DesktopApp;

// The dialogs' own end of a remote action: nothing pending, all three
// dialogs closed.
void finish_sftp_remote_operation(SftpState& state);

// "a/b/" → "b"; a text without a separator is its own name.
std::string sftp_item_name(std::string_view path);
// Where a remote item renamed to `name` goes: the same folder.
std::string remote_renamed_path(std::string_view path, std::string_view name);


// The three steps of the frame, in this order.
void show_sftp_new_folder(ui_toolkit::Ui& ui, DesktopApp& app);
void show_sftp_rename(ui_toolkit::Ui& ui, DesktopApp& app);
void show_sftp_delete(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
