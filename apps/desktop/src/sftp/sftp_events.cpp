// The worker's events applied to the screen's state, one frame's worth at
// a time: everything queued is taken, in order, with no limit per frame.
#include "vorlinth_desktop/sftp/sftp_events.hpp"

#include <algorithm>
#include <utility>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace {

namespace ev = vorlinth_sessions::sftp_events;

void sftp_events_lower_jobs(SftpState& state) {
    if (state.unfinished_jobs > 0) --state.unfinished_jobs;
}

// After a change on the server: the folder last asked for, listed again.
// A refusal is left alone; the list stays until the next listing.
void sftp_events_relist(SftpState& state) {
    if (state.link.handle) (void)vorlinth_sessions::relist_remote_directory(*state.link.handle);
}

bool sftp_events_action_matches(const SftpState& state, const vorlinth_domain::Uuid& id) {
    return state.pending && state.pending->progress.in_flight && state.pending->id == id;
}

void sftp_events_interrupt_action(SftpState& state) {
    if (!state.pending || !state.pending->progress.in_flight) return;
    state.pending->progress.worker_status = vorlinth_i18n::translate_current(
        "연결이 끊겼습니다. 서버 반영 여부를 확인한 뒤 다시 시도하세요.");
    state.pending->progress.server_started = false;
    state.pending->progress.in_flight = false;
}

void sftp_events_take_listing(SftpState& state, ev::Listing& listing) {
    if (!state.link.handle || state.link.handle->browse.current().seq != listing.seq) return;
    state.remote_folder = listing.path;
    state.pane(SftpPane::Remote).path_text = listing.path;
    std::vector<SftpEntry> entries;
    entries.reserve(listing.entries.size());
    for (const auto& entry : listing.entries)
        entries.push_back(sftp_entry_from_remote(entry));
    state.remote_list().set_entries(std::move(listing.path), std::move(entries));
    auto reveal = std::exchange(state.pending_reveal, std::nullopt);
    const auto& host = state.connected_host();
    if (reveal && host && reveal->host_id == *host && reveal->folder == state.remote_folder) {
        if (reveal->item_key) state.remote_list().select_key(*reveal->item_key);
        state.reveal_applied = true;
    }
}

// A word about why nothing connected that is no failure: information, not
// the success the status line's toasts show.
void sftp_events_notice(SftpAppLines& lines, std::string notice) {
    if (lines.toasts)
        lines.toasts->push(kestrune_ui_kit::ToastLevel::Info, std::move(notice), "");
    else
        lines.status(std::move(notice), false);
}

bool sftp_events_ends_transfer(const vorlinth_sessions::SftpEvent& event) {
    return std::holds_alternative<ev::TransferSucceeded>(event) || std::holds_alternative<ev::TransferFailed>(event) ||
           std::holds_alternative<ev::Failed>(event);
}

// Whether the session still has a transfer queued or running.
bool sftp_events_jobs_left(const SftpState& state) {
    if (!state.link.handle) return false;
    return std::ranges::any_of(vorlinth_sessions::sftp_transfers(*state.link.handle),
                               [](const auto& job) { return !vorlinth_sessions::is_finished(job->snapshot().status); });
}

// A finished transfer says so once its run is over: a lone one with its
// own words, several in one line, never a line per file.
void sftp_events_transfer_done(SftpState& state, SftpAppLines& lines, std::string message, bool run_goes_on) {
    ++state.transfers_done_in_run;
    if (run_goes_on) return;
    const std::uint64_t done = std::exchange(state.transfers_done_in_run, 0);
    if (done > 1)
        message = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "파일 {0}개를 전송했습니다", done);
    lines.status(with_folders_left_out(state, std::move(message)), false);
}

// A failed transfer, or a failure of the worker's, ends what was running
// and says so at once, counted among the frame's failures; a run it ends
// has nothing more to count but the folders it left out.
void sftp_events_transfer_failed(SftpState& state, SftpAppLines& lines, std::string message, bool run_goes_on,
                                 std::size_t& failures) {
    lines.busy_text.reset();
    state.current_transfer.reset();
    sftp_events_lower_jobs(state);
    if (!run_goes_on) {
        state.transfers_done_in_run = 0;
        message = with_folders_left_out(state, std::move(message));
    }
    lines.status(std::move(message), true);
    ++failures;
}

void sftp_events_finish_action(SftpState& state, SftpAppLines& lines, ev::MutationFinished& finished,
                               std::size_t& failures) {
    if (!sftp_events_action_matches(state, finished.id)) return;
    if (finished.failed) {
        auto& progress = state.pending->progress;
        progress.worker_status = std::move(finished.message);
        progress.server_started = false;
        progress.in_flight = false;
        ++failures;
        return;
    }
    const PendingRemoteAction& done = *state.pending;
    if (done.host_id)
        state.pending_reveal = PendingReveal{.folder = done.folder, .host_id = *done.host_id, .item_key = done.select_after};
    else
        state.pending_reveal.reset();
    state.pending.reset();
    state.new_folder_side.reset();
    state.rename.reset();
    state.remove.reset();
    state.remote_list().model.selected.clear();
    lines.status(std::move(finished.message), false);
    sftp_events_relist(state);
}

}  // namespace

SftpAppLines sftp_app_lines(DesktopApp& app) {
    return {app.busy_text,          app.status_message,     app.status_is_error,
            app.transfer_notices,   app.sftp_quick_preview, &app.toasts()};
}

std::size_t apply_sftp_events(SftpState& state, SftpAppLines lines) {
    if (!state.link.events) return 0;
    std::vector<vorlinth_sessions::SftpEvent> events;
    while (auto event = state.link.events->try_receive())
        events.push_back(std::move(*event));
    const bool closed = state.link.events->is_finished();
    // The transfers whose end is still to be applied in this frame: their
    // jobs show finished already.
    std::size_t ends_to_come = static_cast<std::size_t>(std::ranges::count_if(events, sftp_events_ends_transfer));
    std::size_t failures = 0;
    for (auto& event : events) {
        if (sftp_events_ends_transfer(event)) --ends_to_come;
        if (std::holds_alternative<ev::Connecting>(event)) {
            lines.busy_text = vorlinth_i18n::translate_current("SFTP 연결 중…");
        } else if (auto* prompt = std::get_if<ev::PasswordRequest>(&event)) {
            // The earlier prompt's reply closes as it goes.
            state.credential_prompt.reset();
            state.credential_prompt.emplace(std::move(*prompt));
        } else if (auto* key = std::get_if<ev::HostKeyPrompt>(&event)) {
            state.host_key_prompt.reset();
            state.host_key_prompt.emplace(std::move(*key));
        } else if (auto* closed = std::get_if<ev::Closed>(&event)) {
            // A declined question leaves the page unconnected and says so:
            // the host can be picked again.
            if (!closed->notice.empty()) sftp_events_notice(lines, std::move(closed->notice));
            mark_sftp_connection_lost(state, lines.busy_text);
        } else if (std::holds_alternative<ev::Connected>(event)) {
            state.link.connecting = false;
            lines.busy_text.reset();
            // An earlier connection's failure no longer holds.
            if (lines.toasts) dismiss_tracked_toast(*lines.toasts, state.connection_failure_toast);
            lines.status(vorlinth_i18n::translate_current("SFTP 연결됨"), false);
        } else if (auto* listing = std::get_if<ev::Listing>(&event)) {
            if (state.link.handle && state.link.handle->browse.current().seq == listing->seq) lines.busy_text.reset();
            sftp_events_take_listing(state, *listing);
        } else if (auto* failed_listing = std::get_if<ev::ListingFailed>(&event)) {
            if (!state.link.handle || state.link.handle->browse.current().seq != failed_listing->seq) continue;
            lines.busy_text.reset();
            lines.status(std::move(failed_listing->message), true);
            // The list still shows the folder it showed: so does the field.
            show_pane_folder_path(state, SftpPane::Remote);
        } else if (auto* preview = std::get_if<ev::Preview>(&event)) {
            lines.preview = dialogs::QuickPreview{.title = std::move(preview->path),
                                                  .text = remote_preview_text(preview->data),
                                                  .truncated = preview->truncated,
                                                  .binary = preview->data.find('\0') != std::string::npos};
        } else if (auto* succeeded = std::get_if<ev::TransferSucceeded>(&event)) {
            record_sftp_transfer_outcome(state, lines, true, succeeded->message);
            state.current_transfer.reset();
            state.local_reload() = true;
            sftp_events_lower_jobs(state);
            sftp_events_transfer_done(state, lines, std::move(succeeded->message),
                                      ends_to_come > 0 || sftp_events_jobs_left(state));
            sftp_events_relist(state);
        } else if (auto* failed = std::get_if<ev::TransferFailed>(&event)) {
            record_sftp_transfer_outcome(state, lines, false, failed->message);
            sftp_events_transfer_failed(state, lines, std::move(failed->message),
                                        ends_to_come > 0 || sftp_events_jobs_left(state), failures);
        } else if (auto* done = std::get_if<ev::ActionDone>(&event)) {
            lines.status(std::move(done->message), false);
            sftp_events_relist(state);
        } else if (auto* started = std::get_if<ev::MutationStarted>(&event)) {
            if (sftp_events_action_matches(state, started->id)) state.pending->progress.server_started = true;
        } else if (auto* finished = std::get_if<ev::MutationFinished>(&event)) {
            sftp_events_finish_action(state, lines, *finished, failures);
        } else if (auto* other = std::get_if<ev::Failed>(&event)) {
            if (state.link.connecting) {
                // The connection never came up and its worker has ended: the
                // page is not connected, and says why until a connection
                // comes up.
                if (lines.toasts)
                    replace_tracked_error_toast(*lines.toasts, state.connection_failure_toast,
                                                std::move(other->message));
                else
                    lines.status(std::move(other->message), true);
                ++failures;
                mark_sftp_connection_lost(state, lines.busy_text);
            } else {
                sftp_events_transfer_failed(state, lines, std::move(other->message),
                                            ends_to_come > 0 || sftp_events_jobs_left(state), failures);
            }
        }
    }
    // The worker went without a word: a change it was making may or may
    // not have reached the server.
    if (closed) sftp_events_interrupt_action(state);
    state.current_transfer =
        state.link.handle ? vorlinth_sessions::running_transfer_progress(*state.link.handle) : std::nullopt;
    return failures;
}

void mark_sftp_connection_lost(SftpState& state, std::optional<std::string>& busy_text) {
    sftp_events_interrupt_action(state);
    if (auto session = std::exchange(state.link.handle, std::nullopt)) session->cancel.cancel();
    state.credential_prompt.reset();
    state.host_key_prompt.reset();
    state.link.events.reset();
    state.link.connecting = false;
    state.pending_reveal.reset();
    state.reveal_applied = false;
    auto& remote = state.remote_list();
    reset_remote_listing(remote);
    remote.listing_path.reset();
    ++remote.generation;
    state.current_transfer.reset();
    state.unfinished_jobs = 0;
    state.transfers_done_in_run = 0;
    state.folders_left_out_in_run = 0;
    state.remote_flag = 0;
    state.link.host_id.reset();
    busy_text.reset();
}

void record_sftp_transfer_outcome(const SftpState& state, SftpAppLines& lines, bool succeeded, std::string message) {
    const auto& host = state.connected_host();
    if (!host || lines.transfer_outcomes.size() >= kSftpTransferOutcomeLimit) return;
    lines.transfer_outcomes.push_back({.done = succeeded, .host_id = *host, .message = std::move(message)});
}

std::string remote_preview_text(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos)
        return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "이진 파일 · 미리 보기 {0} 바이트",
                                            bytes.size());
    return vorlinth_domain::lossy_utf8(bytes);
}

void start_rename_from_selection(SftpState& state, SftpPane pane) {
    const SftpSelection selection = state.pane(pane).list.selection();
    if (!selection.primary) return;
    state.rename = SftpItemRequest{
        .path = selection.primary->path, .remote = pane == SftpPane::Remote, .name = selection.primary->name};
}

}  // namespace vorlinth_desktop
