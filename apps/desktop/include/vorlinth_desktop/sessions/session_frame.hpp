#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/session_lifecycle.hpp"
#include "vorlinth_sessions/session_runtime_context.hpp"

// The sessions' part of the frame: the lifecycle poll with its toasts, the
// automatic reconnects and the upkeep of the multi-session selection.
namespace vorlinth_desktop {

class DesktopApp;

// The toast action that opens a session's log: the session id's two halves.
kestrune_ui_kit::ToastAction session_log_action(const vorlinth_domain::Uuid& session_id);

// Removes every toast whose action is the session's, keeping the others'
// order.
void dismiss_session_notices(kestrune_ui_kit::Toasts& toasts, const vorlinth_domain::Uuid& session_id);

// The session's one failure toast: its older ones go, then an error with
// the "로그 보기" action.
void push_failure_toast(kestrune_ui_kit::Toasts& toasts, const vorlinth_domain::Uuid& session_id, std::string title,
                        std::string body);

// What the lifecycle poll reports, as toasts. That no credential store could
// be reached is said once while `store_unreachable_told` stays false, which
// it then becomes: once per run of the app, however many sessions find it.
class ToastSessionNotices final : public vorlinth_sessions::SessionNoticeSink {
public:
    ToastSessionNotices(kestrune_ui_kit::Toasts& toasts, bool& store_unreachable_told)
        : toasts_(toasts), store_unreachable_told_(store_unreachable_told) {}
    void session_failed(const vorlinth_sessions::TerminalSession& session,
                        const vorlinth_sessions::ConnectionFailure& failure) override;
    void reply_failed(const vorlinth_sessions::TerminalSession& session,
                      const vorlinth_sessions::SessionsError& error) override;
    void store_unreachable(const vorlinth_sessions::TerminalSession& session, const std::string& reason) override;

private:
    kestrune_ui_kit::Toasts& toasts_;
    bool& store_unreachable_told_;
};

// The toolkit's thread-safe wake-up, for the workers.
std::shared_ptr<vorlinth_sessions::GuiContext> session_gui_context(ui_toolkit::Ui& ui);

// The runtime, data file, credential store, known_hosts file and network
// runtime the app's session workers get.
vorlinth_sessions::SessionRuntimeContext session_runtime_context(DesktopApp& app);

// The frame's poll with a 4 ms budget; a stored log refreshes the cached
// lists. Whether work was left for another frame.
bool run_session_lifecycle(DesktopApp& app);
// The same poll between frames, where a flood of output is taken in as fast
// as the terminals parse it and drawn at the screen's rate instead of a
// frame's share of it per refresh. The budgets stay those of a frame: input
// and due frames still come between two rounds.
ui_toolkit::WorkRound take_session_output(DesktopApp& app);

// What one round of the output parser did.
struct ParseRound {
    bool more = false;     // a session stopped at its limit
    bool changed = false;  // some screen changed: the windows draw again
    bool held = false;     // an event waits for the window's poll
};
// One round of the thread that parses the sessions' output (with the
// sessions' lock held: see `vorlinth_sessions::OutputParser`), within the
// poll's budgets; the window's polls then apply only the events it held
// (`SessionRegistry::output_parsed_apart`).
ParseRound parse_session_round(DesktopApp& app);

// Ends the session's run (its log stored) and starts a new one.
void reconnect_by_user(DesktopApp& app, ui_toolkit::Ui& ui, std::size_t index);

// Ends the session's connection at the user's word: a dim "disconnected"
// line, its log stored. Nothing for a local session or a stale index.
void disconnect_session(DesktopApp& app, std::size_t index);

// Reconnects the sessions whose automatic reconnect has come; while one is
// still waiting, the frame comes back every 250 ms.
void run_auto_reconnects(DesktopApp& app, ui_toolkit::Ui& ui);

// Keeps only picked sessions that are still connected.
void run_prune_selection(DesktopApp& app);

}  // namespace vorlinth_desktop
