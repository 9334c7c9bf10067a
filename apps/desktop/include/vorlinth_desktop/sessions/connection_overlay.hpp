#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// The card laid over the bottom of a terminal while its session has no
// running worker: the state, the failure and what can be done about it.
// The card changes nothing itself; the session view applies its outcome.
namespace vorlinth_desktop {

using OverlayClock = std::chrono::steady_clock;

struct OverlayInput {
    std::string_view status;
    std::optional<OverlayClock::time_point> reconnect_at;
    vorlinth_domain::Uuid session_id;
    const vorlinth_sessions::ConnectionFailure* failure = nullptr;
    bool log_available = false;
    bool focused = false;
    // The last failure waits for the user's word on the host key.
    bool key_decision = false;
    vorlinth_sessions::SessionState state = vorlinth_sessions::SessionState::Closed;
};

enum class OverlayReconnect : std::uint8_t { Reconnect = 0, TrustAndRetry = 1, None = 2 };

struct OverlayOutcome {
    bool stop_countdown = false;
    bool open_log = false;
    bool close_tab = false;
    OverlayReconnect reconnect = OverlayReconnect::None;
    friend bool operator==(const OverlayOutcome&, const OverlayOutcome&) = default;
};

// The countdown's whole seconds: the time left (none once due) in whole
// milliseconds, rounded up to seconds.
std::uint64_t reconnect_seconds_left(OverlayClock::time_point reconnect_at, OverlayClock::time_point now);

// Where the card goes over a terminal rectangle: a margin of min(16, w, h),
// at most 480 by 280, centred, its bottom a margin above the terminal's,
// clipped to `clip`. Never wider or taller than the terminal.
ui_toolkit::Rect overlay_card_rect(ui_toolkit::Rect terminal, ui_toolkit::Rect clip);

// One row (status left, actions right) only with room, no key decision and
// no countdown.
bool overlay_wide_layout(float available_width, bool key_decision, bool countdown);

// The card over `terminal` for one frame.
OverlayOutcome connection_overlay(ui_toolkit::Ui& ui, ui_toolkit::Rect terminal, const OverlayInput& input,
                                  OverlayClock::time_point now);

// The state word at 13 pt over the detail at 12 pt.
void session_state_heading(ui_toolkit::Ui& ui, vorlinth_sessions::SessionState state, std::string_view detail,
                           const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
