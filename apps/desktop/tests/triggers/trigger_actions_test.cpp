// What a firing and a script's or webhook's result leave in the app.
#include "vorlinth_desktop/triggers/trigger_actions.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/history_summary.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;
using vorlinth_i18n::UiLanguage;

// An entry as the English and the Korean history show it.
std::pair<std::string, std::string> shown_in_english_and_korean(const vorlinth_triggers::HistoryEntry& entry) {
    return {vorlinth_triggers::shown_history_summary(entry, UiLanguage::En),
            vorlinth_triggers::shown_history_summary(entry, UiLanguage::Ko)};
}

// The program speaks `language` until the end of the test.
struct ActionsLanguage {
    explicit ActionsLanguage(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    // The language is one setting for the whole program, so it goes back to Korean even when a
    // failed ASSERT ends the test early. The earlier language is not remembered: it is Korean that
    // the other tests here expect in their texts.
    ~ActionsLanguage() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

struct ActionsApp {
    // The app gets a copy of the rule. The two share the id, so a firing finds the stored rule
    // through rule.id, but a test that changes an action must change the copy in
    // app->triggers.store.
    ActionsApp() {
        vorlinth_triggers::ensure_triggers_loaded(app->triggers, *app->trigger_clock);
        rule.name = "errors";
        rule.condition = {
            vorlinth_triggers::Condition::Output{.pattern = "ERROR", .regex = false, .case_sensitive = false}};
        app->triggers.store.triggers.push_back(rule);
    }
    // Message and detail of each toast in the order of the app's list. The tests compare the whole
    // list, so one toast too many fails as well.
    std::vector<std::pair<std::string, std::string>> toasts() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& toast : app->toasts().items())
            out.emplace_back(toast.message, toast.detail);
        return out;
    }

    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    vorlinth_triggers::Trigger rule;
};

// The context of a firing; a host of nullopt stands for a firing without one. The session id is
// left at its default.
vorlinth_triggers::TriggerContext fired_in(std::string title, std::optional<Uuid> host) {
    vorlinth_triggers::TriggerContext context;
    context.terminal_title = std::move(title);
    context.host_id = host;
    return context;
}

TEST(TriggerActions, AFiringRecordsTheRunAndNotifies) {
    ActionsApp a;
    const Uuid host = Uuid::new_v4();
    run_trigger_actions(*a.app, {.detail = "ERROR: x", .event = "output", .rule_id = a.rule.id, .session_id = {}},
                        fired_in("T", host));
    const auto& state = a.app->triggers;
    ASSERT_EQ(state.recent_runs.size(), 1u);
    // The recent run carries the detail of the firing, while the history entry below carries the
    // label of the condition instead.
    EXPECT_EQ(state.recent_runs[0].summary, "T · ERROR: x");
    ASSERT_EQ(state.history.entries.size(), 1u);
    // A reference into the history: its checks all come before the second firing, which adds an
    // entry and could move this one.
    const auto& entry = state.history.entries[0];
    // The terminal and the condition in the words of its moment, shown so
    // in every language.
    EXPECT_EQ(entry.summary, "T · 출력에 글자가 나타남");
    EXPECT_EQ(shown_in_english_and_korean(entry),
              (std::pair<std::string, std::string>{"T · 출력에 글자가 나타남", "T · 출력에 글자가 나타남"}));
    EXPECT_EQ(entry.terminal, "T");
    EXPECT_EQ(entry.host, host);
    EXPECT_TRUE(entry.ok);
    EXPECT_EQ(a.toasts(), (std::vector<std::pair<std::string, std::string>>{{"errors", "T · ERROR: x"}}));
    // Switched only after the first firing. The second entry takes the English label because the
    // words are picked when the entry is recorded.
    const ActionsLanguage english(UiLanguage::En);
    run_trigger_actions(*a.app, {.detail = "ERROR: y", .event = "output", .rule_id = a.rule.id, .session_id = {}},
                        fired_in("T", host));
    EXPECT_EQ(state.history.entries.at(1).summary, "T · Text appears in output");
}

TEST(TriggerActions, ARuleWithEveryActionOffStillRecordsAndADeletedOneNothing) {
    ActionsApp a;
    // Set on the stored rule, since a.rule is only a copy and changing it would leave the toast
    // on.
    a.app->triggers.store.triggers[0].actions.notify = false;
    run_trigger_actions(*a.app, {.detail = "", .event = "output", .rule_id = a.rule.id, .session_id = {}},
                        fired_in("T", std::nullopt));
    EXPECT_EQ(a.app->triggers.recent_runs.at(0).summary, "T · 출력에 글자가 나타남") << "no detail: the label";
    EXPECT_TRUE(a.toasts().empty());
    // An id that no stored rule has, as after a deletion. Neither run nor entry is added, so the
    // history still holds the one from the firing above.
    run_trigger_actions(*a.app, {.detail = "x", .event = "output", .rule_id = Uuid::new_v4(), .session_id = {}},
                        fired_in("T", std::nullopt));
    EXPECT_EQ(a.app->triggers.history.entries.size(), 1u);
}

TEST(TriggerActions, ScriptAndWebhookResultsBecomeEntries) {
    ActionsApp a;
    // No rule has this id. Unlike a firing, a result for such a rule is still recorded, with an
    // empty name.
    const Uuid gone = Uuid::new_v4();
    // Recorded while the program speaks English: the history keeps each
    // outcome in English, without the output or the error, and shows it so
    // in every language; only a webhook's status is in both.
    const ActionsLanguage english(UiLanguage::En);
    // The summary takes the first line that has text: the empty line and the line of two spaces
    // are passed over, and "word" loses its carriage return. A reply is asked for with an empty
    // session id, and it adds no note, as the count of four entries below shows.
    handle_script_completion(*a.app, {.output = "\r\n  \nword\r\nmore",
                                      .error = {},
                                      .rule_id = a.rule.id,
                                      .session_id = {},
                                      .ok = true,
                                      .reply_to_terminal = true,
                                      .unchecked_shell = std::nullopt});
    // For a failure the summary takes the error and leaves the printed output out.
    handle_script_completion(*a.app, {.output = "printed",
                                      .error = "exit code: 2: oops",
                                      .rule_id = gone,
                                      .session_id = {},
                                      .ok = false,
                                      .reply_to_terminal = false,
                                      .unchecked_shell = std::nullopt});
    // The result holds either the status the server gave or the text of the error; which of the
    // two it is decides ok.
    handle_webhook_completion(*a.app, {.rule_id = a.rule.id, .result = std::uint16_t{204}});
    handle_webhook_completion(*a.app, {.rule_id = a.rule.id, .result = std::unexpected(std::string("HTTP 500"))});
    const auto& state = a.app->triggers;
    ASSERT_EQ(state.history.entries.size(), 4u);
    // One row for each call above, in the same order: recent is the text with its detail, stored
    // is what the history keeps of it.
    const struct {
        std::string name;
        std::string recent;
        std::string stored;
        bool ok;
    } expected[] = {
        {"errors", "Script finished: word", "Script finished", true},
        {"", "Script failed: exit code: 2: oops", "Script failed", false},
        {"errors", "Webhook sent: 204", "Webhook sent: 204", true},
        {"errors", "Webhook failed: HTTP 500", "Webhook failed", false},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& entry = state.history.entries[i];
        // The history grows at its end and the recent runs at their front, so the two are read in
        // opposite directions: the first result is entries[0] and recent_runs[3].
        const auto& recent = state.recent_runs[3 - i];
        EXPECT_EQ(entry.name, expected[i].name) << i;
        EXPECT_EQ(entry.summary, expected[i].stored) << i;
        EXPECT_EQ(shown_in_english_and_korean(entry), std::pair(expected[i].stored, expected[i].stored)) << i;
        EXPECT_EQ(recent.summary, expected[i].recent) << i;
        EXPECT_EQ(entry.ok, expected[i].ok) << i;
        EXPECT_EQ(entry.terminal, "");
        EXPECT_FALSE(entry.host);
    }
    // The first message is empty because the rule of that script is gone. The two successes raise
    // no toast, although the rule's notify is left as it was when a firing raised one.
    EXPECT_EQ(a.toasts(), (std::vector<std::pair<std::string, std::string>>{{"", "Script failed: exit code: 2: oops"},
                                                                            {"errors", "Webhook failed: HTTP 500"}}))
        << "only failures show";
}

// A shell script on the interpreter's way ran a body the run does not
// follow: the result, a success or a failure, says that what it started
// was not checked, in the recent runs, the history and the toast alike.
TEST(TriggerActions, AResultThroughAShellBodyNotFollowedSaysWhatWasNotChecked) {
    ActionsApp a;
    const ActionsLanguage english(UiLanguage::En);
    const std::string unchecked = "What the shell script /home/u/bin/py started was not checked";
    // Success first, then failure, so the success is entries[0] and recent_runs.at(1), and the
    // failure entries[1] and recent_runs.at(0).
    for (const bool ok : {true, false})
        handle_script_completion(*a.app, {.output = "done",
                                          .error = ok ? "" : "exit code: 1: no",
                                          .rule_id = a.rule.id,
                                          .session_id = {},
                                          .ok = ok,
                                          .reply_to_terminal = false,
                                          .unchecked_shell = "/home/u/bin/py"});
    const auto& state = a.app->triggers;
    ASSERT_EQ(state.history.entries.size(), 2u);
    EXPECT_EQ(state.recent_runs.at(1).summary, "Script finished: done \u00b7 " + unchecked);
    // The history drops the detail "done" but keeps the remark about the shell, so the remark is
    // joined on after the detail has been left out or put in.
    EXPECT_EQ(state.history.entries[0].summary, "Script finished \u00b7 " + unchecked);
    EXPECT_EQ(state.recent_runs.at(0).summary, "Script failed: exit code: 1: no \u00b7 " + unchecked);
    EXPECT_EQ(state.history.entries[1].summary, "Script failed \u00b7 " + unchecked);
    // The remark alone raises no toast: the success carries it too, and only the failure is shown.
    EXPECT_EQ(a.toasts(), (std::vector<std::pair<std::string, std::string>>{
                              {"errors", "Script failed: exit code: 1: no \u00b7 " + unchecked}}));
}

}  // namespace
}  // namespace vorlinth_desktop
