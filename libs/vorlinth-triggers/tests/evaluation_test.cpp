/*
 * Plays the trigger engine frame by frame: a test sets rules, hands hand-made contexts with a time
 * in seconds to EvaluationRig::at and compares the firings, turned into text, with an expected
 * list. The rig keeps one EngineMemory across calls, so the frames of a test build on one another
 * and their order matters. Marks, cooldowns and last states live in that memory, and some tests
 * look into it directly. The last test calls remember_connection_states without a rig.
 */
#include "vorlinth_triggers/evaluation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_fixtures.hpp"

namespace vorlinth_triggers {
namespace {

using testing::at_seconds;
using testing::enabled_rule;
using vorlinth_domain::Uuid;

// Sets just the fields a terminal needs and leaves metrics, output lines and notices at their
// defaults, so a rule can fire only on what the test adds. Without a host the context matches the
// Local scope, which the scope test relies on.
TriggerContext terminal_context(const Uuid& session, ConnectionState state = ConnectionState::Connected,
                                std::optional<Uuid> host = std::nullopt) {
    TriggerContext context;
    context.session_id = session;
    context.host_id = host;
    context.state = state;
    context.terminal_title = "T";
    return context;
}

// The firings of one evaluation as "event:detail@session-name" texts.
class EvaluationRig {
public:
    // Runs one frame and changes memory, so the same contexts can give another answer at a later
    // second. The text starts with the rule's name: "c:connected:@a" is rule c, event connected,
    // no detail, session a. Firings stay in the engine's order, so the expected lists pin that
    // order as well.
    std::vector<std::string> at(double seconds, const std::vector<TriggerContext>& contexts) {
        std::vector<std::string> out;
        for (const auto& firing : evaluate_trigger_rules(memory, rules, contexts, at_seconds(seconds))) {
            // An id that belongs to no named session stays "?", so a stray firing shows up in the
            // failed comparison.
            std::string who = "?";
            for (const auto& [name, id] : names)
                if (id == firing.session_id) who = name;
            std::string rule = "?";
            for (const auto& r : rules)
                if (r.id == firing.rule_id) rule = r.name;
            out.push_back(rule + ":" + firing.event + ":" + firing.detail + "@" + who);
        }
        return out;
    }
    // Gives the id already held for a name or makes a new one, so asking twice for "a" means the
    // same terminal. The id is returned by value because a later call may move the vector's
    // elements.
    Uuid session(const std::string& name) {
        for (const auto& [known, id] : names)
            if (known == name) return id;
        names.emplace_back(name, Uuid::new_v4());
        return names.back().second;
    }

    // Carried from one call of at to the next; a fresh rig is a fresh engine start.
    EngineMemory memory;
    std::vector<Trigger> rules;
    // Lets at turn the session id of a firing back into the name the test chose.
    std::vector<std::pair<std::string, Uuid>> names;
};

using Firings = std::vector<std::string>;

// An edge is a change against the state remembered from the frame before. In the fifth row a goes
// from Disconnected to Connecting, for which no rule exists, while b drops to Failed and fires f.
// The last row shows the order: firings of context a come before those of b, although rule c
// stands before rule f.
TEST(EvaluateTriggerRules, ConnectionEdgesFireOncePerChange) {
    EvaluationRig rig;
    rig.rules = {enabled_rule({Condition::Connected{}}, 0, "c"), enabled_rule({Condition::Disconnected{}}, 0, "d"),
                 enabled_rule({Condition::Failed{}}, 0, "f")};
    const Uuid a = rig.session("a");
    const Uuid b = rig.session("b");
    using S = ConnectionState;
    const struct {
        S a;
        S b;
        Firings firings;
    } frames[] = {
        {S::Connecting, S::Connected, {}},  // first seen: no edge, even already connected
        {S::Connected, S::Connected, {"c:connected:@a"}},
        {S::Connected, S::Connected, {}},
        {S::Disconnected, S::Connected, {"d:disconnected:@a"}},
        {S::Connecting, S::Failed, {"f:failed:@b"}},
        {S::Connected, S::Connecting, {"c:connected:@a"}},
        {S::Failed, S::Connected, {"f:failed:@a", "c:connected:@b"}},
    };
    // Time moves a full second per frame; the frame's time is also printed on a mismatch, which
    // tells which row failed.
    double t = 0;
    for (const auto& frame : frames) {
        EXPECT_EQ(rig.at(t, {terminal_context(a, frame.a), terminal_context(b, frame.b)}), frame.firings) << t;
        t += 1;
    }
}

// Of the three lines, "ok" does not match and "an error here" is the first that does, so "Error
// again" adds no second firing. The pattern of blanks fires on nothing.
TEST(EvaluateTriggerRules, AnOutputRuleFiresOncePerFrameWithTheFirstMatchingLine) {
    EvaluationRig rig;
    rig.rules = {
        enabled_rule({Condition::Output{.pattern = "ERROR", .regex = true, .case_sensitive = false}}, 0, "o"),
        enabled_rule({Condition::Output{.pattern = "  ", .regex = false, .case_sensitive = false}}, 0, "blank")};
    TriggerContext context = terminal_context(rig.session("a"));
    context.output_lines = {"ok", "an error here", "Error again"};
    EXPECT_EQ(rig.at(0, {context}), Firings{"o:output:an error here@a"});
    EXPECT_EQ(rig.at(1, {terminal_context(rig.session("a"))}), Firings{}) << "no lines, no firing";

    // Edited to case-sensitive: compiled again.
    rig.rules[0].condition = {Condition::Output{.pattern = "ERROR", .regex = true, .case_sensitive = true}};
    // The rule keeps its id but changes its case flag. A pattern cached by id alone would still
    // match "an error here"; none of the three lines holds "ERROR" in capitals.
    EXPECT_EQ(rig.at(2, {context}), Firings{});
    context.output_lines.push_back("ERROR: x");
    EXPECT_EQ(rig.at(3, {context}), Firings{"o:output:ERROR: x@a"});
    // The failed compilation is kept under the rule's id too, with its reason, and the rule stays
    // silent in the frames above.
    EXPECT_EQ(rig.memory.patterns.at(rig.rules[1].id).compiled.error()->message, "empty");
}

// The limit is inclusive: 299 s is quiet, 300 s fires. After that a mark holds the rule back until
// the idle time falls below the limit or the terminal is no longer connected.
TEST(EvaluateTriggerRules, AnIdleRuleFiresOncePerQuietPeriod) {
    EvaluationRig rig;
    rig.rules = {enabled_rule({Condition::Idle{300}}, 0, "i")};
    const Uuid a = rig.session("a");
    // idle_known goes with the seconds, as a context built by terminal_context alone says nothing
    // about idleness.
    const auto idle = [&](std::uint64_t seconds, ConnectionState state = ConnectionState::Connected) {
        TriggerContext context = terminal_context(a, state);
        context.idle_known = true;
        context.idle_seconds = seconds;
        return context;
    };
    EXPECT_EQ(rig.at(0, {idle(299)}), Firings{});
    EXPECT_EQ(rig.at(1, {idle(300)}), Firings{"i:idle:300s@a"});
    EXPECT_EQ(rig.at(2, {idle(301)}), Firings{});
    EXPECT_EQ(rig.at(3, {idle(5000)}), Firings{});
    EXPECT_EQ(rig.at(4, {idle(0)}), Firings{}) << "output re-arms";
    // The detail gives the idle time found in this frame, 420 s, and not the rule's limit of 300
    // s.
    EXPECT_EQ(rig.at(5, {idle(420)}), Firings{"i:idle:420s@a"}) << "first evaluated later";
    // 500 s is past the limit, yet a disconnected terminal does not fire; this frame just clears
    // the mark set at 5.
    EXPECT_EQ(rig.at(6, {idle(500, ConnectionState::Disconnected)}), Firings{});
    EXPECT_EQ(rig.at(7, {idle(500)}), Firings{"i:idle:500s@a"}) << "a disconnection re-arms";
}

// Two things are tracked here: since when the value has been above the threshold, and a mark that
// the rule has fired. A missing value resets the first and keeps the second; a value at or below
// the threshold resets both.
TEST(EvaluateTriggerRules, ACpuRuleWaitsForItsSustainTimeAndReArmsAtTheThreshold) {
    EvaluationRig rig;
    Trigger rule = enabled_rule({Condition::Cpu{90.0f}}, 0, "cpu");
    rule.sustain_secs = 60;
    rig.rules = {rule};
    const Uuid a = rig.session("a");
    // An empty value stands for a frame without a reading, which is not the same as a low one.
    const auto cpu = [&](std::optional<double> value) {
        TriggerContext context = terminal_context(a);
        context.cpu = value;
        return context;
    };
    Firings seen;
    // Plays one frame per second with both ends included, so run(0, 59) is 60 frames but spans
    // only 59 s. The second is appended to each firing to show when it came.
    const auto run = [&](double from, double to, std::optional<double> value) {
        for (double t = from; t <= to; t += 1)
            for (auto& firing : rig.at(t, {cpu(value)}))
                seen.push_back(firing + "@" + std::to_string(static_cast<int>(t)));
    };
    run(0, 59, 95.0);
    EXPECT_EQ(seen, Firings{}) << "59 s above: nothing";
    // Above since second 0, so 60 - 0 reaches the sustain time.
    run(60, 60, 95.0);
    EXPECT_EQ(seen, Firings{"cpu:cpu:95%@a@60"});
    run(61, 200, 95.0);
    EXPECT_EQ(seen.size(), 1u) << "silent while above";
    // A monitoring gap restarts the sustain time but keeps the mark.
    run(201, 210, std::nullopt);
    // 89 s above the threshold would be enough to fire again; the mark from second 60 is what
    // prevents it.
    run(211, 300, 99.0);
    EXPECT_EQ(seen.size(), 1u);
    // Exactly 90 re-arms; the 60 s count again from the next frame above.
    run(301, 301, 90.0);
    // From 302 to 361 are 59 s; second 362 completes the 60. The detail is rounded to whole
    // percent, 93.4 to 93%.
    run(302, 361, 93.4);
    EXPECT_EQ(seen.size(), 1u);
    run(362, 362, 93.4);
    EXPECT_EQ(seen.back(), "cpu:cpu:93%@a@362");
    // A gap with the mark set restarts the count.
    run(363, 363, 10.0);
    // Above since 364, the rule would be due at 424. The missing value at 401 moves the start to
    // 402 and the firing to 462.
    run(364, 400, 95.0);
    run(401, 401, std::nullopt);
    run(402, 461, 95.0);
    EXPECT_EQ(seen.size(), 2u) << "the gap at 401 restarted the 60 s";
    run(462, 462, 95.0);
    EXPECT_EQ(seen.size(), 3u);
}

// With no sustain time a rule needs a single frame above its threshold. Percentages are rounded to
// whole numbers, 50.6 to 51%, and network rates to one decimal, 123.44 to 123.4.
TEST(EvaluateTriggerRules, MetricDetailsAndASustainOfZero) {
    EvaluationRig rig;
    rig.rules = {enabled_rule({Condition::Memory{50.0f}}, 0, "m"), enabled_rule({Condition::Disk{50.0f}}, 0, "d"),
                 enabled_rule({Condition::Network{100.0f}}, 0, "n"), enabled_rule({Condition::Cpu{0.0f}}, 0, "c")};
    TriggerContext context = terminal_context(rig.session("a"));
    context.memory = 50.6;
    context.disk = 50.0;
    context.network = 123.44;
    // A comparison with NaN is false, so this value does not exceed even a threshold of 0.
    context.cpu = std::nan("");
    // The list needs its own parentheses, since the macro would otherwise split it at the comma
    // inside the braces.
    EXPECT_EQ(rig.at(0, {context}), (Firings{"m:memory:51%@a", "n:network:123.4 Mbit/s@a"}))
        << "in the first frame above; equal is not above; NaN never is";
}

// a drops at 5, 10, 15 and so on, b at 7, 14, 21. The drop of a at 10 is held back, the one at 15
// fires exactly 10 s after the first: the end of the cooldown is inclusive, and a held-back drop
// does not start it anew. At 35 both fire, as one session's cooldown does not touch the other's.
TEST(EvaluateTriggerRules, CooldownHoldsPerRuleAndSession) {
    EvaluationRig rig;
    rig.rules = {enabled_rule({Condition::Disconnected{}}, 10, "d")};
    const Uuid a = rig.session("a");
    const Uuid b = rig.session("b");
    Firings seen;
    // a drops every 5 s, b every 7 s.
    for (int t = 0; t <= 40; ++t) {
        // A drop lasts a single frame, so the next multiple of the period is a new edge. Second 0
        // is left out because a first sight is no edge.
        const auto state_at = [&](int period) {
            return t % period == 0 && t > 0 ? ConnectionState::Disconnected : ConnectionState::Connected;
        };
        for (auto& firing : rig.at(t, {terminal_context(a, state_at(5)), terminal_context(b, state_at(7))}))
            seen.push_back(firing + std::to_string(t));
    }
    EXPECT_EQ(seen, (Firings{"d:disconnected:@a5", "d:disconnected:@b7", "d:disconnected:@a15", "d:disconnected:@b21",
                             "d:disconnected:@a25", "d:disconnected:@a35", "d:disconnected:@b35"}));
}

// Rule u fires and U does not, so the rule is matched with the exact id and not with the label.
// The label appears only in the detail.
TEST(EvaluateTriggerRules, HostOsFiresWithTheFamilyLabel) {
    EvaluationRig rig;
    rig.rules = {enabled_rule({Condition::HostOs{"ubuntu"}}, 0, "u"),
                 enabled_rule({Condition::HostOs{"Ubuntu"}}, 0, "U"), enabled_rule({Condition::HostOs{""}}, 0, "any")};
    TriggerContext context = terminal_context(rig.session("a"), ConnectionState::Connected, Uuid::new_v4());
    context.newly_known_os = "ubuntu";
    EXPECT_EQ(rig.at(0, {context}), (Firings{"u:host_os:Ubuntu@a", "any:host_os:Ubuntu@a"}));
    // A family without a label is shown by its id.
    context.newly_known_os = "plan9";
    EXPECT_EQ(rig.at(1, {context}), (Firings{"any:host_os:plan9@a"}));
    // The field is a notice for the frame in which the family became known; once it is reset, no
    // rule fires.
    context.newly_known_os.reset();
    EXPECT_EQ(rig.at(2, {context}), Firings{});
}

// Where a context brings several notices of a kind, the rule fires once with the first that fits:
// "web: again" and "c.txt" are not reported. The transfer rules each skip entries of the other
// outcome.
TEST(EvaluateTriggerRules, CommandsForwardFailuresAndTransfers) {
    EvaluationRig rig;
    rig.rules = {
        enabled_rule({Condition::CommandFinished{30}}, 0, "c30"),
        enabled_rule({Condition::CommandFinished{60}}, 0, "c60"), enabled_rule({Condition::ForwardFailed{}}, 0, "fw"),
        enabled_rule({Condition::TransferDone{}}, 0, "td"), enabled_rule({Condition::TransferFailed{}}, 0, "tf")};
    TriggerContext context = terminal_context(rig.session("a"));
    context.finished_command = "make";
    // Lies between the two limits, so c30 fires and c60 does not.
    context.command_seconds = 45;
    context.forward_failures = {"db: port 5432 refused", "web: again"};
    context.transfers = {{.done = false, .message = "a.txt: denied"},
                         {.done = true, .message = "b.txt"},
                         {.done = true, .message = "c.txt"}};
    EXPECT_EQ(rig.at(0, {context}),
              (Firings{"c30:command_finished:make · 45s@a", "fw:forward_failed:db: port 5432 refused@a",
                       "td:transfer_done:b.txt@a", "tf:transfer_failed:a.txt: denied@a"}));
}

// All these rules share one condition and all contexts meet it, so the scope alone decides.
// Firings come context by context, and within a context in the order of the rules.
TEST(EvaluateTriggerRules, ScopesPickTheirContexts) {
    EvaluationRig rig;
    const Uuid web = Uuid::new_v4();
    const Uuid ops = Uuid::new_v4();
    const Uuid prod = Uuid::new_v4();
    const auto scoped = [&](Scope scope, std::string name) {
        Trigger rule = enabled_rule({Condition::ForwardFailed{}}, 0, std::move(name));
        rule.scope = std::move(scope);
        return rule;
    };
    rig.rules = {scoped({Scope::All{}}, "all"), scoped({Scope::Local{}}, "local"), scoped({Scope::Host{web}}, "web"),
                 scoped({Scope::Group{prod}}, "prod"), scoped({Scope::Group{ops}}, "ops")};
    // push_back stores a copy, so the rule has to be switched off before it goes into the list.
    Trigger disabled = scoped({Scope::All{}}, "off");
    disabled.enabled = false;
    rig.rules.push_back(disabled);
    TriggerContext local = terminal_context(rig.session("local"));
    TriggerContext in_prod = terminal_context(rig.session("web"), ConnectionState::Connected, web);
    // A context lists its group and the one above it, which is how a rule for the outer group
    // reaches a host in the inner one.
    in_prod.groups = {prod, ops};  // prod below ops
    // This host is neither web nor in a group, so only the rule for all terminals applies.
    TriggerContext no_group = terminal_context(rig.session("other"), ConnectionState::Connected, Uuid::new_v4());
    for (auto* context : {&local, &in_prod, &no_group})
        context->forward_failures = {"x"};
    EXPECT_EQ(rig.at(0, {local, in_prod, no_group}),
              (Firings{"all:forward_failed:x@local", "local:forward_failed:x@local", "all:forward_failed:x@web",
                       "web:forward_failed:x@web", "prod:forward_failed:x@web", "ops:forward_failed:x@web",
                       "all:forward_failed:x@other"}));
}

// The cooldown of 100 s would still block second 3. It fires because the frame at 2, without the
// session, erased what was kept for it.
TEST(EvaluateTriggerRules, AClosedSessionLosesItsMarksAndCooldown) {
    EvaluationRig rig;
    rig.rules = {enabled_rule({Condition::ForwardFailed{}}, 100, "fw")};
    TriggerContext context = terminal_context(rig.session("a"));
    context.forward_failures = {"x"};
    EXPECT_EQ(rig.at(0, {context}).size(), 1u);
    EXPECT_EQ(rig.at(1, {context}).size(), 0u) << "cooling down";
    EXPECT_EQ(rig.at(2, {}).size(), 0u);
    EXPECT_TRUE(rig.memory.last_fired.empty());
    EXPECT_TRUE(rig.memory.last_states.empty());
    EXPECT_EQ(rig.at(3, {context}).size(), 1u) << "the same id seen anew";
}

// A batch of transfers that ends over several frames, on a host without a
// connected terminal, acts once within the cooldown.
TEST(EvaluateTriggerRules, AHostContextKeepsItsCooldownBetweenNotices) {
    // The counterpart to a closed session: the context is absent between notices, yet its cooldown
    // is kept. Frames 3 and 5 come 2 s and 4 s after the firing at 1 and are held back; 12 comes
    // 11 s after it and fires.
    EvaluationRig rig;
    rig.rules = {enabled_rule({Condition::TransferDone{}}, 10, "td")};
    // The host's id doubles as the session id, which keeps the cooldown with the host.
    const Uuid host = rig.session("host");
    TriggerContext notice = terminal_context(host, ConnectionState::Connected, host);
    // Without this flag the first frame lacking the context would drop the cooldown.
    notice.host_context = true;
    notice.transfers = {{.done = true, .message = "file"}};
    Firings seen;
    // Runs on to 22 because the cooldown begun at 12 ends there, and the memory must be empty
    // after it.
    for (int frame = 1; frame <= 22; ++frame) {
        const bool has_notice = frame == 1 || frame == 3 || frame == 5 || frame == 12;
        for (auto& firing : rig.at(frame, has_notice ? std::vector{notice} : std::vector<TriggerContext>{}))
            seen.push_back(firing + std::to_string(frame));
    }
    EXPECT_EQ(seen, (Firings{"td:transfer_done:file@host1", "td:transfer_done:file@host12"}));
    EXPECT_TRUE(rig.memory.last_fired.empty()) << "forgotten once its cooldown passed";
}

// A rule whose typed text echoes its own pattern back: with cooldown 0 it
// acts at most once a second per terminal; notify-only rules keep 0.
TEST(EvaluateTriggerRules, ARuleThatActsOnTheWorldActsAtMostOnceASecond) {
    // All five rules match in all frames, so any difference in the counts comes from their
    // actions.
    const Condition echo{Condition::Output{.pattern = "ping", .regex = false, .case_sensitive = false}};
    Trigger typing = enabled_rule(echo, 0, "send");
    typing.actions.send = "echo ping";
    Trigger scripted = enabled_rule(echo, 0, "script");
    scripted.actions.script = Script{};
    Trigger posting = enabled_rule(echo, 0, "hook");
    // An address with spaces around it counts as an action, one made of spaces alone does not.
    posting.actions.webhook = " https://example.invalid/hook ";
    Trigger blank_hook = enabled_rule(echo, 0, "blank hook");
    blank_hook.actions.webhook = "   ";
    Trigger notify = enabled_rule(echo, 0, "notify");
    notify.actions.sound = true;
    EvaluationRig rig;
    rig.rules = {typing, scripted, posting, blank_hook, notify};
    TriggerContext context = terminal_context(rig.session("a"));
    context.output_lines = {"$ echo ping", "ping"};
    std::map<std::string, int> count;
    // 3 s of frames at 60 per second, each bringing the echo back.
    for (int frame = 0; frame < 180; ++frame)
        for (const auto& firing : rig.at(frame / 60.0, {context}))
            ++count[firing.substr(0, firing.find(':'))];
    // Frames 0, 60 and 120 fall on seconds 0, 1 and 2, which gives three firings. The rules that
    // only notify fire in all 180 frames.
    EXPECT_EQ(count["send"], 3);
    EXPECT_EQ(count["script"], 3);
    EXPECT_EQ(count["hook"], 3);
    EXPECT_EQ(count["blank hook"], 180);
    EXPECT_EQ(count["notify"], 180);
    // A cooldown of 0 is raised to 1 s for such a rule, while 7 s stays as it is: the second is a
    // lower bound, not an addition.
    EXPECT_EQ(effective_cooldown_secs(typing), 1u);
    typing.cooldown_secs = 7;
    EXPECT_EQ(effective_cooldown_secs(typing), 7u);
}

// The map ends up holding exactly the sessions passed in: a has its new state, and the entry of
// the session not passed is gone. No rules take part.
TEST(RememberConnectionStates, KeepsEveryOpenSessionsStateAndForgetsClosedOnes) {
    EngineMemory memory;
    const Uuid a = Uuid::new_v4();
    const Uuid gone = Uuid::new_v4();
    memory.last_states = {{a, ConnectionState::Connected}, {gone, ConnectionState::Connected}};
    EngineSession session;
    session.session_id = a;
    session.state = ConnectionState::Disconnected;
    remember_connection_states(memory, std::span(&session, 1));
    EXPECT_EQ(memory.last_states, (std::map<Uuid, ConnectionState>{{a, ConnectionState::Disconnected}}));
}

}  // namespace
}  // namespace vorlinth_triggers
