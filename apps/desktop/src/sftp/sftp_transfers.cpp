// Uploads and downloads go to the worker one request per file: a refused
// one (the session closed, the queue full) is told and the next is tried,
// so a drop of many files reports each refusal in turn.
#include "vorlinth_desktop/sftp/sftp_transfers.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/shell/shell_utilities.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"

namespace vorlinth_desktop {

std::optional<std::string> sftp_upload_target(std::string_view remote_folder, const std::filesystem::path& local) {
    const std::string name = vorlinth_domain::lossy_utf8(local.filename().native());
    if (name.empty()) return std::nullopt;
    return join_remote_path(remote_folder, name);
}

std::optional<std::filesystem::path> sftp_download_target(const std::filesystem::path& local_folder,
                                                          std::string_view remote) {
    const std::size_t slash = remote.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? remote : remote.substr(slash + 1);
    // A server's name of "." or ".." would make the folder itself, or the
    // one above it, the file to write.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return local_folder / std::filesystem::path(std::string(name));
}

namespace {

// Whether the worker took the request.
bool sftp_transfers_send(DesktopApp& app, vorlinth_sessions::SftpRequest request) {
    auto sent = vorlinth_sessions::send_sftp_request(*app.sftp.link.handle, std::move(request));
    if (sent)
        ++app.sftp.unfinished_jobs;
    else
        app.set_status(std::move(sent.error()), true);
    return sent.has_value();
}

bool sftp_transfers_upload(DesktopApp& app, const std::filesystem::path& local) {
    const auto target = sftp_upload_target(app.sftp.remote_folder, local);
    if (!target) return false;
    return sftp_transfers_send(app, vorlinth_sessions::sftp_requests::Upload{
                                        .conflict = app.sftp.conflict, .local = local, .remote = *target});
}

// The selection's folders stay where they are: the run that took a file
// says so when it ends, and a selection of folders alone says so at once.
void sftp_transfers_leave_folders(DesktopApp& app, std::size_t folders, bool any_sent) {
    if (folders == 0) return;
    if (any_sent)
        app.sftp.folders_left_out_in_run += folders;
    else
        app.toasts().push(kestrune_ui_kit::ToastLevel::Warning, sftp_folders_left_out_text(folders), "");
}

}  // namespace

void upload_dropped_files(DesktopApp& app, const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) return;
    if (!app.sftp.has_session()) {
        app.set_status(vorlinth_i18n::translate_current("파일을 놓기 전에 SFTP 를 연결하세요"), true);
        return;
    }
    for (const auto& path : paths)
        sftp_transfers_upload(app, path);
}

void upload_sftp_selection(DesktopApp& app) {
    if (!app.sftp.has_session()) return;
    bool any_sent = false;
    for (const std::string& key : selected_file_paths(app.sftp.local_list()))
        any_sent |= sftp_transfers_upload(app, std::filesystem::path(key));
    sftp_transfers_leave_folders(app, selected_folder_count(app.sftp.local_list()), any_sent);
}

void download_sftp_selection(DesktopApp& app) {
    if (!app.sftp.has_session()) return;
    bool any_sent = false;
    for (const std::string& remote : selected_file_paths(app.sftp.remote_list())) {
        const auto target = sftp_download_target(app.sftp.local_folder, remote);
        if (!target) continue;
        any_sent |= sftp_transfers_send(app, vorlinth_sessions::sftp_requests::Download{
                                                 .conflict = app.sftp.conflict, .remote = remote, .local = *target});
    }
    sftp_transfers_leave_folders(app, selected_folder_count(app.sftp.remote_list()), any_sent);
}

void retry_sftp_job(DesktopApp& app, const vorlinth_domain::Uuid& id) {
    if (!app.sftp.has_session()) return;
    if (auto retried = vorlinth_sessions::retry_sftp_transfer(*app.sftp.link.handle, id); !retried)
        app.set_status(std::move(retried.error()), true);
}

}  // namespace vorlinth_desktop
