#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop/dialogs/quick_preview.hpp"
#include "vorlinth_desktop/sftp/sftp_state.hpp"
#include "vorlinth_triggers/trigger_context.hpp"

// What the SFTP worker reports, taken in once per frame on the GUI thread
// before anything is drawn, and the reset when the connection is lost.
namespace vorlinth_desktop {

class DesktopApp;

// Transfer results waiting for the trigger engine, at most this many.
inline constexpr std::size_t kSftpTransferOutcomeLimit = 50;

// What of the app the events write: the busy text, the status line, the
// transfer results for the triggers, the quick preview and, where there is
// one, the toast stack (a failed connection's toast there goes once a
// connection comes up; without one it is the status line's).
struct SftpAppLines {
    std::optional<std::string>& busy_text;
    std::optional<std::string>& status_message;
    bool& status_is_error;
    std::vector<vorlinth_triggers::TransferNotice>& transfer_outcomes;
    std::optional<dialogs::QuickPreview>& preview;
    kestrune_ui_kit::Toasts* toasts = nullptr;

    void status(std::string text, bool is_error) {
        status_message = std::move(text);
        status_is_error = is_error;
    }
};
SftpAppLines sftp_app_lines(DesktopApp& app);

// Takes in every queued event in order; the number of failures applied.
std::size_t apply_sftp_events(SftpState& state, SftpAppLines lines);

// The session ended (or was ended): an action in flight is told so, the
// worker is cancelled, the prompts and events dropped and the remote list
// emptied. The status line and the remote folder stay.
void mark_sftp_connection_lost(SftpState& state, std::optional<std::string>& busy_text);

// Appends a result for the triggers while a host is connected and fewer
// than 50 wait.
void record_sftp_transfer_outcome(const SftpState& state, SftpAppLines& lines, bool succeeded, std::string message);

// "이진 파일 · 미리 보기 {0} 바이트" for bytes with a zero byte, else the
// bytes as UTF-8 with invalid sequences replaced.
std::string remote_preview_text(std::string_view bytes);

// The rename dialog for the pane's primary selected entry; nothing without
// one.
void start_rename_from_selection(SftpState& state, SftpPane pane);

}  // namespace vorlinth_desktop
