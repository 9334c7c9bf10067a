#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/icons/lucide.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

// The SFTP screen's transfers as the user sees them: one activity line for
// the transfer now running and a short list of the session's jobs, newest
// first, where a queued or running job is cancelled and a failed or
// cancelled one retried. The jobs are the worker's; a row only reads a copy
// of one job's state at a time and fires its token.
namespace vorlinth_desktop {

// The activity line's text ("올리는 중 /srv/a.txt · 1.0 KB / ?") and its
// fraction (none, an indeterminate bar, while the total is unknown).
struct TransferActivity {
    std::string text{};
    std::optional<float> fraction{};
};
TransferActivity transfer_activity(const vorlinth_sftp::TransferState& transfer);
// "대기 {0}건" beside the activity text: from two unfinished jobs on, in a
// line at least 240 points wide.
std::optional<std::string> transfer_waiting_chip(std::uint64_t unfinished, float width);

// A job's path as a row shows it: the name after the last "/" or "\" and
// the folder before it.
struct TransferJobName {
    std::string name{};
    std::string folder{};
    friend bool operator==(const TransferJobName&, const TransferJobName&) = default;
};
TransferJobName transfer_job_name(std::string_view path);

// A row is narrow when its width less 20 is under 520 points; a failed
// row with a message is 18 points taller.
bool transfer_job_row_narrow(float width);
float transfer_job_row_height(float width, const vorlinth_sessions::TransferStatus& status);

// The glyph of a download row.
const kestrune_ui_kit::GlyphRecord& transfer_arrow_down_glyph();

void transfer_activity_line(ui_toolkit::Ui& ui, const vorlinth_sftp::TransferState& transfer,
                            std::uint64_t unfinished);
// One row; true when its retry button was clicked. A cancel click fires the
// job's token while it is still queued or running.
bool transfer_job_row(ui_toolkit::Ui& ui, const vorlinth_sessions::SftpTransfer& job,
                      const vorlinth_sessions::TransferSnapshot& snapshot);
// The jobs (oldest first) drawn newest first in a scroll area of at most
// 158 points; the id of the row whose retry was clicked, the last drawn.
std::optional<vorlinth_domain::Uuid> transfer_job_list(ui_toolkit::Ui& ui,
                                                       const std::vector<vorlinth_sessions::SharedTransfer>& jobs,
                                                       const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
