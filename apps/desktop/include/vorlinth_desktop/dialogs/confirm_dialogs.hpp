#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/app/app_state.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// The confirmations that stand between a gesture and a live session: a host
// key to trust, an action on several sessions, a paste of several lines.
// Each opens with the focus on its cancel button and never takes Enter.
namespace vorlinth_desktop::dialogs {

using vorlinth_domain::Uuid;

// --- Host key -------------------------------------------------------------------

// What the window shows of a session's pending challenge.
struct HostKeyView {
    Uuid session_id{};
    // Whose key: the session's title, or, when a jump host of its chain
    // asks, that host's name and place.
    std::string host_name{};
    std::string address{};  // "host:port"
    std::string algorithm{};
    std::string fingerprint{};
    // Fingerprints on record for the host; not empty means the key changed.
    std::vector<std::string> saved_fingerprints{};
};

enum class HostKeyOutcome : std::uint8_t { Reject = 0, Trust = 1, Undecided = 2 };

// A widget id of the window ("host-key-cancel", …) salted with the session.
ui_toolkit::Id host_key_id(std::string_view name, const Uuid& session_id);

std::string host_key_address(std::string_view host, std::uint16_t port);
// The window's texts for a connection's question, the window's ids salted
// with `asker_id`; a jump host's challenge is named after that host, not
// after `title`, the connection's destination.
HostKeyView host_key_view(const Uuid& asker_id, std::string_view title,
                          const vorlinth_sessions::session_events::HostKeyPrompt& prompt);
// The same for the session's pending challenge.
HostKeyView host_key_view(const vorlinth_sessions::TerminalSession& session);

std::vector<kestrune_ui_kit::dialog::DialogButton> host_key_buttons(const HostKeyView& view);
void host_key_confirm_dialog_body(ui_toolkit::Ui& ui, const HostKeyView& view);
// One frame of the window; every id is salted with the session's id.
HostKeyOutcome host_key_confirm_window(ui_toolkit::Ui& ui, const HostKeyView& view);

// Takes off the sessions every challenge whose worker stopped waiting.
void drop_stale_host_keys(std::vector<vorlinth_sessions::TerminalSession>& sessions);

// A question about a server key asked by a connection that is no terminal
// session (the SFTP browser's): the id that salts its window, the name of
// the host it connects to and where its pending question is kept.
struct HostKeyAsker {
    Uuid id{};
    std::string title{};
    std::optional<vorlinth_sessions::session_events::HostKeyPrompt>* pending = nullptr;
};

// The shell's step: challenges whose worker stopped waiting are dropped
// without a window, then the first session in list order with a pending
// challenge gets the window, else `other`'s question; an answer takes the
// challenge off its owner and is sent once.
void host_key_prompt_step(ui_toolkit::Ui& ui, std::vector<vorlinth_sessions::TerminalSession>& sessions,
                          const HostKeyAsker& other = {});

// --- Session actions ------------------------------------------------------------------

enum class SessionActionKind : std::uint8_t { DisconnectSeveral, DisconnectOne, ReconnectOne, Broadcast, Quit };

// What the dialog asks about: the app's pending action seen by kind, or a
// broadcast to a set of targets.
// A live connection that is no terminal session (the SFTP browser's), as a
// row of the list.
struct OtherConnectionRow {
    std::string title{};
    std::string detail{};
};

struct SessionActionRequest {
    SessionActionKind kind = SessionActionKind::DisconnectOne;
    std::vector<Uuid> sessions{};
    std::uint8_t reconnect_flag = 0;  // handed on to the reconnect
    // Quitting: the other connections that end with the program, listed
    // after the sessions.
    std::vector<OtherConnectionRow> others{};
};
SessionActionRequest session_action_request(const vorlinth_desktop::PendingSessionAction& pending);

// Session-list indices of the open sessions that the action names, in list
// order.
std::vector<std::size_t> listed_session_indices(const SessionActionRequest& action,
                                                std::span<const vorlinth_sessions::TerminalSession> sessions);
// Broadcast: two or more targets, every one still open; quitting: always
// (sessions that ended meanwhile make it no less wanted); the others: at
// least one listed session.
bool session_action_valid(const SessionActionRequest& action,
                          std::span<const vorlinth_sessions::TerminalSession> sessions);
// Indices to close for "disconnect several", last first, so that removing
// one keeps the earlier ones valid.
std::vector<std::size_t> disconnect_order(const SessionActionRequest& action,
                                          std::span<const vorlinth_sessions::TerminalSession> sessions);

struct SessionConfirmState {
    SessionActionKind kind = SessionActionKind::DisconnectOne;
    bool valid = true;
    std::span<const vorlinth_sessions::TerminalSession* const> listed{};
    std::span<const OtherConnectionRow> others{};
};

// The dialog's question: the broadcast's, the quit's (every connection
// listed ends with the program; nothing was selected), or the one the
// other actions share.
std::string_view session_action_question(SessionActionKind kind);

std::string_view session_action_label(SessionActionKind kind);
void session_confirm_dialog_body(ui_toolkit::Ui& ui, const SessionConfirmState& state);

// What the shell does with the frame's answer.
enum class SessionActionAnswer : std::uint8_t { Open, Confirmed, Cancelled };
SessionActionAnswer session_action_modal(ui_toolkit::Ui& ui, const SessionActionRequest& action,
                                         std::span<const vorlinth_sessions::TerminalSession> sessions);

// --- Multi-line paste -------------------------------------------------------------------

struct PendingPaste {
    std::string text{};       // lines separated by CR
    ui_toolkit::Id target{};  // the terminal widget that asked
};

// Trailing CRs do not count; the rest count one line each, plus one.
std::size_t paste_line_count(std::string_view text);
// Trailing CRs removed, every other CR a line break.
std::string paste_preview_text(std::string_view text);

void multiline_paste_dialog_body(ui_toolkit::Ui& ui, std::size_t lines, std::string_view text);
// One frame of the paste confirmation; on "붙여넣기" the text is left for
// the terminal widget's next frame and the pending paste is cleared, on any
// dismissal it is dropped.
void multiline_paste_step(ui_toolkit::Ui& ui, std::optional<PendingPaste>& pending);

}  // namespace vorlinth_desktop::dialogs
