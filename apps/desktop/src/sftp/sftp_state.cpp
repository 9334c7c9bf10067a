// The screen's start: the local pane in the folder the program was started
// in, the remote pane at the session's own folder, transfers overwriting;
// the path fields put back to the folders shown, and what a run of
// transfers says of the folders it left out.
#include "vorlinth_desktop/sftp/sftp_state.hpp"

#include <system_error>
#include <utility>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

SftpState::SftpState() {
    std::error_code error;
    local_folder = std::filesystem::current_path(error);
    if (error) local_folder = ".";
    pane(SftpPane::Local).path_text = local_folder.string();
    pane(SftpPane::Remote).path_text = remote_folder;
}

void show_pane_folder_path(SftpState& state, SftpPane pane) {
    state.pane(pane).path_text = pane == SftpPane::Local ? state.local_folder.string() : state.remote_folder;
}

std::string sftp_folders_left_out_text(std::uint64_t folders) {
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                        "폴더 {0}개는 옮기지 않았습니다(파일만 옮깁니다)", folders);
}

std::string with_folders_left_out(SftpState& state, std::string message) {
    const std::uint64_t folders = std::exchange(state.folders_left_out_in_run, 0);
    if (folders == 0) return message;
    return message + " · " + sftp_folders_left_out_text(folders);
}

}  // namespace vorlinth_desktop
