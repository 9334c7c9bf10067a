#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sessions/connection_overlay.hpp"
#include "vorlinth_domain/uuid.hpp"

// One open terminal session wherever the program shows it: the terminal
// widget configured from the preferences, what it hands back passed on
// (input to the worker or the broadcast, pastes, snippets, zoom), and the
// connection card while the session has no running worker.
namespace vorlinth_desktop {

class DesktopApp;

struct TerminalViewPlace {
    // Drawn inside a workspace area or a detached window, not as the tab.
    bool hosted = false;
    // The widget takes the keyboard focus when shown.
    bool focus = true;
    // One of two terminals side by side: the scroll buttons show only while
    // scrolled back, so they don't cover the live screen of both halves.
    bool split = false;
    // Drawn in an area of the workspace grid: typed input is taken only
    // while the workspace lets this session have it.
    bool in_workspace = false;
};

// The id of a session's terminal widget, under which its selection and
// scroll state live (the Edit menu reads them).
ui_toolkit::Id session_terminal_id(const vorlinth_domain::Uuid& session);

// Draws the session at `index` in the region's available rectangle;
// nothing for a stale index.
void terminal_view(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index, TerminalViewPlace place);

// Ctrl+wheel's whole steps: each the font size stepper's step (to the next
// half point), kept within 9..22.
float zoomed_terminal_font_size(float delta, float current);
// The size a host's font entry starts from: its size within 9..22, 12.5
// when the stored size is not a finite number.
float host_terminal_font_size(float stored);

// Where typed input goes: this session when it has a handle; with the
// app-wide broadcast on and this connected session in its list, every
// connected session of that list too; and with the broadcast of the
// workspace whose areas hold this session on and this session one of its
// targets, every connected target too. In list order, each once.
std::vector<vorlinth_domain::Uuid> terminal_input_targets(const DesktopApp& app, std::size_t index);

// Hands typed input and a link's text to their sessions, unless a modal
// dialog is open; the link's text only ever to this connected session. The
// last refusal's text becomes the status error.
void deliver_terminal_input(DesktopApp& app, std::size_t index, std::string input, std::string link_input);

// What the connection card asked for, in order: the newest log of the
// host opened; a close request (nothing else then); the countdown stopped;
// a reconnect, which asks first while the session is still live.
void apply_connection_overlay_outcome(ui_toolkit::Ui& ui, DesktopApp& app, std::size_t index,
                                      const OverlayOutcome& outcome);

// The newest session log of a host: the greatest start time, the later one
// in the list on equal times.
std::optional<std::size_t> newest_host_log(const DesktopApp& app, const vorlinth_domain::Uuid& host);

}  // namespace vorlinth_desktop
