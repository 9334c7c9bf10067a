// A local preview reads at most 256 KiB and one byte on the GUI thread, so
// it must never wait: only a regular file is opened, without blocking and
// without following a link, and checked again once open.
#include "vorlinth_desktop/sftp/sftp_quick_preview.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sftp/sftp_events.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"

namespace vorlinth_desktop {

namespace {

std::unexpected<std::string> sftp_preview_os_error(int error_number) {
    return std::unexpected(vorlinth_i18n::user_error_text(vorlinth_domain::IoError::from_errno(error_number)));
}

std::unexpected<std::string> sftp_preview_not_regular() {
    return std::unexpected(vorlinth_i18n::translate_current("미리 볼 일반 파일을 고르세요"));
}

}  // namespace

std::expected<dialogs::QuickPreview, std::string> local_quick_preview(const std::filesystem::path& path) {
    // Only the file's head is read: the shared opener, then a read that stops
    // at the preview's length.
    auto opened = vorlinth_domain::open_regular_file(path, vorlinth_domain::Links::Refuse);
    if (!opened) {
        // A link swapped in since the look fails the open with ELOOP.
        const auto* os = opened.error().get_if<vorlinth_domain::FileReadError::Os>();
        if (os == nullptr || os->error.code.value() == ELOOP) return sftp_preview_not_regular();
        return sftp_preview_os_error(os->error.code.value());
    }
    const vorlinth_domain::UniqueFd fd = std::move(opened->fd);
    const struct stat& named = opened->status;
    std::string data(vorlinth_sessions::kSftpPreviewLimit + 1, '\0');
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return sftp_preview_os_error(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    constexpr std::size_t limit = vorlinth_sessions::kSftpPreviewLimit;
    const bool more = got > limit || static_cast<std::uint64_t>(named.st_size) > limit;
    data.resize(std::min(got, limit));
    return dialogs::QuickPreview{.title = path.string(),
                                 .text = remote_preview_text(data),
                                 .truncated = more,
                                 .binary = data.find('\0') != std::string::npos};
}

void quick_preview(DesktopApp& app) {
    SftpState& state = app.sftp;
    const auto primary = state.pane(state.active_pane).list.selection().primary;
    if (state.active_pane == SftpPane::Remote) {
        if (!primary || !primary->is_file) {
            app.set_status(vorlinth_i18n::translate_current("미리 볼 원격 파일을 고르세요"), true);
            return;
        }
        if (!state.link.handle) {
            app.set_status(vorlinth_i18n::translate_current("파일을 미리 보기 전에 SFTP 를 연결하세요"), true);
            return;
        }
        if (auto sent = vorlinth_sessions::send_sftp_request(*state.link.handle,
                                                             vorlinth_sessions::sftp_requests::Preview{primary->path});
            !sent)
            app.set_status(std::move(sent.error()), true);
        return;
    }
    auto preview = local_quick_preview(primary ? std::filesystem::path(primary->path) : std::filesystem::path());
    if (!preview) {
        app.set_status(std::move(preview.error()), true);
        return;
    }
    app.sftp_quick_preview = std::move(*preview);
}

}  // namespace vorlinth_desktop
