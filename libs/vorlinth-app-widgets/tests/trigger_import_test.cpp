/*
 * Exercises the turning of exported rules into triggers: scope and host names are looked up in the
 * lists of known hosts and groups, texts and durations are cut to their limits, and what still has
 * to be settled is returned as a problem list beside the trigger. A rule with problems is still
 * imported, with the unresolved part left at its default. The tests pass either one rule through
 * the fixture's import_one or several at once to import_exported_rules.
 */
#include "vorlinth_app_widgets/trigger_import.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace vorlinth_app_widgets {
namespace {

using P = ImportProblem;
using vorlinth_domain::Uuid;

// GoogleTest builds a new fixture for each test, so the ids are new each time and can only be
// compared through these members. Two hosts share the name "db", which makes a lookup by that name
// ambiguous.
struct TriggerImportFixture : ::testing::Test {
    Uuid web = Uuid::new_v4();
    Uuid db_one = Uuid::new_v4();
    Uuid db_two = Uuid::new_v4();
    Uuid ops = Uuid::new_v4();
    std::vector<NamedEntry> hosts{{web, "web"}, {db_one, "db"}, {db_two, "db"}};
    std::vector<NamedEntry> groups{{ops, "ops"}};

    // Views the one rule as a span without copying it. The size is checked with EXPECT because the
    // fatal ASSERT macros cannot be used in a function that returns a value.
    ImportedRule import_one(const ExportedRule& rule) {
        auto out = import_exported_rules(std::span(&rule, 1), hosts, groups);
        EXPECT_EQ(out.size(), 1u);
        return out.front();
    }
};

ExportedTarget host_named(std::string name) {
    return {ExportedTarget::Kind::Host, std::move(name)};
}

TEST_F(TriggerImportFixture, ScopeResolvesOnlyAUniqueExactName) {
    struct Case {
        ExportedTarget scope;
        // A default TriggerScope is expected both for a rule that covers all and for a name that
        // did not resolve. Only the problem list tells the two apart, so both are compared.
        TriggerScope expected;
        std::vector<P> problems;
    };
    const Case cases[] = {
        {{ExportedTarget::Kind::All, ""}, {}, {}},
        {{ExportedTarget::Kind::Same, ""}, {}, {}},
        {{ExportedTarget::Kind::Local, ""}, {TriggerScope::Kind::Local, {}}, {}},
        {host_named("web"), {TriggerScope::Kind::Host, web}, {}},
        {host_named("Web"), {}, {P::UnresolvedScope}},  // letter case matters
        {host_named("db"), {}, {P::UnresolvedScope}},   // two hosts carry the name
        {{ExportedTarget::Kind::Group, "ops"}, {TriggerScope::Kind::Group, ops}, {}},
        {{ExportedTarget::Kind::Group, "web"}, {}, {P::UnresolvedScope}},  // a host's name is no group's
    };
    for (const auto& c : cases) {
        const auto imported = import_one({.name = "r", .scope = c.scope});
        EXPECT_EQ(imported.trigger.scope, c.expected) << c.scope.name;
        EXPECT_EQ(imported.problems, c.problems) << c.scope.name;
    }
}

TEST_F(TriggerImportFixture, ProblemsComeOnceEachInStepOrder) {
    // Three targets name the missing host "gone". The scope gives UnresolvedScope, while the send
    // target and the reply target together give a single UnresolvedHost.
    const auto all_four = import_one({.name = "r",
                                      .scope = host_named("gone"),
                                      .send = "uptime",
                                      .send_to = host_named("gone"),
                                      .script = "python",
                                      .reply_to_terminal = true,
                                      .reply_to = host_named("gone"),
                                      .had_webhook = true});
    EXPECT_EQ(all_four.problems,
              (std::vector{P::UnresolvedScope, P::UnresolvedHost, P::ScriptPathNeeded, P::WebhookNeeded}));

    const auto script_and_webhook =
        import_one({.name = "r", .script = "bash", .had_webhook = true, .webhook_detail = true});
    EXPECT_EQ(script_and_webhook.problems, (std::vector{P::ScriptPathNeeded, P::WebhookNeeded}));
    // The address comes out empty and WebhookNeeded asks for it, but the detail flag is kept for
    // when one is entered.
    EXPECT_TRUE(script_and_webhook.trigger.actions.webhook_url.empty());
    EXPECT_TRUE(script_and_webhook.trigger.actions.webhook_detail);
    // The next check dereferences the optional, so the test has to stop here if there is no
    // script. An imported script keeps its runtime but has no path and is not approved.
    ASSERT_TRUE(script_and_webhook.trigger.actions.script);
    EXPECT_EQ(
        *script_and_webhook.trigger.actions.script,
        (ScriptAction{
            .path = "", .approved = false, .runtime = "bash", .reply_to_terminal = false, .reply_host = std::nullopt}));
}

TEST_F(TriggerImportFixture, TargetsCountOnlyWhereTheyAreUsed) {
    // Nothing to send: the send target is not looked at.
    const auto empty_send = import_one({.name = "r", .send = "", .send_to = host_named("gone")});
    EXPECT_TRUE(empty_send.problems.empty());
    EXPECT_FALSE(empty_send.trigger.actions.send_host);

    const auto sent = import_one({.name = "r", .send = "ls", .send_to = host_named("web")});
    EXPECT_EQ(sent.trigger.actions.send_host, web);

    // No script: the reply settings are dropped without a problem.
    const auto no_script = import_one({.name = "r", .reply_to_terminal = true, .reply_to = host_named("web")});
    EXPECT_TRUE(no_script.problems.empty());
    EXPECT_FALSE(no_script.trigger.actions.script);

    // A reply host only when replies go to a terminal.
    const auto quiet =
        import_one({.name = "r", .script = "sh", .reply_to_terminal = false, .reply_to = host_named("gone")});
    // The reply target "gone" matches no host, yet no UnresolvedHost appears, because the target
    // is not looked up while replies to a terminal are off.
    EXPECT_EQ(quiet.problems, std::vector{P::ScriptPathNeeded});
    const auto replying =
        import_one({.name = "r", .script = "sh", .reply_to_terminal = true, .reply_to = host_named("web")});
    EXPECT_EQ(replying.trigger.actions.script->reply_host, web);
}

TEST_F(TriggerImportFixture, TextsAreCutByCharactersAndDurationsCapped) {
    std::string name;
    for (int i = 0; i < 250; ++i)
        name += "가";  // three bytes each
    const auto imported = import_one({.name = name,
                                      .condition = OutputCondition{std::string(600, 'x'), true, false},
                                      .cooldown_secs = 100'000,
                                      .sustain_secs = 3'600,
                                      .send = std::string(2'500, 'y')});
    // The limit is 200 characters, not bytes: 250 characters of three bytes are cut to 200, which
    // is 600 bytes.
    EXPECT_EQ(imported.trigger.name, name.substr(0, 200 * 3));
    EXPECT_EQ(std::get<OutputCondition>(imported.trigger.condition),
              (OutputCondition{std::string(500, 'x'), true, false}));
    EXPECT_EQ(imported.trigger.actions.send_text.size(), 2'000u);
    // 100,000 seconds is lowered to 86,400, one day. The sustain limit of 3,600 is itself allowed,
    // and 3,601 is the first value to be lowered.
    EXPECT_EQ(imported.trigger.cooldown_secs, 86'400u);
    EXPECT_EQ(imported.trigger.sustain_secs, 3'600u);
    EXPECT_EQ(import_one({.name = "r", .sustain_secs = 3'601}).trigger.sustain_secs, 3'600u);

    // Two characters are kept, "a" and one of four bytes, so the result has five bytes and the
    // sequence is not split. The literal is broken before "b" because b is a hex digit and would
    // otherwise be read as part of the \x80 escape.
    EXPECT_EQ(cut_to_characters("a\xF0\x9F\x98\x80"
                                "b",
                                2),
              "a\xF0\x9F\x98\x80");
    EXPECT_EQ(cut_to_characters("short", 200), "short");
}

TEST_F(TriggerImportFixture, EveryRuleIsDisabledUnderAFreshId) {
    // Three equal rules go in and three triggers must come out: rules are not merged by name or
    // content. The action flags are carried over, but the trigger itself starts disabled.
    std::vector<ExportedRule> rules(
        3, ExportedRule{.name = "same", .notify = true, .sound = true, .send = "x", .send_enter = true});
    const auto imported = import_exported_rules(rules, hosts, groups);
    ASSERT_EQ(imported.size(), 3u);
    std::set<Uuid> ids;
    for (const auto& rule : imported) {
        EXPECT_FALSE(rule.trigger.enabled);
        EXPECT_EQ(rule.trigger.id.version(), 4u);
        EXPECT_TRUE(rule.trigger.actions.notify && rule.trigger.actions.sound && rule.trigger.actions.send_enter);
        ids.insert(rule.trigger.id);
    }
    // The set drops repeated ids, so a size of 3 shows that the ids differ from each other.
    EXPECT_EQ(ids.size(), 3u);
}

TEST(TriggerColumnWidths, TakesExactlyFourFiniteNumbersClamped) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(trigger_column_widths(std::vector<float>{10, 200, 5000, 56}), (std::array<float, 4>{56, 200, 1200, 56}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, 100, 100}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, 100, 100, 100, 100}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, inf, 100, 100}));
    EXPECT_FALSE(trigger_column_widths(std::vector<float>{100, std::nanf(""), 100, 100}));
}

}  // namespace
}  // namespace vorlinth_app_widgets
