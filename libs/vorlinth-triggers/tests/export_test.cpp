/*
 * Checks how trigger rules turn into their portable form and on into the export text. sample_rules
 * supplies four rules, sample_names the names for their ids. One test compares the text with a
 * stored fixture, one compares single rules with the form expected of them, and one reads the text
 * back. Ids are replaced by names on the way out, so what a deleted host or group becomes is
 * checked along with the fields that must stay behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trigger_fixtures.hpp"
#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_triggers/portable.hpp"
#include "vorlinth_triggers/portable_json.hpp"

namespace vorlinth_triggers {
namespace {

using testing::fixed_id;
using testing::sample_names;

// Four rules that between them use every key of the export: a host scope
// with a script and a webhook, a group scope, scopes and targets of hosts
// that were deleted, a local scope.
std::vector<Trigger> sample_rules() {
    // Sized once, so the references taken below stay valid while the rules are filled in.
    std::vector<Trigger> rules(4);
    Trigger& web = rules[0];
    web.name = "웹 오류";
    web.enabled = false;
    web.preset = "error-output";
    web.scope = {Scope::Host{fixed_id(1)}};
    web.condition = {Condition::Output{R"(\bpanic\b)", true, true}};
    web.cooldown_secs = 120;
    web.actions.sound = true;
    web.actions.send = "uptime\t\"now\"";
    // Sends to another host than the one in the scope, so mixing up the two would show in the
    // text.
    web.actions.send_to = {SendTarget::Host{fixed_id(4)}};
    // The approval is a run of the letter a, which makes a leak easy to find by searching the text
    // for "aaaa". Only the runtime and the reply target have a place in the portable form.
    web.actions.script = Script{.runtime = ScriptRuntime::Node,
                                .path = "/home/me/notify.js",
                                .approved_sha256 = std::string(64, 'a'),
                                .reply_to_terminal = false,
                                .reply_to = {SendTarget::Host{fixed_id(1)}},
                                .approved_interpreter = {}};
    // The portable form records only that a webhook was set, in had_webhook.
    web.actions.webhook = "https://hooks.example/T0/secret-token";
    web.actions.webhook_detail = true;

    Trigger& ops = rules[1];
    ops.scope = {Scope::Group{fixed_id(11)}};
    ops.condition = {Condition::Cpu{85.5f}};
    ops.sustain_secs = 30;
    ops.actions.notify = false;
    ops.actions.send_enter = false;
    // White space alone, with an ideographic space in it; the case "webhook of spaces" further
    // down shows that such an address counts as none.
    ops.actions.webhook = " \t\u3000";

    // The ids 97 to 99 belong to no entry of the name tables, which is how a deleted host or group
    // looks to the export.
    Trigger& gone = rules[2];
    gone.name = "gone";
    gone.scope = {Scope::Group{fixed_id(99)}};
    gone.condition = {Condition::HostOs{"ubuntu"}};
    gone.actions.send = "ls";
    gone.actions.send_to = {SendTarget::Host{fixed_id(98)}};
    gone.actions.script = Script{.runtime = ScriptRuntime::Python,
                                 .path = "/x.py",
                                 .approved_sha256 = {},
                                 .reply_to_terminal = true,
                                 .reply_to = {SendTarget::Host{fixed_id(97)}},
                                 .approved_interpreter = {}};

    Trigger& local = rules[3];
    local.name = "quiet";
    local.scope = {Scope::Local{}};
    local.condition = {Condition::Idle{600}};
    return rules;
}

// The comparison is exact, so a change to key order, indentation or wording needs a new fixture.
// The search after it guards the private fields separately, in case a fixture is renewed without a
// close look.
TEST(TriggerExport, WritesTheGoldenFile) {
    const auto rules = sample_rules();
    const auto text = export_trigger_rules(rules, sample_names());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, testing::fixture("export.json"));
    // What never travels: ids, the switch, presets, the webhook address,
    // the script file and its approval.
    for (const std::string_view absent : {"\"id\"", "\"enabled\"", "preset", "error-output", "hooks.example",
                                          "secret-token", "notify.js", "aaaa", "x.py"})
        EXPECT_EQ(text->find(absent), std::string::npos) << absent;
    // Without rules the list closes on its own line, and the text ends without a newline.
    EXPECT_EQ(export_trigger_rules({}, {}).value(),
              "{\n  \"format\": \"vorlinth-triggers\",\n  \"version\": 1,\n  \"triggers\": []\n}");
}

// A case changes a default rule in one respect and expects a default portable rule changed in one
// respect, so a difference points to a single field.
TEST(TriggerExport, EachRuleBecomesItsPortableForm) {
    const NameTables names = sample_names();
    // Takes a function that edits a fresh default rule, then converts the result with the shared
    // name tables.
    auto portable = [&](auto change) {
        Trigger rule;
        change(rule);
        return to_portable_trigger(rule, names);
    };
    struct Case {
        std::string_view what;
        PortableTrigger got;
        PortableTrigger expected;
    };
    PortableTrigger defaults;  // a default rule, as exported
    // A default rule exports a cooldown of 10 s, so the expected values start from that.
    defaults.cooldown_secs = 10;
    // Edits a copy, so one case cannot change what another expects.
    auto with = [&](auto change) {
        PortableTrigger p = defaults;
        change(p);
        return p;
    };
    // Hosts and groups are looked up in separate tables: id 1 names the host web-1, but used as a
    // group it finds no name. The webhook case expects only the flag, and a disabled rule gives
    // the same form as an enabled one.
    const Case cases[] = {
        {"default rule", portable([](Trigger&) {}), defaults},
        {"host still there", portable([](Trigger& t) { t.scope = {Scope::Host{fixed_id(1)}}; }),
         with([](PortableTrigger& p) { p.scope = {Target::Host{"web-1"}}; })},
        // A deleted host or group keeps its kind with an empty name, which
        // no import resolves: never widened to every terminal.
        {"host deleted", portable([](Trigger& t) { t.scope = {Scope::Host{fixed_id(50)}}; }),
         with([](PortableTrigger& p) { p.scope = {Target::Host{""}}; })},
        {"group", portable([](Trigger& t) { t.scope = {Scope::Group{fixed_id(12)}}; }),
         with([](PortableTrigger& p) { p.scope = {Target::Group{"prod"}}; })},
        {"group deleted", portable([](Trigger& t) { t.scope = {Scope::Group{fixed_id(1)}}; }),
         with([](PortableTrigger& p) { p.scope = {Target::Group{""}}; })},
        {"local", portable([](Trigger& t) { t.scope = {Scope::Local{}}; }),
         with([](PortableTrigger& p) { p.scope = {Target::Local{}}; })},
        {"send to a deleted host", portable([](Trigger& t) { t.actions.send_to = {SendTarget::Host{fixed_id(50)}}; }),
         with([](PortableTrigger& p) { p.send_to = {Target::Host{""}}; })},
        // Of two hosts of one name, the one with the id gives the name.
        {"send to a host", portable([](Trigger& t) { t.actions.send_to = {SendTarget::Host{fixed_id(3)}}; }),
         with([](PortableTrigger& p) { p.send_to = {Target::Host{"db"}}; })},
        {"script replying nowhere keeps its host", portable([](Trigger& t) {
             t.actions.script = Script{.runtime = ScriptRuntime::Python,
                                       .path = "/a",
                                       .approved_sha256 = "b",
                                       .reply_to_terminal = false,
                                       .reply_to = {SendTarget::Host{fixed_id(1)}},
                                       .approved_interpreter = {}};
         }),
         with([](PortableTrigger& p) {
             // Path and approval are dropped. The reply target is kept although the reply is
             // switched off.
             p.script = ScriptRuntime::Python;
             p.reply_to = {Target::Host{"web-1"}};
         })},
        {"webhook of spaces", portable([](Trigger& t) { t.actions.webhook = "\u00a0 \n"; }), defaults},
        {"webhook", portable([](Trigger& t) { t.actions.webhook = " http://x "; }),
         with([](PortableTrigger& p) { p.had_webhook = true; })},
        {"disabled like enabled", portable([](Trigger& t) { t.enabled = false; }), defaults},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// Reading the text back must give the same values that to_portable_trigger made, so nothing is
// lost in writing or parsing, deleted names and odd characters included.
TEST(TriggerExport, TheFileReadsBackAsWritten) {
    const auto text = export_trigger_rules(sample_rules(), sample_names()).value();
    const auto file = vorlinth_domain::json::read_document<ExportedTriggers>(text);
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(file->format, "vorlinth-triggers");
    EXPECT_EQ(file->version, 1u);
    ASSERT_EQ(file->triggers.size(), 4u);
    // A second set of sample rules will do, as the portable form holds no ids that could differ
    // between two sets.
    const auto rules = sample_rules();
    for (std::size_t i = 0; i < rules.size(); ++i)
        EXPECT_EQ(file->triggers[i], to_portable_trigger(rules[i], sample_names()));
}

}  // namespace
}  // namespace vorlinth_triggers
