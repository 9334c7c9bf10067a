#pragma once

#include "vorlinth_triggers/completions.hpp"
#include "vorlinth_triggers/trigger_context.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// A rule fired in the context: the run is recorded (the history keeps the
// terminal and the condition, the recent runs the event's detail), the
// notification shows and the sound plays. A rule deleted meanwhile does
// nothing.
void run_trigger_actions(DesktopApp& app, const vorlinth_triggers::TriggerFiring& firing,
                         const vorlinth_triggers::TriggerContext& context);

// A script's or webhook's result: its history entry, and an error toast for
// a failure.
void handle_script_completion(DesktopApp& app, const vorlinth_triggers::ScriptCompletion& completion);
void handle_webhook_completion(DesktopApp& app, const vorlinth_triggers::WebhookCompletion& completion);

}  // namespace vorlinth_desktop
