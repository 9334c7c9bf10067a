#pragma once

#include <string>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/completions.hpp"
#include "vorlinth_triggers/scope.hpp"
#include "vorlinth_triggers/trigger_context.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// A rule fired in the context: the run is recorded (the history keeps the
// terminal and the condition, the recent runs the event's detail), then
// every action that is on, in order, whatever became of the one before: the
// notification, the sound, the typed text, the webhook and the script. One
// that cannot be carried out leaves a note in the history and the recent
// runs (a refused script a warning toast too). A rule deleted meanwhile does
// nothing. A test run (nil session) types into no terminal.
void run_trigger_actions(DesktopApp& app, const vorlinth_triggers::TriggerFiring& firing,
                         const vorlinth_triggers::TriggerContext& context);

// The one road by which trigger text reaches a terminal: to the session
// `session_id` itself while it is connected (else dropped silently), or to
// the first connected terminal of the target host (else a note naming the
// host). The session's refusal of the input shows as an error toast.
void send_text_to_terminals(DesktopApp& app, const vorlinth_domain::Uuid& rule_id, const std::string& rule_name,
                            const vorlinth_domain::Uuid& session_id, const vorlinth_triggers::SendTarget& target,
                            std::string text);

// A script's or webhook's result: its history entry, and an error toast for
// a failure. A finished script that replies types its output (each line
// ending in one CR) where the rule's reply target says now.
void handle_script_completion(DesktopApp& app, const vorlinth_triggers::ScriptCompletion& completion);
void handle_webhook_completion(DesktopApp& app, const vorlinth_triggers::WebhookCompletion& completion);

}  // namespace vorlinth_desktop
