#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_sessions/terminal_session.hpp"
#include "vorlinth_triggers/pending_command.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The trigger engine's step of the frame, right after the session events
// were taken in: the rules see this frame's output lines, connection states,
// finished commands, forward failures, transfer results and the detected
// operating systems. While a rule is enabled the window draws again within
// a second. The credential store's answers for the webhook secrets are
// taken in, and while one has waited `kWebhookSecretWaitShownAfter` a
// warning toast says so until the store answers.
void run_trigger_engine(DesktopApp& app, ui_toolkit::Ui& ui);

inline constexpr auto kWebhookSecretWaitShownAfter = std::chrono::seconds(1);
inline constexpr std::string_view kWebhookSecretWaitToastKey = "trigger-webhook-secret-waits";
inline constexpr std::string_view kWebhookSecretWaitText =
    "웹훅 자격 증명이 OS 자격 증명 저장소를 기다리고 있습니다. 키링이 창을 띄웠다면 그 창에 답하세요";

// Where the terminal view sends input to a session: Enter at a shell prompt
// starts the session's pending command.
void capture_session_prompt_command(DesktopApp& app, vorlinth_sessions::TerminalSession& session,
                                    std::span<const std::byte> input);

// The session's screen as the command tracking reads it: the live rows,
// whatever the view has scrolled back to.
class SessionPromptScreen final : public vorlinth_triggers::PromptScreen {
public:
    explicit SessionPromptScreen(const vorlinth_terminal::TerminalScreen& screen) : screen_(&screen) {}
    bool alternate_screen() const override;
    vorlinth_triggers::ScreenSpot cursor() const override;
    bool row_wraps(std::uint16_t row) const override;
    std::string text_before(std::uint16_t first_row, vorlinth_triggers::ScreenSpot end) const override;

private:
    const vorlinth_terminal::TerminalScreen* screen_;
};

vorlinth_triggers::ConnectionState trigger_connection_state(vorlinth_sessions::SessionState state);

}  // namespace vorlinth_desktop
