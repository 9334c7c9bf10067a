// What a firing and a script's or webhook's result do in the app.
#include "vorlinth_desktop/triggers/trigger_actions.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/sounds.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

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

// The first line of a script's output that is not blank, untrimmed, without
// its line ending.
std::string first_output_line(std::string_view output) {
    while (!output.empty()) {
        const std::size_t end = output.find('\n');
        std::string_view line = output.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!vorlinth_domain::trim_ws(line).empty()) return std::string(line);
        if (end == std::string_view::npos) break;
        output.remove_prefix(end + 1);
    }
    return {};
}

void record_outcome_note(DesktopApp& app, const Uuid& rule, std::string recent, std::string history, bool ok) {
    vorlinth_triggers::record_trigger_run(app.triggers,
                                          {.rule_id = rule,
                                           .rule_name = fired_rule_name(app.triggers, rule),
                                           .recent_summary = std::move(recent),
                                           .history_summary = std::move(history),
                                           .terminal = {},
                                           .host = std::nullopt,
                                           .ok = ok},
                                          *app.trigger_clock);
}

}  // namespace

void run_trigger_actions(DesktopApp& app, const vorlinth_triggers::TriggerFiring& firing,
                         const vorlinth_triggers::TriggerContext& context) {
    const auto* found = find_fired_rule(app.triggers, firing.rule_id);
    if (found == nullptr) return;
    const vorlinth_triggers::Trigger rule = *found;
    const auto language = vorlinth_i18n::current_language();
    const std::string label(
        vorlinth_i18n::translate(language, vorlinth_triggers::condition_kind_label(rule.condition.kind())));
    // The history names the terminal and the condition only; the matched
    // line or the command stays in the recent runs, in memory.
    std::string history_text = context.terminal_title + " · " + label;
    std::string recent_text = firing.detail.empty() ? history_text : context.terminal_title + " · " + firing.detail;
    vorlinth_triggers::record_trigger_run(app.triggers,
                                          {.rule_id = rule.id,
                                           .rule_name = rule.name,
                                           .recent_summary = recent_text,
                                           .history_summary = std::move(history_text),
                                           .terminal = context.terminal_title,
                                           .host = context.host_id,
                                           .ok = true},
                                          *app.trigger_clock);
    if (rule.actions.notify) app.toasts().push(kestrune_ui_kit::ToastLevel::Info, rule.name, std::move(recent_text));
    if (rule.actions.sound) kestrune_ui_kit::play_sound(kTriggerSound);
    // Typing the rule's text, its webhook and its script come with the
    // dispatch of those actions.
}

void handle_script_completion(DesktopApp& app, const vorlinth_triggers::ScriptCompletion& completion) {
    const auto language = vorlinth_i18n::current_language();
    if (completion.ok) {
        record_outcome_note(
            app, completion.rule_id,
            vorlinth_i18n::translate_fmt(language, "스크립트 완료: {0}", first_output_line(completion.output)),
            std::string(vorlinth_i18n::translate(language, "스크립트 완료")), true);
        // The reply to a terminal comes with the dispatch's text delivery.
        return;
    }
    std::string note = vorlinth_i18n::translate_fmt(language, "스크립트 실패: {0}", completion.error);
    record_outcome_note(app, completion.rule_id, note, std::string(vorlinth_i18n::translate(language, "스크립트 실패")),
                        false);
    app.toasts().push(kestrune_ui_kit::ToastLevel::Error, fired_rule_name(app.triggers, completion.rule_id),
                      std::move(note));
}

void handle_webhook_completion(DesktopApp& app, const vorlinth_triggers::WebhookCompletion& completion) {
    const auto language = vorlinth_i18n::current_language();
    if (completion.result) {
        std::string note = vorlinth_i18n::translate_fmt(language, "웹훅 보냄: {0}", std::to_string(*completion.result));
        record_outcome_note(app, completion.rule_id, note, note, true);
        return;
    }
    std::string note = vorlinth_i18n::translate_fmt(language, "웹훅 실패: {0}", completion.result.error());
    record_outcome_note(app, completion.rule_id, note, std::string(vorlinth_i18n::translate(language, "웹훅 실패")),
                        false);
    app.toasts().push(kestrune_ui_kit::ToastLevel::Error, fired_rule_name(app.triggers, completion.rule_id),
                      std::move(note));
}

}  // namespace vorlinth_desktop
