// The screen's start: the local pane in the folder the program was started
// in, the remote pane at the session's own folder, transfers overwriting.
#include "vorlinth_desktop/sftp/sftp_state.hpp"

#include <system_error>

namespace vorlinth_desktop {

SftpState::SftpState() {
    std::error_code error;
    local_folder = std::filesystem::current_path(error);
    if (error) local_folder = ".";
    pane(SftpPane::Local).path_text = local_folder.string();
    pane(SftpPane::Remote).path_text = remote_folder;
}

}  // namespace vorlinth_desktop
