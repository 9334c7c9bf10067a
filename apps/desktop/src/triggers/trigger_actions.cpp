// What a firing and a script's or webhook's result do in the app.
#include "vorlinth_desktop/triggers/trigger_actions.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/system/sounds.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/dispatch.hpp"
#include "vorlinth_triggers/event_json.hpp"
#include "vorlinth_triggers/trigger_script.hpp"
#include "vorlinth_triggers/webhook.hpp"

namespace vorlinth_desktop {

namespace {

// The kit's built-in trigger sound.
constexpr std::uint8_t kTriggerSound = 6;

const vorlinth_triggers::Trigger* find_fired_rule(const vorlinth_triggers::TriggerState& state, const Uuid& id) {
    const auto& rules = state.store.triggers;
    const auto found = std::ranges::find(rules, id, &vorlinth_triggers::Trigger::id);
    return found == rules.end() ? nullptr : &*found;
}

std::string fired_rule_name(const vorlinth_triggers::TriggerState& state, const Uuid& id) {
    const auto* rule = find_fired_rule(state, id);
    return rule ? rule->name : std::string();
}

void record_action_note(DesktopApp& app, const Uuid& rule, std::string name, std::string recent, std::string history,
                        bool ok) {
    vorlinth_triggers::record_trigger_run(app.triggers,
                                          {.rule_id = rule,
                                           .rule_name = std::move(name),
                                           .recent_summary = std::move(recent),
                                           .history_summary = std::move(history),
                                           .terminal = {},
                                           .host = std::nullopt,
                                           .ok = ok},
                                          *app.trigger_clock);
}

// What the history keeps of a script's or webhook's result: its outcome in
// the language of the moment, without the output or the error.
std::string history_outcome(std::string_view key) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), key));
}

void record_outcome_note(DesktopApp& app, const Uuid& rule, std::string recent, std::string history, bool ok) {
    record_action_note(app, rule, fired_rule_name(app.triggers, rule), std::move(recent), std::move(history), ok);
}

}  // namespace

void send_text_to_terminals(DesktopApp& app, const Uuid& rule_id, const std::string& rule_name, const Uuid& session_id,
                            const vorlinth_triggers::SendTarget& target, std::string text) {
    auto& sessions = app.session_registry.sessions;
    std::vector<vorlinth_triggers::SendCandidate> candidates;
    candidates.reserve(sessions.size());
    for (const auto& session : sessions)
        candidates.push_back({.session_id = session.session_id,
                              .host_id = session.host_id,
                              .connected = session.status == vorlinth_sessions::SessionState::Connected,
                              .has_input = session.connection.has_value()});
    const auto language = vorlinth_i18n::current_language();
    auto choice = vorlinth_triggers::choose_send_terminal(candidates, session_id, target, app.vault_view.hosts, language);
    using Kind = vorlinth_triggers::SendChoice::Kind;
    if (choice.kind == Kind::Note) {
        std::string note = choice.note;
        record_action_note(app, rule_id, rule_name, std::move(note), std::move(choice.note), choice.ok);
        return;
    }
    if (choice.kind != Kind::Deliver) return;
    const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
    auto sent = vorlinth_sessions::send_session_input(*sessions[choice.session].connection,
                                                      vorlinth_sessions::InputChunk(bytes.begin(), bytes.end()));
    // Delivered or not, the history does not hear of it; a refusal shows.
    if (!sent)
        app.toasts().push(kestrune_ui_kit::ToastLevel::Error,
                          std::string(vorlinth_i18n::translate(language, "이벤트 트리거")), sent.error().user_text());
}

void run_trigger_actions(DesktopApp& app, const vorlinth_triggers::TriggerFiring& firing,
                         const vorlinth_triggers::TriggerContext& context) {
    const auto* found = find_fired_rule(app.triggers, firing.rule_id);
    if (found == nullptr) return;
    // A copy: typing into a terminal or a note may not change the rule list,
    // but nothing here relies on that.
    const vorlinth_triggers::Trigger rule = *found;
    const auto language = vorlinth_i18n::current_language();
    const std::string label(
        vorlinth_i18n::translate(language, vorlinth_triggers::condition_kind_label(rule.condition.kind())));
    // The history names the terminal and the condition only, in the words
    // of this moment; the matched line or the command stays in the recent
    // runs, in memory.
    auto texts = vorlinth_triggers::firing_texts(context.terminal_title, firing.detail, label);
    vorlinth_triggers::record_trigger_run(app.triggers,
                                          {.rule_id = rule.id,
                                           .rule_name = rule.name,
                                           .recent_summary = texts.recent,
                                           .history_summary = texts.history,
                                           .terminal = context.terminal_title,
                                           .host = context.host_id,
                                           .ok = true},
                                          *app.trigger_clock);
    if (rule.actions.notify) app.toasts().push(kestrune_ui_kit::ToastLevel::Info, rule.name, texts.recent);
    if (rule.actions.sound) kestrune_ui_kit::play_sound(kTriggerSound);
    if (auto bytes = vorlinth_triggers::rule_send_bytes(rule.actions))
        send_text_to_terminals(app, rule.id, rule.name, firing.session_id, rule.actions.send_to, std::move(*bytes));
    if (!vorlinth_domain::trim_ws(rule.actions.webhook).empty()) {
        std::string body = vorlinth_triggers::build_webhook_payload(rule, firing, context, texts.history,
                                                                    app.trigger_clock->wall_now());
        const auto answer = vorlinth_triggers::spawn_trigger_webhook(app.triggers, rule.id, rule.actions.webhook,
                                                                     std::move(body), rule.actions.webhook_secret);
        if (answer != vorlinth_triggers::WebhookStart::Started) {
            std::string note(vorlinth_i18n::translate(language, vorlinth_triggers::webhook_refusal_note(answer)));
            record_action_note(app, rule.id, rule.name, note, note, false);
        }
    }
    if (rule.actions.script) {
        std::string event =
            vorlinth_triggers::build_script_event_json(rule, firing, context, app.trigger_clock->wall_now());
        const auto answer =
            vorlinth_triggers::spawn_trigger_script(app.triggers, rule, *rule.actions.script, firing, std::move(event));
        if (answer != vorlinth_triggers::ScriptStart::Started) {
            std::string note(vorlinth_i18n::translate(language, vorlinth_triggers::script_refusal_note(answer)));
            record_action_note(app, rule.id, rule.name, note, note, false);
            app.toasts().push(kestrune_ui_kit::ToastLevel::Warning, rule.name, std::move(note));
        }
    }
}

void handle_script_completion(DesktopApp& app, const vorlinth_triggers::ScriptCompletion& completion) {
    const auto language = vorlinth_i18n::current_language();
    // A shell script on the interpreter's way ran a body the run does not
    // follow: the result says that what it started was not checked.
    const auto with_unchecked = [&](std::string text) {
        if (completion.unchecked_shell)
            text += " \u00b7 " + vorlinth_i18n::translate_fmt(language, vorlinth_triggers::kScriptUncheckedShellNote,
                                                              *completion.unchecked_shell);
        return text;
    };
    if (completion.ok) {
        record_outcome_note(
            app, completion.rule_id,
            with_unchecked(vorlinth_i18n::translate_fmt(language, "스크립트 완료: {0}",
                                                        vorlinth_triggers::script_first_line(completion.output))),
            with_unchecked(history_outcome(vorlinth_triggers::kScriptFinishedNote)), true);
        const auto* rule = find_fired_rule(app.triggers, completion.rule_id);
        if (!completion.reply_to_terminal || completion.output.empty() || rule == nullptr) return;
        // The rule's target as it is now, not as it was when the script
        // started.
        const vorlinth_triggers::SendTarget target =
            rule->actions.script ? rule->actions.script->reply_to : vorlinth_triggers::SendTarget{};
        const std::string name = rule->name;
        send_text_to_terminals(app, completion.rule_id, name, completion.session_id, target,
                               vorlinth_triggers::script_reply_bytes(completion.output));
        return;
    }
    std::string note = with_unchecked(vorlinth_i18n::translate_fmt(language, "스크립트 실패: {0}", completion.error));
    record_outcome_note(app, completion.rule_id, note,
                        with_unchecked(history_outcome(vorlinth_triggers::kScriptFailedNote)), false);
    app.toasts().push(kestrune_ui_kit::ToastLevel::Error, fired_rule_name(app.triggers, completion.rule_id),
                      std::move(note));
}

void handle_webhook_completion(DesktopApp& app, const vorlinth_triggers::WebhookCompletion& completion) {
    const auto language = vorlinth_i18n::current_language();
    if (completion.result) {
        // The status is the same in both.
        std::string note = vorlinth_i18n::translate_fmt(language, vorlinth_triggers::kWebhookSentNote,
                                                        std::to_string(*completion.result));
        record_outcome_note(app, completion.rule_id, note, note, true);
        return;
    }
    // The client's own words stay as they are; a text of ours is translated.
    std::string note = vorlinth_i18n::translate_fmt(language, "웹훅 실패: {0}",
                                                    vorlinth_i18n::translate(language, completion.result.error()));
    record_outcome_note(app, completion.rule_id, note, history_outcome(vorlinth_triggers::kWebhookFailedNote), false);
    app.toasts().push(kestrune_ui_kit::ToastLevel::Error, fired_rule_name(app.triggers, completion.rule_id),
                      std::move(note));
}

}  // namespace vorlinth_desktop
