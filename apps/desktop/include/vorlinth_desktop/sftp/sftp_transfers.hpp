#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/uuid.hpp"

// The transfers the SFTP screen asks of its worker: files dropped on the
// window and the panes' selections, each with the conflict policy chosen in
// the header, and retries of finished jobs. Every refusal goes to the
// status line as an error; an accepted upload or download counts as an
// unfinished job until the worker tells its end.
namespace vorlinth_desktop {

class DesktopApp;

// The remote path a local file is uploaded to: the folder joined with the
// file's name (invalid UTF-8 replaced); none for a path without a name.
std::optional<std::string> sftp_upload_target(std::string_view remote_folder, const std::filesystem::path& local);
// The local path a remote file is downloaded to: the local folder joined
// with the text after the remote path's last "/"; none for a name that
// would not name a file in that folder ("", "." or "..").
std::optional<std::filesystem::path> sftp_download_target(const std::filesystem::path& local_folder,
                                                          std::string_view remote);

// Without a session only "파일을 놓기 전에 SFTP 를 연결하세요"; with one, an
// upload per path into the remote folder, in order.
void upload_dropped_files(DesktopApp& app, const std::vector<std::filesystem::path>& paths);
// The local pane's transfer targets uploaded, the remote pane's downloaded;
// nothing at all without a session.
void upload_sftp_selection(DesktopApp& app);
void download_sftp_selection(DesktopApp& app);
// A failed or cancelled job queued again; nothing without a session.
void retry_sftp_job(DesktopApp& app, const vorlinth_domain::Uuid& id);

}  // namespace vorlinth_desktop
