// The trigger engine in the frame: what it reads of the app, and the repaint
// it asks for.
#include "vorlinth_desktop/triggers/trigger_frame.hpp"

#include <chrono>
#include <utility>
#include <vector>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/shell/error_toasts.hpp"
#include "vorlinth_desktop/triggers/trigger_actions.hpp"
#include "vorlinth_desktop/triggers/trigger_editor.hpp"
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_terminal/row_text.hpp"
#include "vorlinth_triggers/command_tracking.hpp"
#include "vorlinth_triggers/trigger_engine.hpp"

namespace vorlinth_desktop {

namespace {

// The app as the engine sees it for one step: its sessions in tab order,
// the hosts and groups of the data file, the detected systems and the
// pending transfer notices.
class DesktopTriggerHost final : public vorlinth_triggers::TriggerHost {
public:
    explicit DesktopTriggerHost(DesktopApp& app) : app_(app) {
        auto& sessions = app.session_registry.sessions;
        // Reserved: the views point at these screens for the whole step.
        screens_.reserve(sessions.size());
        views_.reserve(sessions.size());
        for (auto& session : sessions) {
            const auto& screen = screens_.emplace_back(session.screen);
            views_.push_back({.session_id = session.session_id,
                              .host_id = session.host_id,
                              .title = session.title,
                              .endpoint = session.subtitle,
                              .state = trigger_connection_state(session.status),
                              .last_output = session.last_output_at,
                              .output_lines = &session.output_lines,
                              .forward_failures = &session.forward_notices,
                              .pending_command = &session.pending_command,
                              .screen = &screen});
        }
    }

    std::span<vorlinth_triggers::EngineSession> engine_sessions() override { return views_; }
    std::vector<vorlinth_triggers::TransferNotice> take_transfer_notices() override {
        return std::exchange(app_.transfer_notices, {});
    }
    std::optional<std::string> host_os_family(const Uuid& host) const override {
        const auto& labels = app_.session_registry.terminal.host_os;
        const auto found = labels.find(host);
        if (found == labels.end()) return std::nullopt;
        return found->second;
    }
    std::span<const vorlinth_domain::Host> hosts() const override { return app_.vault_view.hosts; }
    std::span<const vorlinth_domain::Group> groups() const override { return app_.vault_view.groups; }
    // The host monitors' samples (the monitoring state).
    const vorlinth_triggers::MonitorSource& monitors() const override { return *app_.trigger_monitors; }
    void handle_script_completion(vorlinth_triggers::TriggerState&,
                                  const vorlinth_triggers::ScriptCompletion& completion) override {
        vorlinth_desktop::handle_script_completion(app_, completion);
    }
    void handle_webhook_completion(vorlinth_triggers::TriggerState&,
                                   const vorlinth_triggers::WebhookCompletion& completion) override {
        vorlinth_desktop::handle_webhook_completion(app_, completion);
    }
    void run_trigger_actions(vorlinth_triggers::TriggerState&, const vorlinth_triggers::TriggerFiring& firing,
                             const vorlinth_triggers::TriggerContext& context) override {
        vorlinth_desktop::run_trigger_actions(app_, firing, context);
    }

private:
    DesktopApp& app_;
    std::vector<SessionPromptScreen> screens_;
    std::vector<vorlinth_triggers::EngineSession> views_;
};

// The frames' pace while the credential store has a webhook secret
// waiting: its answer is taken in, and the wait said, without input.
constexpr double kSecretJobRepaintSeconds = 0.25;

// The window says that a webhook secret waits for the credential store
// (its keyring asking something of the person, or not answering) once it
// has waited this long, and takes it back when the store answers.
void tell_webhook_secret_wait(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& state = app.triggers;
    if (!state.secret_job_since) {
        if (std::exchange(state.secret_wait_told, false))
            dismiss_keyed_toasts(app.toasts(), kWebhookSecretWaitToastKey);
        return;
    }
    ui.request_repaint_after(kSecretJobRepaintSeconds);
    if (state.secret_wait_told ||
        std::chrono::steady_clock::now() - *state.secret_job_since < kWebhookSecretWaitShownAfter)
        return;
    app.toasts().push_keyed(kestrune_ui_kit::ToastLevel::Warning,
                            std::string(vorlinth_i18n::translate_current(kWebhookSecretWaitText)), "",
                            std::string(kWebhookSecretWaitToastKey));
    state.secret_wait_told = true;
}

}  // namespace

vorlinth_triggers::ConnectionState trigger_connection_state(vorlinth_sessions::SessionState state) {
    switch (state) {
        case vorlinth_sessions::SessionState::Connecting:
            return vorlinth_triggers::ConnectionState::Connecting;
        case vorlinth_sessions::SessionState::Connected:
            return vorlinth_triggers::ConnectionState::Connected;
        case vorlinth_sessions::SessionState::Closed:
            return vorlinth_triggers::ConnectionState::Disconnected;
        case vorlinth_sessions::SessionState::Failed:
            return vorlinth_triggers::ConnectionState::Failed;
    }
    return vorlinth_triggers::ConnectionState::Disconnected;
}

bool SessionPromptScreen::alternate_screen() const {
    return screen_->alternate_screen();
}

vorlinth_triggers::ScreenSpot SessionPromptScreen::cursor() const {
    const auto cursor = screen_->cursor();
    return {.row = cursor.row, .col = cursor.col};
}

bool SessionPromptScreen::row_wraps(std::uint16_t row) const {
    return screen_->line_wrapped(screen_->live_top_line() + row);
}

std::string SessionPromptScreen::text_before(std::uint16_t first_row, vorlinth_triggers::ScreenSpot end) const {
    // Blanks are kept as spaces up to the cursor: the space after a prompt's
    // sign tells an empty prompt from one with a command typed.
    std::string text;
    std::vector<vorlinth_terminal::Cell> cells;
    for (std::uint16_t row = first_row; row <= end.row; ++row) {
        if (!screen_->read_line(screen_->live_top_line() + row, cells)) break;
        const std::size_t width = row == end.row ? std::min<std::size_t>(end.col, cells.size()) : cells.size();
        text += vorlinth_terminal::row_text_with_blanks(std::span(cells).first(width));
    }
    return text;
}

void run_trigger_engine(DesktopApp& app, ui_toolkit::Ui& ui) {
    // A webhook address left by a click elsewhere (a session tab, a menu)
    // fires as typed.
    settle_webhook_draft(app, ui);
    DesktopTriggerHost host(app);
    const auto step = vorlinth_triggers::run_trigger_engine(app.triggers, host, *app.trigger_clock);
    // Secrets an older version left in the rule file leave it at the start.
    // The credential store is asked off this thread: its answers come in
    // here, and a wait for them is said.
    take_in_webhook_secret_jobs(app.triggers, app.trigger_writer());
    (void)save_secrets_left_in_clear(app.triggers, app.trigger_writer());
    tell_webhook_secret_wait(app, ui);
    if (step.frame_within_a_second) ui.request_repaint_after(1.0);
}

void capture_session_prompt_command(DesktopApp& app, vorlinth_sessions::TerminalSession& session,
                                    std::span<const std::byte> input) {
    const SessionPromptScreen screen(session.screen);
    vorlinth_triggers::capture_prompt_command(session.pending_command, input, screen,
                                              app.trigger_clock->monotonic_now());
}

}  // namespace vorlinth_desktop
